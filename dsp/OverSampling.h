#pragma once

#include <juce_dsp/juce_dsp.h>
#include "dsp/Decimator.h"
#include <memory>
#include <vector>

/** Zero-order-hold interpolators and windowed-sinc decimators for a fixed-ratio resampler. */
class OverSampling
{
public:
    OverSampling() = default;

    /** inverseRatio := rate, ratio := 1 / rate. */
    void setOverSamplingRate (float rate) noexcept;

    /** One interpolator per channel, the oversampled buffer and both decimators. Allocates. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Resets the interpolators. */
    void reset() noexcept;

    const Decimator& getDecimator (int channel) const noexcept { return channel == 0 ? decimatorLeft : decimatorRight; }
    int getNumInterpolators() const noexcept { return (int) channelIntepolator.size(); }
    const juce::AudioBuffer<float>& getOversampledBuffer() const noexcept { return oversampledBuffer; }

    float inverseRatio = 2.0f;
    float ratio = 0.5f;
    float oversamplePassBand = 0.43f;
    int kernelSize = 80;

private:
    std::vector<std::unique_ptr<juce::ZeroOrderHoldInterpolator>> channelIntepolator;
    juce::AudioBuffer<float> oversampledBuffer;
    Decimator decimatorLeft, decimatorRight;
};
