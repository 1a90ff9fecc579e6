#include "dsp/MGainRamp.h"

void MGainRamp::setTarget (double newTarget) noexcept
{
    target.exchange (newTarget);
}

void MGainRamp::setCurrentAndTarget (float newGain) noexcept
{
    const auto g = (double) juce::jlimit (0.0f, 100.0f, newGain);
    current.exchange (g);
    target.exchange (g);
}

void MGainRamp::apply (juce::AudioBuffer<double>& buffer) noexcept
{
    const double targetAtStart = target.load();
    const float end = static_cast<float> (targetAtStart);
    const float start = static_cast<float> (current.load());
    const int n = buffer.getNumSamples();

    if (n > 0 && ! buffer.hasBeenCleared())
    {
        const float step = (end - start) / (float) n;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            auto* data = buffer.getWritePointer (ch);
            float gain = start;

            for (int i = 0; i < n; ++i)
            {
                data[i] *= gain;
                gain += step;
            }
        }
    }

    // The next block starts from the gain this one ramped to; a target written meanwhile
    // is ramped to by the next block instead of being jumped to.
    current.exchange (targetAtStart);
}
