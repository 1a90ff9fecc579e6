#include "dsp/MSmoother.h"

#include <algorithm>

void MSmoother::setTime (double t) noexcept
{
    if (t > 0.0)
        time = t;

    updateCoefficient();
}

void MSmoother::prepare (const juce::dsp::ProcessSpec& newSpec) noexcept
{
    // A rate or block size of 0 would freeze the smoother, a negative rate would make it diverge.
    if (newSpec.sampleRate > 0.0 && std::isfinite (newSpec.sampleRate))
        spec.sampleRate = newSpec.sampleRate;

    if (newSpec.maximumBlockSize > 0)
        spec.maximumBlockSize = newSpec.maximumBlockSize;

    spec.numChannels = newSpec.numChannels;
    updateCoefficient();
}

void MSmoother::updateCoefficient() noexcept
{
    const auto clamped = static_cast<float> (std::min (maxTime, std::max (minTime, time)));
    const double c = (double) clamped * spec.sampleRate * (double) spec.maximumBlockSize / 11289600.0;

    // Beyond a full step the recursion overshoots, and from 2 on it diverges: cap at a jump.
    coefficient = std::min (c, 1.0);
}
