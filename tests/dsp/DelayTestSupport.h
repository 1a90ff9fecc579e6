#pragma once

// Measurements shared by the chip and delay-section tests.

#include <algorithm>
#include <cmath>
#include <vector>

namespace delaytest
{
    using Signal = std::vector<double>;

    /** Index of the largest magnitude in [from, to). */
    inline size_t peakIndex (const Signal& s, size_t from, size_t to)
    {
        to = std::min (to, s.size());
        size_t best = from;

        for (size_t i = from; i < to; ++i)
            if (std::abs (s[i]) > std::abs (s[best]))
                best = i;

        return best;
    }

    /** The largest magnitude in [from, to), 0 for an empty range. */
    inline double peak (const Signal& s, size_t from, size_t to)
    {
        return from < std::min (to, s.size()) ? std::abs (s[peakIndex (s, from, to)]) : 0.0;
    }
}
