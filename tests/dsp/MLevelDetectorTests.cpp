/*
 * Checks how MLevelDetector turns a time in milliseconds and a sample rate into one-pole
 * coefficients, and what a rate change does to its state. The detector's fields are read directly:
 * omega depends on the rate alone, and the attack and release coefficients follow from omega and
 * the stored times.
 */
#include <gtest/gtest.h>
#include "dsp/MLevelDetector.h"

#include <cmath>

namespace
{
    struct CoefficientCase { double rate, ms, coefficient; };

    // e^(-2 pi 1000 / (rate ms)) for ms >= 0.001, else 0 (python).
    const CoefficientCase coefficientCases[] = {
        { 44100, 0.0005, 0 },
        { 44100, 0.001, 1.3289889430852122e-62 },
        { 44100, 1, 0.86720849078904483 },
        { 44100, 70, 0.99796670056958048 },
        { 44100, 100, 0.99857625591358246 },
        { 44100, 1000, 0.99985753429189728 },
        { 48000, 0.0005, 0 },
        { 48000, 0.001, 1.4157457174676516e-57 },
        { 48000, 1, 0.87730576909834568 },
        { 48000, 70, 0.99813175172533575 },
        { 48000, 100, 0.9986918594237979 },
        { 48000, 1000, 0.99986910887309155 },
    };
}

TEST (MLevelDetector, CoefficientsAtTwoRates)
{
    for (const auto& c : coefficientCases)
    {
        MLevelDetector d;
        d.setSampleRate (c.rate);
        d.setTimes (c.ms, c.ms);
        // The absolute part of the tolerance covers the rows near 0, where a purely relative one
        // would be almost nothing; the relative part covers the rows near 1.
        EXPECT_NEAR (d.attackCoef, c.coefficient, 1e-14 + 1e-12 * c.coefficient) << c.rate << " Hz, " << c.ms << " ms";
        EXPECT_EQ (d.attackCoef, d.releaseCoef);
        EXPECT_EQ (d.coefficientFor (c.ms), d.attackCoef);
    }
}

TEST (MLevelDetector, ConstructionAssumes44100WithOneAndHundredMs)
{
    MLevelDetector d;
    EXPECT_EQ (d.sampleRate, 44100.0);
    EXPECT_NEAR (d.omega, -0.14247585730565955, 1e-15);
    EXPECT_NEAR (d.attackCoef, 0.86720849078904483, 1e-12);
    EXPECT_NEAR (d.releaseCoef, 0.99857625591358246, 1e-12);
    EXPECT_EQ (d.envelope, 0.0f);
}

TEST (MLevelDetector, SetSampleRateClearsTheEnvelopeAndKeepsTimes)
{
    MLevelDetector d;
    d.setTimes (70.0, 100.0);
    d.envelope = 0.5f;
    d.setSampleRate (48000.0);
    EXPECT_EQ (d.envelope, 0.0f);
    EXPECT_NEAR (d.attackCoef, 0.99813175172533575, 1e-12);
    EXPECT_NEAR (d.releaseCoef, 0.9986918594237979, 1e-12);
}

TEST (MLevelDetector, RateOfZeroOrLessKeepsTheLastValidRate)
{
    // NaN compares false with any number, so a plain "rate <= 0" test would let it through and
    // spoil omega and both coefficients.
    for (double bad : { 0.0, -48000.0, std::nan ("") })
    {
        MLevelDetector d;
        d.setSampleRate (48000.0);
        d.setSampleRate (bad);
        EXPECT_EQ (d.sampleRate, 48000.0);
        EXPECT_NEAR (d.releaseCoef, 0.9986918594237979, 1e-12);
        EXPECT_TRUE (std::isfinite (d.omega));
    }
}
