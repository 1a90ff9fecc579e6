#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <atomic>

#include "dsp/MDucker.h"

/** The ducking pass of a section or of the output stage: one ducker per channel, keyed by the
    dry input, and the gain-reduction readout of the pass, which rises at once, falls linearly
    over half a second and is smoothed over 50 ms. */
class MDuckingStage
{
public:
    MDuckingStage();

    /** The duckers take the rate; the readout is cleared and its ramps sized for the rate. */
    void prepare (double sampleRate);

    /** Ducks wet channel 0 by key channel 0 and, when the key has exactly two channels, wet
        channel 1 by key channel 1; then updates the readout. Audio thread only. */
    void process (const juce::AudioBuffer<double>& key, juce::AudioBuffer<double>& wet) noexcept;

    /** Clears the duckers' envelopes and the readout. */
    void reset() noexcept;

    /** The readout in dB; safe to read from any thread. */
    double getGainReduction() const noexcept    { return shown.load (std::memory_order_relaxed); }

    MDucker& getDucker (int channel) noexcept   { return duckers[channel == 0 ? 0 : 1]; }

    /** Mean over the channels of each channel's RMS (a cleared buffer counts 0), summed in
        single precision. */
    static float meanRms (const juce::AudioBuffer<double>& buffer) noexcept;

    /** 20 log10 x floored at -100 dB, in single precision; -100 for 0. */
    static float toDecibels (float x) noexcept;

private:
    std::array<MDucker, 2> duckers;
    juce::SmoothedValue<double> fast, hold;
    std::atomic<double> shown { 0.0 };

    JUCE_DECLARE_NON_COPYABLE (MDuckingStage)
};
