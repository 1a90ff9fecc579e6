/*
 * Sets up the interpolators, buffer and decimators of the resampler for one rate.
 * setOverSamplingRate has to run before prepare, because prepare derives the buffer length and the
 * decimation factor from inverseRatio.
 */
#include "dsp/OverSampling.h"

void OverSampling::setOverSamplingRate (float rate) noexcept
{
    // Zero, negative and NaN rates fail this test and leave the previous pair in place.
    if (rate > 0.0f)
    {
        inverseRatio = rate;
        ratio = 1.0f / rate;
    }
}

void OverSampling::prepare (const juce::dsp::ProcessSpec& spec)
{
    channelIntepolator.clear();

    for (juce::uint32 ch = 0; ch < spec.numChannels; ++ch)
        channelIntepolator.push_back (std::make_unique<juce::ZeroOrderHoldInterpolator>());

    reset();

    // At the default rate of 2, a block of 512 samples needs 1024 per channel.
    oversampledBuffer.setSize ((int) spec.numChannels, (int) (inverseRatio * (float) spec.maximumBlockSize));
    oversampledBuffer.clear();

    const auto factor = (int) inverseRatio;
    decimatorLeft.initialize (spec.sampleRate, spec.sampleRate * oversamplePassBand, factor, kernelSize);

    if (spec.numChannels == 2)
        decimatorRight.initialize (spec.sampleRate, spec.sampleRate * oversamplePassBand, factor, kernelSize);
}

void OverSampling::reset() noexcept
{
    for (auto& interpolator : channelIntepolator)
        interpolator->reset();
}
