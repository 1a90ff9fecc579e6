// The gliding two-channel filter stage and its smoothed biquads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "dsp/MStereoFilter.h"

namespace
{

// The fields go in the order JUCE declares them: sample rate, maximum block size, channel count.
// Tests that leave out the last argument get a stereo filter.
juce::dsp::ProcessSpec specOf (double rate, juce::uint32 block, juce::uint32 channels = 2)
{
    return { rate, block, channels };
}

// The array must follow the index order of getTarget: b0, b1, b2, a1, a2. Taking it by reference
// to exactly five doubles makes the compiler reject a list of another length.
void expectTargets (MSmoothedBiquad& biquad, const double (&expected)[5])
{
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (biquad.getTarget (i), expected[i], 1e-14) << "coefficient " << i;
}

/** Runs silence until every coefficient has snapped onto its target. */
void settle (MStereoFilter& filter, int channels = 2)
{
    // 40 blocks of 512 give 20480 samples. At 44.1 kHz a coefficient closes about 0.002 of its
    // remaining distance per sample, so the distance shrinks by a factor near e^-41, far more than
    // the final snap needs.
    juce::AudioBuffer<double> silence (channels, 512);
    for (int i = 0; i < 40; ++i)
    {
        // process works in place, so the buffer is cleared again before every pass to keep the
        // input silent.
        silence.clear();
        filter.process (silence);
    }
}

} // namespace

// Reads the targets straight after prepare, with no audio run. The current coefficients would not
// do here, because they still stand at pass-through and move while samples are processed.
TEST (MStereoFilterTest, TargetsFollowTheDesignFormulas)
{
    // Type 1 is the low-pass and type 3 the high-pass. At the same rate and frequency both share
    // a1 and a2. In the first row b0 + b1 + b2 and 1 + a1 + a2 are both about 0.0184157, so the
    // gain at DC is 1; in the second row the b values sum to 0, so DC is blocked.
    struct Case { int type; double rate; float hz; double b0, b1, b2, a1, a2; };
    // b0..a2 with n = tan(pi f / fs) (low-pass: m = 1/n), Q = single(0.707), a0 = 1.
    const Case cases[] = {
        { 1, 44100.0, 1000.0f, 0.00460393503869413, 0.00920787007738826, 0.00460393503869413, -1.7990716205819013, 0.8174873607366778 },
        { 3, 44100.0, 1000.0f, 0.9041397453296448, -1.8082794906592896, 0.9041397453296448, -1.7990716205819013, 0.8174873607366778 },
        { 1, 48000.0, 5000.0f, 0.07222759312415893, 0.14445518624831785, 0.07222759312415893, -1.1091783887918762, 0.39808876128851184 },
        { 3, 96000.0, 200.0f, 0.9907853258110494, -1.9815706516220988, 0.9907853258110494, -1.981485765003377, 0.9816555382408203 },
        // Above 0.476 fs the design uses single(0.476 * 44100) = 20991.599609375 Hz.
        { 1, 44100.0, 30000.0f, 0.8988324581948248, 1.7976649163896496, 0.8988324581948248, 1.7874065212148966, 0.8079233115644027 },
    };

    for (const auto& c : cases)
    {
        // A new filter for each case, given its frequency before prepare, so that the targets
        // prepare computes already belong to that frequency.
        MStereoFilter filter (c.type);
        filter.setFrequency (c.hz);
        filter.prepare (specOf (c.rate, 512));

        const double expected[5] = { c.b0, c.b1, c.b2, c.a1, c.a2 };
        expectTargets (filter.getBiquad (0), expected);
        expectTargets (filter.getBiquad (1), expected);
    }
}

TEST (MStereoFilterTest, StartsAsPassThroughAndGlidesToTheResponse)
{
    // An independent run of the per-sample recursion: five coefficient glides of
    // single(0.001) * 44100 * 512 / 11289600 from {1, 0, 0, 0, 0}, then y = b0 x + s1 and so on.
    struct Probe { int index; double x, lowPass, highPass; };
    // The first sample already includes one glide step of 0.002: for the low-pass b0 = 1 + 0.002
    // (0.0046039 - 1) = 0.9980092, which with x = 1 is the first expected output. Probes 511 and
    // 512 sit on either side of the block boundary, so a glide or memory lost between two calls
    // would show.
    const Probe probes[] = {
        { 0, 1.0, 0.9980092077755198, 0.999808279481553 },
        { 1, 0.2072655883451477, 0.2100505641444392, 0.2071670881082262 },
        { 2, 0.3772379254604072, 0.37488460823860387, 0.3771866702083063 },
        { 10, -0.45277684444629207, -0.4525719088074934, -0.45196575678008993 },
        { 100, -0.4728172398110942, -0.5395568727906987, -0.4634350648815443 },
        { 511, -0.4986018985905913, -0.588686636381273, -0.43737906523096604 },
        { 512, -0.4382562573963246, -0.5884773859999864, -0.40425457331531933 },
        { 1023, -0.27276745060525953, 0.3787863863063437, -0.19331567097853664 },
    };

    for (int type : { 1, 3 })
    {
        MStereoFilter filter (type);
        filter.setFrequency (1000.0f);
        filter.prepare (specOf (44100.0, 512));

        juce::AudioBuffer<double> input (2, 1024);
        for (int n = 0; n < 1024; ++n)
        {
            // The sine exercises the steady response and the unit impulse every 97 samples the
            // transient one. At n = 0 the sine is 0 and the impulse 1, which gives the x = 1 of
            // the first probe.
            const double x = 0.5 * std::sin (2.0 * 3.141592653589793 * 3000.0 * n / 44100.0) + (n % 97 == 0 ? 1.0 : 0.0);
            input.setSample (0, n, x);
            input.setSample (1, n, x);
        }

        // The blocks are copies, so input keeps the unfiltered signal for the check of x below.
        juce::AudioBuffer<double> first (2, 512), second (2, 512);
        for (int ch = 0; ch < 2; ++ch)
        {
            first.copyFrom (ch, 0, input, ch, 0, 512);
            second.copyFrom (ch, 0, input, ch, 512, 512);
        }
        filter.process (first);
        filter.process (second);

        for (const auto& p : probes)
        {
            // Confirms that the generated input matches the one behind the expected values. If it
            // differs, the test stops here instead of reporting misleading output errors.
            ASSERT_NEAR (input.getSample (0, p.index), p.x, 1e-15);
            const auto& block = p.index < 512 ? first : second;
            const double expected = type == 1 ? p.lowPass : p.highPass;
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR (block.getSample (ch, p.index % 512), expected, 1e-12)
                    << "type " << type << " sample " << p.index << " channel " << ch;
        }
    }
}

TEST (MStereoFilterTest, CornerGainOfTheSettledFilterIsQ)
{
    // For both designs |H| at the corner is Q = single(0.707).
    struct Case { int type; double probeHz, gain, tolerance; };
    // The allowance covers the sampled peak reading slightly low. 2000 / 44100 is 20 / 441, so the
    // sine visits 441 phases and one lies within pi / 441 of the crest, an error of about 2e-5.
    const Case cases[] = {
        { 1, 2000.0, 0.707, 2e-4 },
        { 3, 2000.0, 0.707, 2e-4 },
    };

    for (const auto& c : cases)
    {
        MStereoFilter filter (c.type);
        filter.setFrequency ((float) c.probeHz);
        filter.prepare (specOf (44100.0, 512));
        settle (filter);
        // Exact equality is meant: a finished glide ends on the target itself. Without this check
        // a filter that is still moving would be measured as if it had settled.
        ASSERT_EQ (filter.getBiquad (0).getCurrent (MSmoothedBiquad::a1), filter.getBiquad (0).getTarget (MSmoothedBiquad::a1));

        const int length = 44100;
        juce::AudioBuffer<double> sine (2, length);
        for (int n = 0; n < length; ++n)
            for (int ch = 0; ch < 2; ++ch)
                sine.setSample (ch, n, std::sin (2.0 * 3.141592653589793 * c.probeHz * n / 44100.0));

        // One call with 44100 samples, far more than the 512 prepared, so this also relies on
        // process accepting longer blocks.
        filter.process (sine);

        // Peak over the last half, after the transient.
        double peak = 0.0;
        for (int n = length / 2; n < length; ++n)
            peak = std::max (peak, std::abs (sine.getSample (1, n)));
        EXPECT_NEAR (peak, c.gain, c.tolerance) << "type " << c.type;
    }
}

TEST (MStereoFilterTest, ProcessesOnlyTheFirstTwoPreparedChannels)
{
    // filtered is the smallest of the prepared channels, the channels in the block and 2.
    struct Case { juce::uint32 prepared; int blockChannels; int filtered; };
    const Case cases[] = {
        { 2, 1, 1 },    // mono block: biquad 0 only
        { 2, 3, 2 },    // the third channel is never filtered
        { 1, 2, 1 },    // more channels than prepared: the extra one is left alone
    };

    for (const auto& c : cases)
    {
        MStereoFilter filter (1);
        filter.setFrequency (500.0f);
        filter.prepare (specOf (44100.0, 512, c.prepared));
        settle (filter);

        juce::AudioBuffer<double> block (c.blockChannels, 64);
        // Alternating 1 and -1 is a signal at half the sample rate, where the low-pass has a zero
        // (b0 - b1 + b2 = 0). A filtered channel therefore moves far from its input, while an
        // untouched one keeps exactly 1 at sample 0 and -1 at sample 63.
        for (int ch = 0; ch < c.blockChannels; ++ch)
            for (int n = 0; n < 64; ++n)
                block.setSample (ch, n, n % 2 == 0 ? 1.0 : -1.0);

        filter.process (block);

        for (int ch = 0; ch < c.blockChannels; ++ch)
        {
            const bool untouched = block.getSample (ch, 63) == -1.0 && block.getSample (ch, 0) == 1.0;
            EXPECT_EQ (untouched, ch >= c.filtered) << "channel " << ch << " of " << c.blockChannels;
        }
    }
}

TEST (MStereoFilterTest, SmallStateSnapsToZeroAfterSilence)
{
    MStereoFilter filter (1);
    filter.setFrequency (1000.0f);
    filter.prepare (specOf (44100.0, 512));
    // Settling first leaves fixed coefficients, so the decay after the impulse depends on the pole
    // radius alone: the square root of a2, about 0.904.
    settle (filter);

    juce::AudioBuffer<double> block (2, 512);
    block.clear();
    block.setSample (0, 0, 1.0);
    block.setSample (1, 0, 1.0);
    filter.process (block);

    // The impulse decays by about 0.9 per sample: after 512 samples it is far below 1e-8 but,
    // left alone, the memory would hold non-zero values for thousands of samples more.
    EXPECT_NE (block.getSample (0, 511), 0.0);
    // The last output is tiny but not zero, while the memory read next is exactly zero. The snap
    // thus comes after the samples of a block have run; done per sample, it would have silenced
    // the tail much earlier.
    EXPECT_LT (std::abs (block.getSample (0, 511)), 1e-15);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (filter.getBiquad (0).getState (i), 0.0);
        EXPECT_EQ (filter.getBiquad (1).getState (i), 0.0);
    }

    block.clear();
    filter.process (block);
    EXPECT_EQ (block.getSample (0, 0), 0.0);
}

TEST (MStereoFilterTest, FrequencyChangeRetargetsWithoutTouchingTheMemory)
{
    MStereoFilter filter (3);
    filter.setFrequency (1000.0f);
    filter.prepare (specOf (44100.0, 512));

    // A few samples of a constant signal fill the memory and start the glide, so there are
    // non-trivial values to compare after the retarget.
    juce::AudioBuffer<double> block (2, 16);
    for (int n = 0; n < 16; ++n)
        block.setSample (0, n, 1.0), block.setSample (1, n, 1.0);
    filter.process (block);
    const double s1 = filter.getBiquad (0).getState (0);
    const double a1 = filter.getBiquad (0).getCurrent (MSmoothedBiquad::a1);

    filter.setFrequency (200.0f);
    // This call moves the targets alone. Resetting the memory or jumping the coefficients here
    // would click in running audio; the glide resumes from its present position with the next
    // process call.
    filter.updateCoefficients();
    EXPECT_EQ (filter.getBiquad (0).getState (0), s1);
    EXPECT_EQ (filter.getBiquad (0).getCurrent (MSmoothedBiquad::a1), a1);
    EXPECT_NEAR (filter.getBiquad (1).getTarget (MSmoothedBiquad::b0), 0.9800495655849226, 1e-14);

    filter.setFrequency (std::nanf (""));          // ignored
    EXPECT_EQ (filter.getFrequency (0), 200.0f);
}

TEST (MStereoFilterTest, InvalidRateKeepsTheLastValidOne)
{
    MStereoFilter filter (1);
    filter.setFrequency (1000.0f);
    filter.prepare (specOf (48000.0, 512));
    // A rate of 0 would divide by zero in f / fs. Both bad calls follow a good one, so there is a
    // valid rate to keep.
    filter.prepare (specOf (0.0, 512));
    filter.prepare (specOf (-1.0, 512));
    EXPECT_EQ (filter.getSampleRate(), 48000.0);

    juce::AudioBuffer<double> block (2, 512);
    block.clear();
    block.setSample (0, 0, 1.0);
    filter.process (block);
    // A bad coefficient would spread through the recursion into later samples, so the whole
    // impulse response is checked.
    for (int n = 0; n < 512; ++n)
        ASSERT_TRUE (std::isfinite (block.getSample (0, n)));
}

// Two biquads side by side (processPair, one per SIMD lane where SSE2 is there) against the same
// two run one after the other: the same bits out and the same glides and memory left behind,
// with both gliding, one settled beside a gliding one, and both settled.
TEST (MSmoothedBiquadTest, PairGivesTheBitsOfTheTwoRunOneAfterTheOther)
{
    struct Targets { double b0, b1, b2, a1, a2; };
    const Targets lowPass { 0.00460393503869413, 0.00920787007738826, 0.00460393503869413, -1.7990716205819013, 0.8174873607366778 };
    const Targets highPass { 0.9041397453296448, -1.8082794906592896, 0.9041397453296448, -1.7990716205819013, 0.8174873607366778 };

    // The fixed seed gives every run the same input, so a mismatch can be reproduced.
    juce::Random random (31);
    std::vector<double> inLeft (30000), inRight (30000);
    for (size_t i = 0; i < inLeft.size(); ++i)
    {
        inLeft[i] = random.nextDouble() - 0.5;
        inRight[i] = i % 3000 < 1500 ? random.nextDouble() - 0.5 : 0.0;   // stretches of silence: the memory snaps to 0
    }

    // None of 37 and 512 divides 30000, so those runs also end in a shorter block, of 30 and 304
    // samples.
    for (const int blockSize : { 1, 37, 512 })
    {
        // Each call starts from two new biquads and returns everything observable in one vector:
        // the left output, the right output from index 30000 on, then the current coefficients and
        // the memory of both. The index in a failure message can be read against that layout.
        auto render = [&] (bool sideBySide)
        {
            MSmoothedBiquad left, right;
            for (auto* b : { &left, &right })
                b->prepare (specOf (48000.0, (juce::uint32) blockSize));

            std::vector<double> outLeft = inLeft, outRight = inRight;
            const size_t length = inLeft.size();

            for (size_t start = 0; start < length; start += (size_t) blockSize)
            {
                // Both glide from pass-through; with blocks of 512 the left settles after about
                // 6300 samples while the right glides toward one target after the other until
                // 15000, and both have settled by the end.
                if (start == 0)
                {
                    left.setTargets (lowPass.b0, lowPass.b1, lowPass.b2, lowPass.a1, lowPass.a2);
                    right.setTargets (highPass.b0, highPass.b1, highPass.b2, highPass.a1, highPass.a2);
                }
                // True for the block that reaches or crosses a multiple of 5000. With blocks of
                // 512 these start at 4608, 9728 and 14848, and the right biquad goes to low-pass,
                // high-pass and low-pass again. After the last change about 15000 samples remain
                // for it to settle.
                if (start < 15000 && start / 5000 != (start + (size_t) blockSize) / 5000)
                {
                    const auto& t = (start / 5000) % 2 == 0 ? lowPass : highPass;
                    right.setTargets (t.b0, t.b1, t.b2, t.a1, t.a2);
                }

                const int n = (int) std::min ((size_t) blockSize, length - start);
                if (sideBySide)
                    MSmoothedBiquad::processPair (left, right, outLeft.data() + start, outRight.data() + start, n);
                else
                {
                    left.process (outLeft.data() + start, n);
                    right.process (outRight.data() + start, n);
                }
            }

            std::vector<double> all (outLeft);
            all.insert (all.end(), outRight.begin(), outRight.end());
            for (const auto* b : { &left, &right })
                for (int i = 0; i < MSmoothedBiquad::numCoefficients; ++i)
                    all.push_back (b->getCurrent (i));
            for (const auto* b : { &left, &right })
                all.insert (all.end(), { b->getState (0), b->getState (1) });
            return all;
        };

        const auto oneAfterTheOther = render (false);
        const auto sideBySide = render (true);
        ASSERT_EQ (sideBySide.size(), oneAfterTheOther.size());
        // Comparing bytes is stricter than ==, which would accept -0.0 for 0.0.
        for (size_t i = 0; i < sideBySide.size(); ++i)
            ASSERT_EQ (std::memcmp (&sideBySide[i], &oneAfterTheOther[i], sizeof (double)), 0)
                << "block " << blockSize << ", value " << i << ": " << sideBySide[i] << " vs " << oneAfterTheOther[i];
    }
}
