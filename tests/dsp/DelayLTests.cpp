// The gliding, linearly interpolating delay line.
#include <gtest/gtest.h>

#include <cmath>
#include "dsp/stk/DelayL.h"
#include "dsp/stk/StkError.h"

namespace
{

struct DelayLTest : testing::Test
{
    // Googletest builds a new fixture for each test, so switching printErrors off in one test
    // can't affect those that compare captured stderr.
    stk::DSPHost host;

    /** Feeds an impulse and returns the output of tick n (0 = the tick that wrote the impulse). */
    static double impulseResponseAt (stk::DelayL& line, int n)
    {
        // The impulse itself is tick 0, so n + 1 ticks run in total. The line is not cleared
        // first: old contents and a running glide carry over, and a caller that wants an exact
        // value has to start from a silent line.
        double y = line.tickGliding (1.0);
        for (int i = 1; i <= n; ++i)
            y = line.tickGliding (0.0);
        return y;
    }
};

juce::dsp::ProcessSpec specOf (double rate, juce::uint32 block) { return { rate, block, 1 }; }

} // namespace

TEST_F (DelayLTest, ConstructionArgumentsAreChecked)
{
    host.printErrors = false;

    struct Case { double delay; unsigned long maxDelay; const char* message; };
    const Case cases[] = {
        { -1.0, 100, "DelayL::DelayL: delay must be >= 0.0, maxDelay must be > 0!" },
        { 0.0, 0, "DelayL::DelayL: delay must be >= 0.0, maxDelay must be > 0!" },
        { 101.0, 100, "DelayL::DelayL: maxDelay must be > than delay argument!" },
    };

    for (const auto& c : cases)
    {
        try
        {
            stk::DelayL line (&host, c.delay, c.maxDelay);
            // Reached only if the constructor did not throw. ADD_FAILURE records the miss without
            // leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for delay " << c.delay << " max " << c.maxDelay;
        }
        catch (const stk::StkError& e)
        {
            EXPECT_EQ (e.getMessage(), c.message);
            EXPECT_EQ (e.getType(), stk::StkError::FUNCTION_ARGUMENT);
        }
    }

    stk::DelayL line (&host, 10.0, 100);
    // One sample more than the maximum delay: delay 0 reads the sample just written, so delays 0
    // to 100 need 101 places. By the same rule the default length of 4096 allows delays up to
    // 4095.
    EXPECT_EQ (line.getBufferLength(), 101u);
    EXPECT_EQ (line.getDelay(), 10.0);
    EXPECT_EQ (line.getTargetDelay(), 10.0);

    stk::DelayL defaults (&host);
    EXPECT_EQ (defaults.getBufferLength(), 4096u);
    EXPECT_EQ (defaults.getDelay(), 0.0);
}

TEST_F (DelayLTest, IntegerAndFractionalReads)
{
    struct Case { double delay; int tick; double expected; };
    // The write precedes the read: delay d returns the input of d ticks ago. A fraction f weighs
    // the sample floor(d) ticks ago by 1 - f and the one before it by f.
    const Case cases[] = {
        { 0.0, 0, 1.0 },
        { 1.0, 1, 1.0 }, { 1.0, 0, 0.0 },
        { 7.0, 7, 1.0 }, { 7.0, 6, 0.0 },
        { 2.25, 2, 0.75 }, { 2.25, 3, 0.25 }, { 2.25, 4, 0.0 },
        { 0.5, 0, 0.5 }, { 0.5, 1, 0.5 },
        { 4095.0, 4095, 1.0 }, { 4094.75, 4094, 0.25 }, { 4094.75, 4095, 0.75 },
    };

    for (const auto& c : cases)
    {
        stk::DelayL line (&host, 0.0, 4095);
        for (int i = 0; i < 37; ++i)                // start away from index 0 to exercise the wrap
            line.tickGliding (0.0);

        // With delay 2.25 the impulse is 2 ticks old at tick 2 and weighs 0.75, then 3 ticks old
        // at tick 3 and weighs 0.25. Delay 4094.75 does the same with the two oldest samples the
        // buffer can hold.
        line.setDelay (c.delay);
        const double y = impulseResponseAt (line, c.tick);
        // Quarters and halves are exact in binary, so the interpolated values can be compared
        // without a tolerance.
        EXPECT_EQ (y, c.expected) << "delay " << c.delay << " tick " << c.tick;
        EXPECT_EQ (line.lastOut(), y);
    }
}

TEST_F (DelayLTest, OutOfRangeDelaysClampWithWarnings)
{
    struct Case { double request, used; const char* warning; };
    const Case cases[] = {
        { 4096.0, 4095.0, "DelayL::setDelay: argument too big ... setting to maximum!\n" },
        { 1.0e9, 4095.0, "DelayL::setDelay: argument too big ... setting to maximum!\n" },
        { -3.0, 0.0, "DelayL::setDelay: argument less than zero ... setting to zero!\n" },
        { std::nan (""), 0.0, "DelayL::setDelay: argument less than zero ... setting to zero!\n" },
        { 4095.0, 4095.0, "" },
    };

    for (const auto& c : cases)
    {
        stk::DelayL line (&host, 0.0, 4095);
        // The capture encloses setDelay alone, so the text compared is its own. NaN has to end up
        // like a negative request, with the same warning and delay 0, while 4095, the exact
        // maximum, must pass silently. The impulse afterwards shows that the ticks really use the
        // clamped value.
        testing::internal::CaptureStderr();
        line.setDelay (c.request);
        EXPECT_EQ (testing::internal::GetCapturedStderr(), c.warning);
        EXPECT_EQ (line.getDelay(), c.used);
        EXPECT_EQ (impulseResponseAt (line, (int) c.used), 1.0);
    }
}

TEST_F (DelayLTest, TapOutReadsPastWrites)
{
    stk::DelayL line (&host, 3.0, 7);
    for (int i = 1; i <= 11; ++i)                   // wraps the 8-sample buffer
        line.tickGliding ((double) i);

    // Taps count back from the newest write, so tap k reads 11 - k. The values 1 to 3 have been
    // overwritten, which leaves 4 as the oldest. lastOut is read after the taps and must still be
    // the output of the last tick.
    EXPECT_EQ (line.tapOut (0), 11.0);
    EXPECT_EQ (line.tapOut (3), 8.0);
    EXPECT_EQ (line.tapOut (7), 4.0);
    EXPECT_EQ (line.lastOut(), 8.0);                // delay 3
}

TEST_F (DelayLTest, SetMaximumDelayGrowsClearsAndKeepsTheDelay)
{
    stk::DelayL line (&host, 5.0, 15);
    for (int i = 1; i <= 18; ++i)                   // write index 2: the read position has wrapped
        line.tickGliding ((double) i);

    // Neither 10 nor the current maximum of 15 may shrink or clear the buffer: 16 samples remain
    // and the newest is still 18.
    line.setMaximumDelay (10);                      // below the length: nothing happens
    line.setMaximumDelay (15);
    EXPECT_EQ (line.getBufferLength(), 16u);
    EXPECT_EQ (line.tapOut (0), 18.0);

    line.setMaximumDelay (1000);
    EXPECT_EQ (line.getBufferLength(), 1001u);
    EXPECT_EQ (line.tapOut (0), 0.0);               // contents are lost
    EXPECT_EQ (line.getDelay(), 5.0);

    // The read position follows the new length: an impulse still arrives exactly 5 ticks later.
    EXPECT_EQ (impulseResponseAt (line, 4), 0.0);
    // The impulse of the check above is still in the line, due on the next tick; clearing lets the
    // next measurement start from silence. Zero at tick 4 and one at tick 5 together pin the
    // arrival down exactly.
    line.clear();
    EXPECT_EQ (impulseResponseAt (line, 5), 1.0);
    // 2000 ticks pass the end of the 1001-sample buffer at least once wherever writing started,
    // and they also overwrite the previous impulse.
    for (int i = 0; i < 2000; ++i)                  // and keeps doing so across the new wrap point
        line.tickGliding (0.0);
    EXPECT_EQ (impulseResponseAt (line, 5), 1.0);
}

TEST_F (DelayLTest, ClearZeroesTheLineButKeepsTheDelay)
{
    stk::DelayL line (&host, 2.0, 31);
    for (int i = 0; i < 10; ++i)
        line.tickGliding (1.0);

    line.clear();
    EXPECT_EQ (line.lastOut(), 0.0);
    EXPECT_EQ (line.getDelay(), 2.0);
    // Delay 2 would read one of the stored ones here if clear had reset only the last output; zero
    // shows that the samples are gone too.
    EXPECT_EQ (line.tickGliding (0.0), 0.0);
    EXPECT_EQ (impulseResponseAt (line, 2), 1.0);
}

TEST_F (DelayLTest, PrepareSetsTheGlideSpeed)
{
    struct Case { double rate; juce::uint32 block; double coefficient; };
    // single(0.001) * rate * block / 11289600
    const Case cases[] = {
        { 44100.0, 256, 0.0010000000474974513 },
        { 44100.0, 512, 0.0020000000949949026 },
        { 48000.0, 512, 0.002176870851695132 },
        { 96000.0, 1024, 0.008707483406780528 },
    };

    // At 44100 Hz and block 256 the product of rate and block equals the divisor, so the
    // coefficient is the single-precision 0.001 itself; doubling the block doubles it.
    for (const auto& c : cases)
    {
        stk::DelayL line (&host);
        line.prepare (specOf (c.rate, c.block));
        EXPECT_DOUBLE_EQ (line.glide.getCoefficient(), c.coefficient);
        EXPECT_EQ (line.getSpec().sampleRate, c.rate);
    }

    stk::DelayL line (&host);
    line.prepare (specOf (44100.0, 512));
    // Put into the formula, a rate of 0 would give coefficient 0 and a glide that never moves.
    line.prepare (specOf (0.0, 512));               // an invalid rate keeps the last valid one
    EXPECT_DOUBLE_EQ (line.glide.getCoefficient(), 0.0020000000949949026);
}

TEST_F (DelayLTest, GlideFrom100To200)
{
    // current += (200 - current) * 0.0020000000949949026, snapping within 9.99999997e-7.
    struct Step { int tick; double delay; };
    const Step steps[] = {
        { 1, 100.20000000949949 }, { 2, 100.39960001896098 },
        { 346, 149.9772836625948 }, { 347, 150.0773291000215 }, { 400, 155.103085202144 },
        { 9201, 0.0 /* just short of 200, checked below */ }, { 9202, 200.0 },
    };

    stk::DelayL line (&host, 100.0, 4095);
    line.prepare (specOf (44100.0, 512));
    // Gliding must be on before the target is set, or the delay would jump to 200 at once. The
    // glide holds its own current value, so it is put on the line's 100 as well.
    line.gliding = true;
    line.glide.setCurrentValue (100.0);
    line.setTargetDelay (200.0);
    EXPECT_EQ (line.getDelay(), 100.0);             // gliding: the target does not jump
    EXPECT_EQ (line.getTargetDelay(), 200.0);

    int tick = 0;
    for (const auto& s : steps)
    {
        // The tick count only goes up, so the steps have to be listed in ascending order. Tick 1
        // adds 0.002 of the distance 100, giving 100.2; tick 2 adds 0.002 of the remaining 99.8,
        // giving 100.3996.
        while (tick < s.tick)
        {
            line.tickGliding (0.0);
            ++tick;
        }

        // About 1.0003e-6 is left after this tick, just above the snap distance, so the delay must
        // not be 200 yet. The next step brings the rest below it and the delay lands on 200
        // exactly.
        if (s.tick == 9201)
        {
            EXPECT_LT (line.getDelay(), 200.0);
            EXPECT_GT (line.getDelay(), 200.0 - 1.0e-5);
        }
        else
        {
            EXPECT_DOUBLE_EQ (line.getDelay(), s.delay) << "tick " << s.tick;
        }
    }

    EXPECT_EQ (line.getDelay(), 200.0);
}

TEST_F (DelayLTest, GlidingTicksNeverPrintEvenBeyondTheBuffer)
{
    stk::DelayL line (&host, 0.0, 99);
    line.prepare (specOf (44100.0, 512));
    line.gliding = true;
    line.glide.setCurrentValue (99.0);
    line.setTargetDelay (150.0);

    // Capturing starts after setTargetDelay, so only the ticks are tested for output. The target
    // of 150 lies beyond the maximum of 99: the delay in use has to stay at 99 without the warning
    // that setDelay prints.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 1000; ++i)
        line.tickGliding (0.0);
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ (line.getDelay(), 99.0);
}

TEST_F (DelayLTest, FrameTickStepsTheGlideOncePerCall)
{
    stk::DelayL line (&host, 10.0, 4095);
    line.prepare (specOf (44100.0, 512));
    line.gliding = true;
    line.glide.setCurrentValue (10.0);
    line.setTargetDelay (20.0);

    stk::StkFrames frames (64, 2);
    frames (0, 0) = 1.0;
    frames (0, 1) = 5.0;
    // Processes channel 0 in place: all 64 frames share one glide step, from 10 to about 10.02. A
    // step per frame would have taken the delay to about 10.2 by the time the impulse came out.
    line.tick (frames, 0);

    EXPECT_DOUBLE_EQ (line.getDelay(), 10.0 + 10.0 * 0.0020000000949949026);
    EXPECT_EQ (frames (0, 1), 5.0);                 // the other channel is untouched

    // One fractional delay for the whole call: the impulse lands on ticks 10 and 11.
    const double a = 10.0 * 0.0020000000949949026;
    // a is about 0.02, so frame 10 holds about 0.98 of the impulse and frame 11 the other 0.02.
    // The small tolerance allows for rounding when the fraction is split off the delay.
    EXPECT_NEAR (frames (10, 0), 1.0 - a, 1e-12);
    EXPECT_NEAR (frames (11, 0), a, 1e-12);
    EXPECT_EQ (line.lastOut(), frames (63, 0));
}

TEST_F (DelayLTest, TargetWithoutGlidingJumps)
{
    stk::DelayL line (&host, 0.0, 4095);
    line.prepare (specOf (44100.0, 512));
    // Gliding was not switched on, so the target takes effect at once, even though prepare has set
    // a glide speed.
    line.setTargetDelay (33.5);
    EXPECT_EQ (line.getDelay(), 33.5);
    EXPECT_EQ (line.getTargetDelay(), 33.5);
}

// silence() must sound exactly like clear() while touching no sample: two lines fed the same
// signal, one cleared and one silenced, give bit-identical reads (ticks and frame ticks) until
// long after every old sample has been overwritten, whatever the delay does meanwhile.
TEST_F (DelayLTest, SilenceSoundsExactlyLikeClearAndTouchesNoStoredSample)
{
    struct Case
    {
        const char* name;
        unsigned long maxDelay;
        double startDelay, laterTarget;     // the glide heads for laterTarget after the clear
        bool silenceAgainEarly;             // a second clear before the buffer is overwritten
        unsigned long growTo;               // 0: no setMaximumDelay after the clear
    };

    const Case cases[] = {
        { "short fixed delay",           999, 3.0,    3.0,    false, 0 },
        { "fractional, gliding longer",  999, 100.5,  700.25, false, 0 },
        { "near the length",             999, 998.0,  990.5,  false, 0 },
        { "gliding shorter",             999, 900.0,  1.5,    false, 0 },
        { "cleared twice",               999, 400.0,  650.75, true,  0 },
        { "grown after the clear",       999, 250.0,  1800.5, false, 2999 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        stk::DelayL cleared (&host, 0.0, c.maxDelay), silenced (&host, 0.0, c.maxDelay);

        for (auto* line : { &cleared, &silenced })
        {
            // Block 64 gives a coefficient of about 0.00025, slow enough that in the gliding cases
            // the delay is still moving when the last comparison ends.
            line->prepare (specOf (44100.0, 64));
            line->gliding = true;
            line->glide.setCurrentValue (c.startDelay);
            line->setTargetDelay (c.startDelay);
        }

        juce::Random random (7);
        // Each value is drawn once and fed to both lines, so they stay in step whether or not the
        // outputs are compared. A failed ASSERT_EQ leaves only this lambda, and the test itself
        // runs on.
        auto feedBoth = [&] (int n, bool compare)
        {
            for (int i = 0; i < n; ++i)
            {
                const double x = random.nextDouble() - 0.5;
                const double a = cleared.tickGliding (x), b = silenced.tickGliding (x);

                if (compare)
                    ASSERT_EQ (a, b) << "tick " << i;
            }
        };

        // 2500 ticks go round the 1000-sample buffer two and a half times, so a read of an old
        // sample after silence() would show up as a difference.
        feedBoth (2500, false);     // the buffer is full of signal

        std::vector<double> stored;
        for (unsigned long i = 0; i < silenced.getBufferLength(); ++i)
            stored.push_back (silenced.getStoredSample (i));

        cleared.clear();
        silenced.silence();

        for (unsigned long i = 0; i < silenced.getBufferLength(); ++i)
            ASSERT_EQ (silenced.getStoredSample (i), stored[i]) << "sample " << i;

        EXPECT_EQ (silenced.lastOut(), 0.0);

        // Growing right after silence() must leave both lines equally silent. It has to come
        // before the new target, since 1800.5 does not fit the old maximum of 999.
        if (c.growTo > 0)
        {
            cleared.setMaximumDelay (c.growTo);
            silenced.setMaximumDelay (c.growTo);
        }

        cleared.setTargetDelay (c.laterTarget);
        silenced.setTargetDelay (c.laterTarget);
        feedBoth (300, true);

        // Only 300 of the 1000 samples are new at this point, so the second silence() has to hide
        // these as well as the older ones still waiting to be overwritten.
        if (c.silenceAgainEarly)
        {
            cleared.clear();
            silenced.silence();
        }

        stk::StkFrames framesA (64, 1), framesB (64, 1);
        for (int block = 0; block < 4; ++block)
        {
            for (unsigned i = 0; i < 64; ++i)
                framesA[i] = framesB[i] = random.nextDouble() - 0.5;

            // The frame version must keep old samples silent too. It runs over ticks 301 to 556
            // after the first clear, while a buffer of 1000 still holds samples from before it.
            cleared.tick (framesA);
            silenced.tick (framesB);

            for (unsigned i = 0; i < 64; ++i)
                ASSERT_EQ (framesA[i], framesB[i]) << "frame " << i << " of block " << block;
        }

        // The first time round overwrites whatever is left of the old signal; the second shows
        // that new samples are heard normally once the silence has run out.
        feedBoth ((int) silenced.getBufferLength() * 2, true);
    }
}
