#include "dsp/MSmoothedBiquad.h"

#include <cmath>

MSmoothedBiquad::MSmoothedBiquad() noexcept
{
    // A pass-through until the first set of coefficients arrives.
    targets[b0].store (1.0);

    for (int i = b1; i < numCoefficients; ++i)
        targets[(size_t) i].store (0.0);

    coefficientSmoother[b0].setCurrentValue (1.0);
}

void MSmoothedBiquad::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    for (auto& smoother : coefficientSmoother)
    {
        smoother.prepare (spec);
        smoother.setTime (0.001);
        smoother.setCurrentValue (0.0);
    }

    coefficientSmoother[b0].setCurrentValue (1.0);
}

void MSmoothedBiquad::reset() noexcept
{
    state.fill (0.0);
}

void MSmoothedBiquad::setTargets (double newB0, double newB1, double newB2, double newA1, double newA2) noexcept
{
    targets[b0].store (newB0, std::memory_order_relaxed);
    targets[b1].store (newB1, std::memory_order_relaxed);
    targets[b2].store (newB2, std::memory_order_relaxed);
    targets[a1].store (newA1, std::memory_order_relaxed);
    targets[a2].store (newA2, std::memory_order_relaxed);
}

void MSmoothedBiquad::process (double* samples, int numSamples) noexcept
{
    const double tb0 = targets[b0].load (std::memory_order_relaxed);
    const double tb1 = targets[b1].load (std::memory_order_relaxed);
    const double tb2 = targets[b2].load (std::memory_order_relaxed);
    const double ta1 = targets[a1].load (std::memory_order_relaxed);
    const double ta2 = targets[a2].load (std::memory_order_relaxed);

    // Every glide on its (finite) target would return the target at each step: run the filter
    // with the targets themselves.
    {
        const double t[numCoefficients] { tb0, tb1, tb2, ta1, ta2 };
        bool settled = true;

        for (int i = 0; i < numCoefficients; ++i)
            settled = settled && coefficientSmoother[(size_t) i].getCurrentValue() == t[i] && std::isfinite (t[i]);

        if (settled)
        {
            double s1 = state[0];
            double s2 = state[1];

            for (int i = 0; i < numSamples; ++i)
            {
                const double x = samples[i];
                const double y = tb0 * x + s1;
                s1 = tb1 * x - ta1 * y + s2;
                s2 = tb2 * x - ta2 * y;
                samples[i] = y;
            }

            if (numSamples > 0)
                for (int i = 0; i < numCoefficients; ++i)
                    coefficientSmoother[(size_t) i].setCurrentValue (t[i]);

            const double snap = (double) 1.0e-8f;
            state[0] = std::abs (s1) < snap ? 0.0 : s1;
            state[1] = std::abs (s2) < snap ? 0.0 : s2;
            return;
        }
    }

    // Local copies keep the glides in registers: the sample pointer could otherwise alias them.
    MSmoother sb0 = coefficientSmoother[b0];
    MSmoother sb1 = coefficientSmoother[b1];
    MSmoother sb2 = coefficientSmoother[b2];
    MSmoother sa1 = coefficientSmoother[a1];
    MSmoother sa2 = coefficientSmoother[a2];

    double s1 = state[0];
    double s2 = state[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const double cb0 = sb0.getNextValue (tb0);
        const double cb1 = sb1.getNextValue (tb1);
        const double cb2 = sb2.getNextValue (tb2);
        const double ca1 = sa1.getNextValue (ta1);
        const double ca2 = sa2.getNextValue (ta2);

        const double x = samples[i];
        const double y = cb0 * x + s1;
        s1 = cb1 * x - ca1 * y + s2;
        s2 = cb2 * x - ca2 * y;
        samples[i] = y;
    }

    coefficientSmoother[b0].setCurrentValue (sb0.getCurrentValue());
    coefficientSmoother[b1].setCurrentValue (sb1.getCurrentValue());
    coefficientSmoother[b2].setCurrentValue (sb2.getCurrentValue());
    coefficientSmoother[a1].setCurrentValue (sa1.getCurrentValue());
    coefficientSmoother[a2].setCurrentValue (sa2.getCurrentValue());

    const double snap = (double) 1.0e-8f;
    state[0] = std::abs (s1) < snap ? 0.0 : s1;
    state[1] = std::abs (s2) < snap ? 0.0 : s2;
}
