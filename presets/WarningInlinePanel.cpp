/*
 * Lays out and paints a message with one or two symbol buttons and passes their clicks to the
 * owner's callbacks. The single-button flag is applied in resized(), which sets both the place of
 * the buttons and the visibility of cancel, so changing the flag has to run the layout again.
 */
#include "presets/WarningInlinePanel.h"
#include "presets/BrowserSymbols.h"
#include "presets/InlinePanelLayout.h"

WarningInlinePanel::WarningInlinePanel()
{
    // "Save" stands on the confirm button of every panel, also where it confirms a deletion.
    InlinePanelLayout::addButton (*this, confirmButton, confirmLook, BrowserSymbols::checkMark, "Save");
    InlinePanelLayout::addButton (*this, cancelButton, cancelLook, BrowserSymbols::ballotX, "Cancel");

    // The callbacks are looked up at click time, so they may be set or replaced after
    // construction. Confirm never hides the panel itself; that is left to onConfirm.
    confirmButton.onClick = [this] { if (onConfirm) onConfirm(); };
    cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
        else
            setVisible (false);
    };

    setVisible (false);
}

void WarningInlinePanel::show (const juce::String& text)
{
    setVisible (true);
    message = text;
    // setVisible() does nothing on a panel that is already showing, so a changed message needs its
    // own repaint.
    repaint();
}

void WarningInlinePanel::setSingleButton (bool shouldShowOneButton)
{
    singleButton = shouldShowOneButton;
    // Called directly because the bounds stay the same, so no resize would trigger it.
    resized();
    repaint();
}

void WarningInlinePanel::resized()
{
    if (singleButton)
    {
        cancelButton.setVisible (false);
        InlinePanelLayout::placeButton (confirmButton, confirmLook, InlinePanelLayout::middleButton (getWidth(), getHeight()));
        return;
    }

    cancelButton.setVisible (true);
    InlinePanelLayout::placeButton (cancelButton, cancelLook, InlinePanelLayout::leftButton (getWidth(), getHeight()));
    InlinePanelLayout::placeButton (confirmButton, confirmLook, InlinePanelLayout::rightButton (getWidth(), getHeight()));
}

void WarningInlinePanel::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds();
    g.setFont (juce::Font ((float) getHeight() * 0.18f));

    InlinePanelLayout::fillBackground (g, area);
    InlinePanelLayout::drawFrame (g, area, juce::Colours::black);

    g.setColour (juce::Colours::white);
    // At a height of 100 the text is 18 high and centred in a band from 30 to 50, kept to one
    // line.
    g.drawFittedText (message, 0, (int) ((float) getHeight() * 0.3f), getWidth(), (int) ((float) getHeight() * 0.2f),
                      juce::Justification::centred, 1, 0.0f);

    InlinePanelLayout::drawFrame (g, area, juce::Colours::lightgrey);
}
