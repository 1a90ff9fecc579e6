#pragma once

#include <juce_dsp/juce_dsp.h>
#include <atomic>

/** Saturation stage: blends the signal with a triply soft-clipped copy of itself.
    Amount 0 is transparent, 1 outputs the shaped copy alone. */
class K_579
{
public:
    using ProcessFn = void (*) (K_579&, double* x, int channel) noexcept;
    using ShaperFn  = double (*) (float u) noexcept;

    K_579();
    virtual ~K_579() = default;

    /** amount := 0 at or below 0.0001, else min (1, y); installs the saturating process. */
    void setAmount (float y) noexcept;
    float getAmount() const noexcept { return amount.load (std::memory_order_relaxed); }

    /** Restores the clip shaper; audio state is untouched. */
    void reset() noexcept;

    /** Clears both per-channel amounts (current and target to 0) until the next setAmount. */
    void clearState() noexcept;

    /** Processes one sample of channel 0 or 1 in place; other channels are left unchanged. */
    inline void processSample (double* x, int channel) noexcept
    {
        takeUpAmount();
        process.load (std::memory_order_relaxed) (*this, x, channel);
    }

    /** For each sample index, for each channel in order. */
    void processBlock (juce::dsp::AudioBlock<double>& block) noexcept;

    /** Cubic soft clip 1.5 s - 0.5 s^3 applied three times to the clamped input, then trimmed. */
    static double clipShaper (float u) noexcept;

    static const float saturationTrimDown;

private:
    static void emptyProcess (K_579&, double*, int) noexcept {}
    static void saturatingProcess (K_579&, double* x, int channel) noexcept;
    /** One saturated sample of channel 0 or 1. */
    inline void saturate (double* x, int channel) noexcept;

    // The per-channel smoothers follow a new amount from the audio thread, before the next sample.
    inline void takeUpAmount() noexcept
    {
        if (amountChanged.load (std::memory_order_relaxed) && amountChanged.exchange (false, std::memory_order_acq_rel))
            for (auto& smoothed : amountSmoothed)
                smoothed.setTargetValue ((double) amount.load (std::memory_order_relaxed));
    }

    std::atomic<float> amount { 0.5f };          // set from any thread
    std::atomic<bool> amountChanged { false };   // the smoothers take it up at the next block
    std::atomic<ProcessFn> process { &K_579::emptyProcess };
    std::atomic<ShaperFn> shaper { &K_579::clipShaper };
    juce::SmoothedValue<double> amountSmoothed[2];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (K_579)
};
