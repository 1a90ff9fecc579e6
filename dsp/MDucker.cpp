#include "dsp/MDucker.h"
#include <algorithm>
#include <cmath>

MDucker::MDucker()
{
    updateParameters();
}

void MDucker::updateParameters()
{
    detector.setTimes (attackMs, releaseMs);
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
    const double p = key * key;
    const double c = p > (double) detector.envelope ? detector.attackCoef : detector.releaseCoef;
    detector.envelope = static_cast<float> (((double) detector.envelope - p) * c + p);

    const double level = std::sqrt ((double) detector.envelope);
    const double dB = level > 0.0 ? std::max (20.0 * std::log10 (level), -100.0) : -100.0;

    // A ratio below 1 would turn the gain around and let KCUD divide by zero.
    const float over = static_cast<float> (dB - threshold);
    const float s = static_cast<float> (1.0 / std::max (1.0, ratio) - 1.0);
    const float h = static_cast<float> (knee / 2.0);

    double g = 0.0;

    switch (mode)
    {
        case duck:
            if (over <= -h)      g = 0.0;
            else if (over <= h)  g = s * 0.5 * ((double) over + h) * ((double) over + h) / knee;
            else                 g = (double) s * over;
            break;

        case kcud:
            if (over >= h)       g = 0.0;
            else if (over >= -h) g = -0.5 * s * ((double) over - h) * ((double) over - h) / knee;
            else                 g = (double) s * over;
            break;

        case gate:
        default:
            if (over >= h)       g = 0.0;
            else if (over >= -h) g = -2.5 * s * ((double) over - h) * ((double) over - h) / knee;
            else                 g = 5.0 * s * over;
            break;
    }

    const double f = g > -100.0 ? (double) static_cast<float> (std::pow (10.0, g / 20.0)) : 0.0;

    return mode == duck ? x * f : x / f;
}
