/*
 * Checks a tempo pad and a blinking lamp by playing their clock and timers by hand. The pad takes
 * its time from a fixture variable and writes into a slider; the lamp reads its period through a
 * lambda over a local variable. No test here pumps the message loop, so a timer acts only when
 * timerCallback is called with its id, and the order of those calls is the order of events the
 * control sees. Two picture tests render the controls and compare them with the embedded images.
 */
#include "controls/WidgetTestSupport.h"
#include "controls/Lamp.h"
#include "controls/Tapping.h"
#include "BinaryData.h"

using namespace k562test;

namespace
{
    // A pad writing into a knob with the clock-rate range, tapped at exact clock times.
    struct PadFixture
    {
        // The clock lambda captures this, so the pad reads whatever now holds at that moment; a
        // copied or moved fixture would leave it reading the old object. Without a target the pad
        // gets a null pointer and the knob stays unconnected.
        explicit PadFixture (bool msMode, bool withTarget = true)
            : pad (withTarget ? &knob : nullptr, msMode, [this] { return now; })
        {
            // The range has no step, so values such as 85.714 are stored unrounded, and it is wide
            // enough for both bpm and milliseconds.
            knob.setRange (0.0, 3000.0);
            // 1.0 is a marker that no tap sequence here produces: a knob still at 1.0 means the
            // pad wrote nothing.
            knob.setValue (1.0, juce::dontSendNotification);
            pad.setSize (109, 90);
        }

        // The clock is set before the press, since the pad asks for the time while it handles the
        // mouse event. Press and release share one time.
        void tapAt (juce::uint32 time)
        {
            now = time;
            const auto e = mouseEvent (pad, { 50.0f, 45.0f });
            pad.mouseDown (e);
            pad.mouseUp (e);
        }

        juce::uint32 now = 0;
        juce::Slider knob;
        // Declared after the clock and the knob it refers to, so it is built last and destroyed
        // first.
        Tapping pad;
    };
}

TEST (Tapping, TapsHalfASecondApartWriteTheTempoFromTheSecondTap)
{
    struct ModeCase
    {
        bool msMode;
        double expected;
    };

    for (const auto& c : { ModeCase { false, 120.0 }, ModeCase { true, 500.0 } })
    {
        SCOPED_TRACE (c.msMode ? "ms mode" : "bpm mode");
        PadFixture f (c.msMode);

        // One tap gives no interval yet, so the knob keeps its marker and the pad waits 3500 ms
        // for a second tap.
        f.tapAt (10000);
        EXPECT_DOUBLE_EQ (f.knob.getValue(), 1.0);
        EXPECT_TRUE (f.pad.isTimerRunning (Tapping::timeoutTimer));
        EXPECT_EQ (f.pad.getTimerInterval (Tapping::timeoutTimer), 3500);

        f.tapAt (10500);
        EXPECT_DOUBLE_EQ (f.knob.getValue(), c.expected);
        // Once there is an interval the wait becomes one and a half times the average: 1.5 * 500 =
        // 750.
        EXPECT_EQ (f.pad.getTimerInterval (Tapping::timeoutTimer), 750);

        f.tapAt (11000);
        EXPECT_DOUBLE_EQ (f.knob.getValue(), c.expected);
        // Three taps count as 2 because the count is of intervals, not of presses.
        EXPECT_EQ (f.pad.getTapCount(), 2);
        EXPECT_EQ (f.pad.getTimerInterval (Tapping::timeoutTimer), 750);
    }
}

TEST (Tapping, AveragesTheIntervalsOfASequence)
{
    // 400 ms then 600 ms: average 500 ms, 120 bpm at the third tap.
    PadFixture f (false);
    f.tapAt (2000);
    f.tapAt (2400);
    // 60000 / 400 = 150 bpm, compared as float because the pad's bpm carries only single
    // precision.
    EXPECT_FLOAT_EQ ((float) f.knob.getValue(), 150.0f);
    EXPECT_EQ (f.pad.getTimerInterval (Tapping::timeoutTimer), 600);
    f.tapAt (3000);
    EXPECT_DOUBLE_EQ (f.pad.getAverageInterval(), 500.0);
    EXPECT_DOUBLE_EQ (f.knob.getValue(), 120.0);
    // The wait follows the average, not the last interval: 1.5 * 500 = 750, where the last 600 ms
    // alone would give 900.
    EXPECT_EQ (f.pad.getTimerInterval (Tapping::timeoutTimer), 750);

    // 60 / 0.7 in single precision: 85.714287...
    f.tapAt (4100);
    // (400 + 600 + 1100) / 3 = 700. The 1100 ms gap is longer than the 750 ms wait, yet it still
    // counts, because only the timeout callback ends a sequence and it was not called.
    EXPECT_DOUBLE_EQ (f.pad.getAverageInterval(), 700.0);
    // The expected value is divided in float and then widened; 60.0 / 0.7 in double would differ
    // in the later digits and fail the exact comparison.
    EXPECT_DOUBLE_EQ (f.knob.getValue(), (double) (60.0f / 0.7f));
}

TEST (Tapping, TimeoutStartsANewSequence)
{
    PadFixture f (true);

    // A single tap followed by the timeout writes nothing.
    f.tapAt (500);
    // Stands in for the timer running out. The callback must also stop its own timer, or it would
    // fire again with no sequence to end.
    f.pad.timerCallback (Tapping::timeoutTimer);
    EXPECT_FALSE (f.pad.isCounting());
    EXPECT_FALSE (f.pad.isTimerRunning (Tapping::timeoutTimer));
    EXPECT_DOUBLE_EQ (f.knob.getValue(), 1.0);

    // After a pause the old average is forgotten.
    f.tapAt (1000);
    f.tapAt (1800);
    EXPECT_DOUBLE_EQ (f.knob.getValue(), 800.0);
    f.pad.timerCallback (Tapping::timeoutTimer);
    EXPECT_EQ (f.pad.getTapCount(), 0);
    EXPECT_EQ (f.pad.getAverageInterval(), 0.0);

    f.tapAt (9000);
    // The first tap after the pause only starts a sequence, so the knob keeps the last tempo
    // instead of being cleared.
    EXPECT_DOUBLE_EQ (f.knob.getValue(), 800.0);
    f.tapAt (9300);
    // 9300 - 9000 = 300. Neither the old 800 ms nor the 7200 ms pause enters the new average.
    EXPECT_DOUBLE_EQ (f.knob.getValue(), 300.0);
}

TEST (Tapping, IntervalsSpanTheClockWrapAround)
{
    PadFixture f (true);
    f.tapAt (0xFFFFFF00u);
    f.tapAt (0xFFFFFF00u + 500u);   // wraps to 244
    // Modulo 2^32, 244 - 0xFFFFFF00 is 244 + 256 = 500. A signed or widened difference would come
    // out as a huge negative interval.
    EXPECT_DOUBLE_EQ (f.knob.getValue(), 500.0);
}

TEST (Tapping, WithoutATargetItStillAveragesAndGlows)
{
    PadFixture f (false, false);
    f.tapAt (100);
    f.tapAt (600);
    EXPECT_DOUBLE_EQ (f.pad.getAverageInterval(), 500.0);
    EXPECT_DOUBLE_EQ (f.knob.getValue(), 1.0);
}

TEST (Tapping, GlowEasesToItsTargetAndThenStopsRepainting)
{
    PadFixture f (false);
    // JUCE drops repaint requests of an invisible component before they reach the cached image, so
    // without this the counter would stay at 0.
    f.pad.setVisible (true);
    auto& repaints = RepaintCounter::attachTo (f.pad);

    // Idle: the glow starts lit and eases to dark, 0.4 of the distance per 25 ms tick.
    EXPECT_EQ (f.pad.getTimerInterval (Tapping::glowTimer), 25);
    int ticks = 0;
    // The limit keeps a glow that never reaches 0 from hanging the test.
    while (f.pad.getGlow() != 0.0f && ticks < 100)
    {
        f.pad.timerCallback (Tapping::glowTimer);
        ++ticks;
    }
    EXPECT_EQ (f.pad.getGlow(), 0.0f);
    EXPECT_EQ (repaints.count, ticks - 1);   // the tick that lands on the target does not repaint
    // Easing alone leaves 0.6^n of the distance, still about 2e-9 after 39 ticks, so reaching
    // exactly 0 in fewer than 40 shows that the pad snaps to its target when close.
    EXPECT_LT (ticks, 40);

    repaints.count = 0;
    // With the glow at its target, neither timer may ask for a repaint, so an idle pad costs no
    // drawing.
    f.pad.timerCallback (Tapping::glowTimer);
    f.pad.timerCallback (Tapping::timeoutTimer);
    EXPECT_EQ (repaints.count, 0);

    // Pressed: toward 1.
    f.pad.mouseDown (mouseEvent (f.pad, { 50.0f, 45.0f }));
    EXPECT_EQ (f.pad.getGlowTarget(), 1.0f);
    f.pad.timerCallback (Tapping::glowTimer);
    EXPECT_NEAR (f.pad.getGlow(), 0.4f, 1.0e-6f);
    f.pad.timerCallback (Tapping::glowTimer);
    // Each tick covers 0.4 of what is left: 0.4 + 0.4 * (1 - 0.4) = 0.64.
    EXPECT_NEAR (f.pad.getGlow(), 0.64f, 1.0e-6f);
    EXPECT_EQ (repaints.count, 2);

    f.pad.mouseUp (mouseEvent (f.pad, { 50.0f, 45.0f }));
    EXPECT_EQ (f.pad.getGlowTarget(), 0.0f);
}

TEST (Tapping, HitAreaIsProportional)
{
    PadFixture f (false);
    EXPECT_FALSE (f.pad.hitTest (50, 45));   // no factors set yet

    // (0.15, 0.15, 0.7, 0.7) of 109 x 90: x 16.35..92.65, y 13.5..76.5.
    f.pad.setHitArea (0.15f, 0.15f, 0.7f, 0.7f);
    // The probes are the whole pixels on either side of each edge, for example 16 outside and 17
    // inside the left edge at 16.35.
    for (auto [x, y, hit] : { std::tuple { 17, 14, true }, { 92, 76, true }, { 16, 45, false },
                              { 93, 45, false }, { 50, 13, false }, { 50, 77, false } })
        EXPECT_EQ (f.pad.hitTest (x, y), hit) << x << ", " << y;
}

TEST (Lamp, OnAndOffTimesFollowThePeriod)
{
    struct PeriodCase
    {
        float period;
        bool steady;
        // Delay from the poll to the first switch-on (half the period), then the lengths of the on
        // and off phases. The phases are cut to whole milliseconds separately: at 0.5 s the on
        // share is 0.75 - 0.25 * 0.4 / 2.9 = 0.7155, so 357.76 and 142.24 become 357 and 142.
        int firstOnMs, onMs, offMs;
    };

    // On for 75 % of the period at 0.1 s down to 50 % at 3 s; below 0.1 s the lamp burns.
    const PeriodCase cases[] = {
        { 0.099f, true,  0,    0,    0 },
        { 0.1f,   false, 50,   75,   25 },
        { 0.5f,   false, 250,  357,  142 },
        { 1.0f,   false, 500,  672,  327 },
        { 3.0f,   false, 1500, 1500, 1500 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.period);
        float period = c.period;
        Lamp lamp ([&period] { return period; });
        EXPECT_EQ (lamp.getName(), "Lamp");
        EXPECT_EQ (lamp.getTimerInterval (Lamp::pollTimer), 100);
        EXPECT_EQ (lamp.getTimerInterval (Lamp::fadeTimer), 30);

        lamp.timerCallback (Lamp::pollTimer);
        EXPECT_DOUBLE_EQ (lamp.getPeriod(), (double) c.period);

        if (c.steady)
        {
            EXPECT_TRUE (lamp.isOn());
            EXPECT_EQ (lamp.getBrightnessTarget(), 1000.0);
            EXPECT_FALSE (lamp.isTimerRunning (Lamp::switchOnTimer));
            EXPECT_FALSE (lamp.isTimerRunning (Lamp::switchOffTimer));
            continue;
        }

        EXPECT_FALSE (lamp.isOn());
        EXPECT_EQ (lamp.getTimerInterval (Lamp::switchOnTimer), c.firstOnMs);

        // The two switch timers hand over to each other: each callback stops its own timer and
        // starts the other, so one missed start would end the blinking.
        lamp.timerCallback (Lamp::switchOnTimer);
        EXPECT_TRUE (lamp.isOn());
        EXPECT_EQ (lamp.getBrightnessTarget(), 1000.0);
        EXPECT_FALSE (lamp.isTimerRunning (Lamp::switchOnTimer));
        EXPECT_EQ (lamp.getTimerInterval (Lamp::switchOffTimer), c.onMs);

        lamp.timerCallback (Lamp::switchOffTimer);
        EXPECT_FALSE (lamp.isOn());
        EXPECT_EQ (lamp.getBrightnessTarget(), 0.0);
        EXPECT_FALSE (lamp.isTimerRunning (Lamp::switchOffTimer));
        EXPECT_EQ (lamp.getTimerInterval (Lamp::switchOnTimer), c.offMs);
    }
}

TEST (Lamp, AnUnchangedPeriodChangesNothing)
{
    int reads = 0;
    float period = 0.5f;
    Lamp lamp ([&] { ++reads; return period; });

    lamp.timerCallback (Lamp::pollTimer);
    EXPECT_EQ (reads, 2);   // a new value is read a second time and stored
    // Moves the lamp into its on phase, where only switch-off is pending. A wrongly restarted
    // cycle would then show up as a running switch-on timer.
    lamp.timerCallback (Lamp::switchOnTimer);
    ASSERT_FALSE (lamp.isTimerRunning (Lamp::switchOnTimer));

    // Same period: one read, no restart of the cycle.
    lamp.timerCallback (Lamp::pollTimer);
    EXPECT_EQ (reads, 3);
    EXPECT_FALSE (lamp.isTimerRunning (Lamp::switchOnTimer));
    EXPECT_EQ (lamp.getTimerInterval (Lamp::switchOffTimer), 357);

    // A new period restarts with a switch-on after half of it; the running switch-off stays.
    period = 1.0f;
    lamp.timerCallback (Lamp::pollTimer);
    EXPECT_EQ (lamp.getTimerInterval (Lamp::switchOnTimer), 500);
    EXPECT_TRUE (lamp.isTimerRunning (Lamp::switchOffTimer));

    // From blinking to steady: both switch timers stop.
    period = 0.05f;
    lamp.timerCallback (Lamp::pollTimer);
    EXPECT_FALSE (lamp.isTimerRunning (Lamp::switchOnTimer));
    EXPECT_FALSE (lamp.isTimerRunning (Lamp::switchOffTimer));
    EXPECT_TRUE (lamp.isOn());
}

TEST (Lamp, BrightnessRampsFortyOfAHundredStepsPerTick)
{
    float period = 0.05f;
    Lamp lamp ([&] { return period; });
    EXPECT_EQ (lamp.getBrightness(), 0.0);

    lamp.timerCallback (Lamp::pollTimer);
    // The ramp is linear, unlike the pad's glow: 400 per tick from 0, with the third step cut from
    // 1200 to the target 1000 and held there.
    const double expected[] = { 400.0, 800.0, 1000.0, 1000.0 };
    for (double e : expected)
    {
        lamp.timerCallback (Lamp::fadeTimer);
        EXPECT_NEAR (lamp.getBrightness(), e, 1.0e-9);
    }
}

TEST (Lamp, OddPeriodsGiveUsableTimers)
{
    // The getter divides by a knob value; whatever comes back, the timers get a valid interval.
    for (float odd : { 0.0f, -1.0f, std::numeric_limits<float>::infinity(), 1.0e12f })
    {
        float period = odd;
        Lamp lamp ([&] { return period; });
        lamp.timerCallback (Lamp::pollTimer);
        lamp.timerCallback (Lamp::switchOnTimer);
        lamp.timerCallback (Lamp::switchOffTimer);
        EXPECT_GE (lamp.getTimerInterval (Lamp::switchOnTimer), 1) << odd;
    }
}

TEST (Tapping, PaintsTheLitPictureAtTheGlowsOpacity)
{
    PadFixture f (false);
    // An opaque background, so that half-transparent edge pixels are blended over the same colour
    // in the control and in the expected picture.
    const juce::Colour panel (0xFF15171A);
    const auto base = juce::ImageCache::getFromMemory (BinaryData::Tapping_0_png, BinaryData::Tapping_0_pngSize);
    const auto lit = juce::ImageCache::getFromMemory (BinaryData::Tapping_1_png, BinaryData::Tapping_1_pngSize);
    auto over = [&panel] (std::initializer_list<juce::Image> pictures) { return layered (109, 90, panel, pictures); };

    // Waits for exactly 0, which relies on the glow snapping to its target. Until then some of the
    // lit picture would still show.
    while (f.pad.getGlow() != 0.0f)
        f.pad.timerCallback (Tapping::glowTimer);
    const auto idle = renderOver (f.pad, panel);
    EXPECT_EQ (differingPixels (idle, over ({ base })), 0);

    f.pad.mouseDown (mouseEvent (f.pad, { 50.0f, 45.0f }));
    while (f.pad.getGlow() != 1.0f)
        f.pad.timerCallback (Tapping::glowTimer);
    const auto pressed = renderOver (f.pad, panel);
    EXPECT_EQ (differingPixels (pressed, over ({ base, lit })), 0);
    // Guards the two comparisons above: they would also hold if both pictures looked alike. Every
    // third pixel is sampled, 37 x 30 = 1110 in all.
    EXPECT_GT (differingPixels (idle, pressed), 20);

    saveSnapshot (idle, "tap-idle");
    saveSnapshot (pressed, "tap-pressed");
}

TEST (Lamp, PaintsTheOnPictureAtTheRampsBrightness)
{
    float period = 0.05f;   // steady: fades fully on
    Lamp lamp ([&] { return period; });
    lamp.setSize (92, 92);
    const juce::Colour panel (0xFF15171A);

    // Taken before the first poll, while the brightness is still 0.
    const auto off = renderOver (lamp, panel);
    lamp.timerCallback (Lamp::pollTimer);
    // Three ticks take the ramp over 400 and 800 to the full 1000.
    for (int i = 0; i < 3; ++i)
        lamp.timerCallback (Lamp::fadeTimer);
    const auto on = renderOver (lamp, panel);

    const auto offPicture = juce::ImageCache::getFromMemory (BinaryData::Lamp_0_png, BinaryData::Lamp_0_pngSize);
    const auto onPicture = juce::ImageCache::getFromMemory (BinaryData::Lamp_1_png, BinaryData::Lamp_1_pngSize);
    auto over = [&panel] (std::initializer_list<juce::Image> pictures) { return layered (92, 92, panel, pictures); };
    EXPECT_EQ (differingPixels (off, over ({ offPicture })), 0);
    EXPECT_EQ (differingPixels (on, over ({ offPicture, onPicture })), 0);
    EXPECT_GT (differingPixels (off, on), 20);

    saveSnapshot (off, "lamp-off");
    saveSnapshot (on, "lamp-on");
}
