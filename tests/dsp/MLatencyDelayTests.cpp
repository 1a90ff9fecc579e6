/*
 * Runs ramps and impulses through MLatencyDelay and compares the result sample for sample with the
 * input shifted by the delay. A line is constructed, prepared with a spec and given a delay, then
 * processes a buffer in place; ramp makes the input and expectDelayed works out what must come
 * back. The line keeps its contents between process calls, so tests with several blocks pass a
 * running offset to both helpers. The last test uses a second line, driven by pushSample and
 * popSample, as the reference.
 */
#include <gtest/gtest.h>
#include "dsp/MLatencyDelay.h"

namespace
{
    // Adding 1 keeps input samples from being 0, so silence cannot be mistaken for signal, and the
    // 1000 per channel exposes swapped channels: input 5 is 6.0 on channel 0 and 1006.0 on channel
    // 1.
    double inputAt (int ch, int i) { return 1.0 + i + 1000.0 * ch; }

    juce::AudioBuffer<double> ramp (int channels, int samples, int offset = 0)
    {
        juce::AudioBuffer<double> b (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                b.setSample (ch, i, inputAt (ch, offset + i));
        return b;
    }

    // Output i is input i - d, and silence before the line has filled.
    void expectDelayed (const juce::AudioBuffer<double>& out, int ch, int delay, int offset = 0)
    {
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            // With a delay of 100 and an offset of 64, i = 35 gives -1 and expects silence, while
            // i = 36 gives 0 and expects the first input, 1.0 on channel 0.
            const int source = offset + i - delay;
            EXPECT_EQ (out.getSample (ch, i), source >= 0 ? inputAt (ch, source) : 0.0) << "ch " << ch << " i " << i;
        }
    }
}

TEST (MLatencyDelay, DelaysByWholeSamples)
{
    // A fractional request is truncated in the audio, so 7.9 delays by 7 samples and not 8.
    const struct { double requested; int applied; } cases[] = { { 0, 0 }, { 1, 1 }, { 5, 5 }, { 49, 49 }, { 7.9, 7 } };

    for (const auto& c : cases)
    {
        MLatencyDelay line (500);
        line.prepare ({ 48000.0, 128, 2 });
        line.setDelay (c.requested);

        auto b = ramp (2, 128);
        line.process (b);
        expectDelayed (b, 0, c.applied);
        expectDelayed (b, 1, c.applied);
    }
}

TEST (MLatencyDelay, DelayIsContinuousAcrossBlocks)
{
    MLatencyDelay line (500);
    line.prepare ({ 44100.0, 64, 2 });
    line.setDelay (100.0);

    for (int blockIndex = 0; blockIndex < 5; ++blockIndex)
    {
        auto b = ramp (2, 64, blockIndex * 64);
        line.process (b);
        expectDelayed (b, 0, 100, blockIndex * 64);
    }
}

TEST (MLatencyDelay, ChannelsHaveTheirOwnDelays)
{
    MLatencyDelay line (500);
    line.prepare ({ 48000.0, 64, 2 });
    line.setDelay (3.0, 0);
    line.setDelay (7.0, 1);
    EXPECT_EQ (line.getDelay (0), 3.0);
    EXPECT_EQ (line.getDelay (1), 7.0);

    auto b = ramp (2, 64);
    line.process (b);
    expectDelayed (b, 0, 3);
    expectDelayed (b, 1, 7);
}

TEST (MLatencyDelay, DelaysAreClampedToTheLine)
{
    MLatencyDelay line (500);
    // A delay of 0 reads the sample just written, so a longest delay of 500 needs 501 slots.
    EXPECT_EQ (line.getTotalSize(), 501);
    line.setDelay (1e6);
    EXPECT_EQ (line.getDelay (0), 500.0);

    EXPECT_EQ (MLatencyDelay (1).getTotalSize(), 4);

    line.prepare ({ 48000.0, 64, 2 });
    // Preparing replaces the constructed size with one second at the given rate, so the upper
    // clamp moves from 500 to 47999.
    EXPECT_EQ (line.getTotalSize(), 48000);
    line.setDelay (1e6);
    EXPECT_EQ (line.getDelay (0), 47999.0);
    EXPECT_EQ (line.getDelay (1), 47999.0);
    line.setDelay (-3.0);
    EXPECT_EQ (line.getDelay (0), 0.0);
}

TEST (MLatencyDelay, LongestDelayIsOneSampleShortOfASecond)
{
    MLatencyDelay line (500);
    line.prepare ({ 1000.0, 64, 1 });
    line.setDelay (999.0);

    // 1000 samples is far beyond the 64 in the spec, so process must also accept blocks longer
    // than the prepared maximum.
    juce::AudioBuffer<double> b (1, 1000);
    b.clear();
    b.setSample (0, 0, 1.0);
    line.process (b);

    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ (b.getSample (0, i), i == 999 ? 1.0 : 0.0) << i;
}

TEST (MLatencyDelay, NewDelayTakesEffectAtOnce)
{
    MLatencyDelay line (500);
    line.prepare ({ 48000.0, 64, 1 });
    auto first = ramp (1, 16);
    line.process (first);
    expectDelayed (first, 0, 0);

    // The first block ran at a delay of 0 yet still had to be stored: output 0 of the second block
    // is input 12, value 13.0, which came from the first.
    line.setDelay (4.0);
    auto second = ramp (1, 16, 16);
    line.process (second);
    expectDelayed (second, 0, 4, 16);
}

TEST (MLatencyDelay, MonoBufferDelaysOnlyChannelZero)
{
    MLatencyDelay line (500);
    line.prepare ({ 48000.0, 64, 2 });
    line.setDelay (2.0);

    auto b = ramp (1, 32);
    line.process (b);
    expectDelayed (b, 0, 2);
}

TEST (MLatencyDelay, ChannelsThatWereNotPreparedAreLeftAlone)
{
    MLatencyDelay line (500);
    line.prepare ({ 48000.0, 64, 1 });
    line.setDelay (2.0);

    auto b = ramp (3, 32);
    line.process (b);
    expectDelayed (b, 0, 2);
    expectDelayed (b, 1, 0);
    expectDelayed (b, 2, 0);
}

TEST (MLatencyDelay, RateOfZeroOrLessKeepsTheLastValidRate)
{
    MLatencyDelay line (500);
    line.prepare ({ 48000.0, 64, 2 });
    line.prepare ({ 0.0, 64, 2 });
    EXPECT_EQ (line.getTotalSize(), 48000);
    line.prepare ({ -1.0, 64, 2 });
    EXPECT_EQ (line.getTotalSize(), 48000);

    line.setDelay (10.0);
    auto b = ramp (2, 64);
    line.process (b);
    expectDelayed (b, 1, 10);

    MLatencyDelay fresh (500);
    fresh.prepare ({ 0.0, 64, 2 });
    EXPECT_EQ (fresh.getTotalSize(), 44100);
}

TEST (MLatencyDelay, ResetClearsContents)
{
    MLatencyDelay line (500);
    line.prepare ({ 48000.0, 64, 1 });
    line.setDelay (8.0);
    auto b = ramp (1, 64);
    line.process (b);

    // Without the reset, the delay of 8 would bring out the last 8 ramp values, 57 to 64, at the
    // start of the silent block.
    line.reset();
    auto silent = juce::AudioBuffer<double> (1, 16);
    silent.clear();
    line.process (silent);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (silent.getSample (0, i), 0.0);
}

// The block path runs the samples between index wraps without a compare each; it must match
// the per-sample push and pop exactly, through many wraps of a short ring, blocks longer than
// the ring and delays changed between blocks.
TEST (MLatencyDelay, BlockPathMatchesPushAndPop)
{
    MLatencyDelay block (500), reference (500);
    const juce::dsp::ProcessSpec spec { 97.0, 512, 2 };   // a ring of 97 samples
    block.prepare (spec);
    reference.prepare (spec);

    uint64_t state = 49;
    auto next = [&state] (int range) {
        // The fixed seed gives the same sequence on each run. Unsigned overflow wraps by
        // definition, and the shift takes high bits because the low bits of such a generator
        // repeat quickly.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (int) ((state >> 33) % (uint64_t) range);
    };

    const double delays[] = { 0, 1, 49, 96, 13 };
    for (int b = 0; b < 200; ++b)
    {
        const double d = delays[(size_t) (b / 20) % std::size (delays)];
        block.setDelay (d);
        reference.setDelay (d);

        const int n = 1 + next (300);
        juce::AudioBuffer<double> io (2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                io.setSample (ch, i, (double) next (1000000) - 500000.0);

        std::vector<double> expected[2];
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                // Pushing before popping makes a delay of 0 return the current sample. The
                // reference must read io here, before block.process overwrites it.
                reference.pushSample (ch, io.getSample (ch, i));
                expected[ch].push_back (reference.popSample (ch));
            }

        block.process (io);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (io.getSample (ch, i), expected[ch][(size_t) i]) << "block " << b << " of " << n << ", sample " << i;
    }
}
