/*
 * Checks a stereo clipper in two ways: the samples it writes back into the buffer, and the
 * overshoot in dB that it reports as a readout. The static tests push one short buffer through
 * process alone and compare with precomputed numbers. The timing tests call runBlock repeatedly,
 * since hold and fall are counted in samples and carry over from block to block. Every test starts
 * with the fixture's prepare, which also drops any readout left by an earlier case.
 */
#include <gtest/gtest.h>
#include "dsp/MClipper.h"

#include <cmath>

namespace
{
    struct ClipCase { double x, y; double readout; };

    // Threshold 0 dB, knee 1 dB: lo = 0.94406087628592, hi = 1.05925372517729; inside the knee
    // y = p0 + u (a - p0) with p0 = lo + u (a - lo), u = (x - lo) / (hi - lo), all single
    // precision. Readout: single (max (0, overshoot in dB of a changed sample)). From python.
    const ClipCase softCases[] = {
        {  0.5,   0.5,                 0 },
        { -0.9,  -0.9,                 0 },
        {  0.944, 0.944,               0 },
        {  0.95,  0.9496803879737854,  0 },            // in the knee, overshoot -0.45 dB
        {  1.0,   0.98519885540008545, 0 },
        {  1.03,  0.99639230966567993, 0.256744504 },
        {  1.059, 0.99999970197677612, 0.497919202 },
        {  1.06,  1,                   0.506117284 },
        {  2.0,   1,                   6.02059984 },
        { -1.0,  -1,                   0 },            // unchanged
        { -1.5,  -1,                   0 },            // negative overshoot counts as -100 dB
        { -2.0,  -1,                   0 },
    };

    juce::AudioBuffer<double> oneSample (double x)
    {
        juce::AudioBuffer<double> b (1, 1);
        b.setSample (0, 0, x);
        return b;
    }
}

class MClipperTest : public testing::Test
{
protected:
    // Threshold and knee width go back to the values softCases was computed for, so a test that
    // wants others must set them after this call. softKnee is not touched and keeps its previous
    // value.
    void prepare (double rate, int blockSize)
    {
        clipper.prepare ({ rate, (juce::uint32) blockSize, 2 });
        clipper.threshold = 0.0;
        clipper.kneeWidth = 1.0;
    }

    // One block as the processor runs it: the readout advances, then the block is clipped.
    void runBlock (int n, double peak)
    {
        // The peak sits mid-block in the second channel only, so the readout is right only if both
        // channels and the whole block are searched. With peak 0.1 nothing reaches the knee and
        // the block asks for a readout of 0.
        juce::AudioBuffer<double> b (2, n);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), 0.1, n);
        b.setSample (1, n / 2, peak);
        // Because the advance comes before the clipping, a readout set by this block is first
        // moved on by the next call.
        clipper.skipReadout (n);
        clipper.process (b);
    }

    MClipper clipper;
};

TEST_F (MClipperTest, InputOutputAcrossTheKnee)
{
    for (const auto& c : softCases)
    {
        prepare (48000.0, 512);
        auto b = oneSample (c.x);
        clipper.process (b);
        EXPECT_NEAR (b.getSample (0, 0), c.y, 1e-15) << c.x;
        EXPECT_NEAR (clipper.getReadout(), c.readout, 1e-6) << c.x;
    }
}

TEST_F (MClipperTest, HardKneeAndLowerThreshold)
{
    // Readout is level minus threshold: 0.8 is -1.938 dB, which is 4.062 dB above -6 dB. The
    // negative inputs are clipped too but read 0.
    const struct { bool soft; double threshold, x, y, readout; } cases[] = {
        { false,  0.0,  1.0,   1.0,                  0 },
        { false,  0.0,  1.02,  1.0,                  0.172003433 },
        { false,  0.0, -1.02, -1.0,                  0 },
        { true,  -6.0,  0.4,   0.4,                  0 },
        { true,  -6.0,  0.8,   0.50118723362727224,  4.06179953 },
        { true,  -6.0, -0.8,  -0.50118723362727224,  0 },
    };

    for (const auto& c : cases)
    {
        prepare (48000.0, 512);
        // Set for each case, because the fixture's prepare leaves softKnee as the previous case
        // had it.
        clipper.softKnee = c.soft;
        clipper.threshold = c.threshold;
        auto b = oneSample (c.x);
        clipper.process (b);
        EXPECT_NEAR (b.getSample (0, 0), c.y, 1e-15) << c.x;
        EXPECT_NEAR (clipper.getReadout(), c.readout, 1e-6) << c.x;
    }
}

TEST_F (MClipperTest, BlockWithinTheKneeStartIsUntouched)
{
    prepare (44100.0, 64);
    juce::AudioBuffer<double> b (2, 64);
    // The amplitude 0.944 stays just under the knee start of 0.94406, so the samples must come
    // back bit for bit.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            b.setSample (ch, i, 0.944 * std::sin (0.3 * i + ch));
    juce::AudioBuffer<double> copy (b);

    clipper.process (b);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (b.getSample (ch, i), copy.getSample (ch, i));
    EXPECT_EQ (clipper.getReadout(), 0.0);
}

TEST_F (MClipperTest, ReadoutTakesTheLargerChannelAndTheBlockMaximum)
{
    prepare (48000.0, 512);
    juce::AudioBuffer<double> b (2, 4);
    // Left alone would read 0.506 dB. The 1.5 that follows the 2.0 is 3.52 dB and must not replace
    // the larger value.
    const double left[] = { 1.06, 0.2, 0.1, 0.3 }, right[] = { 0.0, 2.0, 1.5, 0.1 };
    for (int i = 0; i < 4; ++i) { b.setSample (0, i, left[i]); b.setSample (1, i, right[i]); }

    clipper.process (b);
    EXPECT_NEAR (clipper.getReadout(), 6.02059984, 1e-6);
}

// The hold lasts a second of audio whatever the block size: the readout starts to fall at the
// first block that begins a second or more after the block that set it (rate / block blocks,
// rounded up), then falls linearly to the new value over one second.
TEST_F (MClipperTest, PeakHoldsOneSecondThenFallsOverOneSecond)
{
    // 48000 / 512 = 93.75 gives block 94, and 44100 / 1024 = 43.07 gives block 44.
    const struct { double rate; int block; int firstFallingBlock; } cases[] = {
        { 48000.0, 480, 100 }, { 48000.0, 512, 94 }, { 44100.0, 441, 100 }, { 44100.0, 1024, 44 },
    };
    const double peak = 6.020599842071533;   // single (20 log10 2)

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.block);
        prepare (c.rate, c.block);
        runBlock (c.block, 2.0);
        EXPECT_NEAR (clipper.getReadout(), peak, 1e-9);

        for (int k = 1; k < c.firstFallingBlock; ++k)
            runBlock (c.block, 0.1);

        EXPECT_EQ (clipper.getReadout(), peak);
        EXPECT_FALSE (clipper.clipReadout.isSmoothing());

        // The readout still equals the peak after this block, as the first step down comes with
        // the next block's skipReadout.
        runBlock (c.block, 0.1);   // hold over: the fall begins
        EXPECT_TRUE (clipper.clipReadout.isSmoothing());
        EXPECT_EQ (clipper.getReadout(), peak);

        const int rampLength = (int) c.rate;
        for (int k = 1; k <= 20; ++k)
        {
            runBlock (c.block, 0.1);
            // At 48 kHz a block of 480 takes off 1% of the peak, so 20 blocks leave 0.8 of it.
            const double expected = peak * (1.0 - juce::jmin (1.0, (double) (k * c.block) / rampLength));
            EXPECT_NEAR (clipper.getReadout(), expected, 1e-9) << "block " << k << " of the fall";
        }
    }
}

TEST_F (MClipperTest, HigherValueWhileFallingJumpsAndRearmsTheHold)
{
    prepare (48000.0, 480);
    const double peak = 6.020599842071533, second = 3.521825075149536;   // single (20 log10 1.5)

    runBlock (480, 2.0);
    // The 100th block starts the fall, and the next 50 cover 24000 of its 48000 samples, hence
    // half the peak.
    for (int k = 1; k <= 100; ++k)
        runBlock (480, 0.1);
    for (int k = 1; k <= 50; ++k)
        runBlock (480, 0.1);
    EXPECT_NEAR (clipper.getReadout(), 0.5 * peak, 1e-9);

    // 3.52 dB is below the original peak but above the roughly 3 dB the fall has reached, and it
    // is the current value that counts.
    runBlock (480, 1.5);
    EXPECT_NEAR (clipper.getReadout(), second, 1e-9);

    for (int k = 1; k < 100; ++k)
        runBlock (480, 0.1);
    EXPECT_NEAR (clipper.getReadout(), second, 1e-9);

    // The first of these blocks ends the renewed hold, the second takes the first 1% off.
    runBlock (480, 0.1);
    runBlock (480, 0.1);
    EXPECT_NEAR (clipper.getReadout(), second * 0.99, 1e-9);
}

TEST_F (MClipperTest, PrepareAndResetReadout)
{
    prepare (48000.0, 480);
    runBlock (480, 2.0);
    clipper.resetReadout();
    // Half a second already halves the readout, so resetReadout starts the fall at once without
    // waiting for the hold to end.
    clipper.skipReadout (24000);
    EXPECT_NEAR (clipper.getReadout(), 0.5 * 6.020599842071533, 1e-9);

    prepare (48000.0, 480);
    EXPECT_EQ (clipper.getReadout(), 0.0);
    EXPECT_FALSE (clipper.clipReadout.isSmoothing());
}

TEST_F (MClipperTest, ZeroKneeWidthDoesNotDivideByZero)
{
    prepare (48000.0, 512);
    // With no width lo equals hi, and an input of exactly 1.0 would make u = 0 / 0; a NaN would
    // fail both equality checks.
    clipper.kneeWidth = 0.0;
    auto b = oneSample (1.0);
    clipper.process (b);
    EXPECT_EQ (b.getSample (0, 0), 1.0);
    EXPECT_EQ (clipper.getReadout(), 0.0);
}

TEST_F (MClipperTest, OnlyTheFirstTwoChannelsAreClipped)
{
    prepare (48000.0, 512);
    juce::AudioBuffer<double> b (3, 2);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 2; ++i)
            b.setSample (ch, i, 3.0);

    clipper.process (b);
    EXPECT_EQ (b.getSample (0, 1), 1.0);
    EXPECT_EQ (b.getSample (1, 1), 1.0);
    EXPECT_EQ (b.getSample (2, 1), 3.0);
}

TEST_F (MClipperTest, RateOfZeroOrLessKeepsTheLastValidRate)
{
    prepare (48000.0, 480);
    clipper.prepare ({ 0.0, 480, 2 });
    clipper.kneeWidth = 1.0;

    // Hold and fall still take 48000 samples each.
    runBlock (480, 2.0);
    // The last of these 100 blocks starts the fall, so the single block after it leaves 0.99 of
    // the peak.
    for (int k = 1; k <= 100; ++k)
        runBlock (480, 0.1);
    runBlock (480, 0.1);
    EXPECT_NEAR (clipper.getReadout(), 6.020599842071533 * 0.99, 1e-9);
}
