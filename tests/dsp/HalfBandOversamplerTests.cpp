// The half-band oversampler against juce::dsp::Oversampling<double> at maximum quality (the
// stage the oversamplers used before it), bit for bit: blocks of every size, signed zeros and
// subnormals, with and without flush-to-zero, stereo and mono, with each kernel.
#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cfloat>
#include <cstring>
#include <random>
#include <xmmintrin.h>
#include <pmmintrin.h>

#include "dsp/HalfBandOversampler.h"

namespace
{
    using JuceOversampler = juce::dsp::Oversampling<double>;

    bool sameBits (const double* a, const double* b, int n)
    {
        return std::memcmp (a, b, sizeof (double) * (size_t) n) == 0;
    }

    /** Uniform noise with, now and then, +0, -0, subnormals and tiny normals. */
    double nastySample (std::mt19937& gen)
    {
        std::uniform_real_distribution<double> uniform (-1.0, 1.0);
        switch (std::uniform_int_distribution<int> (0, 9) (gen))
        {
            case 0:  return 0.0;
            case 1:  return -0.0;
            case 2:  return uniform (gen) * DBL_MIN;            // subnormal
            case 3:  return uniform (gen) * 1.0e-300;
            default: return uniform (gen);
        }
    }

    struct Case { int channels; bool flushToZero; bool avx; };

    class HalfBandOversamplerTest : public ::testing::TestWithParam<Case> {};
}

TEST_P (HalfBandOversamplerTest, MatchesJuceBitForBit)
{
    const auto c = GetParam();
    if (c.avx && ! HalfBandOversampler::usesAvx())
        GTEST_SKIP() << "no AVX on this processor";

    const unsigned int savedCsr = _mm_getcsr();
    if (c.flushToZero)
        _mm_setcsr (savedCsr | 0x8040u);   // FTZ and DAZ
    else
        _mm_setcsr (savedCsr & ~0x8040u);

    constexpr int maxBlock = 96;
    JuceOversampler reference ((size_t) c.channels, 1, JuceOversampler::filterHalfBandFIREquiripple, true, false);
    reference.initProcessing (maxBlock);
    reference.reset();
    ASSERT_EQ (reference.getLatencyInSamples(), 49.0);

    HalfBandOversampler fast;
    fast.setAvxAllowed (c.avx);
    fast.prepare (maxBlock);

    juce::AudioBuffer<double> in (c.channels, maxBlock), juceOut (c.channels, maxBlock), fastOut (c.channels, maxBlock);
    juce::AudioBuffer<double> fastUp (2, 2 * maxBlock);
    std::mt19937 gen (18u + (unsigned) c.channels);

    // Every block size from 1 to the maximum, then random sizes, so every kernel tail and every
    // carry of the histories runs.
    std::vector<int> sizes;
    for (int n = 1; n <= maxBlock; ++n)
        sizes.push_back (n);
    for (int k = 0; k < 60; ++k)
        sizes.push_back (std::uniform_int_distribution<int> (1, maxBlock) (gen));

    int blockIndex = 0;
    for (const int n : sizes)
    {
        // Every fifth block is signed zeros only, so sums of zeros show their sign.
        const bool zerosOnly = blockIndex % 5 == 4;
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < n; ++i)
                in.setSample (ch, i, zerosOnly ? ((gen() & 1) ? -0.0 : 0.0) : nastySample (gen));

        juce::dsp::AudioBlock<double> inBlock (in);
        auto juceUp = reference.processSamplesUp (inBlock.getSubBlock (0, (size_t) n));
        fast.processUp (in.getArrayOfReadPointers(), fastUp.getArrayOfWritePointers(), c.channels, n);

        for (int ch = 0; ch < c.channels; ++ch)
            ASSERT_TRUE (sameBits (juceUp.getChannelPointer ((size_t) ch), fastUp.getReadPointer (ch), 2 * n))
                << "up, block " << blockIndex << " of " << n << ", channel " << ch;

        // Something nonlinear between the directions, as the saturation would do, the same on both.
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < 2 * n; ++i)
            {
                const double x = juceUp.getSample (ch, i);
                const double y = i % 7 == 0 ? -0.0 : (i % 11 == 0 ? x * DBL_MIN : std::tanh (3.0 * x));
                juceUp.setSample (ch, i, y);
                fastUp.setSample (ch, i, y);
            }

        juce::dsp::AudioBlock<double> juceOutBlock (juceOut);
        auto juceDown = juceOutBlock.getSubBlock (0, (size_t) n);
        reference.processSamplesDown (juceDown);
        fast.processDown (fastUp.getArrayOfReadPointers(), fastOut.getArrayOfWritePointers(), c.channels, n);

        for (int ch = 0; ch < c.channels; ++ch)
            ASSERT_TRUE (sameBits (juceOut.getReadPointer (ch), fastOut.getReadPointer (ch), n))
                << "down, block " << blockIndex << " of " << n << ", channel " << ch;

        ++blockIndex;
    }

    _mm_setcsr (savedCsr);
}

INSTANTIATE_TEST_SUITE_P (KernelsChannelsAndFlushing, HalfBandOversamplerTest,
    ::testing::Values (Case { 2, false, false }, Case { 2, true, false }, Case { 1, false, false },
                       Case { 2, false, true },  Case { 2, true, true },  Case { 1, true, true }),
    [] (const auto& info) {
        return std::string (info.param.avx ? "Avx" : "Sse2") + (info.param.channels == 2 ? "Stereo" : "Mono")
             + (info.param.flushToZero ? "Flushing" : "Subnormals");
    });

// Before any block and after a reset the histories are silent, as JUCE's are.
TEST (HalfBandOversampler, ResetClearsBothHistories)
{
    HalfBandOversampler fast;
    fast.prepare (8);
    double x[2][8], up[2][16], down[2][8];
    for (int i = 0; i < 8; ++i)
        x[0][i] = x[1][i] = 1.0;

    const double* in[2] { x[0], x[1] };
    double* upOut[2] { up[0], up[1] };
    double* downOut[2] { down[0], down[1] };
    fast.processUp (in, upOut, 2, 8);
    fast.processDown (upOut, downOut, 2, 8);

    fast.reset();
    for (int i = 0; i < 8; ++i)
        x[0][i] = x[1][i] = 0.0;
    fast.processUp (in, upOut, 2, 8);
    fast.processDown (upOut, downOut, 2, 8);

    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (up[ch][i], 0.0);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (down[ch][i], 0.0);
    }
}
