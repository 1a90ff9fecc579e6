/*
 * Delays each channel by whole samples in a ring that fills backwards: a push writes at its
 * position and steps down, a pop reads the delay's distance above its own position and steps down
 * too. The two positions must therefore move in step, one pop after each push. The ring and
 * positions are allocated in prepare, and before that process finds no channels to work on. Delays
 * are atomics, so they can change between blocks without touching the ring.
 */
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

    // Clamps the stored delays again now that totalSize is known, as the ring may have shrunk:
    // 45000 samples set at 48000 Hz become 44099 at 44100 Hz.
    for (int ch = 0; ch < 2; ++ch)
        setDelay (delay[ch].load (std::memory_order_relaxed), ch);

    reset();
}

void MLatencyDelay::setDelay (double newDelay, int channel) noexcept
{
    // A delay of the full ring length would wrap onto the sample just written. Fractions are
    // stored but cut off on reading, so 12.7 delays by 12.
    const auto d = juce::jlimit (0.0, (double) (totalSize - 1), newDelay);

    if (channel < 0 || channel == 0) delay[0].store (d, std::memory_order_relaxed);
    if (channel < 0 || channel == 1) delay[1].store (d, std::memory_order_relaxed);
}

double MLatencyDelay::getDelay (int channel) const noexcept
{
    return delay[juce::jlimit (0, 1, channel)].load (std::memory_order_relaxed);
}

void MLatencyDelay::pushSample (int channel, double x) noexcept
{
    auto& w = writePos[(size_t) channel];
    buffer.setSample (channel, w, x);
    w = (w - 1 + totalSize) % totalSize;
}

double MLatencyDelay::popSample (int channel) noexcept
{
    delayInt[channel] = (int) delay[channel].load (std::memory_order_relaxed);

    auto& r = readPos[(size_t) channel];
    // With a ring of 4 and a delay of 1, x0 goes to slot 0 and x1 to slot 3; the second pop has r
    // = 3 and reads (3 + 1) % 4 = 0, which is x0.
    const auto out = buffer.getSample (channel, (r + delayInt[channel]) % totalSize);
    r = (r - 1 + totalSize) % totalSize;
    return out;
}

void MLatencyDelay::process (juce::AudioBuffer<double>& io) noexcept
{
    const int numChannels = juce::jmin (io.getNumChannels(), getNumChannels(), 2);
    const int n = io.getNumSamples();
    const int size = totalSize;

    // pushSample then popSample per sample, with the positions in registers: both stay in
    // [0, size) and the delay below size, so a compare does the work of each modulo.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* data = io.getWritePointer (ch);
        double* ring = buffer.getWritePointer (ch);
        int w = writePos[(size_t) ch];
        int r = readPos[(size_t) ch];
        const int d = (int) delay[ch].load (std::memory_order_relaxed);

        if (n > 0)
            delayInt[ch] = d;

        if (w < 0 || w >= size || r < 0 || r >= size || d < 0 || d >= size)
        {
            for (int i = 0; i < n; ++i)
            {
                pushSample (ch, data[i]);
                data[i] = popSample (ch);
            }

            continue;
        }

        for (int i = 0; i < n; ++i)
        {
            ring[w] = data[i];
            w = w == 0 ? size - 1 : w - 1;

            // Both terms are below size, so one subtraction is enough to wrap.
            int index = r + d;
            if (index >= size)
                index -= size;

            data[i] = ring[index];
            r = r == 0 ? size - 1 : r - 1;
        }

        writePos[(size_t) ch] = w;
        readPos[(size_t) ch] = r;
    }
}

void MLatencyDelay::reset() noexcept
{
    std::fill (writePos.begin(), writePos.end(), 0);
    std::fill (readPos.begin(), readPos.end(), 0);
    buffer.clear();
}
