/*
 * Filters blocks in place while the coefficients glide from their current values to atomically
 * stored targets. One template does the work for one filter or for two side by side: it gathers
 * targets, smoother values and filter memory into local lanes, runs the samples, then writes
 * smoothers and memory back to each filter. A block in which no coefficient has to move takes a
 * path without glide steps. Setting targets alone changes no sound until the next block picks them
 * up.
 */
#include "dsp/MSmoothedBiquad.h"

#include <algorithm>
#include <cmath>
#include "dsp/stk/Lanes.h"

MSmoothedBiquad::MSmoothedBiquad() noexcept
{
    // A pass-through until the first set of coefficients arrives.
    targets[b0].store (1.0);

    for (int i = b1; i < numCoefficients; ++i)
        targets[(size_t) i].store (0.0);

    // Smoothers start at 0, so b0 needs its 1 here as well, or the first samples would fade in
    // from silence.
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

    // Only the current values restart; the stored targets survive, so the next block glides from
    // pass-through back to them. The filter memory is left to reset().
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
    MSmoothedBiquad* filters[1] { this };
    double* channels[1] { samples };
    processLanes<stk::lanes::Scalar> (filters, channels, numSamples);
}

void MSmoothedBiquad::processPair (MSmoothedBiquad& left, MSmoothedBiquad& right,
                                   double* leftSamples, double* rightSamples, int numSamples) noexcept
{
    // Two lanes on one filter would start from the same memory and then overwrite each other's
    // results on the way back.
    jassert (&left != &right);

   #if K562_SSE2_LANES
    MSmoothedBiquad* filters[2] { &left, &right };
    double* channels[2] { leftSamples, rightSamples };
    processLanes<stk::lanes::Sse2> (filters, channels, numSamples);
   #else
    left.process (leftSamples, numSamples);
    right.process (rightSamples, numSamples);
   #endif
}

namespace
{
    /** MSmoother::getNextValue, lane by lane: a glide on its finite target stays there. */
    template <typename D>
    inline D glideStep (D& current, D target, D coefficient) noexcept
    {
        using namespace stk::lanes;
        // Lanes cannot return early, so both outcomes are computed and one is selected per lane.
        // An infinite target is excluded because target - current is then NaN, and the scalar step
        // passes that on too.
        const auto onTarget = both (current == target, isFinite (target));
        const D next = current + (target - current) * coefficient;
        const D stepped = select (absOf (target - next) < D (MSmoother::minTime), target, next);
        current = select (onTarget, target, stepped);
        return current;
    }

    /** The same for one lane, with MSmoother::getNextValue's early return. */
    inline double glideStep (double& current, double target, double coefficient) noexcept
    {
        if (current == target && std::isfinite (target))
            return current = target;

        current = current + (target - current) * coefficient;

        // Without the snap the value could creep towards the target for a long time and hold off
        // the settled path. With a coefficient of 0.5, a distance of 1.5e-6 halves to 0.75e-6,
        // which is below minTime and lands on the target.
        if (std::abs (target - current) < MSmoother::minTime)
            current = target;

        return current;
    }
}

template <typename Lanes>
void MSmoothedBiquad::processLanes (MSmoothedBiquad* const* filters, double* const* samples, int numSamples) noexcept
{
    using namespace stk::lanes;
    using D = typename Lanes::Double;
    constexpr size_t width = Lanes::width;

    auto lanesOf = [filters] (auto&& get) { return Lanes::make ([&] (size_t k) { return get (*filters[k]); }); };

    D target[numCoefficients], current[numCoefficients], coefficient[numCoefficients];
    // Stays true only if all coefficients of all lanes rest on finite targets. One moving
    // coefficient sends both filters down the gliding path, where those already on target simply
    // stay there.
    bool settled = true;

    for (size_t c = 0; c < numCoefficients; ++c)
    {
        for (size_t k = 0; k < width; ++k)
        {
            const double t = filters[k]->targets[c].load (std::memory_order_relaxed);
            settled = settled && filters[k]->coefficientSmoother[c].getCurrentValue() == t && std::isfinite (t);
        }

        target[c] = lanesOf ([c] (MSmoothedBiquad& f) { return f.targets[c].load (std::memory_order_relaxed); });
        current[c] = lanesOf ([c] (MSmoothedBiquad& f) { return f.coefficientSmoother[c].getCurrentValue(); });
        coefficient[c] = lanesOf ([c] (MSmoothedBiquad& f) { return f.coefficientSmoother[c].getCoefficient(); });
    }

    D s1 = lanesOf ([] (MSmoothedBiquad& f) { return f.state[0]; });
    D s2 = lanesOf ([] (MSmoothedBiquad& f) { return f.state[1]; });

    auto filterBlock = [&] (auto&& coefficientsNow)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            D c[numCoefficients];
            coefficientsNow (c);

            const D x = Lanes::make ([samples, i] (size_t k) { return samples[k][i]; });
            const D y = c[b0] * x + s1;
            // The order matters: y needs the old s1, and s1 needs the old s2 before the next line
            // replaces it. With b0 = b1 = 0.5 and the rest 0, an input of 1, 0 gives y = 0.5 and
            // s1 = 0.5, then y = 0.5 and s1 = 0.
            s1 = c[b1] * x - c[a1] * y + s2;
            s2 = c[b2] * x - c[a2] * y;

            for (size_t k = 0; k < width; ++k)
                samples[k][i] = Lanes::lane (y, k);
        }
    };

    if (settled)
    {
        // Every glide on its (finite) target would return the target at each step: run the
        // filter with the targets themselves.
        filterBlock ([&target] (D (&c)[numCoefficients]) { std::copy (target, target + numCoefficients, c); });

        // An empty block takes no glide step, so it leaves the smoothers' values as they were.
        if (numSamples > 0)
            std::copy (target, target + numCoefficients, current);
    }
    else
    {
        filterBlock ([&] (D (&c)[numCoefficients])
        {
            // Each coefficient advances once per sample, before that sample is filtered, so the
            // glide's length is counted in samples and not in blocks.
            for (size_t j = 0; j < numCoefficients; ++j)
                c[j] = glideStep (current[j], target[j], coefficient[j]);
        });
    }

    // A ringing filter decays towards denormal numbers, which can be slow to compute; tiny memory
    // is cut to 0 once per block, after the last sample.
    const double snap = (double) 1.0e-8f;

    for (size_t k = 0; k < width; ++k)
    {
        MSmoothedBiquad& f = *filters[k];

        for (size_t c = 0; c < numCoefficients; ++c)
            f.coefficientSmoother[c].setCurrentValue (Lanes::lane (current[c], k));

        const double memory0 = Lanes::lane (s1, k), memory1 = Lanes::lane (s2, k);
        f.state[0] = std::abs (memory0) < snap ? 0.0 : memory0;
        f.state[1] = std::abs (memory1) < snap ? 0.0 : memory1;
    }
}
