/*
 * Ducks a wet buffer sample by sample, keyed by the dry signal, and derives a gain reduction
 * readout from the wet level before and after. That difference drives two chained smoothers: hold
 * jumps up and falls slowly, fast trails it, and the result is published in an atomic for readers
 * outside the audio thread.
 */
#include "dsp/MDuckingStage.h"

#include <cmath>

MDuckingStage::MDuckingStage()
{
    prepare (44100.0);
}

void MDuckingStage::prepare (double sampleRate)
{
    for (auto& ducker : duckers)
        ducker.prepare (sampleRate);

    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    // At 44100 Hz the ramps last 2205 and 22050 samples, or 50 ms and half a second.
    fast.reset ((int) std::floor ((double) 0.05f * rate));
    hold.reset ((int) std::floor (0.5 * rate));
    fast.setCurrentAndTargetValue (0.0);
    hold.setCurrentAndTargetValue (0.0);
    shown.store (0.0, std::memory_order_relaxed);
}

void MDuckingStage::process (const juce::AudioBuffer<double>& key, juce::AudioBuffer<double>& wet) noexcept
{
    const int numSamples = juce::jmin (key.getNumSamples(), wet.getNumSamples());
    if (numSamples <= 0 || key.getNumChannels() == 0 || wet.getNumChannels() == 0)
        return;

    // Must be measured before the loop, which overwrites wet in place.
    const float before = meanRms (wet);

    // Unless the key has exactly two channels and wet at least two, only channel 0 is ducked.
    const bool stereo = key.getNumChannels() == 2 && wet.getNumChannels() >= 2;
    const double* key0 = key.getReadPointer (0);
    double* wet0 = wet.getWritePointer (0);
    const double* key1 = stereo ? key.getReadPointer (1) : nullptr;
    double* wet1 = stereo ? wet.getWritePointer (1) : nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        wet0[i] = duckers[0].processSample (key0[i], wet0[i]);

        if (stereo)
            wet1[i] = duckers[1].processSample (key1[i], wet1[i]);
    }

    const float after = meanRms (wet);
    // Halving the level gives about 6 dB; silence before and after gives -100 minus -100, which is
    // 0.
    const double g = (double) toDecibels (before) - (double) toDecibels (after);

    // Both smoothers first advance by this block's length along their old ramps, before new
    // targets are set.
    hold.skip (numSamples);
    fast.skip (numSamples);

    if (g > hold.getCurrentValue())
        hold.setCurrentAndTargetValue (g);
    else
        hold.setTargetValue (g);

    // fast has not yet moved toward this new target when it is read, so the readout trails by a
    // block.
    fast.setTargetValue (hold.getCurrentValue());
    shown.store (fast.getCurrentValue(), std::memory_order_relaxed);
}

void MDuckingStage::reset() noexcept
{
    for (auto& ducker : duckers)
        ducker.reset();

    fast.setCurrentAndTargetValue (0.0);
    hold.setCurrentAndTargetValue (0.0);
    shown.store (0.0, std::memory_order_relaxed);
}

float MDuckingStage::meanRms (const juce::AudioBuffer<double>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (numChannels == 0 || numSamples == 0)
        return 0.0f;

    float sum = 0.0f;
    for (int ch = 0; ch < numChannels; ++ch)
        sum += static_cast<float> (buffer.getRMSLevel (ch, 0, numSamples));

    // Channels left unducked count in this mean too, which lowers the measured reduction.
    return sum / (float) numChannels;
}

float MDuckingStage::toDecibels (float x) noexcept
{
    return x > 0.0f ? std::max (20.0f * std::log10 (x), -100.0f) : -100.0f;
}
