/*
 * Turns attack and release times into one-pole coefficients, recomputed whenever the rate or the
 * times change.
 */
#include "dsp/MLevelDetector.h"
#include <cmath>

MLevelDetector::MLevelDetector()
{
    // Derives the coefficients for the default times, which would otherwise stay at 0.
    setSampleRate (sampleRate);
}

void MLevelDetector::setSampleRate (double newRate)
{
    // A rate of 0 or less would make the coefficients infinite; keep the last valid one.
    if (newRate > 0.0 && std::isfinite (newRate))
        sampleRate = newRate;

    omega = -2.0 * 3.14159265358979323846 * (double) timeUnit / sampleRate;
    updateCoefficients();
    envelope = 0.0f;
}

void MLevelDetector::setTimes (double newAttackMs, double newReleaseMs)
{
    attackMs.store (newAttackMs, std::memory_order_relaxed);
    releaseMs.store (newReleaseMs, std::memory_order_relaxed);
    updateCoefficients();
}

double MLevelDetector::coefficientFor (double ms) const noexcept
{
    // At 44100 Hz omega is about -0.1425, so 1 ms gives 0.867 and 100 ms gives 0.9986: the longer
    // the time, the closer to 1.
    return ms >= 0.001 ? std::exp (omega / ms) : 0.0;
}

void MLevelDetector::updateCoefficients() noexcept
{
    attackCoef.store (coefficientFor (attackMs.load (std::memory_order_relaxed)), std::memory_order_relaxed);
    releaseCoef.store (coefficientFor (releaseMs.load (std::memory_order_relaxed)), std::memory_order_relaxed);
}
