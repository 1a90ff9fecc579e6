#include <gtest/gtest.h>
#include "dsp/MGainRamp.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    juce::AudioBuffer<double> ones (int channels, int samples)
    {
        juce::AudioBuffer<double> b (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), 1.0, samples);
        return b;
    }

    struct RampCase
    {
        double start, target;
        std::vector<double> gains;   // per sample; single-precision accumulation of the step
    };

    // start + i * (end - start) / n, accumulated in single precision (python, float32 emulation).
    const RampCase rampCases[] = {
        { 1.0, 1.0, { 1.0, 1.0, 1.0, 1.0 } },
        { 1.0, 0.0, { 1.0, 0.75, 0.5, 0.25 } },
        { 0.5, 0.2, { 0.5, 0.40000000596046448, 0.30000001192092896 } },
        { 1.0, 0.1, { 1.0, 0.87142860889434814, 0.74285721778869629, 0.61428582668304443,
                      0.48571440577507019, 0.35714298486709595, 0.2285715639591217 } },
        { 0.0, 2.5, { 0.0, 0.5, 1.0, 1.5, 2.0 } },
    };
}

TEST (MGainRamp, RampsFromCurrentToTargetOverTheBlock)
{
    for (const auto& c : rampCases)
    {
        SCOPED_TRACE (testing::Message() << c.start << " -> " << c.target);
        MGainRamp ramp;
        ramp.setCurrentAndTarget ((float) c.start);
        ramp.setTarget (c.target);

        const int n = (int) c.gains.size();
        auto b = ones (2, n);
        ramp.apply (b);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                EXPECT_EQ (b.getSample (ch, i), c.gains[(size_t) i]) << "ch " << ch << " i " << i;

        EXPECT_EQ (ramp.getCurrent(), c.target);

        // The next block runs flat at the target.
        auto next = ones (1, 3);
        ramp.apply (next);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (next.getSample (0, i), (double) (float) c.target);
    }
}

TEST (MGainRamp, NewRampIsUnity)
{
    MGainRamp ramp;
    EXPECT_EQ (ramp.getCurrent(), 1.0);
    EXPECT_EQ (ramp.getTarget(), 1.0);

    juce::AudioBuffer<double> b (1, 5);
    for (int i = 0; i < 5; ++i)
        b.setSample (0, i, 0.1 * (i + 1) - 0.3);
    juce::AudioBuffer<double> copy (b);
    ramp.apply (b);

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (b.getSample (0, i), copy.getSample (0, i));
}

TEST (MGainRamp, ClearedBufferIsLeftAloneButCurrentFollowsTarget)
{
    MGainRamp ramp;
    ramp.setTarget (0.25);

    juce::AudioBuffer<double> b (2, 8);
    b.clear();
    ramp.apply (b);

    EXPECT_TRUE (b.hasBeenCleared());
    EXPECT_EQ (ramp.getCurrent(), 0.25);
}

TEST (MGainRamp, SetCurrentAndTargetClampsAndSkipsTheRamp)
{
    const struct { float in; double gain; } cases[] = { { 250.0f, 100.0 }, { -1.0f, 0.0 }, { 0.5f, 0.5 }, { 100.0f, 100.0 } };

    for (const auto& c : cases)
    {
        MGainRamp ramp;
        ramp.setCurrentAndTarget (c.in);
        EXPECT_EQ (ramp.getCurrent(), c.gain);
        EXPECT_EQ (ramp.getTarget(), c.gain);

        auto b = ones (1, 4);
        ramp.apply (b);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (b.getSample (0, i), c.gain) << c.in;
    }
}

TEST (MGainRamp, SetTargetDoesNotClamp)
{
    MGainRamp ramp;
    ramp.setTarget (-2.0);
    EXPECT_EQ (ramp.getTarget(), -2.0);
    ramp.setTarget (500.0);
    EXPECT_EQ (ramp.getTarget(), 500.0);
}

// A target written while a block is being ramped must not make the next block start from a
// gain the previous one never reached. A writer thread toggles the target between 0 and 1
// while blocks of ones are ramped; each block must start where the previous one was heading.
TEST (MGainRamp, TargetChangedDuringBlockDoesNotMakeNextBlockJump)
{
    MGainRamp ramp;
    std::atomic<bool> stop { false };
    std::thread writer ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
            ramp.setTarget ((i & 1) != 0 ? 1.0 : 0.0);
    });

    constexpr int n = 2048;
    auto b = ones (1, n);
    int mismatches = 0;
    double headingTo = 1.0;   // a fresh ramp stands at 1

    for (int block = 0; block < 2000; ++block)
    {
        juce::FloatVectorOperations::fill (b.getWritePointer (0), 1.0, n);
        ramp.apply (b);

        const double first = b.getSample (0, 0), last = b.getSample (0, n - 1);
        if (first != headingTo)
            ++mismatches;

        headingTo = last < first ? 0.0 : (last > first ? 1.0 : first);
    }

    stop = true;
    writer.join();
    EXPECT_EQ (mismatches, 0);
}
