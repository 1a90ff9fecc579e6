#pragma once

#include <juce_dsp/juce_dsp.h>

/** Limits the signal to the threshold, bending positive samples into it through a soft knee,
    and keeps a peak-hold readout of the overshoot in dB (held 1 s, then falling over 1 s).
    The hold is counted in processed samples, so the audio thread never touches a timer. */
class MClipper
{
public:
    MClipper() = default;

    /** Stores the process spec (a rate <= 0 keeps the last valid one) and resets the readout to 0. */
    void prepare (const juce::dsp::ProcessSpec& newSpec);

    /** Clips channels 0 and 1 in place and updates the readout. Audio thread only. */
    void process (juce::AudioBuffer<double>& io) noexcept;

    /** Readout in dB (current value of the smoother). */
    double getReadout() const noexcept { return clipReadout.getCurrentValue(); }

    /** Advances the readout's ramp (once per block, by the block length). */
    void skipReadout (int numSamples) noexcept { clipReadout.skip (numSamples); }

    /** Lets the readout fall toward 0 over its ramp (for an empty host block). */
    void resetReadout() noexcept { clipReadout.setTargetValue (0.0); }

    bool isHoldReleased() const noexcept { return holdReleased; }

    double threshold = 0.0;   // dBFS
    double kneeWidth = 10.0;  // dB, centred on the threshold
    bool softKnee = true;

    juce::SmoothedValue<double> clipReadout;

private:
    double passMax[2] { 0.0, 0.0 };
    bool holdReleased = false;
    int holdSamplesLeft = 0;
    int holdLength = 44100;
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MClipper)
};
