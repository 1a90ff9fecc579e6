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

        // A settled unity gain multiplies every sample by exactly 1: nothing to do.
        if (! (step == 0.0f && start == 1.0f))
        {
            // The gain sequence once per block (the same float steps for every channel), then a
            // plain multiply per channel.
            constexpr int chunk = 256;
            float gains[chunk];
            float gain = start;

            for (int offset = 0; offset < n; offset += chunk)
            {
                const int length = juce::jmin (chunk, n - offset);
                for (int i = 0; i < length; ++i)
                {
                    gains[i] = gain;
                    gain += step;
                }

                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                {
                    auto* data = buffer.getWritePointer (ch) + offset;
                    for (int i = 0; i < length; ++i)
                        data[i] *= (double) gains[i];
                }
            }
        }
    }

    // The next block starts from the gain this one ramped to; a target written meanwhile
    // is ramped to by the next block instead of being jumped to.
    current.exchange (targetAtStart);
}
