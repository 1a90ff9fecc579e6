#pragma once

#include <cmath>
#include <juce_dsp/juce_dsp.h>

/** One-pole value smoother: each step covers a fixed fraction of the distance to the target and
    snaps onto it once closer than minTime. The "time" is the step fraction at 44100 Hz with blocks
    of 256 and is scaled by rate * block size, so owners stepping per sample at higher rates or
    with larger blocks get a proportionally larger fraction. */
class MSmoother
{
public:
    /** The bounds are single-precision constants widened to double; the snap compares against them. */
    static constexpr double minTime = (double) 1.0e-6f;
    static constexpr double maxTime = (double) 0.1f;

    MSmoother() noexcept = default;

    /** t > 0 becomes the time (otherwise the old time stays); then the coefficient is recomputed. */
    void setTime (double t) noexcept;
    double getTime() const noexcept             { return time; }

    /** Stores the spec (a rate <= 0 or a block size of 0 keeps the previous value) and
        recomputes the coefficient. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) noexcept;

    inline double getNextValue (double target) noexcept
    {
        // On a finite target the step below would land on it and snap to it: skip the arithmetic.
        if (current == target && std::isfinite (target))
        {
            current = target;
            return current;
        }

        current = current + (target - current) * coefficient;

        if (std::abs (target - current) < minTime)
            current = target;

        return current;
    }

    double getCurrentValue() const noexcept     { return current; }
    void setCurrentValue (double v) noexcept    { current = v; }
    double getCoefficient() const noexcept      { return coefficient; }
    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }

private:
    void updateCoefficient() noexcept;

    juce::dsp::ProcessSpec spec { 44100.0, 256, 1 };
    double current = 0.0;
    double time = 0.001;
    double coefficient = 0.0;
};
