/*
 * Tests MOversampler against JUCE's own x2 oversampling stage and checks that its latency lines
 * follow the active stage. The fixture installs a callback that records and scales the oversampled
 * block, so tests can see how often it ran and on what size. Enabling alone is followed by prepare
 * or updateStage before the stage, latency and line delays are read. Audio then takes one of two
 * routes: process filters it up, through the callback and down again, while getLatencyLine gives
 * plain delays that keep unprocessed signals aligned with it.
 */
#include <gtest/gtest.h>
#include "dsp/MOversampler.h"

#include <cmath>

namespace
{
    using JuceOversampling = juce::dsp::Oversampling<double>;

    // The x2 stage as the oversampler must build it: half-band equiripple FIR, maximum quality,
    // no integer-latency compensation.
    std::unique_ptr<JuceOversampling> makeReference()
    {
        // The arguments are two channels, one doubling stage, the filter type, maximum quality on
        // and integer latency off. Changing one changes the filters or the latency, and the
        // sample-exact comparisons would no longer hold.
        return std::make_unique<JuceOversampling> (2, 1, JuceOversampling::filterHalfBandFIREquiripple, true, false);
    }

    juce::AudioBuffer<double> impulse (int channels, int samples, double height = 1.0)
    {
        juce::AudioBuffer<double> b (channels, samples);
        b.clear();
        // Channel 1 gets twice the height of channel 0, so a mix-up between channels shows in the
        // values.
        for (int ch = 0; ch < channels; ++ch)
            b.setSample (ch, 0, height * (ch + 1));
        return b;
    }

    void runReference (JuceOversampling& reference, juce::AudioBuffer<double>& b)
    {
        juce::dsp::AudioBlock<double> block (b);
        auto up = reference.processSamplesUp (block);
        // The upsampled block lives inside the reference and is left as it is, which equals a
        // callback with a gain of 1. processSamplesDown then reads that same internal storage and
        // writes back into b.
        juce::ignoreUnused (up);
        reference.processSamplesDown (block);
    }
}

class MOversamplerTest : public testing::Test
{
protected:
    // GoogleTest builds a fresh fixture for each test, so the counters start at 0 and the captured
    // this stays valid for as long as os does.
    void SetUp() override
    {
        os.setCallback ([this] (juce::dsp::AudioBlock<double>& block)
        {
            ++calls;
            lastChannels = block.getNumChannels();
            lastLength = block.getNumSamples();
            block.multiplyBy (callbackGain);
        });
    }

    void prepareEnabled (double rate, int blockSize, int channels = 2)
    {
        // The flag is set first so that prepare already selects the x2 stage and sets the line
        // delays; no updateStage call is needed afterwards.
        os.setEnabled (true);
        os.prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) channels });
    }

    MOversampler os;
    double callbackGain = 1.0;
    int calls = 0;
    size_t lastChannels = 0, lastLength = 0;
};

TEST_F (MOversamplerTest, LatencyIsJucesFigureFor2xAndComesOutAs49AtEveryRate)
{
    const auto reference = makeReference();

    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        prepareEnabled (rate, 512);

        EXPECT_EQ (os.getStageIndex(), 1);
        EXPECT_EQ (os.getLatency(), (int) reference->getLatencyInSamples());
        EXPECT_EQ (os.getLatency(), 49);

        for (int line = 0; line < 3; ++line)
            EXPECT_EQ (os.getLatencyLine (line).getDelay (0), 49.0);
    }
}

// The oversampler is off by default, so prepare must leave stage 0 active and the lines at a delay
// of 0.
TEST_F (MOversamplerTest, OffMeansNoLatencyAndLinesPassThrough)
{
    os.prepare ({ 48000.0, 256, 2 });
    EXPECT_FALSE (os.isEnabled());
    EXPECT_EQ (os.getStageIndex(), 0);
    EXPECT_EQ (os.getLatency(), 0);

    auto b = impulse (2, 16);
    os.getLatencyLine (1).process (b);
    EXPECT_EQ (b.getSample (0, 0), 1.0);
    EXPECT_EQ (b.getSample (1, 0), 2.0);
}

TEST_F (MOversamplerTest, SwitchingMovesTheLineDelaysAtOnce)
{
    os.prepare ({ 44100.0, 256, 2 });

    // Repeating the switch shows that the delays are set and not added up: a second round must
    // give 49 again, not 98.
    for (int round = 0; round < 3; ++round)
    {
        os.setEnabled (true);
        os.updateStage();
        EXPECT_EQ (os.getLatency(), 49);
        for (int line = 0; line < 3; ++line)
        {
            EXPECT_EQ (os.getLatencyLine (line).getDelay (0), 49.0);
            EXPECT_EQ (os.getLatencyLine (line).getDelay (1), 49.0);
        }

        os.setEnabled (false);
        os.updateStage();
        EXPECT_EQ (os.getLatency(), 0);
        EXPECT_EQ (os.getStageIndex(), 0);
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ (os.getLatencyLine (line).getDelay (0), 0.0);
    }
}

TEST_F (MOversamplerTest, DryLineAlignsWith49SampleLatency)
{
    prepareEnabled (96000.0, 128);
    auto b = impulse (2, 128);
    os.getLatencyLine (0).process (b);

    for (int i = 0; i < 128; ++i)
    {
        EXPECT_EQ (b.getSample (0, i), i == 49 ? 1.0 : 0.0) << i;
        EXPECT_EQ (b.getSample (1, i), i == 49 ? 2.0 : 0.0) << i;
    }
}

// The impulse response is JUCE's x2 equiripple maximum-quality pair exactly; its peak sits at
// the reported latency and it passes DC at unity.
TEST_F (MOversamplerTest, ImpulseResponseIsTheNamedFilterPair)
{
    prepareEnabled (48000.0, 256);
    auto reference = makeReference();
    // The reference allocates its buffers here and must do so before it runs. Its 256 matches the
    // block size given to os, so both handle the impulse in one pass.
    reference->initProcessing (256);

    auto b = impulse (2, 256);
    auto expected = impulse (2, 256);
    os.process (b);
    runReference (*reference, expected);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (b.getSample (ch, i), expected.getSample (ch, i)) << "ch " << ch << " i " << i;

    int peak = 0;
    for (int i = 1; i < 256; ++i)
        if (std::abs (b.getSample (0, i)) > std::abs (b.getSample (0, peak)))
            peak = i;
    // This search for the largest magnitude ties the reported latency to the audio itself,
    // independently of the figure JUCE returns.
    EXPECT_EQ (peak, os.getLatency());

    double sum = 0.0;
    for (int i = 0; i < 256; ++i)
        sum += b.getSample (0, i);
    // The sum of an impulse response is its gain at DC. 256 samples are enough to hold the
    // response to within the tolerance.
    EXPECT_NEAR (sum, 1.0, 1e-3);

    EXPECT_EQ (calls, 1);
    EXPECT_EQ (lastChannels, 2u);
    // Doubling the rate turns the 256 input samples into 512 for the callback.
    EXPECT_EQ (lastLength, 512u);
}

TEST_F (MOversamplerTest, CallbackRunsOnTheOversampledBlock)
{
    prepareEnabled (48000.0, 128);
    callbackGain = 0.5;

    juce::AudioBuffer<double> b (2, 128);
    // The constant needs time to pass both filters, so only the end of the fourth block is read,
    // where 0.8 * 0.5 has settled to 0.4.
    for (int block = 0; block < 4; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), 0.8, 128);
        os.process (b);
    }

    EXPECT_NEAR (b.getSample (0, 127), 0.4, 1e-3);
    EXPECT_NEAR (b.getSample (1, 127), 0.4, 1e-3);
    EXPECT_EQ (calls, 4);
}

TEST_F (MOversamplerTest, BlocksLongerThanPreparedRunInChunks)
{
    prepareEnabled (48000.0, 64);
    MOversampler whole;
    whole.setEnabled (true);
    whole.prepare ({ 48000.0, 512, 2 });
    // This gain of 1 matches the fixture's default, so the two oversamplers differ only in how the
    // 300 samples are divided: five chunks here against one block.
    whole.setCallback ([] (juce::dsp::AudioBlock<double>& block) { block.multiplyBy (1.0); });

    juce::AudioBuffer<double> a (2, 300);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 300; ++i)
            a.setSample (ch, i, std::sin (0.05 * i + ch) * (i < 150 ? 1.0 : 0.3));
    juce::AudioBuffer<double> b (a);

    os.process (a);
    whole.process (b);

    EXPECT_EQ (calls, 5);   // 64 + 64 + 64 + 64 + 44
    // A chunk of 64 gives at most 128 oversampled samples; the last one, 44 long, gives 88.
    EXPECT_LE (lastLength, 128u);
    // Filter state has to carry over from chunk to chunk, or the outputs would part at samples 64,
    // 128, 192 and 256.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 300; ++i)
            ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), 1e-12) << "ch " << ch << " i " << i;
}

TEST_F (MOversamplerTest, OnlyPreparedChannelsAreProcessed)
{
    prepareEnabled (48000.0, 64, 1);
    auto b = impulse (2, 64);
    os.process (b);
    EXPECT_EQ (lastChannels, 1u);
    EXPECT_EQ (b.getSample (1, 0), 2.0);
    // A filtered impulse is spread out and delayed, so sample 0 can no longer be 1.0; this shows
    // that channel 0 really was processed.
    EXPECT_NE (b.getSample (0, 0), 1.0);

    // The JUCE stages are built for two channels: a third is left alone.
    MOversampler wide;
    wide.setEnabled (true);
    wide.prepare ({ 48000.0, 64, 3 });
    wide.setCallback ([] (juce::dsp::AudioBlock<double>&) {});
    auto c = impulse (3, 64);
    wide.process (c);
    EXPECT_EQ (c.getSample (2, 0), 3.0);
    EXPECT_NE (c.getSample (0, 0), 1.0);
}

TEST_F (MOversamplerTest, RateOfZeroOrLessKeepsTheLastValidRate)
{
    prepareEnabled (48000.0, 128);
    os.prepare ({ 0.0, 128, 2 });
    EXPECT_EQ (os.getLatencyLine (2).getTotalSize(), 48000);
    EXPECT_EQ (os.getLatency(), 49);

    // Rate and block size are both unusable here, and process must still give finite output for a
    // 64-sample block.
    os.prepare ({ -44100.0, 0, 2 });
    auto b = impulse (2, 64);
    os.process (b);
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE (std::isfinite (b.getSample (0, i)));
}

TEST_F (MOversamplerTest, WithoutCallbackTheBlockStillPassesTheFilters)
{
    MOversampler bare;
    bare.setEnabled (true);
    bare.prepare ({ 48000.0, 128, 2 });
    auto reference = makeReference();
    reference->initProcessing (128);

    auto b = impulse (2, 128), expected = impulse (2, 128);
    bare.process (b);
    runReference (*reference, expected);
    // Index 49 is the latency, where the response peaks, so the comparison is made on a large
    // value and not on a near-zero tail.
    EXPECT_EQ (b.getSample (0, 49), expected.getSample (0, 49));
}

TEST_F (MOversamplerTest, UnpreparedLeavesAudioAlone)
{
    auto b = impulse (2, 32);
    os.process (b);
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (b.getSample (0, 0), 1.0);
}

TEST_F (MOversamplerTest, PrepareBuildsTheUnusedResampler)
{
    os.prepare ({ 44100.0, 256, 2 });
    const auto& resampler = os.getOverSampling();
    // Doubling is stored as its inverse: a ratio of 0.5 means 2 output samples for each input, so
    // 256 samples need a buffer of 512.
    EXPECT_EQ (resampler.inverseRatio, 2.0f);
    EXPECT_EQ (resampler.ratio, 0.5f);
    EXPECT_EQ (resampler.getOversampledBuffer().getNumSamples(), 512);
    EXPECT_EQ (resampler.getDecimator (1).getKernel().size(), 82u);
}
