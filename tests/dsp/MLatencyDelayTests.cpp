#include <gtest/gtest.h>
#include "dsp/MLatencyDelay.h"

namespace
{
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
            const int source = offset + i - delay;
            EXPECT_EQ (out.getSample (ch, i), source >= 0 ? inputAt (ch, source) : 0.0) << "ch " << ch << " i " << i;
        }
    }
}

TEST (MLatencyDelay, DelaysByWholeSamples)
{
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
    EXPECT_EQ (line.getTotalSize(), 501);
    line.setDelay (1e6);
    EXPECT_EQ (line.getDelay (0), 500.0);

    EXPECT_EQ (MLatencyDelay (1).getTotalSize(), 4);

    line.prepare ({ 48000.0, 64, 2 });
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

    line.reset();
    auto silent = juce::AudioBuffer<double> (1, 16);
    silent.clear();
    line.process (silent);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (silent.getSample (0, i), 0.0);
}
