#pragma once

#include <vector>

/** The 2x half-band FIR up- and down-sampler of the oversamplers, computing exactly what
    juce::dsp::Oversampling<double> computes at maximum quality with its equiripple half-band
    filters (119 taps up, 79 down, the same coefficients from the same design call), sample for
    sample and bit for bit, only faster: the history is one linear array per direction moved
    once per block, the two channels share SIMD lanes, several time steps are in flight, and
    every lane adds its terms in the stage's own order. An AVX kernel is chosen at run time
    where the processor has it; SSE2 otherwise. */
class HalfBandOversampler
{
public:
    static constexpr int upTaps = 119, downTaps = 79;

    HalfBandOversampler();

    /** Sizes the histories for blocks of up to maxBlockSize base-rate samples and clears them. Allocates. */
    void prepare (int maxBlockSize);

    /** Clears both filters' histories. */
    void reset() noexcept;

    /** numSamples base-rate samples of 1 or 2 channels to 2 * numSamples samples per channel. */
    void processUp (const double* const* input, double* const* output, int numChannels, int numSamples) noexcept;

    /** 2 * numSamples oversampled samples of 1 or 2 channels to numSamples samples per channel. */
    void processDown (const double* const* input, double* const* output, int numChannels, int numSamples) noexcept;

    int getMaxBlockSize() const noexcept { return maxBlock; }

    /** True when the AVX kernels run. */
    static bool usesAvx() noexcept;

    /** Forces the SSE2 kernels (for tests on machines with AVX). */
    void setAvxAllowed (bool allowed) noexcept;

private:
    // Half-band filters: every other coefficient is zero, so only the even ones and the centre are kept.
    static constexpr int upPairs = 30, downPairs = 20;
    double upCoefficients[upPairs] {}, upCentre = 0.0;
    double downCoefficients[downPairs] {}, downCentre = 0.0;

    // Interleaved (left, right) histories: the last (length - 1) inputs, then the block.
    static constexpr int upHistory = upTaps / 2, evenHistory = downTaps / 2, oddHistory = downTaps / 4 + 1;
    std::vector<double> up, downEven, downOdd, spareRight;
    int maxBlock = 0;
    bool avx = false;
};
