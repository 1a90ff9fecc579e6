#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>

/** Applies a linear gain to a block, ramping from the previous block's gain to a target
    so that gain changes never click. Targets may be set from any thread. */
class MGainRamp
{
public:
    MGainRamp() = default;

    /** Linear gain reached by the end of the next block (no clamping). */
    void setTarget (double newTarget) noexcept;

    /** Jumps to the gain (clamped to 0..100) without a ramp. */
    void setCurrentAndTarget (float newGain) noexcept;

    /** Ramps the buffer in place from the current gain to the target. Audio thread only. */
    void apply (juce::AudioBuffer<double>& buffer) noexcept;

    double getTarget() const noexcept  { return target.load(); }
    double getCurrent() const noexcept { return current.load(); }

private:
    std::atomic<double> target { 1.0 };
    std::atomic<double> current { 1.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MGainRamp)
};
