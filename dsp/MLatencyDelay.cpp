#include "dsp/MLatencyDelay.h"

MLatencyDelay::MLatencyDelay (int capacity)
    : totalSize (juce::jmax (capacity + 1, 4))
{
}

void MLatencyDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    // A rate of 0 or less would leave an empty ring (a modulo by zero); keep the last valid one.
    if (spec.sampleRate > 0.0)
        sampleRate = spec.sampleRate;

    totalSize = juce::jmax (1, (int) sampleRate);

    const auto numChannels = (int) spec.numChannels;
    buffer.setSize (numChannels, totalSize, false, false, true);
    writePos.assign ((size_t) numChannels, 0);
    readPos.assign ((size_t) numChannels, 0);

    for (int ch = 0; ch < 2; ++ch)
        setDelay (delay[ch], ch);

    reset();
}

void MLatencyDelay::setDelay (double newDelay, int channel) noexcept
{
    const auto d = juce::jlimit (0.0, (double) (totalSize - 1), newDelay);

    if (channel < 0 || channel == 0) delay[0] = d;
    if (channel < 0 || channel == 1) delay[1] = d;
}

double MLatencyDelay::getDelay (int channel) const noexcept
{
    return delay[juce::jlimit (0, 1, channel)];
}

void MLatencyDelay::pushSample (int channel, double x) noexcept
{
    auto& w = writePos[(size_t) channel];
    buffer.setSample (channel, w, x);
    w = (w - 1 + totalSize) % totalSize;
}

double MLatencyDelay::popSample (int channel) noexcept
{
    delayInt[channel] = (int) delay[channel];

    auto& r = readPos[(size_t) channel];
    const auto out = buffer.getSample (channel, (r + delayInt[channel]) % totalSize);
    r = (r - 1 + totalSize) % totalSize;
    return out;
}

void MLatencyDelay::process (juce::AudioBuffer<double>& io) noexcept
{
    const int numChannels = juce::jmin (io.getNumChannels(), getNumChannels(), 2);
    const int n = io.getNumSamples();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* data = io.getWritePointer (ch);

        for (int i = 0; i < n; ++i)
        {
            pushSample (ch, data[i]);
            data[i] = popSample (ch);
        }
    }
}

void MLatencyDelay::reset() noexcept
{
    std::fill (writePos.begin(), writePos.end(), 0);
    std::fill (readPos.begin(), readPos.end(), 0);
    buffer.clear();
}
