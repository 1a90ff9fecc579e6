#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>
#include "dsp/stk/Lexicon.h"
#include "dsp/stk/Random15.h"
#include "ReverbTestSupport.h"

namespace
{
    const double small = (double) 0.3f, medium = 1.0, large = (double) 1.3f;

    /** A plate built as a processor builds it: constructed at the host's default rate, told of the
        new rate through the host, then prepared with blocks of 512. */
    struct PlateRig
    {
        explicit PlateRig (double rate, double size = medium, unsigned block = 512)
            : sampleRate (rate)
        {
            host.showWarnings = false;
            plate = std::make_unique<stk::Lexicon> (&host);
            host.setSampleRate (rate);

            if (size != medium)
            {
                plate->size = size;
                plate->updateLengths (rate);
            }

            plate->prepare ({ rate, block, 2 });
        }

        int samples (double seconds) const   { return (int) std::lround (seconds * sampleRate); }

        /** Ticks silence; a plate that has only heard silence must stay exactly silent. */
        void silence (int n)
        {
            for (int i = 0; i < n; ++i)
            {
                plate->tick (0.0, 0.0);
                ASSERT_EQ (plate->lastOut (0), 0.0);
                ASSERT_EQ (plate->lastOut (1), 0.0);
            }
        }

        /** Ticks the inputs (missing samples are silence) and records both outputs. */
        void run (const std::vector<double>& inL, const std::vector<double>& inR, int n,
                  std::vector<double>& outL, std::vector<double>& outR)
        {
            outL.resize ((size_t) n);
            outR.resize ((size_t) n);

            for (int i = 0; i < n; ++i)
            {
                const double l = i < (int) inL.size() ? inL[(size_t) i] : 0.0;
                const double r = i < (int) inR.size() ? inR[(size_t) i] : 0.0;
                outL[(size_t) i] = plate->tick (l, r);
                outR[(size_t) i] = plate->lastOut (1);
            }
        }

        double sampleRate;
        stk::DSPHost host;
        std::unique_ptr<stk::Lexicon> plate;
    };

    //==============================================================================
    // First arrival of an impulse. The diffusers and the tank's first all-passes pass an impulse
    // at once, so the earliest output comes through the taps that read the first tank delay of
    // each half: left input -> right tank -> delayR1 taps 266 (left out) and 2111 (right out);
    // right input -> left tank -> delayL1 taps 1990 (left out) and 353 (right out).
    // Expected sample = integer part of tap * rate / 29761 * size (python, double arithmetic).
    struct ArrivalCase
    {
        double rate, size;
        long tap266, tap353, tap1990, tap2111;
    };

    void PrintTo (const ArrivalCase& c, std::ostream* os) { *os << c.rate << " Hz, size " << c.size; }

    const ArrivalCase arrivalCases[] = {
        {  44100.0, small,   118,  156,   884,   938 },
        {  44100.0, medium,  394,  523,  2948,  3128 },
        {  44100.0, large,   512,  680,  3833,  4066 },
        {  48000.0, small,   128,  170,   962,  1021 },
        {  48000.0, medium,  429,  569,  3209,  3404 },
        {  48000.0, large,   557,  740,  4172,  4426 },
        {  96000.0, small,   257,  341,  1925,  2042 },
        {  96000.0, medium,  858, 1138,  6419,  6809 },
        {  96000.0, large,  1115, 1480,  8344,  8852 },
        { 192000.0, large,  2230, 2960, 16689, 17704 },
        { 384000.0, large,  4461, 5921, 33379, 35409 },
    };

    class PlateArrival : public ::testing::TestWithParam<ArrivalCase> {};

    struct Arrival { long left, right; };

    Arrival impulseArrival (const ArrivalCase& c, bool leftIn, bool rightIn, float preDelaySeconds = 0.0f)
    {
        PlateRig rig (c.rate, c.size);
        rig.plate->setPreDelay (preDelaySeconds);
        rig.silence (rig.samples (0.5));   // the lines glide from 0 to their lengths first

        std::vector<double> outL, outR;
        const int n = (int) c.tap2111 + (int) (preDelaySeconds * c.rate) + 16;
        rig.run ({ leftIn ? 1.0 : 0.0 }, { rightIn ? 1.0 : 0.0 }, n, outL, outR);
        return { reverbtest::firstNonZero (outL), reverbtest::firstNonZero (outR) };
    }

    TEST_P (PlateArrival, FirstOutputArrivesAtTheScaledTapsAndIsExactlyZeroBefore)
    {
        const auto& c = GetParam();

        const auto both = impulseArrival (c, true, true);
        EXPECT_EQ (both.left, c.tap266);
        EXPECT_EQ (both.right, c.tap353);

        const auto leftOnly = impulseArrival (c, true, false);
        EXPECT_EQ (leftOnly.left, c.tap266);
        EXPECT_EQ (leftOnly.right, c.tap2111);

        const auto rightOnly = impulseArrival (c, false, true);
        EXPECT_EQ (rightOnly.left, c.tap1990);
        EXPECT_EQ (rightOnly.right, c.tap353);

        // The same moment in seconds at every rate: the reference position scaled to seconds.
        for (auto [measured, tapPosition] : { std::pair<long, double> { both.left, 266.0 }, { both.right, 353.0 },
                                              { leftOnly.right, 2111.0 }, { rightOnly.left, 1990.0 } })
            EXPECT_NEAR ((double) measured / c.rate, tapPosition * c.size / 29761.0, 1.0 / c.rate) << tapPosition;
    }

    INSTANTIATE_TEST_SUITE_P (RatesAndSizes, PlateArrival, ::testing::ValuesIn (arrivalCases));

    TEST (PlatePreDelay, MovesTheArrivalByRateTimesSeconds)
    {
        // 0.5 s is exact in single precision, so the delay is a whole number of samples.
        for (const auto& c : { arrivalCases[1], arrivalCases[5], arrivalCases[7] })
        {
            const auto delayed = impulseArrival (c, true, true, 0.5f);
            EXPECT_EQ (delayed.left, c.tap266 + (long) (0.5 * c.rate)) << c.rate;
            EXPECT_EQ (delayed.right, c.tap353 + (long) (0.5 * c.rate)) << c.rate;
        }
    }

    //==============================================================================
    TEST (PlateOutput, SevenSignedTapsPerSideReadTheTankLines)
    {
        // Each output is the sum of seven taps at 0.6 of a line's input scale * position samples
        // back. The newest sample of every tapped line is recorded each frame, so the outputs can be
        // rebuilt from the table and compared.
        const double rate = 48000.0;
        PlateRig rig (rate, large);
        auto& p = *rig.plate;
        rig.silence (rig.samples (1.0));

        enum { dL1, aL2, dL2, dR1, aR2, dR2, numLines };
        const stk::DelayL* lines[numLines] = { &p.delayL1, &p.apL2, &p.delayL2, &p.delayR1, &p.apR2, &p.delayR2 };
        struct Tap { double sign; int line; double position; };

        const Tap leftTaps[] = { { 1, dR1, 266 }, { 1, dR1, 2974 }, { -1, aR2, 1913 }, { 1, dR2, 1996 },
                                 { -1, dL1, 1990 }, { -1, aL2, 187 }, { -1, dL2, 1066 } };
        const Tap rightTaps[] = { { 1, dL1, 353 }, { 1, dL1, 3327 }, { -1, aL2, 1228 }, { 1, dL2, 2673 },
                                  { -1, dR1, 2111 }, { -1, aR2, 335 }, { -1, dR2, 121 } };

        const auto inL = reverbtest::whiteNoise ((size_t) rig.samples (0.5), 0.5, 1);
        const auto inR = reverbtest::whiteNoise ((size_t) rig.samples (0.5), 0.5, 2);
        const int n = rig.samples (1.0);
        std::vector<std::vector<double>> history (numLines, std::vector<double> ((size_t) n));
        std::vector<double> outL ((size_t) n), outR ((size_t) n);

        for (int i = 0; i < n; ++i)
        {
            outL[(size_t) i] = p.tick (i < (int) inL.size() ? inL[(size_t) i] : 0.0, i < (int) inR.size() ? inR[(size_t) i] : 0.0);
            outR[(size_t) i] = p.lastOut (1);

            for (int l = 0; l < numLines; ++l)
                history[(size_t) l][(size_t) i] = lines[l]->tapOut (0);
        }

        const double scale = rate / 29761.0 * large;

        auto rebuild = [&] (const Tap (&taps)[7], int i, double& magnitude)
        {
            double sum = 0.0;
            magnitude = 0.0;

            for (const auto& t : taps)
            {
                const int back = i - (int) (scale * t.position);
                const double v = back >= 0 ? history[(size_t) t.line][(size_t) back] : 0.0;
                sum += t.sign * 0.6 * v;
                magnitude += std::abs (0.6 * v);
            }

            return sum;
        };

        for (int i = 0; i < n; ++i)
        {
            double magnitude;
            const double left = rebuild (leftTaps, i, magnitude);
            ASSERT_NEAR (outL[(size_t) i], left, 1e-6 * magnitude + 1e-30) << i;   // single-precision sums
            const double right = rebuild (rightTaps, i, magnitude);
            ASSERT_NEAR (outR[(size_t) i], right, 1e-6 * magnitude + 1e-30) << i;
        }

        EXPECT_GT (reverbtest::energy (outL, (size_t) rig.samples (0.5), (size_t) n), 1.0);
    }

    TEST (PlateNoise, FaintOneSidedNoiseFollowsTheLeftInputOnly)
    {
        // With a steady left input c the follower settles on c and the left line receives
        // c + s(c) * max (0, g * r): r uniform in [-1, 1), so the added noise averages g * c / 4 and
        // stays below g * c; g = 10^-3.5, 10^-4, 10^-4.5 for the large, medium and small plate.
        struct { double size, gain; } cases[] = {
            { large, 3.1622776601683795e-4 }, { medium, 1.0e-4 }, { small, 3.1622776601683795e-5 },
        };

        for (const auto& c : cases)
        {
            stk::seedRandom15 (99);
            PlateRig rig (44100.0, c.size);
            auto& p = *rig.plate;
            const double level = 0.5;
            double sum = 0.0, largest = 0.0;
            const int n = 20000;

            for (int i = 0; i < 200; ++i)
                p.tick (level, 0.25);   // follower settles (1000 Hz one-pole)

            for (int i = 0; i < n; ++i)
            {
                p.tick (level, 0.25);
                const double added = p.preDelayL.tapOut (0) - level;
                ASSERT_GE (added, 0.0);
                ASSERT_EQ (p.preDelayR.tapOut (0), 0.25);
                sum += added;
                largest = std::max (largest, added);
            }

            EXPECT_NEAR (sum / n, 0.25 * c.gain * level, 0.04 * 0.25 * c.gain * level) << c.size;
            EXPECT_LT (largest, c.gain * level * 1.0000001) << c.size;
            EXPECT_GT (largest, 0.9 * c.gain * level) << c.size;
        }
    }

    //==============================================================================
    TEST (PlateLines, FollowSizeAndRateAndGlideToTheirLengths)
    {
        const double rate = 48000.0;
        PlateRig rig (rate);
        auto& p = *rig.plate;

        p.size = large;
        p.updateLengths (rate);

        const double scale = rate / 29761.0 * large;
        EXPECT_DOUBLE_EQ (p.getScale(), scale);
        EXPECT_DOUBLE_EQ (p.getExcursion(), 8.0 * scale);

        struct { stk::DelayL* line; double length; } fixedLines[] = {
            { &p.inputL[0], 142 }, { &p.inputL[1], 107 }, { &p.inputL[2], 379 }, { &p.inputL[3], 277 },
            { &p.inputR[0], 142 }, { &p.inputR[1], 107 }, { &p.inputR[2], 379 }, { &p.inputR[3], 277 },
            { &p.delayL1, 4453 }, { &p.delayL2, 3720 }, { &p.delayR1, 4217 }, { &p.delayR2, 3163 },
        };

        for (auto& l : fixedLines)
            EXPECT_DOUBLE_EQ (l.line->getTargetDelay(), l.length * scale) << l.length;

        rig.silence (rig.samples (1.0));

        for (auto& l : fixedLines)
            EXPECT_EQ (l.line->getDelay(), l.line->getTargetDelay()) << l.length;

        // The modulated all-passes swing around their base lengths by at most the excursion.
        struct { stk::DelayL* line; int lfo; double length; } modulated[] = {
            { &p.apL1, 0, 672 }, { &p.apR1, 1, 908 }, { &p.apL2, 2, 1800 }, { &p.apR2, 3, 2656 },
        };

        for (auto& m : modulated)
        {
            EXPECT_DOUBLE_EQ (p.getModulatorBase (m.lfo), m.length * scale);
            EXPECT_LE (std::abs (m.line->getDelay() - m.length * scale), 8.0 * scale * 1.0001) << m.length;
        }
    }

    TEST (PlateLines, ModulatorsRunAtTheirRatesWithTheFullExcursion)
    {
        const double rate = 44100.0;
        PlateRig rig (rate);
        auto& p = *rig.plate;

        struct { stk::DelayL* line; int lfo; double hz; } modulated[] = {
            { &p.apL1, 0, 2.1 }, { &p.apR1, 1, 1.97 }, { &p.apL2, 2, 0.93 }, { &p.apR2, 3, 1.3 },
        };

        const int n = rig.samples (4.5);
        std::vector<std::vector<double>> offsets (4, std::vector<double> ((size_t) n));

        for (int i = 0; i < n; ++i)
        {
            p.tick (0.0, 0.0);

            for (int m = 0; m < 4; ++m)
                offsets[(size_t) m][(size_t) i] = modulated[m].line->getTargetDelay() - p.getModulatorBase (modulated[m].lfo);
        }

        for (int m = 0; m < 4; ++m)
        {
            const auto& x = offsets[(size_t) m];
            std::vector<int> upward;
            double peak = 0.0;

            for (size_t i = 1; i < x.size(); ++i)
            {
                if (x[i - 1] < 0.0 && x[i] >= 0.0)
                    upward.push_back ((int) i);

                peak = std::max (peak, std::abs (x[i]));
            }

            ASSERT_GE (upward.size(), 2u) << modulated[m].hz;
            const double hz = (double) (upward.size() - 1) * rate / (double) (upward.back() - upward.front());
            EXPECT_NEAR (hz, modulated[m].hz, modulated[m].hz * 0.002);
            EXPECT_NEAR (peak, p.getExcursion(), p.getExcursion() * 0.001);
        }
    }

    //==============================================================================
    TEST (PlateDecay, ZeroDecayLeavesOnlyTheAllPassesOwnFeedback)
    {
        // Without the decay gain nothing recirculates between the halves: the longest-lived loop is
        // apR1's own feedback, gain 0.7 per 908 reference samples.
        const double rate = 44100.0;
        const double expected = 20.0 * std::log10 (0.7) * 29761.0 / 908.0;   // -101.5 dB/s

        PlateRig rig (rate);
        rig.plate->decay = 0.0;
        rig.silence (rig.samples (1.0));

        std::vector<double> outL, outR;
        rig.run ({ 1.0 }, { 1.0 }, rig.samples (1.0), outL, outR);

        EXPECT_NEAR (reverbtest::decaySlope (outL, rate, 0.3, 0.9), expected, 0.1 * std::abs (expected));
        EXPECT_NEAR (reverbtest::decaySlope (outR, rate, 0.3, 0.9), expected, 0.1 * std::abs (expected));
    }

    //==============================================================================
    TEST (PlateHighRates, LinesAreSizedForTheRateSoTheLargestPlateKeepsItsLengths)
    {
        struct { double rate; unsigned long expectedMaximum; } cases[] = {
            { 44100.0, 44100 }, { 48000.0, 44100 }, { 96000.0, 44100 }, { 192000.0, 44100 },
            // ceil (4453 * 384000 / 29761 * 1.3 + 16): longer than the 44100 that suffices below.
            { 384000.0, 74709 },
        };

        for (const auto& c : cases)
        {
            EXPECT_EQ (stk::Lexicon::tankLineMaximum (c.rate), c.expectedMaximum) << c.rate;

            PlateRig rig (c.rate, large);
            auto& p = *rig.plate;
            const auto noise = reverbtest::whiteNoise ((size_t) rig.samples (0.5), 0.5);
            std::vector<double> outL, outR;
            rig.run (noise, noise, rig.samples (1.0), outL, outR);

            for (auto* line : { &p.apL1, &p.delayL1, &p.apL2, &p.delayL2, &p.apR1, &p.delayR1, &p.apR2, &p.delayR2 })
            {
                EXPECT_EQ (line->getBufferLength(), c.expectedMaximum + 1) << c.rate;
                EXPECT_LT (line->getTargetDelay() + 1.0, (double) line->getBufferLength()) << c.rate;
            }

            // The longest line holds its full length instead of being clamped.
            EXPECT_DOUBLE_EQ (p.delayL1.getDelay(), 4453.0 * c.rate / 29761.0 * large) << c.rate;

            for (size_t i = 0; i < outL.size(); ++i)
                ASSERT_TRUE (std::isfinite (outL[i]) && std::isfinite (outR[i])) << c.rate << " " << i;
        }
    }
}
