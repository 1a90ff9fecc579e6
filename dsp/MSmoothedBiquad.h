#pragma once

#include <array>
#include <atomic>
#include <juce_dsp/juce_dsp.h>
#include "dsp/MSmoother.h"

/** Transposed direct-form II biquad whose five coefficients glide per sample toward their targets.
    The targets live in fixed atomics written in place by the parameter thread, so the audio thread
    never reads memory that is being replaced; the memory is a fixed array, never reallocated. */
class MSmoothedBiquad
{
public:
    enum Coefficient { b0 = 0, b1, b2, a1, a2, numCoefficients };

    MSmoothedBiquad() noexcept;

    /** Every smoother gets the spec and time 0.001; the current coefficients restart as a pass-through. */
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    /** Zeroes the filter memory. */
    void reset() noexcept;

    /** Stores normalised targets b0, b1, b2, a1, a2 (safe from any thread). */
    void setTargets (double newB0, double newB1, double newB2, double newA1, double newA2) noexcept;
    double getTarget (int index) const noexcept     { return targets[(size_t) index].load (std::memory_order_relaxed); }
    double getCurrent (int index) const noexcept    { return coefficientSmoother[(size_t) index].getCurrentValue(); }
    double getState (int index) const noexcept      { return state[(size_t) index]; }

    /** Filters in place; afterwards memory below 1e-8 (single precision) snaps to exactly 0. */
    void process (double* samples, int numSamples) noexcept;

    /** Two filters over a block each, in place, with exactly the result of each one's process;
        where SSE2 is available the two run side by side, one per lane. */
    static void processPair (MSmoothedBiquad& left, MSmoothedBiquad& right, double* leftSamples, double* rightSamples, int numSamples) noexcept;

private:
    /** The filter over a block for width filters at once (a lane type of dsp/stk/Lanes.h), each
        lane computing exactly what the one-lane type computes for its filter. */
    template <typename Lanes>
    static void processLanes (MSmoothedBiquad* const* filters, double* const* samples, int numSamples) noexcept;

    std::array<std::atomic<double>, numCoefficients> targets;
    std::array<double, 2> state {};
    std::array<MSmoother, numCoefficients> coefficientSmoother;
};
