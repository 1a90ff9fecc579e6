// Tests of the delay section, mostly relational checks on its output: the section is driven the
// way the parameter dispatch drives it (delay timing from clock, sub-division and rhythm; ping-pong
// type; offsets in percent of the period) and its output is compared with itself, shifted, scaled
// or against a second section that differs in one setting.
#include <gtest/gtest.h>
#include "dsp/DelayTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <juce_events/juce_events.h>
#include "dsp/K_571.h"
#include "dsp/stk/Random15.h"

namespace
{
    using delaytest::Signal;
    using delaytest::peak;
    using delaytest::peakIndex;
    using Block = std::vector<Signal>;     // one signal per channel

    struct Settings
    {
        // Delay timing group, as the dispatch reads it.
        float clockRate = 120.0f;
        int subDivision = 2;        // "1/4"
        int rhythm = 0;             // 1 dotted, 2 triplet
        int pingPongType = 0;       // 0 off, 1 "L+R", 2 "L|R"
        float offsetL = 0.0f, offsetR = 0.0f;   // percent of the period

        float regen = 0.0f;         // Regen / 10
        float texture = 0.0f;
        float modDepth = 0.0f;
        float modRate = 0.08f;
        bool noiseOn = false;
        float noiseDb = -10.0f;
        float lowPass = 20000.0f, highPass = 5.0f;
        int type = stk::BBDelay::modern;
        float inputGain = 1.0f, outputGain = 1.0f;
        float mix = 1.0f;
        int polarity = 0;
        float saturation = 0.0f;
        bool oversampling = false;
    };

    // The dispatch's delay timing: rate from clock, sub-division and rhythm, period 60 / rate.
    float periodOf (const Settings& s)
    {
        static const float factors[] { 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f };
        float rate = s.clockRate;

        if (s.subDivision >= 0 && s.subDivision < 7)
            rate *= factors[s.subDivision];

        if (s.rhythm == 2)
            rate *= 1.5f;
        else if (s.rhythm == 1)
            rate *= 0.6666667f;

        return 60.0f / rate;
    }

    void apply (K_571& k, const Settings& s, int channels)
    {
        if (s.pingPongType == 0)
            k.setPingPongOn (false);
        else if (channels > 1)
        {
            k.setPingPongOn (true);
            k.setPingPongSum (s.pingPongType == 1);
        }

        const float period = periodOf (s);
        k.setOffsets (s.offsetL * period / 100.0f, s.offsetR * period / 100.0f);
        k.setDelayTime (period);

        k.setRegen (s.regen);
        k.setTexture (s.texture);
        k.setModDepth (s.modDepth);
        k.setModRate (s.modRate);
        k.setClockNoiseOn (s.noiseOn);
        k.setNoiseLevel (s.noiseDb);
        k.setLowPassEdge (s.lowPass);
        k.setHighPassEdge (s.highPass);
        k.setBbdType (s.type);
        k.setInputGain (s.inputGain);
        k.setOutputGain (s.outputGain);
        k.setMix (s.mix);
        k.setPolarityFlip (s.polarity);
        k.getSaturation().setAmount (s.saturation);
        k.getOversampler().setEnabled (s.oversampling);
        k.getOversampler().updateStage();
    }

    // A section as the processor has it: settings at construction, prepare, every setting again.
    struct Section
    {
        Section (double sampleRate, const Settings& s = {}, int numChannels = 2, int blockSize = 512)
            : rate (sampleRate), channels (numChannels), block (blockSize)
        {
            host.setSampleRate (rate);
            k = std::make_unique<K_571> (&host);
            apply (*k, s, channels);
            k->prepare ({ rate, (juce::uint32) block, (juce::uint32) channels });
            apply (*k, s, channels);
        }

        // Runs the input through in blocks, advancing the mix ramp first as the processor does.
        // onBlock (index of the block's first sample) runs before each block.
        template <typename OnBlock>
        Block run (const Block& in, OnBlock&& onBlock)
        {
            const auto length = in[0].size();
            Block out (in.size(), Signal (length));
            juce::AudioBuffer<double> buffer ((int) in.size(), block);

            for (size_t start = 0; start < length; start += (size_t) block)
            {
                const int n = (int) std::min ((size_t) block, length - start);
                onBlock (start);
                buffer.setSize ((int) in.size(), n, false, false, true);

                for (size_t ch = 0; ch < in.size(); ++ch)
                    std::copy (in[ch].begin() + (long) start, in[ch].begin() + (long) start + n, buffer.getWritePointer ((int) ch));

                k->advanceMix (n);
                k->process (buffer);

                for (size_t ch = 0; ch < in.size(); ++ch)
                    std::copy (buffer.getReadPointer ((int) ch), buffer.getReadPointer ((int) ch) + n, out[ch].begin() + (long) start);
            }

            return out;
        }

        Block run (const Block& in)   { return run (in, [] (size_t) {}); }

        size_t samples (double seconds) const   { return (size_t) std::llround (seconds * rate); }

        stk::DSPHost host;
        double rate;
        int channels, block;
        std::unique_ptr<K_571> k;
    };

    Signal silence (size_t length)                       { return Signal (length, 0.0); }

    Signal impulse (size_t length, size_t at, double height = 1.0)
    {
        auto s = silence (length);
        s[at] = height;
        return s;
    }

    Signal noise (size_t length, double amplitude, juce::int64 seed, size_t from = 0, size_t to = std::numeric_limits<size_t>::max())
    {
        juce::Random random (seed);
        auto s = silence (length);

        for (size_t i = from; i < std::min (to, length); ++i)
            s[i] = amplitude * (2.0 * random.nextDouble() - 1.0);

        return s;
    }

    // A Hann-windowed tone burst.
    Signal toneBurst (size_t length, double hz, double rate, size_t from, size_t burstLength, double amplitude)
    {
        auto s = silence (length);
        const double pi = juce::MathConstants<double>::pi;

        for (size_t i = 0; i < burstLength && from + i < length; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) burstLength);
            s[from + i] = amplitude * w * std::sin (2.0 * pi * hz * (double) i / rate);
        }

        return s;
    }

    double rms (const Signal& s, size_t from, size_t to)
    {
        to = std::min (to, s.size());
        double sum = 0.0;

        for (size_t i = from; i < to; ++i)
            sum += s[i] * s[i];

        return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
    }

    // Largest |a[n] - b[n - shift]| for n from `from` on (b read as 0 before its start).
    double maxShiftedDifference (const Signal& a, const Signal& b, long shift, size_t from = 0)
    {
        double worst = 0.0;

        for (size_t n = from; n < a.size(); ++n)
        {
            const long m = (long) n - shift;
            const double other = m >= 0 && m < (long) b.size() ? b[(size_t) m] : 0.0;
            worst = std::max (worst, std::abs (a[n] - other));
        }

        return worst;
    }

    bool allFinite (const Block& b)
    {
        for (const auto& s : b)
            for (double x : s)
                if (! std::isfinite (x))
                    return false;

        return true;
    }

    double peakOf (const Block& b)
    {
        double p = 0.0;

        for (const auto& s : b)
            p = std::max (p, peak (s, 0, s.size()));

        return p;
    }
}

//==============================================================================
// Delay timing: the echo of an impulse arrives one period after it, the period following clock
// rate, sub-division, rhythm and sample rate. The arrival is compared with that of a 10 ms
// reference delay (441, 480 or 960 samples), which carries the same filter and offset delays.

struct TimingCase
{
    double rate;
    float clockRate;
    int subDivision;
    int rhythm;
    double periodSamples;       // single (clamped period * rate), from the dispatch's formulas
};

std::ostream& operator<< (std::ostream& os, const TimingCase& c)
{
    return os << c.rate << " Hz, " << c.clockRate << " bpm, sub-division " << c.subDivision << ", rhythm " << c.rhythm;
}

class K571Timing : public ::testing::TestWithParam<TimingCase> {};

TEST_P (K571Timing, EchoArrivesWhereClockSubDivisionRhythmAndRatePutIt)
{
    const auto& c = GetParam();

    auto arrival = [&c] (const Settings& s, double expectedSamples)
    {
        Section section (c.rate, s, 1);
        const size_t at = section.samples (0.2);
        const size_t length = at + (size_t) expectedSamples + section.samples (0.05);
        const auto out = section.run ({ impulse (length, at) })[0];
        const auto where = peakIndex (out, at + 1, length);
        EXPECT_GT (std::abs (out[where]), 1.0e-3);
        return (double) (where - at);
    };

    Settings s;
    s.clockRate = c.clockRate;
    s.subDivision = c.subDivision;
    s.rhythm = c.rhythm;

    Settings reference;
    reference.clockRate = 6000.0f;      // 10 ms
    const double referenceSamples = std::round (0.01 * c.rate);

    EXPECT_NEAR (arrival (s, c.periodSamples) - arrival (reference, referenceSamples),
                 std::round (c.periodSamples) - referenceSamples, 1.0);
}

INSTANTIATE_TEST_SUITE_P (ClockSubDivisionRhythmRate, K571Timing, ::testing::Values (
    TimingCase { 44100.0,  120.0f, 2, 0,  22050.0 },          // "1/4"
    TimingCase { 44100.0,  120.0f, 3, 0,  11025.0 },          // "1/8"
    TimingCase { 44100.0,  120.0f, 2, 2,  14700.0 },          // triplet: 2/3 of the period
    TimingCase { 44100.0,  120.0f, 2, 1,  33075.0 },          // dotted: 1.5 times
    TimingCase { 48000.0,  120.0f, 4, 0,   6000.0 },          // "1/16"
    TimingCase { 48000.0,   90.0f, 2, 0,  32000.0 },
    TimingCase { 96000.0,  120.0f, 2, 0,  48000.0 },
    TimingCase { 96000.0,  140.0f, 3, 2,  13714.2861 },
    TimingCase { 44100.0, 3000.0f, 6, 0,     55.125 },        // 1.25 ms
    TimingCase { 48000.0, 3000.0f, 6, 2,     48.0000038 },    // 0.83 ms, clamped to 1 ms
    TimingCase { 44100.0,   20.0f, 0, 1, 793800.0 }));        // 18 s, the longest musical time

//==============================================================================
// Ping-pong and offsets.

struct PingPongCase
{
    double rate;
    float clockRate;
    int subDivision;
    int pingPongType;
    long periodSamples;
};

std::ostream& operator<< (std::ostream& os, const PingPongCase& c)
{
    return os << c.rate << " Hz, period " << c.periodSamples << " samples, ping-pong type " << c.pingPongType;
}

class K571PingPongShift : public ::testing::TestWithParam<PingPongCase> {};

TEST_P (K571PingPongShift, RightSideIsTheLeftSideDelayedByExactlyOnePeriod)
{
    // Equal inputs, noise off: both chips run identically and the ping-pong line adds one period.
    // The filter glides have settled before the input starts, so the rest is time-invariant.
    const auto& c = GetParam();
    Settings s;
    s.clockRate = c.clockRate;
    s.subDivision = c.subDivision;
    s.pingPongType = c.pingPongType;
    s.regen = 0.6f;
    Section section (c.rate, s);

    const size_t start = section.samples (0.3);
    const size_t length = start + 4 * (size_t) c.periodSamples;
    const auto in = noise (length, 0.5, 21, start, start + section.samples (0.05));
    const auto out = section.run ({ in, in });

    EXPECT_GT (peak (out[1], 0, length), 1.0e-2);
    EXPECT_EQ (peak (out[1], 0, start + (size_t) c.periodSamples), 0.0);
    // Only the filter stage's snapping of tiny states to 0 at block ends differs between the sides.
    EXPECT_LT (maxShiftedDifference (out[1], out[0], c.periodSamples), 2.0e-6);
}

INSTANTIATE_TEST_SUITE_P (Types, K571PingPongShift, ::testing::Values (
    PingPongCase { 48000.0, 120.0f, 2, 2, 24000 },       // "L|R"
    PingPongCase { 44100.0, 120.0f, 3, 1, 11025 },       // "L+R"
    PingPongCase { 96000.0, 120.0f, 3, 2, 24000 }));

namespace
{
    // Peaks of the windows around k periods (k = 1 .. count), per channel.
    std::vector<double> windowPeaks (const Signal& s, size_t at, size_t period, int count)
    {
        std::vector<double> peaks;

        for (int k = 1; k <= count; ++k)
        {
            const size_t centre = at + (size_t) k * period;
            peaks.push_back (peak (s, centre - period / 4, centre + period / 4));
        }

        return peaks;
    }
}

TEST (K571, PingPongSumAlternatesTheRepeatsBetweenTheSides)
{
    // "L+R": a left-only impulse repeats on the left at 1, 3, 5 periods and on the right at 2, 4, 6.
    Settings s;
    s.clockRate = 600.0f;       // period 0.1 s
    s.pingPongType = 1;
    s.regen = 0.8f;
    Section section (44100.0, s);
    const size_t period = 4410, at = section.samples (0.2), length = at + 7 * period;
    const auto out = section.run ({ impulse (length, at), silence (length) });

    const auto left = windowPeaks (out[0], at, period, 6);
    const auto right = windowPeaks (out[1], at, period, 6);

    for (int k = 0; k < 6; ++k)
    {
        const bool odd = k % 2 == 0;    // k = 0 is the first period
        const auto& loud = odd ? left : right;
        const auto& quiet = odd ? right : left;
        EXPECT_GT (loud[(size_t) k], 1.0e-4) << "repeat " << k + 1;
        EXPECT_LT (quiet[(size_t) k], 0.01 * loud[(size_t) k]) << "repeat " << k + 1;
    }
}

TEST (K571, PingPongSeparateKeepsEachSideOnItsOwn)
{
    // "L|R": what goes in on one side stays there; the right side's repeats come a period later.
    Settings s;
    s.clockRate = 600.0f;
    s.pingPongType = 2;
    s.regen = 0.8f;
    const size_t period = 4410, at = 8820, length = at + 7 * period;

    {
        Section section (44100.0, s);
        const auto out = section.run ({ impulse (length, at), silence (length) });
        EXPECT_EQ (peak (out[1], 0, length), 0.0);
        const auto left = windowPeaks (out[0], at, period, 6);
        EXPECT_GT (left[0], 1.0e-3);
        EXPECT_GT (left[2], 1.0e-4);
        EXPECT_LT (left[1], 0.01 * left[0]);
        EXPECT_LT (left[3], 0.01 * left[2]);
    }

    {
        Section section (44100.0, s);
        const auto out = section.run ({ silence (length), impulse (length, at) });
        EXPECT_EQ (peak (out[0], 0, length), 0.0);
        const auto right = windowPeaks (out[1], at, period, 6);
        EXPECT_GT (right[1], 1.0e-3);
        EXPECT_GT (right[3], 1.0e-4);
        EXPECT_LT (right[0], 0.01 * right[1]);
        EXPECT_LT (right[2], 0.01 * right[3]);
    }

    // Without ping-pong each side repeats at every period, on its own side only.
    s.pingPongType = 0;
    Section section (44100.0, s);
    const auto out = section.run ({ impulse (length, at), silence (length) });
    EXPECT_EQ (peak (out[1], 0, length), 0.0);
    const auto left = windowPeaks (out[0], at, period, 4);

    for (int k = 0; k < 4; ++k)
        EXPECT_GT (left[(size_t) k], 1.0e-4) << "repeat " << k + 1;
}

TEST (K571, PingPongLineTimeIsClampedLikeTheChips)
{
    Settings s;
    s.pingPongType = 2;
    Section section (48000.0, s);

    section.k->setDelayTime (0.0004f);
    EXPECT_EQ (section.k->getPingPongLine().getTargetDelay(), (double) 0.001f * 48000.0);
    EXPECT_EQ (section.k->getChip (1).getDelayTime(), (double) 0.0004f);   // the chip clamps per tick

    section.k->setDelayTime (-1.0f);
    EXPECT_EQ (section.k->getPingPongLine().getTargetDelay(), (double) 0.001f * 48000.0);

    section.k->setDelayTime (30.0f);
    EXPECT_EQ (section.k->getPingPongLine().getTargetDelay(), 18.0 * 48000.0);

    // At the clamp the right side's echo follows the left side's by 1 ms.
    Settings fast = s;
    fast.clockRate = 3000.0f;
    fast.subDivision = 6;
    fast.rhythm = 2;            // 0.83 ms
    Section clamped (48000.0, fast);
    const size_t at = 14400;
    const auto in = impulse (at + 400, at);
    const auto out = clamped.run ({ in, in });
    const auto left = peakIndex (out[0], at + 1, at + 200);
    const auto right = peakIndex (out[1], left + 1, at + 400);
    EXPECT_NEAR ((double) (right - left), 48.0, 1.0);
}

struct OffsetCase
{
    double rate;
    float clockRate;
    int subDivision;
    float offsetL, offsetR;     // percent of the period
    long rightLater;            // samples: right offset minus left offset (0 % gives 1 sample)
};

std::ostream& operator<< (std::ostream& os, const OffsetCase& c)
{
    return os << c.rate << " Hz, " << c.clockRate << " bpm, offsets " << c.offsetL << " % / " << c.offsetR << " %";
}

class K571Offsets : public ::testing::TestWithParam<OffsetCase> {};

TEST_P (K571Offsets, OffsetsShiftOneSideAgainstTheOther)
{
    const auto& c = GetParam();
    Settings s;
    s.clockRate = c.clockRate;
    s.subDivision = c.subDivision;
    s.offsetL = c.offsetL;
    s.offsetR = c.offsetR;
    s.regen = 0.4f;
    Section section (c.rate, s);

    const size_t start = section.samples (0.3);
    const size_t length = start + (size_t) (periodOf (s) * c.rate) + (size_t) std::abs (c.rightLater) + section.samples (0.2);
    const auto in = noise (length, 0.5, 23, start, start + section.samples (0.05));
    const auto out = section.run ({ in, in });

    EXPECT_GT (peak (out[0], 0, length), 1.0e-2);

    if (c.rightLater >= 0)
        EXPECT_LT (maxShiftedDifference (out[1], out[0], c.rightLater), 2.0e-6);
    else
        EXPECT_LT (maxShiftedDifference (out[0], out[1], -c.rightLater), 2.0e-6);
}

INSTANTIATE_TEST_SUITE_P (Offsets, K571Offsets, ::testing::Values (
    OffsetCase { 48000.0, 120.0f, 2,  0.0f, 12.5f,   2999 },     // right 62.5 ms = 3000, left 1
    OffsetCase { 96000.0, 120.0f, 2, 6.25f,  0.0f,  -2999 },     // left 31.25 ms = 3000
    OffsetCase { 48000.0,  60.0f, 2, 18.75f, 12.5f, -3000 },     // left 0.1875 s = 9000, right 6000
    OffsetCase { 48000.0,  20.0f, 1,  0.0f, 20.0f,  47999 }));   // 1.2 s is clamped to 1 s

TEST (K571, FirstTimesJumpTheSectionLinesThereAndLaterOnesGlide)
{
    Settings s;
    s.pingPongType = 2;
    s.offsetR = 10.0f;
    Section section (48000.0, s);

    // Set before and after prepare: the lines sit on their targets from the start.
    EXPECT_EQ (section.k->getPingPongLine().getDelay(), 24000.0);
    EXPECT_EQ (section.k->getOffsetLine (1).getDelay(), (double) (10.0f * 0.5f / 100.0f) * 48000.0);
    EXPECT_EQ (section.k->getOffsetLine (0).getDelay(), 1.0);

    section.k->setDelayTime (0.25f);
    section.run ({ silence (512), silence (512) });
    EXPECT_LT (section.k->getPingPongLine().getDelay(), 24000.0);
    EXPECT_GT (section.k->getPingPongLine().getDelay(), 12000.0);

    // A new rate: the lines take the stored times in samples of that rate, without a glide.
    section.host.setSampleRate (96000.0);
    section.k->prepare ({ 96000.0, 512, 2 });
    EXPECT_EQ (section.k->getPingPongLine().getDelay(), 24000.0);
    EXPECT_EQ (section.k->getOffsetLine (1).getDelay(), (double) (10.0f * 0.5f / 100.0f) * 96000.0);
}

//==============================================================================
// Regen, types, texture, modulation, hiss.

TEST (K571, RepeatsDecayAndMoreSlowlyForHigherRegen)
{
    auto repeats = [] (float regen)
    {
        Settings s;
        s.clockRate = 1200.0f;      // 50 ms
        s.regen = regen;
        Section section (44100.0, s);
        const size_t at = 8820, period = 2205;
        const auto out = section.run ({ impulse (at + 7 * period, at), silence (at + 7 * period) })[0];
        return windowPeaks (out, at, period, 6);
    };

    const auto none = repeats (0.0f);
    EXPECT_GT (none[0], 1.0e-3);
    EXPECT_LT (none[1], 1.0e-3 * none[0]);

    double previousDecay = 0.0;

    for (const float regen : { 0.3f, 0.6f, 0.9f })
    {
        const auto p = repeats (regen);

        for (size_t k = 1; k < p.size(); ++k)
        {
            EXPECT_LT (p[k], p[k - 1]) << "regen " << regen << " repeat " << k + 1;
            EXPECT_GT (p[k], 1.0e-9) << "regen " << regen << " repeat " << k + 1;
        }

        const double decay = p[5] / p[0];
        EXPECT_GT (decay, previousDecay) << "regen " << regen;
        previousDecay = decay;
    }
}

TEST (K571, BbdTypeSelectsTheChipFiltersOnBothSides)
{
    // A 3 kHz tone: the dark "Vint." set takes it down by about 26.6 dB against "Mod."
    // (twice the filter tables' difference, through the compander).
    auto level = [] (int type)
    {
        Settings s;
        s.type = type;
        s.clockRate = 6000.0f;      // 10 ms
        Section section (44100.0, s);
        const size_t length = 26460;
        Signal tone (length);

        for (size_t i = 0; i < length; ++i)
            tone[i] = 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 3000.0 * (double) i / 44100.0);

        const auto out = section.run ({ tone, tone });
        return std::make_pair (20.0 * std::log10 (rms (out[0], length - 11025, length)),
                               20.0 * std::log10 (rms (out[1], length - 11025, length)));
    };

    const auto vint = level (stk::BBDelay::vintage);
    const auto mod = level (stk::BBDelay::modern);
    EXPECT_NEAR (vint.first - mod.first, -26.571, 1.0);
    EXPECT_NEAR (vint.second - mod.second, -26.571, 1.0);
}

TEST (K571, TextureHoldsBackLoudSignals)
{
    // Texture blends in the clipper: quadrupling a loud input raises the echo far less with
    // texture than without (the compander alone keeps the echo in proportion to the input).
    auto level = [] (float texture, double amplitude)
    {
        Settings s;
        s.texture = texture;
        s.clockRate = 6000.0f;
        Section section (44100.0, s, 1);
        const auto out = section.run ({ toneBurst (22050, 300.0, 44100.0, 0, 22050, amplitude) })[0];
        return rms (out, 0, out.size());
    };

    const double growthClean = level (0.0f, 32.0) / level (0.0f, 8.0);
    const double growthTextured = level (1.0f, 32.0) / level (1.0f, 8.0);
    EXPECT_NEAR (growthClean, 4.0, 0.5);
    EXPECT_LT (growthTextured, 0.6 * growthClean);

    // On a quiet signal the texture's offset and hiss path still change the sound.
    EXPECT_NE (level (1.0f, 0.05), level (0.0f, 0.05));
}

TEST (K571, ModulationMovesTheEchoLaterAtTheCrestAndEarlierAtTheTrough)
{
    // LFO at 0.25 Hz from phase 0: crest at 1 s, trough at 3 s. Full depth swings the delay
    // between 0.3 and 1.7 times the period (0.1 s = 4410 samples).
    auto arrivals = [] (float depth)
    {
        Settings s;
        s.clockRate = 600.0f;
        s.modDepth = depth;
        s.modRate = 0.25f;
        Section section (44100.0, s, 1);
        const size_t crest = 44100, trough = 3 * 44100, length = trough + 10000;
        auto in = impulse (length, crest);
        in[trough] = 1.0;
        const auto out = section.run ({ in })[0];
        return std::make_pair ((double) peakIndex (out, crest + 1, crest + 9000) - (double) crest,
                               (double) peakIndex (out, trough + 1, trough + 9000) - (double) trough);
    };

    const auto still = arrivals (0.0f);
    const auto moving = arrivals (1.0f);
    EXPECT_NEAR (still.first, still.second, 1.0);

    const double s = 4410.0;
    EXPECT_GT (moving.first - still.first, 0.55 * s);
    EXPECT_LT (moving.first - still.first, 0.70 * s);
    EXPECT_LT (moving.second - still.second, -0.60 * s);
    EXPECT_GT (moving.second - still.second, -0.70 * s);
}

TEST (K571, HissFollowsTheNoiseSwitchOnBothSides)
{
    auto render = [] (bool noiseOn, uint32_t seed, double amplitude)
    {
        Settings s;
        s.noiseOn = noiseOn;
        s.noiseDb = -10.0f;
        s.texture = 0.5f;
        s.regen = 0.5f;
        s.clockRate = 1200.0f;
        Section section (44100.0, s);
        stk::seedRandom15 (seed);
        const auto in = noise (22050, amplitude, 29);
        return section.run ({ in, in });
    };

    const auto off1 = render (false, 1, 0.5);
    EXPECT_EQ (off1, render (false, 2, 0.5));

    const auto on1 = render (true, 1, 0.5);
    EXPECT_NE (on1[0], off1[0]);
    EXPECT_NE (on1[1], off1[1]);
    EXPECT_NE (on1, render (true, 2, 0.5));

    // In silence there is nothing for the hiss to ride on.
    EXPECT_EQ (render (true, 1, 0.0), render (false, 1, 0.0));
}

//==============================================================================
// Mix, polarity, oversampling, ducking.

TEST (K571, MixZeroIsExactlyDryMixHundredOnlyWetAndBetweenTheBlend)
{
    const double rate = 44100.0;
    const size_t settle = 6615, length = settle + 13230;     // 150 ms for the mix ramps
    const auto in = noise (length, 0.5, 31);

    auto render = [&] (float mix)
    {
        Settings s;
        s.mix = mix;
        s.regen = 0.5f;
        s.texture = 0.3f;
        s.clockRate = 2400.0f;      // 25 ms
        Section section (rate, s);
        return section.run ({ in, in });
    };

    const auto dry = render (0.0f);
    const auto wet = render (1.0f);
    const auto half = render (0.5f);

    for (int ch = 0; ch < 2; ++ch)
    {
        for (size_t i = settle; i < length; ++i)
        {
            ASSERT_EQ (dry[(size_t) ch][i], in[i]) << "sample " << i;
            ASSERT_NEAR (half[(size_t) ch][i], 0.5 * in[i] + 0.5 * wet[(size_t) ch][i], 1.0e-12) << "sample " << i;
        }

        // Wet only: nothing of the input before its first echo.
        EXPECT_EQ (peak (wet[(size_t) ch], 0, 1000), 0.0);
        EXPECT_GT (rms (wet[(size_t) ch], settle, length), 1.0e-2);
    }
}

TEST (K571, PolarityFlipNegatesTheWetSignalOnly)
{
    const size_t length = 22050;
    const auto in = noise (length, 0.5, 37);

    auto render = [&] (int polarity, float mix)
    {
        Settings s;
        s.polarity = polarity;
        s.mix = mix;
        s.regen = 0.5f;
        s.texture = 0.3f;
        s.clockRate = 2400.0f;
        Section section (44100.0, s);
        return section.run ({ in, in });
    };

    const auto wet = render (0, 1.0f);
    const auto flipped = render (1, 1.0f);
    const auto half = render (0, 0.5f);
    const auto halfFlipped = render (1, 0.5f);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        EXPECT_GT (rms (wet[ch], 0, length), 1.0e-2);

        for (size_t i = 0; i < length; ++i)
            ASSERT_EQ (flipped[ch][i], -wet[ch][i]);

        for (size_t i = 6615; i < length; ++i)      // once the mix ramps have settled
            ASSERT_NEAR (half[ch][i] + halfFlipped[ch][i], in[i], 1.0e-12);   // the dry halves remain
    }
}

TEST (K571, OversamplingDelaysTheDryPathByItsLatencyAndKeepsTheWetAligned)
{
    const size_t length = 44100;
    const auto in = toneBurst (length, 300.0, 44100.0, 4410, 8820, 0.5);

    auto render = [&] (bool oversampling, float mix)
    {
        Settings s;
        s.oversampling = oversampling;
        s.mix = mix;
        s.clockRate = 2400.0f;
        s.regen = 0.3f;
        Section section (44100.0, s);
        EXPECT_EQ (section.k->getOversampler().getLatency(), oversampling ? 49 : 0);
        return section.run ({ in, in });
    };

    const auto dryOn = render (true, 0.0f);

    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 6615; i < length; ++i)
            ASSERT_EQ (dryOn[ch][i], in[i - 49]) << "sample " << i;

    const auto wetOff = render (false, 1.0f);
    const auto wetOn = render (true, 1.0f);
    const double level = rms (wetOff[0], 0, length);
    ASSERT_GT (level, 1.0e-2);

    auto misalignment = [&] (long lag)
    {
        double sum = 0.0;

        for (size_t i = 100; i < length; ++i)
        {
            const double d = wetOn[0][i] - wetOff[0][(size_t) ((long) i - lag)];
            sum += d * d;
        }

        return std::sqrt (sum / (double) (length - 100));
    };

    EXPECT_LT (misalignment (49), 0.05 * level);
    EXPECT_LT (misalignment (49), misalignment (45));
    EXPECT_LT (misalignment (49), misalignment (53));
    EXPECT_GT (misalignment (0), 0.5 * level);
}

TEST (K571, DuckingIsKeyedFromTheDryInput)
{
    // A burst, then silence while the repeats play on: the wet signal is lowered while the dry
    // input is loud and left exactly as it is once the key has fallen below the threshold.
    const double rate = 44100.0;
    const size_t burstEnd = 13230, length = 2 * 44100;
    const auto in = noise (length, 0.5, 41, 0, burstEnd);

    auto render = [&] (bool ducking, std::vector<double>* readout)
    {
        Settings s;
        s.clockRate = 600.0f;       // 0.1 s
        s.regen = 0.6f;
        Section section (rate, s);

        for (int ch = 0; ch < 2; ++ch)
        {
            auto& d = section.k->getDucker (ch);
            d.mode = MDucker::duck;
            d.threshold = -30.0;
            d.ratio = 10.0;
            d.attackMs = 1.0;
            d.releaseMs = 50.0;
            d.knee = 0.0;
            d.updateParameters();
        }

        section.k->setDuckingActive (ducking ? 1 : 0);
        return section.run ({ in, in }, [&] (size_t) { if (readout != nullptr) readout->push_back (section.k->getGainReduction()); });
    };

    std::vector<double> readout;
    const auto ducked = render (true, &readout);
    const auto plain = render (false, nullptr);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        EXPECT_LT (rms (ducked[ch], 6615, burstEnd), 0.3 * rms (plain[ch], 6615, burstEnd));

        const size_t quietFrom = burstEnd + 8820;
        EXPECT_GT (rms (plain[ch], quietFrom, length), 1.0e-4);

        for (size_t i = quietFrom; i < length; ++i)
            ASSERT_EQ (ducked[ch][i], plain[ch][i]) << "sample " << i;
    }

    // The readout rose while ducking and has fallen back once the key went quiet.
    const size_t blockAtBurstEnd = burstEnd / 512;
    EXPECT_GT (readout[blockAtBurstEnd], 6.0);
    EXPECT_LT (readout.back(), 0.5);
}

//==============================================================================
// Mute and recovery.

TEST (K571, MuteAndRestoreFollowTheTimerSteps)
{
    Section section (44100.0);
    auto& k = *section.k;
    k.setRegen (0.6f);
    k.setTexture (0.4f);

    k.startMute();

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (k.getChip (ch).getRegen(), 0.0);
        EXPECT_EQ (k.getChip (ch).getTexture(), 0.0);
        EXPECT_EQ (k.getChip (ch).getGate(), 0.0f);
    }

    EXPECT_TRUE (k.isTimerRunning (K_571::muteTimerId));
    EXPECT_FALSE (k.isTimerRunning (K_571::restoreTimerId));

    k.timerCallback (K_571::muteTimerId);
    EXPECT_FALSE (k.isTimerRunning (K_571::muteTimerId));
    EXPECT_TRUE (k.isTimerRunning (K_571::restoreTimerId));
    EXPECT_EQ (k.getChip (0).getGate(), 0.0f);

    // A change during the mute reaches the chips at once and is what the restore brings back.
    k.setRegen (0.8f);
    EXPECT_EQ (k.getChip (1).getRegen(), (double) 0.8f * 0.25);

    k.timerCallback (K_571::restoreTimerId);

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (k.getChip (ch).getRegen(), (double) 0.8f * 0.25);
        EXPECT_EQ (k.getChip (ch).getTexture(), (double) 0.4f);
        EXPECT_EQ (k.getChip (ch).getGate(), 1.0f);
    }

    EXPECT_FALSE (k.isTimerRunning (K_571::muteTimerId));
    EXPECT_FALSE (k.isTimerRunning (K_571::restoreTimerId));

    k.timerCallback (7);    // other ids do nothing
    EXPECT_EQ (k.getChip (0).getGate(), 1.0f);
}

TEST (K571, MuteRecoversOnTheSectionsOwnTimersWithTheMessageLoopRunning)
{
    Section section (44100.0);
    auto& k = *section.k;
    k.setRegen (0.5f);
    k.setTexture (0.2f);

    auto* mm = juce::MessageManager::getInstance();
    auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    auto pumpUntil = [&] (auto&& condition)
    {
        const double giveUp = now() + 5000.0;

        while (! condition() && now() < giveUp)
            mm->runDispatchLoopUntil (5);

        return condition();
    };

    const double started = now();
    k.startMute();

    ASSERT_TRUE (pumpUntil ([&] { return k.isTimerRunning (K_571::restoreTimerId); }));
    const double firstStep = now();
    EXPECT_GE (firstStep - started, 590.0);
    EXPECT_EQ (k.getChip (0).getRegen(), 0.0);
    EXPECT_EQ (k.getChip (1).getGate(), 0.0f);

    ASSERT_TRUE (pumpUntil ([&] { return ! k.isTimerRunning (K_571::restoreTimerId); }));
    EXPECT_GE (now() - firstStep, 590.0);

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (k.getChip (ch).getRegen(), (double) 0.5f * 0.25);
        EXPECT_EQ (k.getChip (ch).getTexture(), (double) 0.2f);
        EXPECT_EQ (k.getChip (ch).getGate(), 1.0f);
    }
}

TEST (K571, MuteSilencesTheSectionLinesAtOnceAndFadesTheFeedback)
{
    // The right impulse is still inside its 0.1 s offset line when the mute comes: it never
    // emerges. The left one already sits in the chip: it plays once, its feedback fades.
    Settings s;
    s.clockRate = 120.0f;       // 0.5 s
    s.pingPongType = 0;
    s.offsetR = 20.0f;          // 0.1 s
    s.regen = 0.9f;
    const size_t d = 22050, at = 4410, length = at + 3 * d + 4410;
    const Block in { impulse (length, at), impulse (length, at) };

    Section reference (44100.0, s);
    const auto unmuted = reference.run (in);

    Section section (44100.0, s);
    const auto muted = section.run (in, [&] (size_t start) { if (start == 6144) section.k->startMute(); });

    EXPECT_GT (peak (unmuted[1], at + d, at + d + 6000), 1.0e-3);
    EXPECT_EQ (peak (muted[1], 6144, length), 0.0);

    const double firstEcho = peak (muted[0], at + d - 100, at + d + 500);
    EXPECT_NEAR (firstEcho, peak (unmuted[0], at + d - 100, at + d + 500), 0.05 * firstEcho);
    EXPECT_LT (peak (muted[0], at + 2 * d - 100, at + 3 * d + 500), 0.1 * peak (unmuted[0], at + 2 * d - 100, at + 2 * d + 500));

    // After the restore the repeats are back.
    section.k->timerCallback (K_571::muteTimerId);
    section.k->timerCallback (K_571::restoreTimerId);
    const auto restored = section.run ({ impulse (length, at), silence (length) });
    EXPECT_GT (peak (restored[0], at + 2 * d - 100, at + 2 * d + 500), 0.2 * peak (restored[0], at + d - 100, at + d + 500));
}

// The mute's clear runs on the audio thread at the start of a block: at 192 kHz the ping-pong
// line alone holds 18 s, far more than a block can zero. The work done is what counts: across
// the muted block no more samples of the section's lines change than the block writes.
TEST (K571, MuteClearTouchesNoMoreOfTheLinesThanTheBlockWrites)
{
    Settings s;
    s.pingPongType = 2;         // "L|R": the right side runs through the ping-pong line
    s.clockRate = 1200.0f;      // a 50 ms period, so the chips' echoes reach the line early
    s.offsetL = 20.0f;
    s.offsetR = 10.0f;
    const int block = 512;
    Section section (192000.0, s, 2, block);

    const size_t filled = section.samples (0.5);
    section.run ({ noise (filled, 0.5, 3), noise (filled, 0.5, 4) });

    auto snapshot = [] (const stk::DelayL& line)
    {
        std::vector<double> stored (line.getBufferLength());
        for (unsigned long i = 0; i < line.getBufferLength(); ++i)
            stored[i] = line.getStoredSample (i);
        return stored;
    };

    auto changedSince = [] (const stk::DelayL& line, const std::vector<double>& before)
    {
        size_t changed = 0;
        for (unsigned long i = 0; i < line.getBufferLength(); ++i)
            changed += line.getStoredSample (i) != before[i] ? 1 : 0;
        return changed;
    };

    auto& k = *section.k;
    ASSERT_GE (k.getPingPongLine().getBufferLength(), (unsigned long) (18.0 * 192000.0));
    const auto pingPongBefore = snapshot (k.getPingPongLine());
    const auto offsetBefore = snapshot (k.getOffsetLine (0));

    size_t holdingSignal = 0;
    for (double x : pingPongBefore)
        holdingSignal += x != 0.0 ? 1 : 0;
    ASSERT_GT (holdingSignal, filled / 2);      // a zeroing clear would change all of these

    k.startMute();
    section.run ({ noise ((size_t) block, 0.5, 5), noise ((size_t) block, 0.5, 6) });

    EXPECT_LE (changedSince (k.getPingPongLine(), pingPongBefore), (size_t) block);
    EXPECT_LE (changedSince (k.getOffsetLine (0), offsetBefore), (size_t) block);
}

//==============================================================================
// Robustness.

struct ExtremeCase
{
    const char* name;
    double rate;
    Settings settings;
    int duckingMode;            // -1: no ducking
};

std::ostream& operator<< (std::ostream& os, const ExtremeCase& c)   { return os << c.name; }

class K571Extremes : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P (K571Extremes, NothingNonFiniteComesOutOfSecondsOfLoudInput)
{
    const auto& c = GetParam();
    Section section (c.rate, c.settings);

    if (c.duckingMode >= 0)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& d = section.k->getDucker (ch);
            d.mode = c.duckingMode;
            d.threshold = -50.0;
            d.ratio = 20.0;
            d.knee = 2.0;
            d.attackMs = 70.0;
            d.releaseMs = 1.0;
            d.updateParameters();
        }

        section.k->setDuckingActive (1);
    }

    const size_t length = section.samples (6.0), loud = section.samples (4.0);
    auto left = noise (length, 2.0, 43, 0, loud);
    auto right = noise (length, 2.0, 47, 0, loud);

    for (size_t i = 0; i < loud; i += 9973)
        left[i] = right[i + 1] = 100.0;

    const auto out = section.run ({ left, right });
    EXPECT_TRUE (allFinite (out)) << c.name;
    EXPECT_LT (peakOf (out), 1.0e4) << c.name;
    EXPECT_EQ (section.k->getNonFiniteResets(), 0) << c.name;
}

namespace
{
    Settings extreme (int type, float regen, float texture, float clockRate, int subDivision, int rhythm, int pingPong)
    {
        Settings s;
        s.type = type;
        s.regen = regen;
        s.texture = texture;
        s.clockRate = clockRate;
        s.subDivision = subDivision;
        s.rhythm = rhythm;
        s.pingPongType = pingPong;
        s.modDepth = 1.0f;
        s.modRate = 200.0f;
        s.noiseOn = true;
        s.noiseDb = -10.0f;
        s.offsetL = 20.0f;
        s.offsetR = 0.0f;
        s.inputGain = 2.0f;         // +6 dB
        s.outputGain = 2.0f;
        s.saturation = 1.0f;
        return s;
    }

    Settings quiet (Settings s)
    {
        s.inputGain = s.outputGain = 0.5f;      // -6 dB
        s.noiseDb = -50.0f;
        s.modDepth = 0.0f;
        s.modRate = 0.0f;
        s.saturation = 0.0f;
        s.offsetL = 0.0f;
        s.offsetR = 20.0f;
        return s;
    }

    Settings with (Settings s, float lowPass, float highPass, float mix, bool oversampling, float modRate)
    {
        s.lowPass = lowPass;
        s.highPass = highPass;
        s.mix = mix;
        s.oversampling = oversampling;
        s.modRate = modRate;
        return s;
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, K571Extremes, ::testing::Values (
    ExtremeCase { "vint, full regen, no texture, 1 ms, L+R",  44100.0, extreme (0, 1.0f, 0.0f, 3000.0f, 6, 2, 1), 2 },
    ExtremeCase { "vint, full regen, no texture, 0.5 s, L|R", 44100.0, with (extreme (0, 1.0f, 0.0f, 120.0f, 2, 0, 2), 20000.0f, 5.0f, 1.0f, true, 0.0f), 0 },
    ExtremeCase { "vint, full regen, full texture, 18 s",     48000.0, with (extreme (0, 1.0f, 1.0f, 20.0f, 0, 1, 2), 1000.0f, 1000.0f, 0.5f, false, 0.01f), -1 },
    ExtremeCase { "mod, full regen, no texture, 96 kHz",      96000.0, with (extreme (1, 1.0f, 0.0f, 1200.0f, 3, 1, 1), 0.0f, 0.0f, 1.0f, true, 200.0f), 1 },
    ExtremeCase { "mod, no regen, full texture, edges",       44100.0, with (extreme (1, 0.0f, 1.0f, 3000.0f, 6, 0, 0), 20000.0f, 1000.0f, 0.0f, false, 0.0f), -1 },
    ExtremeCase { "vint, full regen, quiet gains and hiss",   48000.0, quiet (extreme (0, 1.0f, 0.0f, 300.0f, 4, 2, 2)), -1 }));

TEST (K571, NonFiniteInputIsReplacedBySilence)
{
    Settings s;
    s.clockRate = 2400.0f;      // 25 ms
    s.regen = 0.5f;
    Section section (44100.0, s);

    const size_t length = 22050, at = 11025;
    auto left = impulse (length, at);
    auto right = impulse (length, at);
    left[1000] = std::numeric_limits<double>::quiet_NaN();
    right[1001] = std::numeric_limits<double>::infinity();
    left[1500] = -std::numeric_limits<double>::infinity();

    const auto out = section.run ({ left, right });
    EXPECT_TRUE (allFinite (out));
    EXPECT_EQ (section.k->getNonFiniteResets(), 0);
    EXPECT_GT (peak (out[0], at + 1000, at + 1400), 1.0e-3);
    EXPECT_GT (peak (out[1], at + 1000, at + 1400), 1.0e-3);
}

TEST (K571, NonFiniteOutputClearsTheSectionForThatBlockAndItPlaysOnAfterwards)
{
    Settings s;
    s.clockRate = 2400.0f;
    s.regen = 0.5f;
    s.mix = 0.5f;
    Section section (44100.0, s);
    const size_t block = 512, length = 40 * block, at = 30 * block;
    const auto in = noise (length, 0.5, 53, 0, 10 * block);
    Block input { in, in };
    input[0][at] += 1.0;

    const auto out = section.run (input, [&] (size_t start)
    {
        if (start == 5 * block)
            section.k->setOutputGain (std::numeric_limits<float>::infinity());
        if (start == 6 * block)
            section.k->setOutputGain (1.0f);
    });

    EXPECT_TRUE (allFinite (out));
    EXPECT_GE (section.k->getNonFiniteResets(), 1);

    // The broken block is silent, dry part included; later the section works as before.
    EXPECT_EQ (peak (out[0], 5 * block, 6 * block), 0.0);
    EXPECT_GT (rms (out[0], 10 * block, 12 * block), 1.0e-3);
    EXPECT_GT (peak (out[0], at + 1100, at + 1400), 1.0e-3);
}

TEST (K571, MonoRunsTheLeftPathOnlyAndSkipsSumAndPingPongLine)
{
    Settings s;
    s.clockRate = 1200.0f;
    s.regen = 0.5f;
    s.pingPongType = 2;     // "L|R" on the stereo section: its left side is the mono path with the second line
    const size_t length = 22050;
    const auto in = noise (length, 0.5, 59, 0, 2205);

    Section stereo (44100.0, s);
    const auto both = stereo.run ({ in, silence (length) });

    Section mono (44100.0, s, 1);
    mono.k->setPingPongOn (true);       // as a stereo setting would have left it
    mono.k->setPingPongSum (true);
    const auto one = mono.run ({ in });

    ASSERT_EQ (one.size(), 1u);
    EXPECT_EQ (one[0], both[0]);
}

TEST (K571, ChannelsBeyondTheSecondPassUnprocessed)
{
    Settings s;
    s.regen = 0.5f;
    s.texture = 0.5f;
    s.clockRate = 2400.0f;
    Section section (44100.0, s, 3);
    const size_t length = 11025;
    const auto in = noise (length, 0.5, 61);
    const auto out = section.run ({ in, in, in });

    EXPECT_EQ (out[2], in);
    EXPECT_NE (out[0], in);
}
