// The plate's output taps are summed with every partial sum rounded to single precision. The
// expected sums come from tools/plate_tap_sums.py (outside this build), so an optimiser that
// keeps the sums in double precision fails here.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <memory>

#include "dsp/stk/DSPHost.h"
#include "dsp/stk/Lexicon.h"
#include "PlateTapSums.h"

namespace
{
    float floatOf (uint32_t bits)
    {
        float x;
        std::memcpy (&x, &bits, sizeof (x));
        return x;
    }

    uint32_t bitsOf (double x)
    {
        const auto f = (float) x;
        uint32_t bits;
        std::memcpy (&bits, &f, sizeof (bits));
        return bits;
    }
}

TEST (PlateTapRounding, OutputSumsRoundEachPartialSumToSinglePrecision)
{
    stk::DSPHost host;
    host.showWarnings = false;
    host.setSampleRate (44100.0);
    stk::Lexicon plate (&host);
    plate.noiseGain = 0.0;
    // A new plate mixes fully wet, so with silent inputs its output is the wet sum alone.

    // Enough writes of one value fill every tapped position of a line (the deepest tap is
    // 3327 steps at the reference rate).
    const int fill = (int) std::ceil (3400.0 * plate.getScale());
    stk::DelayL* lines[6] { &plate.delayR1, &plate.apR2, &plate.delayR2, &plate.delayL1, &plate.apL2, &plate.delayL2 };

    int mismatches = 0;
    for (const auto& row : k562test::plateTapSums)
    {
        for (int l = 0; l < 6; ++l)
            for (int i = 0; i < fill; ++i)
                lines[l]->tickGliding ((double) floatOf (row.lines[l]));

        // The tick writes one new sample into each line before the taps read; no tap reads it.
        plate.tick (0.0, 0.0);
        const uint32_t left = bitsOf (plate.lastOut (0)), right = bitsOf (plate.lastOut (1));
        EXPECT_EQ ((double) (float) plate.lastOut (0), plate.lastOut (0));
        if (left != row.left || right != row.right)
            ++mismatches;
        EXPECT_EQ (left, row.left) << "row " << (&row - k562test::plateTapSums);
        EXPECT_EQ (right, row.right) << "row " << (&row - k562test::plateTapSums);
        if (mismatches > 5)
            FAIL() << "more rows differ";
    }
}
