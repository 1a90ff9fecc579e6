/*
 * Checks the decimator's low-pass kernel tap by tap against values worked out separately, and
 * checks that refused arguments leave the previous design in force. Each kernel case calls
 * initialize on a fresh Decimator and then reads back the kernel and both rates, so the cases
 * can't influence one another. No signal is filtered here: the tests look at the design step
 * alone.
 */
#include <gtest/gtest.h>
#include "dsp/Decimator.h"

#include <numeric>

namespace
{
    struct KernelCase
    {
        double fs, fc; int ratio, kernelSize;
        // Zeros in front bring the tap count up to a multiple of the ratio. kernelSize 80 gives 81
        // taps, so one zero makes 82 for ratio 2 and three make 84 for ratio 4; the odd size 81
        // gives 83 taps, and one zero makes 84.
        int length, leadingZeros;
        std::vector<std::pair<int, double>> taps;   // kernel position, value
    };

    // Windowed sinc with the exact Blackman window, wc = ((fs/2 + fc)/2) / (R fs), normalised by
    // the single-precision reciprocal of the tap sum (python).
    const KernelCase kernelCases[] = {
        { 48000.0, 20640.0, 2, 80, 82, 1,
          { { 1, 5.2056767278148411e-05 }, { 2, 2.5065434752049978e-05 }, { 40, 0.31558248385451221 },
            { 41, 0.46496837378402167 }, { 42, 0.31558248385451221 }, { 46, 0.051003786357312834 }, { 81, 5.2056767278148411e-05 } } },
        { 44100.0, 11025.0, 2, 81, 84, 1,
          { { 1, -4.9340226860508513e-05 }, { 41, 0.29339290474632834 }, { 42, 0.37500798995945711 },
            { 43, 0.29339290474632834 }, { 47, -0.022962597171693806 }, { 83, -4.9340226860508513e-05 } } },
        { 48000.0, 20640.0, 4, 80, 84, 3,
          { { 3, -4.4284519419370489e-05 }, { 4, -1.2820574976426613e-05 }, { 42, 0.21184187286160561 },
            { 43, 0.23249672538731805 }, { 44, 0.21184187286160563 }, { 48, -0.029230241006682658 }, { 83, -4.4284519419370489e-05 } } },
        { 96000.0, 41280.0, 3, 10, 12, 1,
          { { 1, -0.00047243909187755164 }, { 2, -0.0028925105632776659 }, { 5, 0.24502239989485289 },
            { 6, 0.33860798672784492 }, { 7, 0.24502239989485297 }, { 11, -0.00047243909187755164 } } },
    };
}

TEST (Decimator, KernelTaps)
{
    for (const auto& c : kernelCases)
    {
        SCOPED_TRACE (testing::Message() << "fs " << c.fs << " R " << c.ratio << " K " << c.kernelSize);
        Decimator d;
        d.initialize (c.fs, c.fc, c.ratio, c.kernelSize);
        const auto& k = d.getKernel();

        ASSERT_EQ ((int) k.size(), c.length);
        for (int i = 0; i < c.leadingZeros; ++i)
            EXPECT_EQ (k[(size_t) i], 0.0);
        for (const auto& [position, value] : c.taps)
            EXPECT_NEAR (k[(size_t) position], value, 1e-13 * std::abs (value) + 1e-17) << position;

        // Normalised by a single-precision reciprocal: the sum is 1 to about 1e-7, not exactly.
        EXPECT_NEAR (std::accumulate (k.begin(), k.end(), 0.0), 1.0, 1e-7);

        EXPECT_EQ (d.getSampleRate(), c.fs);
        EXPECT_EQ (d.getOversampledRate(), c.ratio * c.fs);
    }
}

TEST (Decimator, InvalidArgumentsKeepThePreviousDesign)
{
    Decimator d;
    d.initialize (48000.0, 20640.0, 2, 80);
    const auto before = d.getKernel();

    // A zero rate, a negative rate and a zero ratio: after all three, kernel and rate must still
    // be those of the good design.
    d.initialize (0.0, 0.0, 2, 80);
    d.initialize (-44100.0, 1000.0, 2, 80);
    d.initialize (48000.0, 20640.0, 0, 80);
    EXPECT_EQ (d.getKernel(), before);
    EXPECT_EQ (d.getSampleRate(), 48000.0);
}
