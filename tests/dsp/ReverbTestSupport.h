#pragma once

// Measurement helpers shared by the plate and reverb-section tests.

#include <cmath>
#include <random>
#include <vector>

namespace reverbtest
{
    /** Uniform white noise in [-amplitude, amplitude) from a fixed seed. */
    inline std::vector<double> whiteNoise (size_t n, double amplitude, unsigned seed = 1234)
    {
        std::mt19937 gen (seed);
        std::uniform_real_distribution<double> dist (-amplitude, amplitude);
        std::vector<double> x (n);

        for (auto& v : x)
            v = dist (gen);

        return x;
    }

    inline double energy (const std::vector<double>& x, size_t from, size_t to)
    {
        double e = 0.0;

        for (size_t i = from; i < to && i < x.size(); ++i)
            e += x[i] * x[i];

        return e;
    }

    inline double dB (double powerRatio)
    {
        return 10.0 * std::log10 (powerRatio);
    }

    /** Energy decay rate in dB per second: least-squares line through the energies (dB) of
        10 ms frames between t0 and t1 seconds. */
    inline double decaySlope (const std::vector<double>& x, double rate, double t0, double t1)
    {
        const auto frame = (size_t) (0.01 * rate);
        double sumT = 0, sumY = 0, sumTT = 0, sumTY = 0;
        int count = 0;

        for (auto start = (size_t) (t0 * rate); start + frame <= (size_t) (t1 * rate) && start + frame <= x.size(); start += frame)
        {
            const double t = ((double) start + 0.5 * (double) frame) / rate;
            const double y = dB (energy (x, start, start + frame) + 1.0e-300);
            sumT += t; sumY += y; sumTT += t * t; sumTY += t * y;
            ++count;
        }

        return (count * sumTY - sumT * sumY) / (count * sumTT - sumT * sumT);
    }

    /** Index of the first sample that is not exactly zero at or after from, or -1. */
    inline long firstNonZero (const std::vector<double>& x, size_t from = 0)
    {
        for (size_t i = from; i < x.size(); ++i)
            if (x[i] != 0.0)
                return (long) i;

        return -1;
    }
}
