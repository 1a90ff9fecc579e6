/*
 * Runs a high-pass or low-pass biquad on each of up to two channels. Frequencies are only stored
 * when set; updateCoefficients turns them into normalised targets, and the biquads glide there
 * while process runs. A new frequency is therefore not heard until updateCoefficients has been
 * called.
 */
#include "dsp/MStereoFilter.h"

#include <algorithm>
#include <cmath>

MStereoFilter::MStereoFilter (int filterType)
    : type (filterType)
{
}

void MStereoFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    // A rate of 0 or less would make tan() and the coefficients meaningless: keep the last valid one.
    if (spec.sampleRate > 0.0 && std::isfinite (spec.sampleRate))
        sampleRate = spec.sampleRate;

    maximumBlockSize = spec.maximumBlockSize;
    channels = spec.numChannels;

    const juce::dsp::ProcessSpec used { sampleRate, maximumBlockSize, channels };

    for (auto& b : biquad)
        b.prepare (used);

    // Needs the new sampleRate, and follows the biquads' prepare, which restarts them as
    // pass-throughs: the first block glides from there to the design.
    updateCoefficients();

    for (auto& b : biquad)
        b.reset();
}

void MStereoFilter::setFrequency (float hz) noexcept
{
    if (! std::isfinite (hz))
        return;

    frequency[0].store (hz, std::memory_order_relaxed);
    frequency[1].store (hz, std::memory_order_relaxed);
}

void MStereoFilter::updateCoefficients() noexcept
{
    using Design = juce::dsp::IIR::ArrayCoefficients<double>;

    // The upper limit keeps the frequency below half the rate, where the design's tan() blows up:
    // 30000 Hz at a rate of 44100 becomes about 20992.
    for (int c = 0; c < 2; ++c)
    {
        // Below 1 Hz (or at 0) the designs divide by zero; the section's controls never go there.
        const float f = std::max (1.0f, std::min (frequency[c].load (std::memory_order_relaxed), static_cast<float> (0.476 * sampleRate)));

        const auto k = type == highPass ? Design::makeHighPass (sampleRate, (double) f, (double) q[c])
                                        : Design::makeLowPass  (sampleRate, (double) f, (double) q[c]);

        // Normalised by a0 the way juce::dsp::IIR::Coefficients does it.
        const double a0 = k[3];
        const double a0inv = a0 != 0.0 ? 1.0 / a0 : 0.0;

        // The biquad assumes a0 = 1, so k[3] is divided out and not passed on.
        biquad[c].setTargets (k[0] * a0inv, k[1] * a0inv, k[2] * a0inv, k[4] * a0inv, k[5] * a0inv);
    }
}

void MStereoFilter::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const int numChannels = std::min ({ buffer.getNumChannels(), (int) channels, 2 });
    const int numSamples = buffer.getNumSamples();

    if (numChannels == 2)
        MSmoothedBiquad::processPair (biquad[0], biquad[1], buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
    else if (numChannels == 1)
        biquad[0].process (buffer.getWritePointer (0), numSamples);
}

void MStereoFilter::reset() noexcept
{
    // Clears the filter memory only; coefficients and any glide in progress carry on.
    for (auto& b : biquad)
        b.reset();
}
