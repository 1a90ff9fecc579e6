/*
 * Pins a two-channel saturation stage to exact values, so a change in rounding or in the order of
 * the arithmetic fails even when it would be inaudible. The per-sample path is checked against a
 * table of constants, and the block path is then checked against the per-sample path, which ties
 * both to the same numbers. The remaining tests cover state: which amount is stored, when it
 * starts to act and what clearState does to it. The output for amount 1 and input 0.5,
 * 0.61537247896194458, recurs in several tests and must change along with its table row.
 */
#include <gtest/gtest.h>
#include "dsp/K_579.h"

#include <cstring>

namespace
{
    // For amount 0.5 and x 2.0, the dry part is 0.5 * 2 = 1, and k x = 1 sits on the clamp and
    // shapes to 0.63095737, so y is 1.63095737.
    struct SatCase { float amount; double x, y; };

    // x <- single (1 - k) x + shaper (single (k x)); shaper: clamp to +-1, three passes of
    // s = single ((1 - single (s s) / 3) (1.5 s)), times 0.63095737 in single (python, float32).
    const SatCase satCases[] = {
        { 1.0f,   0.5,  0.61537247896194458 },
        { 1.0f,   3.0,  0.63095736503601074 },
        { 1.0f,  -3.0, -0.63095736503601074 },
        { 1.0f,   0.1,  0.20717833936214447 },
        { 1.0f,  -0.7, -0.63053315877914429 },
        { 0.5f,   2.0,  1.6309573650360107 },
        { 0.5f,   0.3,  0.45048093199729922 },
        { 0.5f,  -0.8, -0.98095353841781618 },
        { 0.25f,  1.0,  1.2019323408603668 },
        { 0.8f,  -0.05, -0.094802969694137568 },
        { 0.0f,   0.7,  0.7 },
        { 0.1f,   0.9,  0.99742924273014066 },     // 1 - k rounds in single here
        { 0.03f, -1.7, -1.7568254470825195 },
        { 0.1f,   5.0,  5.115372359752655 },
    };
}

TEST (K_579, SaturationInputOutputPairs)
{
    for (const auto& c : satCases)
    {
        // A fresh stage per row keeps one amount from leaking into the next; both channels then
        // share a single setAmount call.
        K_579 sat;
        sat.setAmount (c.amount);

        for (int ch = 0; ch < 2; ++ch)
        {
            double x = c.x;
            sat.processSample (&x, ch);
            EXPECT_EQ (x, c.y) << "amount " << c.amount << " x " << c.x << " ch " << ch;
        }
    }
}

TEST (K_579, TrimIsMinusFourDecibelsInSinglePrecision)
{
    EXPECT_EQ (K_579::saturationTrimDown, 0.630957365f);
    EXPECT_EQ (K_579::clipShaper (1.0f), (double) 0.630957365f);
    EXPECT_EQ (K_579::clipShaper (-7.0f), -(double) 0.630957365f);
}

TEST (K_579, AmountIsClamped)
{
    // The lower threshold is inclusive: 0.0001 is stored as 0, while 0.00011 is kept as given.
    const struct { float in, stored; } cases[] = {
        { 0.00005f, 0.0f }, { 0.0001f, 0.0f }, { -1.0f, 0.0f }, { 0.00011f, 0.00011f }, { 0.42f, 0.42f }, { 1.7f, 1.0f },
    };

    for (const auto& c : cases)
    {
        K_579 sat;
        sat.setAmount (c.in);
        EXPECT_EQ (sat.getAmount(), c.stored) << c.in;
    }

    EXPECT_EQ (K_579().getAmount(), 0.5f);
}

TEST (K_579, PassesAudioBitForBitBeforeAnyAmount)
{
    // getAmount reports 0.5 on a new stage, yet no shaping happens until setAmount is called; at
    // 0.5 the input 0.3 would become about 0.45.
    K_579 sat;
    for (double x : { 0.3, -2.5, 1e-300, 0.999 })
        for (int ch = 0; ch < 2; ++ch)
        {
            double y = x;
            sat.processSample (&y, ch);
            EXPECT_EQ (std::memcmp (&x, &y, sizeof (double)), 0);
        }
}

TEST (K_579, ThirdChannelIsLeftAlone)
{
    K_579 sat;
    sat.setAmount (1.0f);

    juce::AudioBuffer<double> b (3, 4);
    for (int ch = 0; ch < 3; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), 0.5, 4);

    juce::dsp::AudioBlock<double> block (b);
    sat.processBlock (block);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (b.getSample (0, i), 0.61537247896194458);
        EXPECT_EQ (b.getSample (1, i), 0.61537247896194458);
        EXPECT_EQ (b.getSample (2, i), 0.5);
    }
}

TEST (K_579, NewAmountTakesEffectAtTheNextSample)
{
    K_579 sat;
    sat.setAmount (1.0f);
    double x = 0.5;
    sat.processSample (&x, 0);
    EXPECT_EQ (x, 0.61537247896194458);

    // No ramp is allowed: the first sample after the call must already have the full new value.
    sat.setAmount (0.5f);
    x = 2.0;
    sat.processSample (&x, 0);
    EXPECT_EQ (x, 1.6309573650360107);
}

TEST (K_579, ClearStateMakesTheStageTransparentUntilTheNextAmount)
{
    K_579 sat;
    sat.setAmount (1.0f);
    sat.clearState();
    sat.reset();

    double x = 0.5;
    sat.processSample (&x, 1);
    EXPECT_EQ (x, 0.5);

    // Setting the same value again must restore the shaping, so setAmount cannot skip a repeated
    // amount after a clear.
    sat.setAmount (1.0f);
    sat.processSample (&x, 1);
    EXPECT_EQ (x, 0.61537247896194458);
}

// The block path shapes several samples per register; it must give the per-sample path's bits
// for every block length (so every tail runs), signed zeros, subnormals and clamped peaks, with
// the amount changing between blocks.
TEST (K_579, BlockPathMatchesThePerSamplePathBitForBit)
{
    K_579 blockSat, sampleSat;
    uint64_t state = 579;
    auto nextSample = [&state]
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits divided by 2^53 give [0, 1), then stretched to [-1, 1); the selector
        // below uses lower bits that are not part of u.
        const double u = (double) (state >> 11) / 9007199254740992.0 * 2.0 - 1.0;
        switch ((state >> 8) % 8)
        {
            case 0:  return 0.0;
            case 1:  return -0.0;
            case 2:  return u * 1.0e-310;     // subnormal
            case 3:  return 4.0 * u;          // beyond the clamp
            default: return u;
        }
    };

    const float amounts[] = { 1.0f, 0.5f, 0.1f, 0.03f, 0.77f };
    int blockIndex = 0;
    for (int n = 1; n <= 70; ++n, ++blockIndex)
    {
        // Each amount serves 14 consecutive lengths: 1 to 14 run at 1.0, 15 to 28 at 0.5, and 57
        // to 70 at 0.77.
        const float amount = amounts[(size_t) (blockIndex / 14) % std::size (amounts)];
        blockSat.setAmount (amount);
        sampleSat.setAmount (amount);

        juce::AudioBuffer<double> a (2, n), b (2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const double x = nextSample();
                a.setSample (ch, i, x);
                b.setSample (ch, i, x);
            }

        juce::dsp::AudioBlock<double> block (a);
        blockSat.processBlock (block);

        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                sampleSat.processSample (b.getWritePointer (ch) + i, ch);

        // Comparing bytes tells 0.0 from -0.0, which == would treat as equal.
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (double) * (size_t) n), 0)
                << "block of " << n << ", channel " << ch;
    }
}
