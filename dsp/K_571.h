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
#include "dsp/MStereoFilter.h"
#include "dsp/stk/BBDelay.h"
#include "dsp/stk/DelayL.h"

/** The bucket-brigade delay section: input gain, left/right offsets, optional mono sum and
    ping-pong, the two chips, band limits, saturation (optionally oversampled), output gain,
    ducking keyed by the dry input and a dry/wet mix. Its timers mute the feedback path after a
    reset or bypass and restore it. */
class K_571 : public juce::MultiTimer
{
public:
    explicit K_571 (stk::DSPHost* host);
    ~K_571() override;

    /** Allocates: call while the host is not processing. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** buffer holds the section's dry input on entry and its output on return. Audio thread. */
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    /** The processor advances the mix ramp once per block, before the chain runs. */
    void advanceMix (int numSamples) noexcept
    {
        mixRamp.setTargetValue (mixTarget.load (std::memory_order_relaxed));
        mixRamp.skip (numSamples);
    }

    /** Applies a chip type set since the last block: both chips' filter sets change together, on
        the audio thread, between blocks. process and prepare call it. */
    void applyPendingChipType() noexcept;

    // Setters: relaxed atomic stores, or requests the audio thread takes up between blocks; no
    // lock; any thread.
    /** Both chips' delay time and the ping-pong line's target, in seconds (clamped to 1 ms .. 18 s).
        The line glides to later times; the first time after construction it is put there at once,
        as prepare does with the stored times, so it never sweeps up from its initial delay. */
    void setDelayTime (float seconds) noexcept;
    /** Offset delays of the left and right side in seconds (clamped to 1 sample .. 1 s); glide and
        first-time behaviour as for the delay time. */
    void setOffsets (float leftSeconds, float rightSeconds) noexcept;
    void setPingPongOn (bool on) noexcept;
    void setPingPongSum (bool on) noexcept                  { pingPongSum.store (on, std::memory_order_relaxed); }
    /** A value <= 0 becomes 5 Hz. */
    void setLowPassEdge (float hz) noexcept;
    void setHighPassEdge (float hz) noexcept;
    /** Target of the wet proportion (0 .. 1), reached over a 10 ms linear ramp. */
    void setMix (float m) noexcept                          { mixTarget.store ((double) m, std::memory_order_relaxed); }
    void setRegen (float v) noexcept;
    void setTexture (float v) noexcept;
    void setModDepth (float v) noexcept;
    void setModRate (float hz) noexcept;
    void setClockNoiseOn (bool on) noexcept;
    void setNoiseLevel (float dB) noexcept;
    void setBbdType (int type) noexcept;
    void setInputGain (float gain) noexcept                 { inputGain->setTarget ((double) gain); }
    void setOutputGain (float gain) noexcept                { outputGain->setTarget ((double) gain); }
    void setPolarityFlip (int v) noexcept                   { polarityFlip.store (v != 0, std::memory_order_relaxed); }
    void setDuckingActive (int v) noexcept                  { duckingActive.store (v, std::memory_order_relaxed); }

    /** Gain reduction of the ducking pass in dB (the 50 ms-smoothed readout). Any thread. */
    double getGainReduction() const noexcept                { return ducking.getGainReduction(); }

    /** Mutes the chips and clears the section's lines (at the start of the next block, on the
        audio thread); timer 1 (600 ms) mutes again, timer 2 (600 ms later) restores. */
    void startMute();
    void timerCallback (int timerID) override;

    static constexpr int muteTimerId = 1;
    static constexpr int restoreTimerId = 2;
    static constexpr int muteStepMs = 600;

    MOversampler& getOversampler() noexcept                 { return oversampler; }
    MDucker& getDucker (int ch) noexcept                    { return ducking.getDucker (ch); }
    K_579& getSaturation() noexcept                         { return *saturation; }
    MDryWetMixer& getMixer() noexcept                       { return *mixer; }
    stk::BBDelay& getChip (int ch) noexcept                 { return chip[ch == 0 ? 0 : 1]; }

    // Read-outs.
    stk::DelayL& getPingPongLine() noexcept                 { return pingPongLine; }
    stk::DelayL& getOffsetLine (int ch) noexcept            { return ch == 0 ? offsetLineL : offsetLineR; }
    MStereoFilter& getLowPass() noexcept                    { return lowPass; }
    MStereoFilter& getHighPass() noexcept                   { return highPass; }
    const juce::dsp::ProcessSpec& getSpec() const noexcept  { return spec; }
    bool isPingPongOn() const noexcept                      { return pingPongOn.load (std::memory_order_relaxed); }
    bool isPingPongSum() const noexcept                     { return pingPongSum.load (std::memory_order_relaxed); }
    bool getPolarityFlip() const noexcept                   { return polarityFlip.load (std::memory_order_relaxed); }
    int getDuckingActive() const noexcept                   { return duckingActive.load (std::memory_order_relaxed); }
    double getMixValue() const noexcept                     { return mixRamp.getCurrentValue(); }
    float getRegenRaw() const noexcept                      { return regenRaw.load (std::memory_order_relaxed); }
    float getTextureRaw() const noexcept                    { return textureRaw.load (std::memory_order_relaxed); }
    float getOffsetSeconds (int ch) const noexcept          { return offsetSeconds[ch == 0 ? 0 : 1].load (std::memory_order_relaxed); }
    /** How many times a non-finite output made the section start again from silence. */
    int getNonFiniteResets() const noexcept                 { return nonFiniteResets; }

private:
    double pingPongTarget() const noexcept;
    double offsetTarget (float seconds) const noexcept;
    /** Sets a section line's target; with jump the line sits there at once instead of gliding. */
    static void aimLine (stk::DelayL& line, double samples, bool jump) noexcept;
    /** After a non-finite output: everything that carries audio starts from silence. */
    void clearState() noexcept;

    stk::DSPHost* host;
    MOversampler oversampler;
    MDuckingStage ducking;
    std::atomic<int> duckingActive { 0 };
    stk::BBDelay chip[2];
    std::atomic<int> pendingChipType { -1 };   // -1: none
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    stk::DelayL pingPongLine, offsetLineL, offsetLineR;
    std::atomic<bool> pingPongOn { false }, pingPongSum { false };
    MStereoFilter lowPass { MStereoFilter::lowPass }, highPass { MStereoFilter::highPass };
    /** The wet signal being built; sized in prepare so a block never allocates. */
    juce::AudioBuffer<double> work;
    juce::SmoothedValue<double> mixRamp;   // audio thread; follows mixTarget
    std::atomic<double> mixTarget { 1.0 };
    std::atomic<float> offsetSeconds[2] { { 0.0f }, { 0.0f } };
    std::unique_ptr<MGainRamp> inputGain, outputGain;
    std::unique_ptr<K_579> saturation;
    std::unique_ptr<MDryWetMixer> mixer;
    std::atomic<bool> polarityFlip { false };
    // Written by automation on any thread, read back by the restore timer on the message thread.
    std::atomic<float> regenRaw { 0.0f }, textureRaw { 0.0f };

    std::atomic<float> delaySeconds { 0.0f };
    std::atomic<bool> delayTimeSet { false }, offsetsSet { false };
    double lastWetProportion = -1.0;
    std::atomic<bool> clearLinesPending { false };
    int nonFiniteResets = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (K_571)
};
