// The warning for a user guide that is not there: a real window on the display.
#include "display/DisplayTestSupport.h"
#include "editor/EditorMenu.h"

TEST (MissingGuideWarning, OpensAsyncCentredWithItsTextAndClosesOnEscape)
{
    EditorMenu::showMissingFileWarning();   // returns at once; the window comes with the loop

    juce::DialogWindow* dialog = nullptr;
    ASSERT_TRUE (k562display::pumpUntil ([&] { return (dialog = k562display::findTopLevel<juce::DialogWindow>()) != nullptr; }));

    EXPECT_EQ (dialog->getName(), "WARNING");
    EXPECT_EQ (dialog->getBackgroundColour(), juce::Colour (0xFF555555));
    EXPECT_TRUE (dialog->isUsingNativeTitleBar());
    EXPECT_TRUE (dialog->isResizable());

    auto* label = dynamic_cast<juce::Label*> (dialog->getContentComponent());
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "File does not exist!");
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xFFF5F5F5));
    // Made 300 x 200; the resizable window gives it a few pixels more after centring.
    EXPECT_GE (label->getWidth(), 300);
    EXPECT_GE (label->getHeight(), 200);

    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_NEAR (dialog->getScreenBounds().getCentreX(), screen.getCentreX(), 8);

    // Escape closes it, as the dialog's close button does.
    EXPECT_TRUE (static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (k562display::pumpUntil ([] { return k562display::findTopLevel<juce::DialogWindow>() == nullptr; }));
}
