/*
 * Lets the user type a name and hands it to the owner's callbacks. Keys and buttons meet in submit
 * and cancel, so both ways behave alike.
 */
#include "presets/SaveAsInlinePanel.h"
#include "presets/BrowserSymbols.h"
#include "presets/InlinePanelLayout.h"

SaveAsInlinePanel::SaveAsInlinePanel()
{
    addAndMakeVisible (editor);

    InlinePanelLayout::addButton (*this, saveButton, saveLook, BrowserSymbols::checkMark, "Save");
    InlinePanelLayout::addButton (*this, cancelButton, cancelLook, BrowserSymbols::ballotX, "Cancel");

    editor.setSelectAllWhenFocused (true);
    editor.setTextToShowWhenEmpty ("Preset name", juce::Colours::grey);
    editor.onReturnKey = [this] { submit(); };
    editor.onEscapeKey = [this] { cancel(); };

    saveButton.onClick = [this] { submit(); };
    cancelButton.onClick = [this] { cancel(); };

    setVisible (false);
}

// Passes the text as typed, possibly empty, and leaves the panel open; checking the name and
// hiding the panel are up to the owner.
void SaveAsInlinePanel::submit()
{
    if (onSave)
        onSave (editor.getText());
}

void SaveAsInlinePanel::cancel()
{
    if (onCancel)
        onCancel();
    else
        setVisible (false);
}

void SaveAsInlinePanel::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // Sizes follow the panel: at 400 by 200 the font is 30 high and the editor sits at (80, 40),
    // 240 wide and 40 high.
    editor.applyFontToAllText (juce::Font (h * 0.15f));
    editor.setBounds ((int) (w * 0.2f), (int) (getHeight() * 0.2), (int) (w * 0.6f), (int) (h * 0.2f));

    InlinePanelLayout::placeButton (cancelButton, cancelLook, InlinePanelLayout::leftButton (getWidth(), getHeight()));
    InlinePanelLayout::placeButton (saveButton, saveLook, InlinePanelLayout::rightButton (getWidth(), getHeight()));
}

void SaveAsInlinePanel::paint (juce::Graphics& g)
{
    InlinePanelLayout::fillBackground (g, getLocalBounds());
    InlinePanelLayout::drawFrame (g, getLocalBounds(), juce::Colours::black);
    InlinePanelLayout::drawFrame (g, getLocalBounds(), juce::Colours::lightgrey);
}
