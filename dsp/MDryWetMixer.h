#pragma once

#include <atomic>

#include <juce_dsp/juce_dsp.h>

/** Blends a wet block with the dry block by one of JUCE's seven mixing rules; both gains
    ramp over 50 ms. Latency alignment of the dry path is the caller's job. */
class MDryWetMixer
{
public:
    MDryWetMixer();

    /** Sizes the wet buffer and prepares JUCE's mixer. Allocates. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Wet proportion := clamp (1 - x, 0, 1): callers pass one minus the wanted wet share. */
    void setMix (double x);

    /** Wet proportion, clamped to 0..1. */
    void setWetProportion (double proportion);

    /** 0 linear, 1 balanced, 2 sin3dB, 3 sin4p5dB, 4 sin6dB, 5 squareRoot3dB, 6 squareRoot4p5dB. */
    void setMixingRule (int ruleIndex);

    /** io holds the dry signal on entry and the mix on return. The wet block is copied into the
        preallocated wet buffer; missing wet channels or samples count as silence. Blocks longer
        than prepared are mixed in chunks; channels beyond the prepared ones are left dry. */
    void process (juce::AudioBuffer<double>& io, const juce::AudioBuffer<double>& wet) noexcept;

    void reset();

private:
    juce::AudioBuffer<double> wetBuffer { 2, 4096 };
    juce::dsp::DryWetMixer<double> dryWet { 0 };
    // Set from any thread; JUCE's mixer takes them up at the next block (or prepare).
    std::atomic<double> pendingWet { -1.0 };   // < 0: none
    std::atomic<int> pendingRule { -1 };       // < 0: none
    void takeUpSettings() noexcept;
    juce::dsp::ProcessSpec spec { 44100.0, 4096, 2 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MDryWetMixer)
};
