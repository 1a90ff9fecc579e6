#include <gtest/gtest.h>
#include "dsp/MDucker.h"

#include <cmath>

namespace
{
    // Steady key with instant attack and release, so the envelope is the key power in single
    // precision from the first sample. Expected outputs for x = 1 from the gain formulas with
    // float32 roundings of envelope, overshoot, slope, half knee and factor (python).
    struct StaticCase { int mode; double threshold, ratio, knee; bool silent; double keyDb; double out; };

    const StaticCase staticCases[] = {
        { 0,  -20,  4, 0, true,    0,   1 },                        // silent key: no ducking
        { 1,    0,  2, 0, true,    0,   0.0031622777934812957 },    // g = 50 dB
        { 0,  -20,  4, 0, false,   0,   0.17782793939113617 },      // g = -15 dB
        { 1,  -20,  4, 0, false,   0,   1 },                        // KCUD above threshold
        { 0,  -20,  1, 0, false,   0,   1 },                        // ratio 1 passes
        { 1,  -20,  1, 0, false, -40,   1 },
        { 2,  -20,  1, 2, false, -40,   1 },
        { 0, -110, 20, 0, false,   0,   0 },                        // g = -104.5 dB: silence
        { 0, -100, 20, 0, false,   0,   1.7782796930987388e-05 },   // g = -95 dB
        { 2,  -20,  2, 0, false, -30,   0.056234129824763876 },     // GATE, 10 dB below: g = 25 dB
        { 0,  -20,  4, 2, false, -19.5, 0.95259052515029907 },      // inside the knee, g = -0.421875
        { 1,  -20,  4, 2, false, -20.5, 0.9525904824393906 },       // g = 0.421875
        { 2,  -20,  4, 2, false, -20.5, 0.78438854527883839 },      // g = 2.109375
        { 1,  -20,  4, 2, false, -40,   0.17782794625219789 },      // g = 15 dB
        { 2,  -20,  4, 0, false, -40,   0.00017782794625219788 },   // g = 75 dB
        { 0,  -20,  4, 2, false, -22,   1 },                        // below the knee
        { 1,  -20,  4, 2, false, -10,   1 },                        // above the knee
    };

    void configure (MDucker& d, const StaticCase& c)
    {
        d.threshold = c.threshold;
        d.ratio = c.ratio;
        d.knee = c.knee;
        d.mode = c.mode;
        d.attackMs = 0.0;
        d.releaseMs = 0.0;
        d.prepare (48000.0);
    }
}

TEST (MDucker, StaticGainsInTheThreeModes)
{
    for (const auto& c : staticCases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " thr " << c.threshold << " ratio " << c.ratio
                                         << " knee " << c.knee << " key " << (c.silent ? -1000 : c.keyDb));
        MDucker d;
        configure (d, c);
        const double key = c.silent ? 0.0 : std::pow (10.0, c.keyDb / 20.0);

        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR (d.processSample (key, 1.0), c.out, 1e-9 * c.out + 1e-15);

        EXPECT_NEAR (d.processSample (key, -0.5), -0.5 * c.out, 1e-9 * c.out + 1e-15);
    }
}

TEST (MDucker, DefaultsAndPrepare)
{
    MDucker d;
    EXPECT_EQ (d.threshold, 0.0);
    EXPECT_EQ (d.ratio, 1.0);
    EXPECT_EQ (d.attackMs, 1.0);
    EXPECT_EQ (d.releaseMs, 100.0);
    EXPECT_EQ (d.knee, 0.0);
    EXPECT_EQ (d.mode, 1);

    d.processSample (1.0, 1.0);
    EXPECT_GT (d.detector.envelope, 0.0f);

    d.prepare (48000.0);
    EXPECT_EQ (d.detector.envelope, 0.0f);
    EXPECT_NEAR (d.detector.attackCoef, 0.87730576909834568, 1e-12);
    EXPECT_NEAR (d.detector.releaseCoef, 0.9986918594237979, 1e-12);
}

TEST (MDucker, UpdateParametersHandsTimesToTheDetector)
{
    MDucker d;
    d.prepare (44100.0);
    d.attackMs = 70.0;
    d.releaseMs = 1000.0;
    d.updateParameters();
    EXPECT_NEAR (d.detector.attackCoef, 0.99796670056958048, 1e-12);
    EXPECT_NEAR (d.detector.releaseCoef, 0.99985753429189728, 1e-12);
}

// Envelope of a unit step and its release at 48 kHz with 1 ms attack and 100 ms release:
// e = single ((e - p) c + p), recursion run in python.
TEST (MDucker, EnvelopeFollowsAttackAndRelease)
{
    MDucker d;
    d.prepare (48000.0);

    const struct { int samples; float envelope; } attack[] = { { 1, 0.122694232f }, { 2, 0.230334595f }, { 10, 0.729909182f }, { 48, 0.998132586f } };
    const struct { int samples; float envelope; } release[] = { { 1, 0.996826887f }, { 10, 0.985152185f }, { 480, 0.532491684f } };

    int done = 0;
    for (const auto& a : attack)
    {
        for (; done < a.samples; ++done)
            d.processSample (1.0, 0.0);
        EXPECT_FLOAT_EQ (d.detector.envelope, a.envelope) << a.samples;
    }

    done = 0;
    for (const auto& r : release)
    {
        for (; done < r.samples; ++done)
            d.processSample (0.0, 0.0);
        EXPECT_FLOAT_EQ (d.detector.envelope, r.envelope) << r.samples;
    }
}

TEST (MDucker, InstantTimesFollowTheKeyPowerAtOnce)
{
    MDucker d;
    d.attackMs = 0.0005;
    d.releaseMs = 0.0005;
    d.prepare (48000.0);

    d.processSample (0.5, 0.0);
    EXPECT_EQ (d.detector.envelope, 0.25f);
    d.processSample (0.1, 0.0);
    EXPECT_EQ (d.detector.envelope, static_cast<float> (0.1 * 0.1));
}

// Below 1 the slope would change sign and KCUD/GATE would divide by a factor of 0.
TEST (MDucker, RatioBelowOneIsTreatedAsOne)
{
    for (int mode : { 1, 2 })
    {
        MDucker d;
        d.mode = mode;
        d.ratio = 0.5;
        d.threshold = 0.0;
        d.attackMs = d.releaseMs = 0.0;
        d.prepare (48000.0);
        EXPECT_EQ (d.processSample (0.0, 0.8), 0.8) << mode;
        EXPECT_EQ (d.processSample (1e-3, 0.8), 0.8) << mode;
    }
}

// Around the edges of the knee (where the ducker decides from the envelope alone that the gain
// cannot change) every output is still the full formula's, bit for bit: keys swept in steps of
// 0.0005 dB across both edges, in every mode, for hard and soft knees.
TEST (MDucker, KneeEdgesGiveTheFormulasGainExactly)
{
    auto formula = [] (int mode, double threshold, double ratio, double knee, float envelope, double x)
    {
        const double level = std::sqrt ((double) envelope);
        const double dB = level > 0.0 ? std::max (20.0 * std::log10 (level), -100.0) : -100.0;
        const float over = (float) (dB - threshold);
        const float s = (float) (1.0 / std::max (1.0, ratio) - 1.0);
        const float h = (float) (knee / 2.0);
        double g;
        if (mode == 0)
            g = over <= -h ? 0.0 : (over <= h ? s * 0.5 * ((double) over + h) * ((double) over + h) / knee : (double) s * over);
        else if (mode == 1)
            g = over >= h ? 0.0 : (over >= -h ? -0.5 * s * ((double) over - h) * ((double) over - h) / knee : (double) s * over);
        else
            g = over >= h ? 0.0 : (over >= -h ? -2.5 * s * ((double) over - h) * ((double) over - h) / knee : 5.0 * s * over);
        const double f = g == 0.0 ? 1.0 : (g > -100.0 ? (double) (float) std::pow (10.0, g / 20.0) : 0.0);
        return mode == 0 ? x * f : x / f;
    };

    for (int mode = 0; mode < 3; ++mode)
        for (const double knee : { 0.0, 3.0, 10.5 })
            for (const double threshold : { -50.0, -24.3, 0.0 })
            {
                MDucker d;
                d.mode = mode;
                d.threshold = threshold;
                d.ratio = 4.0;
                d.knee = knee;
                d.attackMs = 0.0;
                d.releaseMs = 0.0;
                d.prepare (48000.0);

                for (const double edge : { threshold - knee / 2.0, threshold + knee / 2.0 })
                    for (int step = -400; step <= 400; ++step)
                    {
                        const double key = std::pow (10.0, (edge + 0.0005 * step) / 20.0);
                        const double out = d.processSample (key, 0.75);
                        const double expected = formula (mode, threshold, 4.0, knee, d.detector.envelope, 0.75);
                        ASSERT_EQ (out, expected) << "mode " << mode << " knee " << knee << " threshold " << threshold
                                                  << " key " << 20.0 * std::log10 (key) << " dB";
                    }
            }
}
