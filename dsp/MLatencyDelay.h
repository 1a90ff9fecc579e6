#pragma once

#include <atomic>

#include <juce_dsp/juce_dsp.h>
#include <vector>

/** Two-channel integer delay in a circular buffer that aligns dry paths with the
    oversampler's latency. Holds one second at the prepared rate. */
class MLatencyDelay
{
public:
    explicit MLatencyDelay (int capacity);

    /** Sizes the line to one second at the process spec's rate (a rate <= 0 keeps the last valid one),
        positions to 0, contents cleared. Allocates. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Delay in samples, clamped to 0..totalSize - 1; channel -1 sets both, 0 left, 1 right. */
    void setDelay (double newDelay, int channel = -1) noexcept;
    double getDelay (int channel) const noexcept;

    /** Delays channels 0 and 1 in place; channels that were not prepared are left untouched. */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    void pushSample (int channel, double x) noexcept;
    double popSample (int channel) noexcept;

    /** Positions to 0, contents cleared. */
    void reset() noexcept;

    int getTotalSize() const noexcept   { return totalSize; }
    int getNumChannels() const noexcept { return (int) writePos.size(); }

private:
    double sampleRate = 44100.0;
    juce::AudioBuffer<double> buffer;
    std::vector<int> writePos, readPos;
    std::atomic<double> delay[2] { { 0.0 }, { 0.0 } };   // set from any thread, read per block
    int delayInt[2] { 0, 0 };
    int totalSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MLatencyDelay)
};
