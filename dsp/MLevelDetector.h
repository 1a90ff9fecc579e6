#pragma once

#include <atomic>

/** Follows the power of a key signal with separate attack and release coefficients.
    The envelope update itself is done by the owner (MDucker). */
class MLevelDetector
{
public:
    MLevelDetector();

    /** Stores the rate (a rate <= 0 keeps the last valid one), recomputes both coefficients
        and clears the envelope. */
    void setSampleRate (double newRate);

    /** Stores the times in ms and recomputes both coefficients. */
    void setTimes (double newAttackMs, double newReleaseMs);

    /** e^(omega / ms) for ms >= 0.001, else 0 (follow instantly). */
    double coefficientFor (double ms) const noexcept;

    float envelope = 0.0f;
    double sampleRate = 44100.0;
    float timeUnit = 1000.0f;
    double omega = 0.0;
    // Written from any thread, read per sample: relaxed atomics.
    std::atomic<double> attackMs { 1.0 }, releaseMs { 100.0 };
    std::atomic<double> attackCoef { 0.0 }, releaseCoef { 0.0 };

private:
    void updateCoefficients() noexcept;
};
