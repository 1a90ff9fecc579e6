/*
 * Drives the strip display by calling its timer callback directly, so no test waits for real time.
 * A tick reads the value function, keeps the reading as the position, picks a frame from it and
 * asks for a repaint if something changed; painting then stretches that frame over the component.
 * A new value therefore shows only after the next tick, which is why the tests tick before they
 * read the frame index or render. The star field differs: it advances its own position and leaves
 * the value function uncalled.
 */
#include "controls/WidgetTestSupport.h"
#include "controls/ExtraComponent.h"

#include <cmath>

using namespace k562test;

TEST (ExtraComponent, StripsAreCutIntoTheirFrames)
{
    struct KindCase
    {
        int kind, frames, width, frameHeight;
    };

    for (const auto& c : { KindCase { 0, 151, 251, 238 }, KindCase { 1, 151, 177, 168 },
                           KindCase { 2, 151, 251, 238 }, KindCase { 3, 200, 368, 391 } })
    {
        ExtraComponent display (c.kind, [] { return 0.0f; });
        // Fatal, because the loop below asks for the last frame by this count.
        ASSERT_EQ (display.getNumFrames(), c.frames) << "kind " << c.kind;
        // The first and last frames are enough to show a wrong cut: with a wrong height the last
        // one would not fit the strip.
        for (int i : { 0, c.frames - 1 })
        {
            EXPECT_EQ (display.getFrame (i).getWidth(), c.width);
            EXPECT_EQ (display.getFrame (i).getHeight(), c.frameHeight);
        }
    }

    // A kind without a strip keeps 151 empty frames and draws nothing.
    ExtraComponent none (7, [] { return 0.5f; });
    EXPECT_EQ (none.getNumFrames(), 151);
    EXPECT_FALSE (none.getFrame (75).isValid());
}

TEST (ExtraComponent, PositionSelectsTheFrameRoundedHalfAwayFromZero)
{
    struct FrameCase
    {
        float value;
        int frame;
    };

    float value = 0.0f;
    // The value is captured by reference, so assigning to it is all a case needs before its tick.
    // Near the bottom, 150 x 0.003 = 0.45 gives frame 0 and 150 x 0.004 = 0.6 gives frame 1.
    ExtraComponent ring (ExtraComponent::whiteRing, [&] { return value; });

    // 150 x value: 0.5 -> 75, 1 -> 150; 0.25 -> 37.5 -> 38; outside 0..1 nothing is drawn.
    for (const auto& c : { FrameCase { 0.0f, 0 }, FrameCase { 0.5f, 75 }, FrameCase { 1.0f, 150 },
                           FrameCase { 0.25f, 38 }, FrameCase { 0.003f, 0 }, FrameCase { 0.004f, 1 },
                           FrameCase { 1.01f, -1 }, FrameCase { -0.01f, -1 } })
    {
        value = c.value;
        ring.timerCallback (ExtraComponent::frameTimer);
        EXPECT_EQ (ring.getFrameIndex(), c.frame) << "value " << c.value;
    }
}

TEST (ExtraComponent, RepaintsOnlyWhenTheValueChanges)
{
    int reads = 0;
    float value = 0.3f;
    ExtraComponent ring (ExtraComponent::redRing, [&] { ++reads; return value; });
    ring.setSize (251, 238);
    ring.setVisible (true);
    // Attached after the sizing and showing, so that the count covers the ticks alone.
    auto& repaints = RepaintCounter::attachTo (ring);
    EXPECT_EQ (ring.getTimerInterval (ExtraComponent::frameTimer), 30);

    ring.timerCallback (ExtraComponent::frameTimer);
    EXPECT_EQ (repaints.count, 1);
    EXPECT_EQ (reads, 2);   // a changed value is read again and that reading is kept

    for (int i = 0; i < 10; ++i)
        ring.timerCallback (ExtraComponent::frameTimer);
    EXPECT_EQ (repaints.count, 1);
    // An unchanged value costs one read per tick: 2 from the first tick + 10 = 12.
    EXPECT_EQ (reads, 12);

    value = 0.31f;
    ring.timerCallback (ExtraComponent::frameTimer);
    EXPECT_EQ (repaints.count, 2);
    EXPECT_FLOAT_EQ (ring.getPosition(), 0.31f);
}

TEST (ExtraComponent, StarFieldRunsByItselfAndWraps)
{
    int reads = 0;
    ExtraComponent stars (ExtraComponent::starField, [&] { ++reads; return 0.7f; });
    stars.setSize (368, 391);
    stars.setVisible (true);
    auto& repaints = RepaintCounter::attachTo (stars);

    // 0.005 per 30 ms tick: past 1 after about 200 ticks, then back to 0. A tick repaints when
    // it moves the field to another of its 200 frames (frame = 199 x position, rounded), which is
    // nearly every tick.
    int ticks = 0, frameChanges = 0;
    float last = 0.0f;
    // One tick moves the field 199 x 0.005 = 0.995 frames, slightly less than one, so now and then
    // two ticks round to the same frame and the second needs no repaint.
    auto frameAt = [] (float position) { return (int) std::round (199.0f * position); };
    // The limit ends the loop even if the position never wraps; the tick count is then out of
    // range below.
    while (ticks < 400)
    {
        stars.timerCallback (ExtraComponent::frameTimer);
        ++ticks;
        // Counted before the test for the wrap, since the jump from the last frame back to 0
        // repaints as well.
        frameChanges += frameAt (stars.getPosition()) != frameAt (last) ? 1 : 0;
        if (stars.getPosition() < last)
            break;
        last = stars.getPosition();
        EXPECT_LE (stars.getPosition(), 1.0f);
    }

    EXPECT_EQ (stars.getPosition(), 0.0f);
    EXPECT_GE (ticks, 200);
    // Adding 0.005 as a float gathers rounding error, so the step that passes 1 may come a tick
    // earlier or later.
    EXPECT_LE (ticks, 202);
    EXPECT_EQ (repaints.count, frameChanges);
    EXPECT_GE (frameChanges, ticks - 2);
    EXPECT_EQ (reads, 0);
    EXPECT_EQ (stars.getFrameIndex(), 0);
}

TEST (ExtraComponent, PaintsTheSelectedFrameOverTheWholeComponent)
{
    // At the strip's own frame size the stretch is one to one: the render is the frame.
    float value = 1.0f;
    ExtraComponent ring (ExtraComponent::whiteRing, [&] { return value; });
    ring.setSize (177, 168);
    ring.timerCallback (ExtraComponent::frameTimer);

    const auto bottom = render (ring);
    EXPECT_EQ (differingPixels (bottom, ring.getFrame (150)), 0);
    ASSERT_GT (differingPixels (ring.getFrame (0), ring.getFrame (150)), 20);   // so the check above can fail

    value = 0.5f;
    ring.timerCallback (ExtraComponent::frameTimer);
    EXPECT_EQ (differingPixels (render (ring), ring.getFrame (75)), 0);

    // Out of range: nothing at all.
    value = 2.0f;
    ring.timerCallback (ExtraComponent::frameTimer);
    const auto blank = render (ring);
    int ink = 0;
    for (int y = 0; y < blank.getHeight(); y += 2)
        for (int x = 0; x < blank.getWidth(); x += 2)
            ink += blank.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_EQ (ink, 0);

    // No expectations here: each kind is drawn over a dark ground and handed to saveSnapshot.
    for (auto [kind, v, name] : { std::tuple { 0, 0.3f, "ring-red" }, { 1, 0.5f, "ring-white" },
                                  { 2, 0.8f, "ring-turquoise" }, { 3, 0.0f, "stars" } })
    {
        // The init capture gives the lambda its own copy of v, as C++17 does not let a lambda
        // capture a structured binding by name.
        ExtraComponent display (kind, [v = v] { return v; });
        display.setSize (display.getFrame (0).getWidth(), display.getFrame (0).getHeight());
        // The star field ignores the 0.0 given: its first tick moves it to 0.005, which is frame
        // 1.
        display.timerCallback (ExtraComponent::frameTimer);
        saveSnapshot (renderOver (display, juce::Colour (0xFF15171A)), name);
    }
}
