// k562shot's picture is the window's: the same state opened in a real window on the display,
// left to run its first seconds in real time, and snapshotted, gives the same pixels as the
// picture drawn in counted time. Only the two pictures that move with the clock are left out:
// the star field and the delay section's tempo lamp, whose phases depend on when the snapshot
// is taken.
#include "display/DisplayTestSupport.h"
#include "support/ProcessorTestSupport.h"
#include "tools/EditorPicture.h"

namespace
{
    class PictureMatchesWindow : public k562test::FreshHomeTest,
                                 public ::testing::WithParamInterface<const char*> {};

    const k562picture::State& stateNamed (const std::vector<k562picture::State>& states, const juce::String& name)
    {
        for (const auto& s : states)
            if (name == s.name)
                return s;
        throw std::runtime_error ("no picture state " + name.toStdString());
    }

    int differingPixels (const juce::Image& a, const juce::Image& b, const juce::RectangleList<int>& leftOut)
    {
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (! leftOut.containsPoint ({ x, y }) && a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++differing;
        return differing;
    }
}

TEST_P (PictureMatchesWindow, TheShotEqualsASnapshotOfTheShownWindow)
{
    const auto states = k562picture::states();
    const auto& state = stateNamed (states, GetParam());

    juce::String error;
    const auto shot = k562picture::render (state.request, error);
    ASSERT_TRUE (shot.image.isValid()) << error;

    auto processor = k562picture::makeProcessor (state.request, error);
    ASSERT_NE (processor, nullptr) << error;
    auto editor = k562picture::makeEditor (*processor, state.request);
    editor->addToDesktop (0);
    editor->setVisible (true);
    k562display::pumpUntil ([] { return false; }, k562picture::settleMilliseconds + 300);
    const auto window = k562picture::snapshotOf (*editor);

    ASSERT_EQ (window.image.getBounds(), shot.image.getBounds());
    juce::RectangleList<int> moving;
    moving.add (editor->mainPanel.animation.getBoundsInParent());
    moving.add (editor->mainPanel.delayPanel.lamp.getBounds() + editor->mainPanel.delayPanel.getPosition());
    EXPECT_EQ (differingPixels (window.image, shot.image, moving), 0) << state.name;

    editor->removeFromDesktop();
}

INSTANTIATE_TEST_SUITE_P (States, PictureMatchesWindow, ::testing::Values ("defaults", "rings high", "sections off", "mono", "large"),
                          [] (const auto& info) { return juce::String (info.param).replaceCharacter (' ', '_').toStdString(); });
