// The one-pole value smoother: coefficient scaling, clamps and the snap onto the target.
#include <gtest/gtest.h>

#include "dsp/MSmoother.h"

namespace
{
juce::dsp::ProcessSpec specOf (double rate, juce::uint32 block) { return { rate, block, 2 }; }
}

TEST (MSmootherTest, BoundsAreSinglePrecisionConstants)
{
    // The expected values are the floats nearest to 1e-6 and 0.1, widened to double. Writing 1e-6
    // or 0.1 as double literals would fail an exact comparison.
    EXPECT_EQ (MSmoother::minTime, 9.999999974752427e-07);
    EXPECT_EQ (MSmoother::maxTime, 0.10000000149011612);
}

TEST (MSmootherTest, CoefficientScalesWithRateTimesBlockSize)
{
    struct Case { double time, rate; juce::uint32 block; double coefficient; };
    // single(clamp(time, 1e-6, 0.1)) * rate * block / 11289600
    const Case cases[] = {
        { 0.001, 44100.0, 256, 0.0010000000474974513 },
        { 0.001, 48000.0, 512, 0.002176870851695132 },
        { 1.0e-4, 44100.0, 512, 0.00019999999494757503 },
        { 0.1, 44100.0, 256, 0.10000000149011612 },
        { 5.0, 44100.0, 256, 0.10000000149011612 },
        { 1.0e-9, 44100.0, 256, 9.999999974752427e-07 },
        { 0.001, 96000.0, 1024, 0.008707483406780528 },
        { 0.02, 44100.0, 64, 0.004999999888241291 },
    };

    for (const auto& c : cases)
    {
        // The coefficient depends on both the time and the spec, so each setter must recompute it
        // from the other's stored value; the two objects check both orders.
        MSmoother prepareThenTime, timeThenPrepare;
        prepareThenTime.prepare (specOf (c.rate, c.block));
        prepareThenTime.setTime (c.time);
        timeThenPrepare.setTime (c.time);
        timeThenPrepare.prepare (specOf (c.rate, c.block));

        EXPECT_EQ (prepareThenTime.getCoefficient(), c.coefficient) << "time " << c.time;
        EXPECT_EQ (timeThenPrepare.getCoefficient(), c.coefficient) << "time " << c.time;
    }
}

TEST (MSmootherTest, DefaultsAndNonPositiveTimes)
{
    MSmoother s;
    EXPECT_EQ (s.getCoefficient(), 0.0);            // nothing moves until a time is set
    EXPECT_EQ (s.getCurrentValue(), 0.0);
    EXPECT_EQ (s.getNextValue (1.0), 0.0);
    EXPECT_EQ (s.getTime(), 0.001);

    s.setTime (0.02);
    s.prepare (specOf (44100.0, 512));
    for (double t : { 0.0, -1.0 })
    {
        s.setTime (t);                              // keeps 0.02, recomputes from the current spec
        EXPECT_EQ (s.getTime(), 0.02);
        // Going from blocks of 64 to 512 multiplies the table's 0.02 coefficient by 8. A power of
        // two scales a double without rounding, so exact equality holds.
        EXPECT_EQ (s.getCoefficient(), 0.004999999888241291 * 8.0);
    }
}

TEST (MSmootherTest, HalvingStepsSnapOnceCloserThanMinTime)
{
    // time 0.0625 at 44100 Hz with blocks of 2048 gives a coefficient of exactly 0.5.
    MSmoother s;
    // 44100 * 2048 / 11289600 is exactly 8, and 8 * 0.0625 = 0.5. Halving steps are exact in
    // binary, which allows the equality checks below.
    s.prepare (specOf (44100.0, 2048));
    s.setTime (0.0625);
    ASSERT_EQ (s.getCoefficient(), 0.5);

    // Distance 2^-k after k steps; 2^-19 = 1.9e-6 stays, 2^-20 = 9.5e-7 < 9.99999997e-7 snaps.
    EXPECT_EQ (s.getNextValue (1.0), 0.5);
    EXPECT_EQ (s.getNextValue (1.0), 0.75);
    EXPECT_EQ (s.getNextValue (1.0), 0.875);

    // Three steps are already done, so these 16 bring the total to 19 and leave a distance of
    // 2^-19, still just above minTime.
    for (int k = 4; k <= 19; ++k)
        s.getNextValue (1.0);
    EXPECT_EQ (s.getCurrentValue(), 1.0 - std::ldexp (1.0, -19));
    EXPECT_EQ (s.getNextValue (1.0), 1.0);
    EXPECT_EQ (s.getNextValue (1.0), 1.0);

    // Setting the value jumps there without gliding. From -3 the next step towards 5 covers half
    // of the distance of 8 and lands on 1.
    s.setCurrentValue (-3.0);
    EXPECT_EQ (s.getNextValue (-3.0), -3.0);        // a target equal to the value keeps it
    EXPECT_EQ (s.getNextValue (5.0), 1.0);
}

TEST (MSmootherTest, InvalidSpecsKeepTheLastValidValues)
{
    MSmoother s;
    s.setTime (0.001);
    s.prepare (specOf (48000.0, 512));
    s.prepare (specOf (0.0, 512));
    // Rate and block size are both invalid here, and neither may replace the stored 48000 and 512.
    s.prepare (specOf (-44100.0, 0));
    EXPECT_EQ (s.getCoefficient(), 0.002176870851695132);
    EXPECT_EQ (s.getSpec().sampleRate, 48000.0);
    EXPECT_EQ (s.getSpec().maximumBlockSize, 512u);
}

TEST (MSmootherTest, CoefficientNeverExceedsAFullStep)
{
    // 0.1 * 192000 * 4096 / 11289600 would be 6.97: the recursion would diverge.
    MSmoother s;
    s.prepare (specOf (192000.0, 4096));
    s.setTime (0.1);
    // Limiting the coefficient to 1 makes the value reach its target in a single step instead of
    // overshooting further each time.
    EXPECT_EQ (s.getCoefficient(), 1.0);
    EXPECT_EQ (s.getNextValue (0.3), 0.3);
}
