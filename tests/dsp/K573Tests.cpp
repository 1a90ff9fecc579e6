/*
 * Drives a plate reverb section through a small rig and checks its setters, pre-delay, decay,
 * filter edges, mixing, oversampling, ducking, mute timers and fault handling. The tests build a
 * rig, set parameters, often run silence until gliding values have settled, then feed impulses,
 * noise or sines block by block and compare the output with formulas or with a second run. The
 * random generator is shared by the whole program, so runs compared sample by sample reseed it
 * before building the rig. Mute timers advance only when the message loop is pumped or a test
 * calls the callback itself.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>
#include <juce_events/juce_events.h>
#include "dsp/K_573.h"
#include "dsp/stk/Random15.h"
#include "ReverbTestSupport.h"

namespace
{
    using Signal = std::vector<std::vector<double>>;   // one vector per channel

    /** A section driven as the processor drives it: built at the host's default rate, told of the
        rate through the host, prepared, then processed in blocks. Starts wet only, with the
        filter edges open, so each test sets just what it is about. */
    struct SectionRig
    {
        explicit SectionRig (double rate, int numChannels = 2, int blockSize = 512)
            : sampleRate (rate), channels (numChannels), block (blockSize)
        {
            host.showWarnings = false;
            section = std::make_unique<K_573> (&host);
            host.setSampleRate (rate);
            section->prepare ({ rate, (juce::uint32) block, (juce::uint32) channels });
            // The starting values are set after prepare, so the mixer's ramp and the plate's
            // glides are still ahead when a test begins. A test that measures a settled state has
            // to run silence first or skip the start of the output.
            section->setMix (1.0f);
            section->setHighPassEdge (10.0f);
            section->setLowPassEdge (10000.0f);
            section->setDamping (15000.0f);
            section->setDiffusion (70.0f, 50.0f);
            section->setDecay (0.5f);
            scratch.setSize (channels, block);
        }

        // Rounds rather than truncates, so a product that lands just under a whole number, as 0.3
        // * 44100 may, does not lose a sample.
        size_t samples (double seconds) const   { return (size_t) std::lround (seconds * sampleRate); }

        /** Processes n samples of the input (missing samples are silence) block by block. */
        Signal process (const Signal& in, size_t n)
        {
            Signal out ((size_t) channels, std::vector<double> (n));

            for (size_t start = 0; start < n; start += (size_t) block)
            {
                const int len = (int) std::min ((size_t) block, n - start);
                // The last block may be shorter than the others, for example 1024 + 476 for 1500
                // samples at 1024 per block. The final argument keeps the storage allocated in the
                // constructor, and the old contents need not survive because each sample is
                // written below.
                scratch.setSize (channels, len, false, false, true);

                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < len; ++i)
                    {
                        // A rig with more channels than the input repeats the last input channel,
                        // so a single impulse reaches both sides of a stereo rig. The input needs
                        // at least one channel, even an empty one, or the index becomes -1.
                        const auto& x = in[(size_t) std::min (ch, (int) in.size() - 1)];
                        const size_t k = start + (size_t) i;
                        scratch.setSample (ch, i, k < x.size() ? x[k] : 0.0);
                    }

                section->process (scratch);

                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < len; ++i)
                        out[(size_t) ch][start + (size_t) i] = scratch.getSample (ch, i);
            }

            return out;
        }

        // One channel with no samples: process reads each position past its end as 0.0 and repeats
        // the channel across the rig.
        Signal silence (double seconds)     { return process ({ {} }, samples (seconds)); }

        double sampleRate;
        int channels, block;
        // Declared before the section, which is given a pointer to it. Members are destroyed in
        // reverse order, so the host outlives the section; swapping the two lines would break
        // that.
        stk::DSPHost host;
        std::unique_ptr<K_573> section;
        juce::AudioBuffer<double> scratch;
    };

    // Expects at least one channel, and no channel longer than the first, since the first sets the
    // length of the sum.
    std::vector<double> sumOf (const Signal& s)
    {
        std::vector<double> sum (s[0].size(), 0.0);

        for (const auto& ch : s)
            for (size_t i = 0; i < ch.size(); ++i)
                sum[i] += ch[i];

        return sum;
    }

    // The bound matters as much as the finite check: a feedback loop that is running away can stay
    // finite for a long time while its level is already absurd.
    bool allFinite (const Signal& s, double bound)
    {
        for (const auto& ch : s)
            for (double x : ch)
                if (! std::isfinite (x) || std::abs (x) > bound)
                    return false;

        return true;
    }

    /** Pumps the message loop until the condition holds or a generous deadline passes. */
    bool pumpUntil (const std::function<bool()>& condition)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;

        // Timer callbacks arrive through the message loop, so merely sleeping here would never let
        // them run. Each turn dispatches for about 5 ms, which keeps the overshoot past the
        // condition far below the 400 ms timer intervals under test.
        while (! condition() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        // Asked once more, so the result tells a met condition from a timeout.
        return condition();
    }

    //==============================================================================
    TEST (ReverbSectionSetters, MapTheirArgumentsOntoThePlate)
    {
        SectionRig rig (44100.0);
        auto& s = *rig.section;
        auto& plate = s.getPlate();

        // Decay (the dispatcher passes Decay / 10); expected (single (v * 0.995 + 0.05)) * 0.95.
        struct { float v; double plateDecay; } decays[] = {
            { 1.0f, 0.992749959230423 }, { 0.0f, 0.047500000707805155 }, { 0.5f, 0.520125013589859 },
        };

        // For v = 0.5 the raw decay is 0.5 * 0.995 + 0.05 = 0.5475, and the plate gets 0.5475 *
        // 0.95 = 0.520125. The first part is done in single precision, which is why the expected
        // values carry odd trailing digits.
        for (const auto& d : decays)
        {
            s.setDecay (d.v);
            EXPECT_NEAR (plate.decay, d.plateDecay, 1e-12) << d.v;
            EXPECT_NEAR ((double) s.getDecayRaw() * 0.95, d.plateDecay, 1e-12) << d.v;
        }

        // Both percentages scale to a maximum of 0.9: 70 gives 0.63 and 50 gives 0.45.
        s.setDiffusion (70.0f, 50.0f);
        EXPECT_NEAR (plate.decayDiffusion1, 0.6299999952316284, 1e-12);
        EXPECT_NEAR (plate.decayDiffusion2, 0.44999998807907104, 1e-12);

        s.setDamping (4000.0f);
        EXPECT_EQ (plate.dampingHz, 4000.0);
        // The pole is exp (-2 pi * 4000 / 44100), about exp (-0.57) = 0.566, so it depends on the
        // sample rate as well as on the corner.
        EXPECT_NEAR (plate.getDampingPole(), 0.5655800545678762, 1e-12);

        s.setHighPassEdge (250.0f);
        s.setLowPassEdge (3000.0f);
        EXPECT_EQ (plate.highPassHz, 250.0);
        EXPECT_EQ (plate.lowPassHz, 3000.0);

        // 250 ms becomes 0.25 s and 11025 samples. No block has run yet, so the test reads the
        // target of each line and not the delay it has reached.
        s.setPreDelay (250.0f);
        EXPECT_EQ (plate.getPreDelaySeconds(), 0.25);
        EXPECT_EQ (plate.preDelayL.getTargetDelay(), 0.25 * 44100.0);
        EXPECT_EQ (plate.preDelayR.getTargetDelay(), 0.25 * 44100.0);
    }

    TEST (ReverbSectionSetters, PlateSizeIndexPicksTheFactorAndOnlyAChangeRecomputes)
    {
        SectionRig rig (48000.0);
        auto& s = *rig.section;
        auto& plate = s.getPlate();

        // Neighbouring entries always differ in factor, so each step is a real change. Indices
        // past 2 fall back to 0.3, which 3 and 99 check.
        struct { unsigned index; double factor; } sizes[] = {
            { 2, (double) 1.3f }, { 0, (double) 0.3f }, { 1, 1.0 }, { 3, (double) 0.3f }, { 1, 1.0 }, { 99, (double) 0.3f },
        };

        // A new size reaches the plate between blocks, all lengths together.
        for (const auto& c : sizes)
        {
            s.setPlateSize (c.index);
            s.applyPendingPlateSize();
            EXPECT_EQ (plate.size, c.factor) << c.index;
            EXPECT_DOUBLE_EQ (plate.delayL1.getTargetDelay(), 4453.0 * 48000.0 / 29761.0 * c.factor) << c.index;
        }

        // Selecting the current size again leaves the lengths alone.
        plate.delayL1.setTargetDelay (1234.0);
        // The loop ended on index 99, which also means 0.3. Index 0 therefore counts as the same
        // size although the index differs, and the planted 1234 must survive.
        s.setPlateSize (0);
        s.applyPendingPlateSize();
        EXPECT_EQ (plate.delayL1.getTargetDelay(), 1234.0);
        s.setPlateSize (2);
        EXPECT_EQ (plate.delayL1.getTargetDelay(), 1234.0);   // not before the next block
        s.applyPendingPlateSize();
        EXPECT_DOUBLE_EQ (plate.delayL1.getTargetDelay(), 4453.0 * 48000.0 / 29761.0 * (double) 1.3f);
    }

    //==============================================================================
    TEST (ReverbSectionPreDelay, MovesTheFirstArrivalBySampleRateTimesMilliseconds)
    {
        // Left output's first arrival without pre-delay: integer part of 266 * rate / 29761 (size 1).
        struct { double rate; long arrival; } cases[] = { { 44100.0, 394 }, { 48000.0, 429 }, { 96000.0, 858 } };

        for (const auto& c : cases)
        {
            for (float ms : { 0.0f, 250.0f })
            {
                SectionRig rig (c.rate);
                rig.section->setPlateSize (1);
                rig.section->setPreDelay (ms);
                // Lets the pre-delay and the plate lines reach their new lengths. An impulse sent
                // during the glide would arrive at some place in between.
                rig.silence (1.0);

                // At 44100 Hz, 266 * 44100 / 29761 is about 394.2, so the first non-zero sample is
                // 394, or 394 + 11025 = 11419 with 250 ms of pre-delay. The 0.3 s of output, 13230
                // samples, is long enough to hold it.
                const auto out = rig.process ({ { 1.0 } }, rig.samples (0.3));
                EXPECT_EQ (reverbtest::firstNonZero (out[0]), c.arrival + (long) (ms / 1000.0 * c.rate)) << c.rate << " " << ms;
            }
        }
    }

    //==============================================================================
    // Energy decay after a short noise burst. The tank is a loop through all eight tank lines
    // (21589 reference samples) with four decay gains, so the tail falls by about
    // 80 log10 (decay) dB per 21589 * size / 29761 seconds while damping is out of the way. Later
    // on, the modes with the longest loop delays are left and the fall slows down, so the slope is
    // read over the same span of loops for every size: 0.3 to 1.3 s at size 1.
    struct DecayCase { float decayParam; unsigned sizeIndex; };

    // Returns dB per second, negative for a falling tail. The parameter is on the 0 to 10 scale
    // and is divided by 10 here, as the dispatcher does.
    double measuredSlope (const DecayCase& c, double rate = 44100.0)
    {
        SectionRig rig (rate);
        rig.section->setDecay (c.decayParam / 10.0f);
        rig.section->setPlateSize (c.sizeIndex);
        rig.silence (1.5);   // decay glide and line glides settle

        const double size = K_573::plateSizeFactor (c.sizeIndex);
        const auto burst = reverbtest::whiteNoise (rig.samples (0.02), 0.5);
        // Output length and reading window both scale with the size: at 0.3 the slope is read from
        // 0.09 to 0.39 s of 0.55 s, at 1.3 from 0.39 to 1.69 s of 2.05 s. A fixed window would
        // compare different numbers of trips round the loop.
        const auto out = rig.process ({ burst, burst }, rig.samples (1.5 * size + 0.1));
        return reverbtest::decaySlope (sumOf (out), rate, 0.3 * size, 1.3 * size);
    }

    double loopSlope (double plateDecay, double size)
    {
        // Four gains per trip give 20 log10 (decay^4) = 80 log10 (decay). With 0.520125 and size 1
        // that is about -22.7 dB per trip, and 29761 / 21589 trips per second make it about -31.3
        // dB/s.
        return 80.0 * std::log10 (plateDecay) * 29761.0 / (21589.0 * size);
    }

    TEST (ReverbSectionDecay, DecayTimeRisesStrictlyWithDecay)
    {
        // Slopes are negative, so a start far below them lets the first setting pass and makes the
        // strict comparison begin with the second.
        double previous = -1.0e9;

        for (float decayParam : { 0.0f, 2.5f, 5.0f, 7.5f, 10.0f })
        {
            const double slope = measuredSlope ({ decayParam, 1 });
            EXPECT_GT (slope, previous) << decayParam;   // slower fall = longer decay
            previous = slope;
        }

        // Against the loop gain (plate decay (single (v * 0.995 + 0.05)) * 0.95 for v = Decay / 10).
        EXPECT_NEAR (measuredSlope ({ 5.0f, 1 }), loopSlope (0.520125013589859, 1.0), 0.15 * 31.29);
        // The tolerance is 15 % of the predicted slope, here about 2 dB/s, because the formula
        // leaves out damping and the spread of loop delays.
        EXPECT_NEAR (measuredSlope ({ 7.5f, 1 }), loopSlope (0.7566062, 1.0), 0.15 * 13.36);
    }

    TEST (ReverbSectionDecay, DecayTimeRisesStrictlyWithPlateSize)
    {
        const double factors[] = { (double) 0.3f, 1.0, (double) 1.3f };
        double previous = -1.0e9;

        for (unsigned index : { 0u, 1u, 2u })
        {
            const double slope = measuredSlope ({ 5.0f, index });
            EXPECT_GT (slope, previous) << index;
            // The predicted slopes are about -104 dB/s at 0.3, -31 at 1 and -24 at 1.3. The
            // tolerance is taken from each prediction, since a fixed one would be too tight for
            // the small plate or too loose for the large one.
            EXPECT_NEAR (slope, loopSlope (0.520125013589859, factors[index]),
                         0.15 * std::abs (loopSlope (0.520125013589859, factors[index]))) << index;
            previous = slope;
        }
    }

    TEST (ReverbSectionDecay, LowerDampingMakesTheHighBandDieFaster)
    {
        // The two reference values are filled by the first pass at 15000 Hz, so that setting has
        // to stay first in the list.
        double previousHigh = 1.0e9, highAtTop = 0.0, broadbandAtTop = 0.0;

        for (float damping : { 15000.0f, 4000.0f, 1000.0f })
        {
            SectionRig rig (44100.0);
            rig.section->setDecay (0.75f);
            rig.section->setPlateSize (1);
            rig.section->setDamping (damping);
            rig.silence (1.5);

            const auto burst = reverbtest::whiteNoise (rig.samples (0.02), 0.5);
            const auto wet = sumOf (rig.process ({ burst, burst }, rig.samples (1.2)));

            // Second difference: a high band rising 12 dB per octave.
            std::vector<double> high (wet.size(), 0.0);
            // The first two samples have no full history and stay 0, which the reading window from
            // 0.2 s onwards never touches.
            for (size_t i = 2; i < wet.size(); ++i)
                high[i] = wet[i] - 2.0 * wet[i - 1] + wet[i - 2];

            const double slope = reverbtest::decaySlope (high, 44100.0, 0.2, 1.0);
            EXPECT_LT (slope, previousHigh) << damping;
            previousHigh = slope;

            // The damping works on the top: the high band's fall steepens more than the whole tail's.
            const double broadband = reverbtest::decaySlope (wet, 44100.0, 0.2, 1.0);

            if (damping == 15000.0f)
            {
                highAtTop = slope;
                broadbandAtTop = broadband;
            }
            else
            {
                // Both differences are changes from the 15000 Hz run. If the high band went from
                // -15 to -40 dB/s and the whole tail from -13 to -25, the test would compare -25
                // with -12 and pass.
                EXPECT_LT (slope - highAtTop, broadband - broadbandAtTop) << damping;
            }
        }
    }

    //==============================================================================
    // A steady sine through the plate with a short decay: moving an input edge changes the level
    // by the change of the two one-pole input filters at that frequency (python, from
    // pole = exp (-2 pi f / rate), HP = p (1 - z^-1) / (1 - p z^-1), LP = (1 - p) / (1 - p z^-1)).
    struct EdgeCase { float hpFrom, lpFrom, hpTo, lpTo; double hz, expectedDb; };

    // Each row moves one edge and holds the other. In the first, a 1000 Hz high-pass lets about
    // 0.18 of a 200 Hz sine through, while the 10 Hz one passes nearly all of it, hence close to
    // -14.8 dB.
    const EdgeCase edgeCases[] = {
        { 10.0f, 10000.0f, 1000.0f, 10000.0f,  200.0, -14.759 },
        { 10.0f, 10000.0f,  500.0f, 10000.0f,  100.0, -14.412 },
        { 10.0f, 10000.0f,   10.0f,  1000.0f, 5000.0, -13.163 },
        { 10.0f, 10000.0f,   10.0f,  2000.0f, 8000.0, -10.112 },
    };

    TEST (ReverbSectionEdges, HighAndLowPassEdgesShapeTheReverb)
    {
        const double rate = 44100.0;

        for (const auto& c : edgeCases)
        {
            SectionRig rig (rate);
            // The lowest decay still leaves a plate feedback of 0.0475, but the tank settles
            // quickly, so the second half of each run is a steady sine.
            rig.section->setDecay (0.0f);
            rig.section->setPlateSize (1);
            rig.section->setHighPassEdge (c.hpFrom);
            rig.section->setLowPassEdge (c.lpFrom);

            const size_t n = rig.samples (1.5);
            std::vector<double> sine (n);
            for (size_t i = 0; i < n; ++i)
                sine[i] = 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * c.hz * (double) i / rate);

            const auto before = sumOf (rig.process ({ sine, sine }, n));

            // Moved while running, after the corner glides have settled on the old edges.
            rig.section->setHighPassEdge (c.hpTo);
            rig.section->setLowPassEdge (c.lpTo);
            std::vector<double> later (n);
            // The phase carries on from sample n, where the first run stopped. Restarting at 0
            // could put a jump into the input and excite the plate with other frequencies.
            for (size_t i = 0; i < n; ++i)
                later[i] = 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * c.hz * (double) (i + n) / rate);

            const auto after = sumOf (rig.process ({ later, later }, n));

            // Only the second half of each run is measured, after the glides have settled. The
            // plate behind the filters is the same in both runs, so its own response at this
            // frequency cancels in the ratio.
            const double change = reverbtest::dB (reverbtest::energy (after, n / 2, n) / reverbtest::energy (before, n / 2, n));
            EXPECT_NEAR (change, c.expectedDb, 0.3) << c.hz;
        }
    }

    //==============================================================================
    TEST (ReverbSectionChannels, MonoFeedsBothTankInputs)
    {
        const auto x = reverbtest::whiteNoise (22050, 0.5);

        auto runStereo = [&] (const std::vector<double>& left, const std::vector<double>& right)
        {
            // Seeded before the rig is built, so whatever the section draws, during construction
            // or later, is the same in each run. The exact comparisons below depend on it.
            stk::seedRandom15 (7);
            SectionRig rig (44100.0, 2);
            rig.section->setMix (0.5f);
            return rig.process ({ left, right }, 44100);
        };

        stk::seedRandom15 (7);
        SectionRig mono (44100.0, 1);
        mono.section->setMix (0.5f);
        const auto monoOut = mono.process ({ x }, 44100);

        const auto both = runStereo (x, x);
        const auto leftOnly = runStereo (x, std::vector<double> (x.size(), 0.0));

        EXPECT_EQ (monoOut[0], both[0]);        // the plate's left output of tick (x, x)
        EXPECT_NE (monoOut[0], leftOnly[0]);
        EXPECT_NE (both[0], both[1]);           // the two outputs differ for a mono source
    }

    TEST (ReverbSectionChannels, MoreThanTwoChannelsPassThePlateUntouched)
    {
        // The rig is fully wet, so getting the input back unchanged shows the plate was skipped
        // and not merely mixed low. Three different signals would also reveal swapped channels.
        SectionRig rig (44100.0, 3);
        const auto a = reverbtest::whiteNoise (8192, 0.5, 1), b = reverbtest::whiteNoise (8192, 0.5, 2),
                   c = reverbtest::whiteNoise (8192, 0.5, 3);
        const auto out = rig.process ({ a, b, c }, 8192);

        EXPECT_EQ (out[0], a);
        EXPECT_EQ (out[1], b);
        EXPECT_EQ (out[2], c);
    }

    //==============================================================================
    TEST (ReverbSectionMix, MixZeroGivesTheDryInputExactly)
    {
        for (bool oversampling : { false, true })
        {
            SectionRig rig (48000.0);
            rig.section->getOversampler().setEnabled (oversampling);
            rig.section->getOversampler().updateStage();
            // Saturation is turned up so that any wet signal leaking past a mix of 0 would be easy
            // to see.
            rig.section->getSaturation().setAmount (0.5f);
            rig.section->setMix (0.0f);   // after prepare: the mixer's gains ramp over 50 ms

            const int latency = oversampling ? 49 : 0;
            EXPECT_EQ (rig.section->getOversampler().getLatency(), latency);

            const auto x = reverbtest::whiteNoise (rig.samples (1.0), 0.5);
            const auto out = rig.process ({ x, x }, x.size());

            // Starts at 0.1 s, after the 50 ms ramp. With oversampling the dry signal is delayed
            // too, so at 48 kHz output 4800 must equal input 4751 bit for bit.
            for (size_t i = rig.samples (0.1); i < x.size(); ++i)
            {
                ASSERT_EQ (out[0][i], x[i - (size_t) latency]) << i;
                ASSERT_EQ (out[1][i], x[i - (size_t) latency]) << i;
            }
        }
    }

    TEST (ReverbSectionOversampling, LatencyIs49AndTheWetStaysAlignedWithTheDry)
    {
        for (double rate : { 44100.0, 48000.0, 96000.0 })
        {
            const auto x = reverbtest::whiteNoise (24000, 0.5);

            auto wet = [&] (bool oversampling)
            {
                stk::seedRandom15 (11);
                SectionRig rig (rate);
                rig.section->getOversampler().setEnabled (oversampling);
                rig.section->getOversampler().updateStage();
                EXPECT_EQ (rig.section->getOversampler().getLatency(), oversampling ? 49 : 0) << rate;
                return sumOf (rig.process ({ x, x }, 48000));
            };

            const auto base = wet (false);
            const auto over = wet (true);

            // The oversampled wet is the base-rate wet shifted by the latency the dry path gets.
            int bestLag = -1;
            double bestError = 1.0e300;

            // The search extends to both sides of 49, so a path that is early or late shows up as
            // another best lag. Starting at sample 8000 keeps every shifted index in range.
            for (int lag = 40; lag <= 60; ++lag)
            {
                double error = 0.0;
                for (size_t i = 8000; i < 40000; ++i)
                    error += std::pow (over[i] - base[i - (size_t) lag], 2.0);

                if (error < bestError)
                {
                    bestError = error;
                    bestLag = lag;
                }
            }

            EXPECT_EQ (bestLag, 49) << rate;
            // The remaining error must stay under 0.2 % of the energy, about -27 dB, measured over
            // the stretch of base output that lag 49 is compared with. A best lag alone could
            // still hide a poor match.
            EXPECT_LT (bestError, 0.002 * reverbtest::energy (base, 8000 - 49, 40000 - 49)) << rate;
        }
    }

    //==============================================================================
    TEST (ReverbSectionDucking, IsKeyedByTheDryInput)
    {
        // A full-scale square key settles the detector at 0 dBFS: DUCK, threshold -20 dB, ratio 4
        // gives -0.75 * 20 = -15 dB, a gain of single (10^-0.75) on every wet sample. The input gain
        // lowers the wet only, so a key taken from the wet would duck less.
        const double rate = 44100.0;
        const size_t n = 44100;
        std::vector<double> square (n);
        for (size_t i = 0; i < n; ++i)
            square[i] = (i / 50) % 2 == 0 ? 1.0 : -1.0;

        auto run = [&] (bool ducking, double* readout)
        {
            stk::seedRandom15 (5);
            SectionRig rig (rate);
            // At a quarter of the level, a key near -12 dBFS would exceed the threshold by only
            // about 8 dB and give about 6 dB of reduction, well short of the 15 dB expected.
            rig.section->setInputGain (0.25f);

            for (int ch = 0; ch < 2; ++ch)
            {
                auto& d = rig.section->getDucker (ch);
                d.mode = MDucker::duck;
                d.threshold = -20.0;
                d.ratio = 4.0;
                d.knee = 0.0;
                // Called once the fields are written, so the ducker works from the complete set.
                d.updateParameters();
            }

            rig.section->setDuckingActive (ducking ? 1 : 0);
            auto out = rig.process ({ square, square }, n);

            if (readout != nullptr)
                *readout = rig.section->getGainReduction();

            return out;
        };

        double readout = 0.0;
        const auto plain = run (false, nullptr);
        const auto ducked = run (true, &readout);
        const double gain = 0.17782793939113617;

        // Skips the first 0.1 s while the detector settles. Both runs share a seed, so afterwards
        // they may differ by the constant gain alone.
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 4410; i < n; ++i)
                ASSERT_NEAR (ducked[(size_t) ch][i], plain[(size_t) ch][i] * gain, 1e-12 * (1.0 + std::abs (plain[(size_t) ch][i]))) << i;

        EXPECT_NEAR (readout, 15.0, 0.01);
    }

    //==============================================================================
    TEST (ReverbSectionMute, TimersCutTheDecayAndRestoreIt)
    {
        SectionRig rig (44100.0);
        auto& s = *rig.section;
        s.setDecay (0.5f);
        // The restore is worked out from the raw decay, which the mute leaves untouched while it
        // sets the plate's own value to 0.
        const double restored = (double) s.getDecayRaw() * 0.95;

        s.startMute();
        EXPECT_EQ (s.getPlate().decay, 0.0);
        EXPECT_TRUE (s.isTimerRunning (1));
        EXPECT_FALSE (s.isTimerRunning (2));

        // The mute has two stages: timer 1 runs out, starts timer 2 and leaves the decay at 0, and
        // only the end of timer 2 brings the decay back. The whole sequence takes about 800 ms.
        ASSERT_TRUE (pumpUntil ([&] { return ! s.isTimerRunning (1); }));
        EXPECT_TRUE (s.isTimerRunning (2));
        EXPECT_EQ (s.getPlate().decay, 0.0);
        EXPECT_EQ (s.getTimerInterval (2), 400);

        ASSERT_TRUE (pumpUntil ([&] { return ! s.isTimerRunning (2); }));
        EXPECT_EQ (s.getPlate().decay, restored);
    }

    TEST (ReverbSectionMute, TimerStepsAndADecayChangeDuringTheMute)
    {
        SectionRig rig (44100.0);
        auto& s = *rig.section;
        s.setDecay (0.5f);

        s.startMute();
        EXPECT_EQ (s.getTimerInterval (1), 400);
        s.setDecay (1.0f);   // reaches the plate at once and becomes what the restore brings back
        EXPECT_NEAR (s.getPlate().decay, 0.992749959230423, 1e-12);

        // Calling the callback directly makes the steps immediate and repeatable. The first step
        // cuts the decay again, so the value set in the middle of the mute does not last through
        // the second stage.
        s.timerCallback (1);
        EXPECT_EQ (s.getPlate().decay, 0.0);
        EXPECT_FALSE (s.isTimerRunning (1));
        EXPECT_TRUE (s.isTimerRunning (2));

        s.timerCallback (7);   // unknown ids do nothing
        EXPECT_EQ (s.getPlate().decay, 0.0);
        EXPECT_TRUE (s.isTimerRunning (2));

        s.timerCallback (2);
        // The restored value is that of the new setting, 1.045 * 0.95 = 0.99275, not the 0.520125
        // in force when the mute began.
        EXPECT_NEAR (s.getPlate().decay, 0.992749959230423, 1e-12);
        EXPECT_FALSE (s.isTimerRunning (1));
        EXPECT_FALSE (s.isTimerRunning (2));
    }

    TEST (ReverbSectionMute, TheTailFadesWhileTheDecayIsCut)
    {
        auto tailEnergy = [] (bool mute)
        {
            SectionRig rig (44100.0);
            rig.section->setDecay (0.75f);
            rig.silence (1.5);
            const auto burst = reverbtest::whiteNoise (rig.samples (0.05), 0.5);
            rig.process ({ burst, burst }, rig.samples (0.3));

            if (mute)
                rig.section->startMute();   // no message loop runs here, so the decay stays cut

            const auto tail = sumOf (rig.silence (1.0));
            // Leaves no timer pending when the rig goes away; in the run without a mute there is
            // nothing to stop.
            rig.section->stopTimer (1);
            // The window opens 0.6 s into the silence, when the glide to 0 is over and the two
            // tails have had time to part.
            return reverbtest::energy (tail, rig.samples (0.6), rig.samples (1.0));
        };

        // Once the decay has glided to 0, only the all-passes' own feedback remains (about -100 dB/s
        // against about -13 dB/s with the tank running).
        EXPECT_LT (reverbtest::dB (tailEnergy (true) / tailEnergy (false)), -20.0);
    }

    //==============================================================================
    TEST (ReverbSectionFaults, NonFiniteInputSamplesCountAsSilence)
    {
        auto x = reverbtest::whiteNoise (44100, 0.5);
        auto clean = x;
        // The positions cover the first block, two neighbouring samples and a later block, so a
        // fault in one place must not affect the handling of the next.
        const size_t bad[] = { 100, 5000, 5001, 30000 };
        const double values[] = { std::nan (""), INFINITY, -INFINITY, std::nan ("") };

        for (size_t k = 0; k < 4; ++k)
        {
            x[bad[k]] = values[k];
            clean[bad[k]] = 0.0;
        }

        auto run = [] (const std::vector<double>& in)
        {
            stk::seedRandom15 (3);
            SectionRig rig (44100.0);
            rig.section->setMix (0.5f);
            return rig.process ({ in, in }, 88200);
        };

        const auto out = run (x);
        EXPECT_TRUE (allFinite (out, 100.0));
        // Exact equality shows that a bad sample is replaced by 0.0 alone: the good samples around
        // it keep their values, and nothing lingers in the tail. The mix of 0.5 puts the dry path
        // under the same check.
        EXPECT_EQ (out, run (clean));
    }

    TEST (ReverbSectionFaults, ANonFiniteOutputSilencesTheBlockAndClearsTheSection)
    {
        SectionRig rig (44100.0);
        rig.section->setDecay (0.75f);
        rig.silence (0.5);

        // Finite but beyond single precision once summed inside the plate.
        const std::vector<double> huge (512, 3.0e38);
        const auto faulty = rig.process ({ huge, huge }, 1024);

        long faultBlock = -1;
        for (size_t i = 0; i < 1024; ++i)
            EXPECT_TRUE (std::isfinite (faulty[0][i]) && std::isfinite (faulty[1][i])) << i;

        // Either block may be the silenced one: the overflow can surface while the input is still
        // playing or only after a delay, in the block of silence that follows.
        for (int b = 0; b < 2 && faultBlock < 0; ++b)
        {
            bool silent = true;
            for (size_t i = (size_t) b * 512; i < (size_t) (b + 1) * 512; ++i)
                silent = silent && faulty[0][i] == 0.0 && faulty[1][i] == 0.0;
            if (silent)
                faultBlock = b;
        }

        EXPECT_GE (faultBlock, 0) << "no block was silenced";

        // Afterwards the section runs clean again: silence stays silent, and new input reverberates.
        const auto after = rig.silence (0.5);
        // Exact zeros are required, because anything left in a delay line or filter would come out
        // here.
        for (const auto& ch : after)
            for (double v : ch)
                ASSERT_EQ (v, 0.0);

        const auto noise = reverbtest::whiteNoise (rig.samples (0.5), 0.5);
        const auto recovered = rig.process ({ noise, noise }, rig.samples (1.0));
        EXPECT_TRUE (allFinite (recovered, 100.0));
        // The noise stops at 0.5 s, so this half holds only the tail and proves that the plate
        // works again after being cleared.
        EXPECT_GT (reverbtest::energy (recovered[0], rig.samples (0.5), rig.samples (1.0)), 1.0);
    }

    //==============================================================================
    TEST (ReverbSectionStability, StaysFiniteAtExtremeSettings)
    {
        struct Extreme { float decay, diff1, diff2; unsigned size; float damping, hp, lp, preDelayMs, sat; bool os; };

        const Extreme cases[] = {
            { 1.0f, 100.0f, 100.0f, 2, 15000.0f,   10.0f, 10000.0f,    0.0f,  0.0f, false },
            { 1.0f, 100.0f, 100.0f, 2,     5.0f,   10.0f, 10000.0f, 1000.0f,  1.0f, true  },
            { 1.0f,   0.0f,   0.0f, 0, 15000.0f, 1000.0f,  1000.0f,    0.0f,  0.5f, false },
            { 0.0f, 100.0f,   0.0f, 1,  4000.0f,  400.0f,  6000.0f,  500.0f,  1.0f, true  },
            { 1.0f, 100.0f, 100.0f, 0, 15000.0f,   10.0f, 10000.0f,    0.0f,  0.0f, true  },
        };

        // The rows pair the longest decay and full diffusion with the largest and smallest plates,
        // and also cover edges that meet at 1000 Hz, a 5 Hz damping corner and a full second of
        // pre-delay. Each run ends with a second of tail.
        for (const auto& c : cases)
        {
            SectionRig rig (44100.0);
            auto& s = *rig.section;
            s.setDecay (c.decay);
            s.setDiffusion (c.diff1, c.diff2);
            s.setPlateSize (c.size);
            s.setDamping (c.damping);
            s.setHighPassEdge (c.hp);
            s.setLowPassEdge (c.lp);
            s.setPreDelay (c.preDelayMs);
            s.getSaturation().setAmount (c.sat);
            s.getOversampler().setEnabled (c.os);
            s.getOversampler().updateStage();

            const auto x = reverbtest::whiteNoise (rig.samples (2.0), 1.0);
            EXPECT_TRUE (allFinite (rig.process ({ x, x }, rig.samples (3.0)), 100.0)) << c.decay << " " << c.size << " " << c.os;
        }
    }

    TEST (ReverbSectionStability, LongestDecayMostDiffusionLargestPlateOverALongRun)
    {
        SectionRig rig (44100.0);
        auto& s = *rig.section;
        s.setDecay (1.0f);
        s.setDiffusion (100.0f, 100.0f);
        s.setPlateSize (2);

        // The noise fills the first 20 s, and the remaining 20 s are tail. At -0.27 dB/s that
        // costs only about 5.4 dB, so the last second must still carry clear energy.
        const auto x = reverbtest::whiteNoise (rig.samples (20.0), 1.0);
        const auto out = rig.process ({ x, x }, rig.samples (40.0));
        EXPECT_TRUE (allFinite (out, 100.0));

        // Still ringing at the end: the long decay really runs (about -0.27 dB/s).
        EXPECT_GT (reverbtest::energy (out[0], rig.samples (39.0), rig.samples (40.0)), 1.0);
    }

    TEST (ReverbSectionStability, LargestPlateAt192kHz)
    {
        SectionRig rig (192000.0, 2, 1024);
        auto& s = *rig.section;
        s.setDecay (1.0f);
        s.setDiffusion (100.0f, 100.0f);
        s.setPlateSize (2);
        s.getOversampler().setEnabled (true);
        s.getOversampler().updateStage();
        EXPECT_EQ (s.getOversampler().getLatency(), 49);

        const auto x = reverbtest::whiteNoise (rig.samples (1.0), 1.0);
        const auto out = rig.process ({ x, x }, rig.samples (2.0));
        EXPECT_TRUE (allFinite (out, 100.0));

        auto& plate = s.getPlate();
        // This rate with the largest plate gives the longest lines in these tests, with delayL1
        // near 37347 samples. The extra 1.0 asks for one sample of room beyond the delay in each
        // buffer.
        for (auto* line : { &plate.delayL1, &plate.delayR1, &plate.delayL2, &plate.delayR2, &plate.apL2, &plate.apR2 })
            EXPECT_EQ (line->getDelay() + 1.0 <= (double) line->getBufferLength(), true);

        // Reads the delay in use and not the target, so it also shows that the glide had finished
        // within the 2 s run.
        EXPECT_DOUBLE_EQ (plate.delayL1.getDelay(), 4453.0 * 192000.0 / 29761.0 * (double) 1.3f);
    }
}
