#include "dsp/MDucker.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    inline bool sameBits (double a, double b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (double)) == 0;
    }
}

MDucker::MDucker()
{
    updateParameters();
}

void MDucker::updateParameters()
{
    detector.setTimes (attackMs.load (std::memory_order_relaxed), releaseMs.load (std::memory_order_relaxed));
}

void MDucker::prepare (double sampleRate)
{
    detector.setSampleRate (sampleRate);
    updateParameters();
    detector.envelope = 0.0f;
}

void MDucker::reset() noexcept
{
    detector.envelope = 0.0f;
}

double MDucker::processSample (double key, double x) noexcept
{
    const double ratioNow = ratio.load (std::memory_order_relaxed);
    const double kneeNow = knee.load (std::memory_order_relaxed);
    const double thresholdNow = threshold.load (std::memory_order_relaxed);
    const int modeNow = mode.load (std::memory_order_relaxed);

    const double p = key * key;
    const double c = p > (double) detector.envelope ? detector.attackCoef.load (std::memory_order_relaxed)
                                                     : detector.releaseCoef.load (std::memory_order_relaxed);
    detector.envelope = static_cast<float> (((double) detector.envelope - p) * c + p);

    // The level in dB depends on the envelope alone: an unchanged envelope (silence, a held
    // level) reuses the last one instead of calling log10 again.
    const float envelope = detector.envelope;
    uint32_t envelopeBits;
    std::memcpy (&envelopeBits, &envelope, sizeof (envelopeBits));

    if (! levelCacheValid || envelopeBits != cachedEnvelopeBits)
    {
        const double level = std::sqrt ((double) envelope);
        cachedDb = level > 0.0 ? std::max (20.0 * std::log10 (level), -100.0) : -100.0;
        cachedEnvelopeBits = envelopeBits;
        levelCacheValid = true;
    }

    const double dB = cachedDb;

    // A ratio below 1 would turn the gain around and let KCUD divide by zero. The slope and half
    // knee follow the ratio and the knee alone, so they are recomputed only when those change.
    if (! shapeCacheValid || ! sameBits (ratioNow, cachedRatio) || ! sameBits (kneeNow, cachedKnee))
    {
        cachedSlope = static_cast<float> (1.0 / std::max (1.0, ratioNow) - 1.0);
        cachedHalfKnee = static_cast<float> (kneeNow / 2.0);
        cachedRatio = ratioNow;
        cachedKnee = kneeNow;
        shapeCacheValid = true;
    }

    const float over = static_cast<float> (dB - thresholdNow);
    const float s = cachedSlope;
    const float h = cachedHalfKnee;

    double g = 0.0;

    switch (modeNow)
    {
        case duck:
            if (over <= -h)      g = 0.0;
            else if (over <= h)  g = s * 0.5 * ((double) over + h) * ((double) over + h) / kneeNow;
            else                 g = (double) s * over;
            break;

        case kcud:
            if (over >= h)       g = 0.0;
            else if (over >= -h) g = -0.5 * s * ((double) over - h) * ((double) over - h) / kneeNow;
            else                 g = (double) s * over;
            break;

        case gate:
        default:
            if (over >= h)       g = 0.0;
            else if (over >= -h) g = -2.5 * s * ((double) over - h) * ((double) over - h) / kneeNow;
            else                 g = 5.0 * s * over;
            break;
    }

    // pow (10, +-0) is exactly 1: no gain change needs no pow.
    const double f = g == 0.0 ? 1.0
                   : (g > -100.0 ? (double) static_cast<float> (std::pow (10.0, g / 20.0)) : 0.0);

    return modeNow == duck ? x * f : x / f;
}
