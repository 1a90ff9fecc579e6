/*
 * Exercises the name-entry and warning panels on their own, with no manager behind them. The tests
 * place a panel at fixed bounds, compare integer layout, then drive it through its key callbacks
 * or through click(), and read the effect from visibility or counters. A panel without callbacks
 * hides itself on cancel; once callbacks are set it only reports and stays open. The last two
 * tests render a panel to an image and count pixels in chosen areas.
 */
#include "BrowserTestSupport.h"
#include "presets/BrowserSymbols.h"
#include "presets/SaveAsInlinePanel.h"
#include "presets/WarningInlinePanel.h"

using namespace k562test;

namespace
{
    // 400 x 90: a fifth of the width is 80, a quarter of the height 22. The cancel button's top is
    // 90 x 0.7 in single precision (63), the confirm button's in double precision (62).
    constexpr int panelWidth = 400, panelHeight = 90;

    // triggerClick() posts a message instead of calling the handler at once, so the loop has to
    // run before a caller checks the result. Without the pump an expectation would see the state
    // before the click.
    void click (juce::Button& button)
    {
        button.triggerClick();
        pumpMessages (10);
    }

    juce::Image snapshot (juce::Component& c)   { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); }

    // Dark pixels inside a button: the symbol, drawn black on the light plate.
    int darkIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        // The scan leaves out two pixels on each side so that the button's outline is not counted;
        // an 80 x 22 button is read over 76 x 18 pixels.
        int dark = 0;
        for (int y = area.getY() + 2; y < area.getBottom() - 2; ++y)
            for (int x = area.getX() + 2; x < area.getRight() - 2; ++x)
                dark += image.getPixelAt (x, y).getBrightness() < 0.4f ? 1 : 0;
        return dark;
    }
}

class InlinePanelTest : public FreshHomeTest {};

TEST_F (InlinePanelTest, NameEntryLaysOutItsEditorAndTwoButtons)
{
    SaveAsInlinePanel panel;
    EXPECT_FALSE (panel.isVisible());
    panel.setBounds (0, 0, panelWidth, panelHeight);

    EXPECT_EQ (panel.editor.getBounds(), juce::Rectangle<int> (80, 18, 240, 18));
    // The two buttons meet at half the width: 120 + 80 = 200. Bounds are compared exactly, so
    // computing both tops in the same precision would move one button by a pixel and fail here.
    EXPECT_EQ (panel.cancelButton.getBounds(), juce::Rectangle<int> (120, 63, 80, 22));
    EXPECT_EQ (panel.saveButton.getBounds(), juce::Rectangle<int> (200, 62, 80, 22));

    EXPECT_EQ (panel.saveButton.getButtonText(), BrowserSymbols::checkMark);
    EXPECT_EQ (panel.cancelButton.getButtonText(), BrowserSymbols::ballotX);
    EXPECT_EQ (panel.saveButton.getTooltip(), "Save");
    EXPECT_EQ (panel.cancelButton.getTooltip(), "Cancel");
    EXPECT_EQ (panel.editor.getTextToShowWhenEmpty(), "Preset name");
}

TEST_F (InlinePanelTest, ReturnAndCheckMarkSubmitEscapeAndBallotXCancel)
{
    SaveAsInlinePanel panel;
    panel.setBounds (0, 0, panelWidth, panelHeight);
    panel.setVisible (true);
    panel.editor.setText ("Warm Hall");

    // Without callbacks: submitting does nothing, cancelling hides the panel.
    panel.editor.onReturnKey();
    click (panel.saveButton);
    EXPECT_TRUE (panel.isVisible());
    // The key callbacks are plain function objects called directly, so they need no message pump,
    // unlike click().
    panel.editor.onEscapeKey();
    EXPECT_FALSE (panel.isVisible());
    panel.setVisible (true);
    click (panel.cancelButton);
    EXPECT_FALSE (panel.isVisible());

    juce::StringArray saved;
    int cancelled = 0;
    panel.onSave = [&] (juce::String name) { saved.add (name); };
    panel.onCancel = [&] { ++cancelled; };
    panel.setVisible (true);

    // Return and the save button each submit once, Escape and the cancel button each cancel once,
    // which gives the two names and the count of two below.
    panel.editor.onReturnKey();
    click (panel.saveButton);
    panel.editor.onEscapeKey();
    click (panel.cancelButton);

    EXPECT_EQ (saved, juce::StringArray ({ "Warm Hall", "Warm Hall" }));
    EXPECT_EQ (cancelled, 2);
    EXPECT_TRUE (panel.isVisible());   // the owner decides when it goes
}

TEST_F (InlinePanelTest, WarningHasOneOrTwoButtons)
{
    WarningInlinePanel panel;
    EXPECT_FALSE (panel.isVisible());
    panel.setBounds (0, 0, panelWidth, panelHeight);

    EXPECT_TRUE (panel.cancelButton.isVisible());
    EXPECT_EQ (panel.cancelButton.getBounds(), juce::Rectangle<int> (120, 63, 80, 22));
    EXPECT_EQ (panel.confirmButton.getBounds(), juce::Rectangle<int> (200, 62, 80, 22));

    // With one button left it is centred, (400 - 80) / 2 = 160, and its top stays at 62.
    panel.setSingleButton (true);
    EXPECT_FALSE (panel.cancelButton.isVisible());
    EXPECT_EQ (panel.confirmButton.getBounds(), juce::Rectangle<int> (160, 62, 80, 22));

    // Going back restores the pair's positions without another setBounds(), so the setter has to
    // redo the layout itself.
    panel.setSingleButton (false);
    EXPECT_TRUE (panel.cancelButton.isVisible());
    EXPECT_EQ (panel.cancelButton.getBounds(), juce::Rectangle<int> (120, 63, 80, 22));
    EXPECT_EQ (panel.confirmButton.getBounds(), juce::Rectangle<int> (200, 62, 80, 22));

    EXPECT_EQ (panel.confirmButton.getTooltip(), "Save");   // also where it confirms a deletion
    EXPECT_EQ (panel.cancelButton.getTooltip(), "Cancel");
}

TEST_F (InlinePanelTest, WarningShowsItsMessageAndForwardsClicks)
{
    WarningInlinePanel panel;
    panel.setBounds (0, 0, panelWidth, panelHeight);

    click (panel.confirmButton);   // nothing set: nothing happens
    panel.show ("Delete preset?");
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getMessage(), "Delete preset?");
    click (panel.cancelButton);
    EXPECT_FALSE (panel.isVisible());

    int confirmed = 0, cancelled = 0;
    panel.onConfirm = [&] { ++confirmed; };
    panel.onCancel = [&] { ++cancelled; };
    panel.show ("Overwrite?");
    // With both callbacks set neither click hides the panel, so the second button can still be
    // clicked after the first.
    click (panel.confirmButton);
    click (panel.cancelButton);
    EXPECT_EQ (confirmed, 1);
    EXPECT_EQ (cancelled, 1);
    EXPECT_TRUE (panel.isVisible());
}

TEST_F (InlinePanelTest, ALongMessageStaysOnItsOneLine)
{
    // Declared before the panel so that it is destroyed after it and covers the whole rendering.
    ScopedEditorTypeface editorFace;
    WarningInlinePanel panel;
    panel.setBounds (0, 0, panelWidth, panelHeight);
    panel.setSingleButton (true);
    panel.show ("A preset of this name already exists in this folder, and renaming would replace it for good.");

    const auto image = snapshot (panel);
    keep (image, "warning.png");
    // The message's line is 27-44 (0.3 and 0.2 of 90); nothing bright lies between the frame and
    // the buttons outside it.
    EXPECT_GT (inkIn (image, { 2, 27, panelWidth - 4, 18 }), 40);
    // These bands cover rows 2 to 26 and 45 to 60, above and below the message and clear of the
    // buttons, which start at row 62. A message wrapped onto a second line would leave bright
    // pixels in one of them.
    EXPECT_EQ (inkIn (image, { 2, 2, panelWidth - 4, 25 }), 0);
    EXPECT_EQ (inkIn (image, { 2, 45, panelWidth - 4, 16 }), 0);
}

TEST_F (InlinePanelTest, SymbolsDrawWithTheSymbolFaceUnderTheEditorsMainFace)
{
    ScopedEditorTypeface editorFace;
    SaveAsInlinePanel panel;
    panel.setBounds (0, 0, 400, 160);
    panel.setVisible (true);
    const auto image = snapshot (panel);
    keep (image, "name-entry.png");

    const auto check = darkIn (image, panel.saveButton.getBounds());
    const auto cross = darkIn (image, panel.cancelButton.getBounds());
    EXPECT_GT (check, 20);
    EXPECT_GT (cross, 20);
    EXPECT_NE (check, cross);   // two empty-glyph boxes would be alike

    // The empty editor shows its grey placeholder.
    int grey = 0;
    const auto field = panel.editor.getBounds();
    for (int y = field.getY(); y < field.getBottom(); ++y)
        for (int x = field.getX(); x < field.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Counts neutral mid-tones: red from 91 to 169 with blue less than 8 away. A pixel of
            // 128, 128, 128 counts; white text or a dark background does not.
            grey += c.getRed() > 90 && c.getRed() < 170 && std::abs (c.getRed() - c.getBlue()) < 8 ? 1 : 0;
        }
    EXPECT_GT (grey, 20);
}
