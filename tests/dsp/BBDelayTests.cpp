// Tests of the bucket-brigade chip model. Expected numbers come from the chip's formulas, worked
// out independently in single and double precision (python's struct for the float roundings).
#include <gtest/gtest.h>
#include "dsp/DelayTestSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/stk/BBDelay.h"
#include "dsp/stk/Iir.h"
#include "dsp/stk/Random15.h"
#include <cstring>
#include <tuple>

namespace
{
    using delaytest::Signal;
    using delaytest::peak;
    using delaytest::peakIndex;

    struct ChipSettings
    {
        int type = stk::BBDelay::modern;
        double delaySeconds = 0.01;
        double regen = 0.0;         // before the setter's 0.25
        float texture = 0.0f;
        float modDepth = 0.0f;
        float modRate = 1.0f;
        bool noiseOn = false;
        float noiseDb = -10.0f;
        bool secondLine = false;
        double mix = 1.0;           // the delay section's
    };

    // A chip set up the way the delay section does it: settings first, then prepare, so that the
    // delay time, regen and texture start on their values; the chip outputs its processed signal only.
    struct Chip
    {
        explicit Chip (double rate, const ChipSettings& s = {}, unsigned blockSize = 512)
        {
            host.setSampleRate (rate);
            chip = std::make_unique<stk::BBDelay> (&host);
            apply (s);
            chip->prepare ({ rate, blockSize, 2 });
            chip->setMix (s.mix);
        }

        void apply (const ChipSettings& s)
        {
            if (chip->type != s.type)
            {
                chip->type = s.type;
                chip->updateFilters();
            }

            chip->setDelayTime (s.delaySeconds);
            chip->setRegen (s.regen);
            chip->setTexture (s.texture);
            chip->setModDepth (s.modDepth);
            chip->setModRate (s.modRate);
            chip->setNoiseOn (s.noiseOn);
            chip->setNoiseLevel (s.noiseDb);
            chip->setFeedbackThroughSecondLine (s.secondLine);
        }

        Signal run (const Signal& in)
        {
            Signal out (in.size());

            for (size_t i = 0; i < in.size(); ++i)
                out[i] = chip->tick (in[i]);

            return out;
        }

        stk::DSPHost host;
        std::unique_ptr<stk::BBDelay> chip;
    };

    Signal impulse (size_t length, size_t at = 0, double height = 1.0)
    {
        Signal s (length, 0.0);
        s[at] = height;
        return s;
    }

    Signal sine (size_t length, double hz, double rate, double amplitude)
    {
        Signal s (length);

        for (size_t i = 0; i < length; ++i)
            s[i] = amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate);

        return s;
    }

    Signal noise (size_t length, double amplitude, juce::int64 seed)
    {
        juce::Random random (seed);
        Signal s (length);

        for (auto& x : s)
            x = amplitude * (2.0 * random.nextDouble() - 1.0);

        return s;
    }

    double rms (const Signal& s, size_t from, size_t to)
    {
        double sum = 0.0;

        for (size_t i = from; i < to; ++i)
            sum += s[i] * s[i];

        return std::sqrt (sum / (double) (to - from));
    }

    bool allFinite (const Signal& s)
    {
        return std::all_of (s.begin(), s.end(), [] (double x) { return std::isfinite (x); });
    }
}

//==============================================================================
// Delay-time clamps: 1 ms .. 18 s, and the modulated delay in samples.

struct ClampCase
{
    double rate;
    double seconds;
    double clampedSeconds;
    double lineDelay;           // single (clamped * rate), then [1, floor (18 rate)]
};

std::ostream& operator<< (std::ostream& os, const ClampCase& c)   { return os << c.seconds << " s at " << c.rate << " Hz"; }

class BBDelayClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P (BBDelayClamp, DelayTimeIsClampedToOneMillisecondAndEighteenSeconds)
{
    const auto& c = GetParam();
    ChipSettings s;
    s.delaySeconds = c.seconds;
    Chip chip (c.rate, s);

    chip.chip->tick (0.0);

    EXPECT_EQ (chip.chip->getDelayClamped(), c.clampedSeconds);
    EXPECT_EQ (chip.chip->getLineDelay(), c.lineDelay);
    EXPECT_EQ (chip.chip->getMaxDelaySamples(), std::floor (18.0 * c.rate));
    EXPECT_GE ((double) chip.chip->getLineLength(), std::floor (18.0 * c.rate) + 1.0);
}

INSTANTIATE_TEST_SUITE_P (Times, BBDelayClamp, ::testing::Values (
    ClampCase { 44100.0,  0.0, (double) 0.001f, 44.100002288818359 },
    ClampCase { 44100.0, -1.0, (double) 0.001f, 44.100002288818359 },
    ClampCase { 96000.0,  0.0, (double) 0.001f, 96.000007629394531 },
    ClampCase { 48000.0,  0.5, 0.5, 24000.0 },
    ClampCase { 44100.0, 30.0, 18.0, 793800.0 },
    ClampCase { 96000.0, 30.0, 18.0, 1728000.0 }));

TEST (BBDelay, TimesOutsideTheRangePlayExactlyLikeTheLimits)
{
    // Noise off: the output does not depend on the random values, so equal settings give equal output.
    auto render = [] (double seconds, size_t length)
    {
        ChipSettings s;
        s.delaySeconds = seconds;
        Chip chip (44100.0, s);
        return chip.run (impulse (length, 10));
    };

    const size_t shortRun = 2000;
    EXPECT_EQ (render (0.0, shortRun), render ((double) 0.001f, shortRun));
    EXPECT_EQ (render (-3.0, shortRun), render ((double) 0.001f, shortRun));

    const size_t longRun = 793800 + 2000;
    const auto tooLong = render (30.0, longRun);
    const auto longest = render (18.0, longRun);
    EXPECT_EQ (tooLong, longest);

    // The 18 s echo arrives 17 s after the echo of a 1 s delay: the same shape, later.
    const auto oneSecond = render (1.0, 44100 + 2000);
    const auto early = peakIndex (oneSecond, 44100, 44100 + 2000);
    const auto late = peakIndex (longest, 793800, 793800 + 2000);
    EXPECT_EQ (late - early, (size_t) (17 * 44100));
    EXPECT_GT (peak (longest, 793800, longRun), 1.0e-3);
    EXPECT_LT (peak (longest, 1000, 793800), 1.0e-12);
}

struct ModulationCase
{
    double seconds;
    double delayAtCrest;        // LFO +1, depth 1: single (1.7 s), clamped to floor (18 rate)
    double delayAtTrough;       // LFO -1: single (0.3 s)
};

std::ostream& operator<< (std::ostream& os, const ModulationCase& c)   { return os << c.seconds << " s"; }

class BBDelayModulation : public ::testing::TestWithParam<ModulationCase> {};

TEST_P (BBDelayModulation, FullDepthSwingsTheDelayBetweenPointThreeAndOnePointSevenTimes)
{
    const auto& c = GetParam();
    ChipSettings s;
    s.delaySeconds = c.seconds;
    s.modDepth = 1.0f;
    s.modRate = 44100.0f / 2048.0f;     // one table step per sample: +1 at step 512, -1 at step 1536
    Chip chip (44100.0, s, 4096);       // large blocks: the depth glide settles within a few periods

    ASSERT_EQ (chip.chip->getLfoRate(), 1.0);

    int crests = 0, troughs = 0;

    for (int i = 0; i < 16 * 2048; ++i)
    {
        chip.chip->tick (0.0);
        const bool settled = chip.chip->getSmoothedDepth() == 1.0;

        if (settled && i % 2048 == 512)
        {
            EXPECT_EQ (chip.chip->getLineDelay(), c.delayAtCrest);
            ++crests;
        }

        if (settled && i % 2048 == 1536)
        {
            EXPECT_EQ (chip.chip->getLineDelay(), c.delayAtTrough);
            ++troughs;
        }

        EXPECT_GE (chip.chip->getLineDelay(), 1.0);
        EXPECT_LE (chip.chip->getLineDelay(), chip.chip->getMaxDelaySamples());
    }

    EXPECT_GT (crests, 4);
    EXPECT_GT (troughs, 4);
}

INSTANTIATE_TEST_SUITE_P (Times, BBDelayModulation, ::testing::Values (
    ModulationCase { 0.01, 749.70001220703125, 132.30000305175781 },
    ModulationCase { 18.0, 793800.0, 238140.015625 }));

//==============================================================================
// Setup and prepare.

TEST (BBDelay, EnvelopeFollowersKeepTheirConstructionRateCoefficients)
{
    // g = T / (T + 0.0082), T = single (1 / 44100), even for a chip living at 96 kHz.
    Chip chip (96000.0);

    for (const auto* env : { &chip.chip->getCompressorEnvelope(), &chip.chip->getExpanderEnvelope() })
    {
        EXPECT_DOUBLE_EQ (env->b[0], 0.0027577077428179325);
        EXPECT_EQ (env->b[1], 0.0);
        EXPECT_DOUBLE_EQ (env->a[1], -0.99724229225718208);
    }
}

TEST (BBDelay, PrepareJumpsToTheSettingsExceptTheModulationDepth)
{
    stk::DSPHost host;
    host.setSampleRate (48000.0);
    stk::BBDelay chip (&host);
    chip.prepare ({ 48000.0, 512, 2 });

    chip.setRegen (0.6);
    chip.setTexture (0.3f);
    chip.setDelayTime (0.2);
    chip.setDelayTime (0.4);        // the second time glides
    chip.setModDepth (0.8f);
    chip.setGate (0.0f);
    chip.prepare ({ 48000.0, 512, 2 });

    EXPECT_EQ (chip.getSmoothedRegen(), 0.6 * 0.25);
    EXPECT_EQ (chip.getSmoothedTexture(), (double) 0.3f);
    EXPECT_EQ (chip.getSmoothedDelayTime(), 0.4);
    EXPECT_EQ (chip.getSmoothedGate(), 1.0);
    EXPECT_EQ (chip.getSmoothedDepth(), 0.0);

    chip.tick (0.0);
    EXPECT_GT (chip.getSmoothedDepth(), 0.0);
    EXPECT_LT (chip.getSmoothedDepth(), 0.8);
    EXPECT_LT (chip.getSmoothedGate(), 1.0);
    EXPECT_EQ (chip.getLfoRate(), 1.0 * 2048.0 / 48000.0);
}

TEST (BBDelay, FirstDelayTimeStartsTheGlideThereSoTheChipNeverDivesFromEighteenSeconds)
{
    for (const bool setBeforePrepare : { true, false })
    {
        stk::DSPHost host;
        host.setSampleRate (44100.0);
        stk::BBDelay chip (&host);

        if (setBeforePrepare)
            chip.setDelayTime (0.25);

        chip.prepare ({ 44100.0, 512, 2 });

        if (! setBeforePrepare)
            chip.setDelayTime (0.25);

        chip.tick (0.0);
        EXPECT_EQ (chip.getDelayClamped(), 0.25);
        EXPECT_NEAR (chip.getLowPassedDelay(), 0.25, 1.0e-15);
        EXPECT_EQ (chip.getLineDelay(), 11025.0);

        // Later times glide: the delay bends toward them instead of jumping.
        chip.setDelayTime (0.5);
        chip.tick (0.0);
        EXPECT_GT (chip.getDelayClamped(), 0.25);
        EXPECT_LT (chip.getDelayClamped(), 0.5);
        EXPECT_LT (chip.getLowPassedDelay(), chip.getDelayClamped());
    }
}

//==============================================================================
// Filters.

TEST (BBDelay, FixedOrderFiltersComputeExactlyWhatIirComputes)
{
    stk::DSPHost host;
    const auto input = noise (4096, 2.0, 7);

    // The reference gets the raw coefficients and normalises them itself.
    auto compare = [&] (const auto& fixed, const std::vector<double>& b, const std::vector<double>& a, const char* what)
    {
        auto copy = fixed;
        copy.clear();

        stk::Iir reference (&host);
        reference.setCoefficients (b, a);

        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_EQ (copy.tick (input[i]), reference.tick (input[i])) << what << " sample " << i;
    };

    auto asTable = [&] (const auto& fixed, const char* what)
    {
        constexpr size_t n = std::decay_t<decltype (fixed)>::order + 1;
        compare (fixed, std::vector<double> (fixed.b, fixed.b + n), std::vector<double> (fixed.a, fixed.a + n), what);
    };

    for (const int type : { (int) stk::BBDelay::vintage, (int) stk::BBDelay::modern })
    {
        ChipSettings s;
        s.type = type;
        Chip chip (44100.0, s);
        asTable (chip.chip->getInputFilter(), "input filter");
        asTable (chip.chip->getOutputFilter1(), "output filter 1");
        asTable (chip.chip->getOutputFilter2(), "output filter 2");
        asTable (chip.chip->getCompressorEnvelope(), "envelope");
    }

    // a[0] != 1 normalises like Iir: {1, 1} over {2, 1} becomes {0.5, 0.5} over {2, 0.5}.
    stk::BBDelay::FixedIir<1> fixed;
    const double b[2] { 1.0, 1.0 }, a[2] { 2.0, 1.0 };
    fixed.setCoefficients (b, a);
    EXPECT_EQ (fixed.b[0], 0.5);
    EXPECT_EQ (fixed.b[1], 0.5);
    EXPECT_EQ (fixed.a[0], 2.0);
    EXPECT_EQ (fixed.a[1], 0.5);
    compare (fixed, { 1.0, 1.0 }, { 2.0, 1.0 }, "normalised");
}

TEST (BBDelay, HissFilterComputesExactlyWhatJucesStateVariableFilterComputes)
{
    // The chip's own hiss filter against JUCE's low-pass, set up the way the chip sets it up at
    // construction (1 kHz, 1/sqrt 2) and from prepare on (100 Hz, 0.707).
    const auto input = noise (4096, 0.8, 23);
    struct Setup { double cutoff, resonance, rate; };

    for (const auto& setup : { Setup { 1000.0, 1.0 / std::sqrt (2.0), 44100.0 }, Setup { 100.0, 0.707, 44100.0 },
                               Setup { 100.0, 0.707, 48000.0 }, Setup { 100.0, 0.707, 192000.0 } })
    {
        juce::dsp::StateVariableTPTFilter<double> reference;
        reference.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        reference.setCutoffFrequency (setup.cutoff);
        reference.setResonance (setup.resonance);
        reference.prepare ({ setup.rate, 512, 1 });

        stk::BBDelay::HissFilter<> hiss;
        hiss.setup (setup.cutoff, setup.resonance, setup.rate);
        hiss.reset();

        for (size_t i = 0; i < input.size(); ++i)
        {
            const double expected = reference.processSample (0, input[i]);
            const double actual = hiss.processSample (input[i]);
            ASSERT_EQ (std::memcmp (&actual, &expected, sizeof (double)), 0)
                << setup.cutoff << " Hz at " << setup.rate << ", sample " << i << ": " << actual << " vs " << expected;
        }
    }
}

TEST (BBDelay, TypeChangeReloadsAndClearsTheChipFiltersButNotTheEnvelopes)
{
    ChipSettings s;
    s.type = stk::BBDelay::vintage;
    Chip chip (44100.0, s);
    chip.run (noise (3000, 0.5, 3));

    const double compressorBefore = chip.chip->getCompressorEnvelope().lastOut();
    const double expanderBefore = chip.chip->getExpanderEnvelope().lastOut();
    ASSERT_NE (chip.chip->getInputFilter().in[3], 0.0);
    ASSERT_NE (compressorBefore, 0.0);

    chip.chip->type = stk::BBDelay::modern;
    chip.chip->updateFilters();

    EXPECT_EQ (chip.chip->getInputFilter().b[1], 0.0008067245944403112);
    EXPECT_EQ (chip.chip->getInputFilter().a[7], -0.04924096167087555);
    EXPECT_EQ (chip.chip->getOutputFilter1().a[5], -0.02725226804614067);
    EXPECT_EQ (chip.chip->getOutputFilter2().b[0], 0.22019469738006592);

    for (size_t i = 0; i <= 7; ++i)
        EXPECT_EQ (chip.chip->getInputFilter().in[i] + chip.chip->getInputFilter().out[i], 0.0);

    for (size_t i = 0; i <= 5; ++i)
        EXPECT_EQ (chip.chip->getOutputFilter1().out[i], 0.0);

    EXPECT_EQ (chip.chip->getOutputFilter2().out[0], 0.0);
    EXPECT_EQ (chip.chip->getCompressorEnvelope().lastOut(), compressorBefore);
    EXPECT_EQ (chip.chip->getExpanderEnvelope().lastOut(), expanderBefore);
}

// With the compander a steady tone's echo level goes with the square of the chip filters' gain
// (square root before the filters, square after): the two types differ by 2 x their filter
// difference in dB, from |H_in H_out1 H_out2| of the coefficient tables at the given rate.
struct TypeCase
{
    double rate;
    double hz;
    double vintMinusModDb;
};

std::ostream& operator<< (std::ostream& os, const TypeCase& c)   { return os << c.hz << " Hz at " << c.rate << " Hz"; }

class BBDelayTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P (BBDelayTypes, VintAndModEchoesDifferAsTheirFilterTablesSay)
{
    const auto& c = GetParam();
    const auto length = (size_t) (0.6 * c.rate);
    const auto tone = sine (length, c.hz, c.rate, 0.5);

    auto level = [&] (int type)
    {
        ChipSettings s;
        s.type = type;
        Chip chip (c.rate, s);
        const auto out = chip.run (tone);
        return 20.0 * std::log10 (rms (out, length - (size_t) (0.25 * c.rate), length));
    };

    EXPECT_NEAR (level (stk::BBDelay::vintage) - level (stk::BBDelay::modern), c.vintMinusModDb, 0.25);
}

INSTANTIATE_TEST_SUITE_P (Tones, BBDelayTypes, ::testing::Values (
    TypeCase { 44100.0,  500.0,   2.061 },
    TypeCase { 44100.0, 1000.0,   6.499 },
    TypeCase { 44100.0, 3000.0, -26.571 },
    TypeCase { 96000.0, 3000.0,   6.819 }));

//==============================================================================
// Hiss, clip constants, feedback.

TEST (BBDelay, HissRidesOnTheSignalAndFollowsItsSwitch)
{
    ChipSettings quiet;
    quiet.texture = 1.0f;
    quiet.regen = 0.5;
    quiet.noiseOn = false;
    ChipSettings hissing = quiet;
    hissing.noiseOn = true;
    hissing.noiseDb = -10.0f;

    auto render = [] (const ChipSettings& s, const Signal& in, uint32_t seed)
    {
        Chip chip (44100.0, s);
        stk::seedRandom15 (seed);
        return chip.run (in);
    };

    // Silence stays free of hiss whatever its level: the hiss is proportional to the input.
    const Signal silence (20000, 0.0);
    EXPECT_EQ (render (hissing, silence, 1), render (quiet, silence, 1));

    // With a signal: no dependence on the random values while off, hiss while on.
    const auto signal = noise (20000, 0.5, 11);
    const auto off1 = render (quiet, signal, 1);
    const auto off2 = render (quiet, signal, 2);
    const auto on1 = render (hissing, signal, 1);
    const auto on2 = render (hissing, signal, 2);
    EXPECT_EQ (off1, off2);
    EXPECT_NE (on1, on2);
    EXPECT_NE (on1, off1);

    double difference = 0.0;

    for (size_t i = 0; i < signal.size(); ++i)
        difference = std::max (difference, std::abs (on1[i] - off1[i]));

    EXPECT_GT (difference, 1.0e-4);
}

TEST (BBDelay, ClipConstantsAreFixedOnceForTheWholeProcess)
{
    Chip first (44100.0);
    first.chip->tick (0.1);

    float a = 0.0f, b = 0.0f;
    ASSERT_TRUE (stk::BBDelay::getClipConstants (a, b));

    // a = single (0.125 G), b = single (0.0555... G) of one and the same gate value G = 8 a.
    EXPECT_EQ (b, static_cast<float> ((double) (8.0f * a) * 0.05555555555555555));
    EXPECT_GT (a, 0.12f);
    EXPECT_LE (a, 0.125f);

    // A chip that starts inside a mute (gate gliding to 0) does not move them.
    Chip muted (44100.0);
    muted.chip->mute();
    muted.run (noise (5000, 0.5, 5));
    ASSERT_LT (muted.chip->getSmoothedGate(), 0.5);

    float a2 = 0.0f, b2 = 0.0f;
    ASSERT_TRUE (stk::BBDelay::getClipConstants (a2, b2));
    EXPECT_EQ (a2, a);
    EXPECT_EQ (b2, b);
}

TEST (BBDelay, WithoutRegenAnImpulseGivesOneEchoAndNothingAfterIt)
{
    const size_t d = 1000;

    auto render = [d] (double regen)
    {
        ChipSettings s;
        s.delaySeconds = (double) d / 44100.0;
        s.regen = regen;
        Chip chip (44100.0, s);
        return chip.run (impulse (4 * d));
    };

    const auto dry = render (0.0);
    const double echo = peak (dry, d, d + 200);
    EXPECT_GT (echo, 1.0e-3);
    EXPECT_LT (peak (dry, 0, d), 1.0e-12);

    // Where a repeat would be, only the fading tail of the first echo (with regen, a real repeat).
    EXPECT_LT (peak (dry, 2 * d, 4 * d), 1.0e-4 * echo);
    EXPECT_GT (peak (render (0.5), 2 * d, 2 * d + 200), 1.0e-2 * echo);
}

TEST (BBDelay, TheSecondLineMakesEveryPassTravelTheDelayTwice)
{
    // Echo n arrives after about n delays plus a sample per pass; through the second line after
    // about (2n - 1) delays. The first echo is the same; the second comes exactly d later.
    const size_t d = 1000;

    auto echoes = [d] (bool secondLine)
    {
        ChipSettings s;
        s.delaySeconds = (double) d / 44100.0;
        s.regen = 1.0;
        s.secondLine = secondLine;
        Chip chip (44100.0, s);
        const auto out = chip.run (impulse (6 * d));
        const size_t first = peakIndex (out, d, d + 200);
        const size_t second = peakIndex (out, first + d - 50, first + 2 * d + 200);
        EXPECT_GT (std::abs (out[second]), 1.0e-3 * std::abs (out[first]));
        return std::make_pair (first, second);
    };

    const auto plain = echoes (false);
    const auto twice = echoes (true);

    EXPECT_EQ (plain.first, twice.first);
    EXPECT_NEAR ((double) plain.second, (double) (2 * plain.first + 1), 3.0);
    EXPECT_NEAR ((double) (twice.second - plain.second), (double) d, 2.0);
}

TEST (BBDelay, VintageLoopAtFullRegenAndNoTextureStaysBounded)
{
    // The loop gain exceeds 1 here; the bounded feedback keeps the level finite and bounded.
    ChipSettings s;
    s.type = stk::BBDelay::vintage;
    s.regen = 1.0;
    s.texture = 0.0f;
    s.delaySeconds = 0.1;
    Chip chip (44100.0, s);

    auto in = noise (11 * 44100, 0.5, 13);
    std::fill (in.begin() + 44100, in.end(), 0.0);
    const auto out = chip.run (in);

    ASSERT_TRUE (allFinite (out));
    EXPECT_LT (peak (out, 0, out.size()), 1000.0);
    EXPECT_GT (peak (out, 10 * 44100, out.size()), 1.0);     // it does sing on, as the circuit would
}

TEST (BBDelay, ResetBringsANonFiniteChipBackToAFreshOne)
{
    ChipSettings s;
    s.regen = 0.5;
    s.noiseOn = true;
    Chip broken (44100.0, s);
    broken.run (noise (3000, 0.5, 17));
    ASSERT_FALSE (std::isfinite (broken.chip->tick (std::numeric_limits<double>::quiet_NaN())));
    broken.run (noise (500, 0.5, 19));

    broken.chip->reset();

    // A fresh chip with the same settings; noise off from here so the random values do not matter.
    Chip fresh (44100.0, s);
    broken.chip->setNoiseOn (false);
    fresh.chip->setNoiseOn (false);

    const auto in = impulse (3000, 5, 0.8);
    const auto outBroken = broken.run (in);
    EXPECT_TRUE (allFinite (outBroken));
    EXPECT_EQ (outBroken, fresh.run (in));
}

//==============================================================================
// Two chips side by side (processPair, one chip per SIMD lane where SSE2 is there) against the
// same two chips one after the other on the one-lane path: the same bits out, the same state
// left behind and the same random values taken, whatever the settings of either side.

struct PairCase
{
    const char* name;
    double rate;
    ChipSettings left, right;
    bool monoSource = false;    // the same input on both sides
    bool muteLate = false;      // both chips muted three quarters in
};

void PrintTo (const PairCase& c, std::ostream* os)   { *os << c.name; }

namespace
{
    ChipSettings chipWith (int type, double seconds, double regen, float texture)
    {
        ChipSettings s;
        s.type = type;
        s.delaySeconds = seconds;
        s.regen = regen;
        s.texture = texture;
        return s;
    }

    ChipSettings withNoise (ChipSettings s, float dB)             { s.noiseOn = true; s.noiseDb = dB; return s; }
    ChipSettings withModulation (ChipSettings s, float depth, float hz) { s.modDepth = depth; s.modRate = hz; return s; }
    ChipSettings withSecondLine (ChipSettings s)                  { s.secondLine = true; return s; }
    ChipSettings withMix (ChipSettings s, double mix)             { s.mix = mix; return s; }

    constexpr int vint = stk::BBDelay::vintage, mod = stk::BBDelay::modern;

    std::vector<PairCase> pairCases()
    {
        const auto plain = chipWith (mod, 0.01, 0.0, 0.0f);
        const auto warm = chipWith (vint, 0.05, 0.8, 0.6f);
        return {
            { "ModPlainMonoSource", 44100.0, plain, plain, true },
            { "VintFeedbackAndTexture", 44100.0, warm, warm },
            { "BothTypesSideBySide", 48000.0, warm, chipWith (mod, 0.03, 0.5, 1.0f) },
            { "HissOnBothTypes", 44100.0, withNoise (warm, -10.0f), withNoise (chipWith (mod, 0.02, 0.5, 1.0f), -20.0f) },
            { "HissOnOneSideOnly", 48000.0, withNoise (warm, -6.0f), warm, true },
            { "Modulation", 44100.0, withModulation (warm, 1.0f, 5.0f), withModulation (plain, 0.3f, 0.5f) },
            { "LfoWrappingEverySampleAndRunningBackwards", 44100.0,
              withModulation (warm, 1.0f, 30000.0f), withModulation (warm, 1.0f, -3.0f) },
            { "SecondLineOnBothSides", 44100.0, withSecondLine (chipWith (mod, 0.02, 1.0, 0.5f)),
              withSecondLine (chipWith (mod, 0.02, 1.0, 0.5f)) },
            { "SecondLineOnOneSide", 48000.0, withSecondLine (warm), warm },
            { "ShortestTimeFullRegenRunningIntoTheFeedbackBound", 44100.0, chipWith (vint, 0.001, 1.0, 0.0f),
              chipWith (vint, 0.001, 1.0, 0.0f) },
            { "TimesOutsideTheRange", 48000.0, chipWith (mod, 0.0, 0.5, 0.5f), chipWith (mod, 30.0, 0.5, 0.5f) },
            { "LongestTimeAt192kHz", 192000.0, withNoise (chipWith (vint, 18.0, 0.5, 1.0f), -12.0f),
              withModulation (chipWith (mod, 18.0, 0.5, 1.0f), 1.0f, 2.0f) },
            { "HalfMixAndMuted", 96000.0, withMix (withNoise (warm, -10.0f), 0.5), withMix (warm, 0.25), false, true },
        };
    }

    struct PairRun
    {
        Signal left, right;
        std::vector<double> leftState, rightState;
        int nextRandom;
    };

    // Everything of a chip's audio state that its read-outs show.
    std::vector<double> stateOf (const stk::BBDelay& c)
    {
        std::vector<double> v { c.getSmoothedRegen(), c.getSmoothedTexture(), c.getSmoothedGate(), c.getSmoothedDepth(),
                                c.getSmoothedDelayTime(), c.getDelayClamped(), c.getLowPassedDelay(), c.getLineDelay(),
                                c.getLastRandom(), c.getHissFilter().s1, c.getHissFilter().s2 };

        auto add = [&v] (const auto& f)
        {
            for (size_t i = 0; i <= f.order; ++i)
            {
                v.push_back (f.in[i]);
                v.push_back (f.out[i]);
            }
        };

        add (c.getInputFilter());
        add (c.getOutputFilter1());
        add (c.getOutputFilter2());
        add (c.getCompressorEnvelope());
        add (c.getExpanderEnvelope());
        return v;
    }

    // The first index where the two differ in any bit (signed zeros and NaN payloads included), or the size.
    size_t firstDifference (const std::vector<double>& a, const std::vector<double>& b)
    {
        if (a.size() != b.size())
            return 0;

        for (size_t i = 0; i < a.size(); ++i)
            if (std::memcmp (&a[i], &b[i], sizeof (double)) != 0)
                return i;

        return a.size();
    }
}

class BBDelayPair : public ::testing::TestWithParam<std::tuple<PairCase, int>> {};

TEST_P (BBDelayPair, LanesGiveTheBitsOfTheChipsRunOneAfterTheOther)
{
    const auto& [c, blockSize] = GetParam();
    const size_t length = 6000, block = (size_t) blockSize;
    const auto inLeft = noise (length, 0.6, 101);
    const auto inRight = c.monoSource ? inLeft : noise (length, 0.6, 202);

    auto render = [&] (bool sideBySide)
    {
        Chip left (c.rate, c.left, (unsigned) blockSize), right (c.rate, c.right, (unsigned) blockSize);
        PairRun run { inLeft, inRight, {}, {}, 0 };
        stk::seedRandom15 (4242);
        bool changed = false, muted = false;

        for (size_t start = 0; start < length; start += block)
        {
            // Halfway every glide gets somewhere to go; later, optionally, the mute.
            if (! changed && start >= length / 2)
            {
                for (auto* chip : { left.chip.get(), right.chip.get() })
                {
                    chip->setDelayTime (chip->getDelayTime() * 0.5 + 0.002);
                    chip->setTexture (static_cast<float> (1.0 - chip->getTexture()));
                    chip->setModDepth (static_cast<float> (chip->getModDepth() * 0.5));
                    chip->setRegen (4.0 * chip->getRegen() * 0.5);
                }
                changed = true;
            }

            if (c.muteLate && ! muted && start >= 3 * length / 4)
            {
                left.chip->mute();
                right.chip->mute();
                muted = true;
            }

            const int n = (int) std::min (block, length - start);

            if (sideBySide)
            {
                stk::BBDelay::processPair (*left.chip, *right.chip, run.left.data() + start, run.right.data() + start, n);
            }
            else
            {
                left.chip->process (run.left.data() + start, n);
                right.chip->process (run.right.data() + start, n);
            }
        }

        run.leftState = stateOf (*left.chip);
        run.rightState = stateOf (*right.chip);
        run.nextRandom = stk::random15();
        return run;
    };

    const auto oneAfterTheOther = render (false);
    const auto sideBySide = render (true);

    EXPECT_EQ (firstDifference (sideBySide.left, oneAfterTheOther.left), length) << "left output";
    EXPECT_EQ (firstDifference (sideBySide.right, oneAfterTheOther.right), length) << "right output";
    EXPECT_EQ (firstDifference (sideBySide.leftState, oneAfterTheOther.leftState), oneAfterTheOther.leftState.size()) << "left state";
    EXPECT_EQ (firstDifference (sideBySide.rightState, oneAfterTheOther.rightState), oneAfterTheOther.rightState.size()) << "right state";
    EXPECT_EQ (sideBySide.nextRandom, oneAfterTheOther.nextRandom) << "random values taken";
}

INSTANTIATE_TEST_SUITE_P (Settings, BBDelayPair, ::testing::Combine (::testing::ValuesIn (pairCases()), ::testing::Values (1, 37, 512)),
                          [] (const auto& info)
                          {
                              return std::string (std::get<0> (info.param).name) + "_Block" + std::to_string (std::get<1> (info.param));
                          });
