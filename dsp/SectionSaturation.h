#pragma once

#include "dsp/K_579.h"
#include "dsp/MOversampler.h"

/** The saturation step of a section: oversampled while oversampling is on, with the section's
    dry input delayed by the oversampler's latency so dry and wet stay aligned; at the base rate
    otherwise. */
inline void saturateSection (MOversampler& oversampler, K_579& saturation,
                             juce::AudioBuffer<double>& wet, juce::AudioBuffer<double>& dry) noexcept
{
    if (oversampler.isEnabled())
    {
        oversampler.process (wet);
        oversampler.getLatencyLine (0).process (dry);
    }
    else
    {
        juce::dsp::AudioBlock<double> block (wet);
        saturation.processBlock (block);
    }
}
