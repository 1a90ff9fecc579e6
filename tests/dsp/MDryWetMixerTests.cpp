#include <gtest/gtest.h>
#include "dsp/MDryWetMixer.h"

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    constexpr int rampSamples = 2400;   // 50 ms at 48 kHz

    // Channel 0 carries a dry 1 and a silent wet signal, channel 1 the reverse, so after a mix
    // channel 0 shows the dry gain and channel 1 the wet gain.
    void runProbe (MDryWetMixer& mixer, int numSamples, double& dryGain, double& wetGain)
    {
        juce::AudioBuffer<double> io (2, block), wet (2, block);

        for (int done = 0; done < numSamples; done += block)
        {
            io.clear(); wet.clear();
            juce::FloatVectorOperations::fill (io.getWritePointer (0), 1.0, block);
            juce::FloatVectorOperations::fill (wet.getWritePointer (1), 1.0, block);
            mixer.process (io, wet);
        }

        dryGain = io.getSample (0, block - 1);
        wetGain = io.getSample (1, block - 1);
    }

    struct RuleCase { int rule; double x; double dry, wet; };

    // setMix (x) gives the wet proportion w = clamp (1 - x, 0, 1); gains from the rules' formulas
    // (python): linear 1-w, w; balanced 2 min(.5, 1-w), 2 min(.5, w); sin3dB sin(pi/2 (1-w)),
    // sin(pi/2 w); sin4p5dB and sin6dB those to the powers 1.5 and 2; squareRoot3dB sqrt(1-w),
    // sqrt(w); squareRoot4p5dB those to the power 1.5.
    const RuleCase ruleCases[] = {
        { 0, 1.5, 1, 0 }, { 0, 0.75, 0.75, 0.25 }, { 0, 0.5, 0.5, 0.5 }, { 0, 0.2, 0.19999999999999996, 0.80000000000000004 }, { 0, -0.5, 0, 1 },
        { 1, 1.5, 1, 0 }, { 1, 0.75, 1, 0.5 }, { 1, 0.5, 1, 1 }, { 1, 0.2, 0.39999999999999991, 1 }, { 1, -0.5, 0, 1 },
        { 2, 1.5, 1, 0 }, { 2, 0.75, 0.92387953251128674, 0.38268343236508978 }, { 2, 0.5, 0.70710678118654746, 0.70710678118654746 },
        { 2, 0.2, 0.30901699437494734, 0.95105651629515353 }, { 2, -0.5, 0, 1 },
        { 3, 1.5, 1, 0 }, { 3, 0.75, 0.88802055577263384, 0.23673337564863059 }, { 3, 0.5, 0.5946035575013604, 0.5946035575013604 },
        { 3, 0.2, 0.17178037486125616, 0.92749053919405744 }, { 3, -0.5, 0, 1 },
        { 4, 1.5, 1, 0 }, { 4, 0.75, 0.85355339059327373, 0.14644660940672624 }, { 4, 0.5, 0.49999999999999989, 0.49999999999999989 },
        { 4, 0.2, 0.095491502812526233, 0.90450849718747361 }, { 4, -0.5, 0, 1 },
        { 5, 1.5, 1, 0 }, { 5, 0.75, 0.8660254037844386, 0.5 }, { 5, 0.5, 0.70710678118654757, 0.70710678118654757 },
        { 5, 0.2, 0.44721359549995787, 0.89442719099991586 }, { 5, -0.5, 0, 1 },
        { 6, 1.5, 1, 0 }, { 6, 0.75, 0.80592744886765633, 0.35355339059327379 }, { 6, 0.5, 0.59460355750136062, 0.59460355750136062 },
        { 6, 0.2, 0.29906975624424403, 0.84589701075245127 }, { 6, -0.5, 0, 1 },
    };
}

class MDryWetMixerTest : public testing::Test
{
protected:
    void SetUp() override { mixer.prepare ({ rate, (juce::uint32) block, 2 }); }
    MDryWetMixer mixer;
};

TEST_F (MDryWetMixerTest, RulesGiveTheirGainsOnceTheRampHasRun)
{
    for (const auto& c : ruleCases)
    {
        SCOPED_TRACE (testing::Message() << "rule " << c.rule << " setMix " << c.x);
        mixer.setMixingRule (c.rule);
        mixer.setMix (c.x);

        double dry = 0, wet = 0;
        runProbe (mixer, rampSamples + block, dry, wet);
        EXPECT_NEAR (dry, c.dry, 1e-12);
        EXPECT_NEAR (wet, c.wet, 1e-12);
    }
}

TEST_F (MDryWetMixerTest, StartsLinearAndFullyWet)
{
    double dry = -1, wet = -1;
    runProbe (mixer, block, dry, wet);
    EXPECT_EQ (dry, 0.0);
    EXPECT_EQ (wet, 1.0);
}

// From fully wet to fully dry, both gains move linearly over 50 ms: sample i of the ramp uses
// the gain after i + 1 steps of 1/2400.
TEST_F (MDryWetMixerTest, GainsRampLinearlyOverFiftyMilliseconds)
{
    juce::AudioBuffer<double> io (2, rampSamples + 100), wet (2, rampSamples + 100);
    MDryWetMixer big;
    big.prepare ({ rate, (juce::uint32) io.getNumSamples(), 2 });
    big.setMix (1.0);

    io.clear(); wet.clear();
    juce::FloatVectorOperations::fill (io.getWritePointer (0), 1.0, io.getNumSamples());
    juce::FloatVectorOperations::fill (wet.getWritePointer (1), 1.0, io.getNumSamples());
    big.process (io, wet);

    for (int i : { 0, 1, 1199, 2398, 2399, 2450 })
    {
        const double expectedDry = juce::jmin (1.0, (i + 1) / 2400.0);
        EXPECT_NEAR (io.getSample (0, i), expectedDry, 1e-9) << i;
        EXPECT_NEAR (io.getSample (1, i), 1.0 - expectedDry, 1e-9) << i;
    }
}

TEST_F (MDryWetMixerTest, BlocksLongerThanPreparedAreMixedWhole)
{
    MDryWetMixer small;
    small.prepare ({ rate, 256, 2 });
    small.setMix (0.75);   // wet 0.25, linear

    juce::AudioBuffer<double> io (2, 3000), wet (2, 3000);
    io.clear(); wet.clear();
    small.process (io, wet);   // let the 50 ms ramp run out

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 3000; ++i)
        {
            io.setSample (ch, i, std::sin (0.01 * i + ch));
            wet.setSample (ch, i, 0.5 * std::cos (0.003 * i));
        }

    juce::AudioBuffer<double> dry (io);
    small.process (io, wet);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 3000; i += 37)
            EXPECT_NEAR (io.getSample (ch, i), 0.75 * dry.getSample (ch, i) + 0.25 * wet.getSample (ch, i), 1e-12)
                << "ch " << ch << " i " << i;
}

TEST_F (MDryWetMixerTest, ChannelsBeyondThePreparedOnesStayDry)
{
    MDryWetMixer mono;
    mono.prepare ({ rate, (juce::uint32) block, 1 });   // fully wet

    juce::AudioBuffer<double> io (2, block), wet (2, block);
    for (int i = 0; i < block; ++i)
    {
        io.setSample (0, i, 0.3); io.setSample (1, i, 0.4);
        wet.setSample (0, i, -0.7); wet.setSample (1, i, -0.9);
    }

    mono.process (io, wet);
    EXPECT_EQ (io.getSample (0, 10), -0.7);
    EXPECT_EQ (io.getSample (1, 10), 0.4);
}

TEST_F (MDryWetMixerTest, ClearedOrMissingWetCountsAsSilence)
{
    juce::AudioBuffer<double> io (2, block), wet (1, block);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (io.getWritePointer (ch), 0.5, block);
    juce::FloatVectorOperations::fill (wet.getWritePointer (0), 0.25, block);

    mixer.process (io, wet);                  // fully wet; channel 1 has no wet signal
    EXPECT_EQ (io.getSample (0, 3), 0.25);
    EXPECT_EQ (io.getSample (1, 3), 0.0);

    wet.clear();
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (io.getWritePointer (ch), 0.5, block);
    mixer.process (io, wet);
    EXPECT_EQ (io.getSample (0, 3), 0.0);
}
