/*
 * Checks how the oversampler derives its two ratios from one rate, and what a prepare call builds
 * from the sample rate, block size and channel count.
 */
#include <gtest/gtest.h>
#include "dsp/OverSampling.h"

TEST (OverSampling, RateSetsBothRatios)
{
    OverSampling os;
    os.setOverSamplingRate (4.0f);
    EXPECT_EQ (os.inverseRatio, 4.0f);
    // The ratio is the reciprocal of the rate, 1 / 4 = 0.25, which binary floats hold exactly.
    EXPECT_EQ (os.ratio, 0.25f);
    os.setOverSamplingRate (2.0f);
    EXPECT_EQ (os.inverseRatio, 2.0f);
    EXPECT_EQ (os.ratio, 0.5f);
}

TEST (OverSampling, PrepareBuildsInterpolatorsBufferAndDecimators)
{
    OverSampling os;
    os.prepare ({ 48000.0, 256, 2 });

    EXPECT_EQ (os.getNumInterpolators(), 2);
    EXPECT_EQ (os.getOversampledBuffer().getNumChannels(), 2);
    // No rate was set here, so the factor is the default 2: 256 * 2 = 512 samples.
    EXPECT_EQ (os.getOversampledBuffer().getNumSamples(), 512);

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& d = os.getDecimator (ch);
        EXPECT_EQ (d.getKernel().size(), 82u);
        EXPECT_EQ (d.getSampleRate(), 48000.0);
        EXPECT_EQ (d.getRatio(), 2);
    }

    // Position 41 is the centre tap: 2 pi wc with wc = (0.5 + 0.43f) / 4, normalised.
    EXPECT_NEAR (os.getDecimator (0).getKernel()[41], 0.46496837378402167, 1e-6);
}

TEST (OverSampling, RightDecimatorOnlyForStereo)
{
    OverSampling os;
    os.prepare ({ 44100.0, 128, 1 });
    EXPECT_EQ (os.getNumInterpolators(), 1);
    EXPECT_EQ (os.getDecimator (0).getKernel().size(), 82u);
    // A mono prepare leaves the second decimator's kernel empty; the stereo prepare below fills it
    // on the same object.
    EXPECT_TRUE (os.getDecimator (1).getKernel().empty());

    os.prepare ({ 44100.0, 128, 2 });
    EXPECT_EQ (os.getNumInterpolators(), 2);
    EXPECT_EQ (os.getDecimator (1).getKernel().size(), 82u);
}
