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
