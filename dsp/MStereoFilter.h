#pragma once

#include <atomic>
#include <juce_dsp/juce_dsp.h>
#include "dsp/MSmoothedBiquad.h"

/** Two-channel second-order low-pass (type 1) or high-pass (type 3) whose coefficients glide
    sample by sample to each new setting, so tone controls can move without zipper noise. */
class MStereoFilter
{
public:
    enum Type { lowPass = 1, highPass = 3 };

    explicit MStereoFilter (int filterType);

    /** Stores rate (<= 0 keeps the last valid one), block size and channels, restarts both
        biquads from pass-through, computes the coefficients and clears the memory. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Corner frequency of both channels; call updateCoefficients afterwards. Non-finite values are ignored. */
    void setFrequency (float hz) noexcept;
    float getFrequency (int channel) const noexcept     { return frequency[channel].load (std::memory_order_relaxed); }

    /** Recomputes both channels' targets; the memory is not touched. Allocation-free. */
    void updateCoefficients() noexcept;

    /** Channel 0 through biquad 0 and channel 1 through biquad 1, in place; channels beyond the two
        biquads or beyond the prepared count are left unchanged. */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    void reset() noexcept;

    MSmoothedBiquad& getBiquad (int channel) noexcept   { return biquad[channel]; }
    double getSampleRate() const noexcept               { return sampleRate; }
    int getType() const noexcept                        { return type; }

private:
    double sampleRate = 44100.0;
    juce::uint32 maximumBlockSize = 512;
    juce::uint32 channels = 1;
    // Atomic: the message thread and the audio thread (automation) may both set and design.
    std::atomic<float> frequency[2] { { 100.0f }, { 100.0f } };
    float q[2] { 0.707f, 0.707f };
    int type;
    MSmoothedBiquad biquad[2];
};
