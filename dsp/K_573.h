#pragma once

#include <atomic>

#include <memory>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>
#include "dsp/K_579.h"
#include "dsp/MDryWetMixer.h"
#include "dsp/MDuckingStage.h"
#include "dsp/MGainRamp.h"
#include "dsp/MOversampler.h"
#include "dsp/stk/Lexicon.h"

/** The plate reverb section: input gain, the plate, saturation (optionally oversampled), output
    gain, optional ducking keyed by the dry input, and a dry/wet mix. Its timers cut the plate's
    decay after a reset or bypass and bring it back. */
class K_573 : public juce::MultiTimer
{
public:
    explicit K_573 (stk::DSPHost* host);
    ~K_573() override;

    /** Allocates: call while the host is not processing. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** buffer holds the section's dry input on entry and its output on return. Audio thread. */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    // Setters: plain stores, no lock; any thread.
    void setPreDelay (float ms);
    void setPlateSize (unsigned int index);
    void setDecay (float v);
    void setDiffusion (float a, float b);
    void setDamping (float hz);
    void setHighPassEdge (float hz);
    void setLowPassEdge (float hz);
    void setMix (float v);
    void setInputGain (float gain) noexcept     { inputGain->setTarget ((double) gain); }
    void setOutputGain (float gain) noexcept    { outputGain->setTarget ((double) gain); }
    void setDuckingActive (int v) noexcept      { duckingActive.store (v, std::memory_order_relaxed); }

    /** Plate size factor of a size index (0 small, 1 medium, 2 large; anything else small). */
    static double plateSizeFactor (unsigned int index) noexcept;

    /** Current gain reduction of the ducking pass in dB. */
    double getGainReduction() const noexcept    { return ducking.getGainReduction(); }

    /** Cuts the decay now; timer 1 (400 ms) cuts it again, timer 2 (400 ms later) restores it. */
    void startMute();
    void timerCallback (int timerID) override;

    float getDecayRaw() const noexcept          { return decayRaw.load (std::memory_order_relaxed); }
    int getDuckingActive() const noexcept       { return duckingActive.load (std::memory_order_relaxed); }

    /** Applies a plate size set since the last block: every line length, tap and pole of the
        plate changes together, on the audio thread, between blocks. process and prepare call it. */
    void applyPendingPlateSize() noexcept;

    MOversampler& getOversampler() noexcept     { return oversampler; }
    MDucker& getDucker (int ch) noexcept        { return ducking.getDucker (ch); }
    K_579& getSaturation() noexcept             { return *saturation; }
    MDryWetMixer& getMixer() noexcept           { return *mixer; }
    stk::Lexicon& getPlate() noexcept           { return plate; }

private:
    void runPlate (juce::AudioBuffer<double>& io) noexcept;
    /** After a non-finite output: everything that carries audio starts from silence. */
    void clearState() noexcept;

    stk::DSPHost* host;
    MOversampler oversampler;
    MDuckingStage ducking;
    std::atomic<int> duckingActive { 0 };
    std::atomic<int> pendingPlateSize { -1 };   // -1: none
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    stk::Lexicon plate;
    std::unique_ptr<MGainRamp> inputGain, outputGain;
    std::unique_ptr<K_579> saturation;
    std::unique_ptr<MDryWetMixer> mixer;
    // Written by automation on any thread, read back by the restore timer on the message thread.
    std::atomic<float> decayRaw { 0.0f };

    /** The wet signal being built; sized in prepare so a block never allocates. */
    juce::AudioBuffer<double> work;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (K_573)
};
