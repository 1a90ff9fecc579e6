#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

#include "dsp/stk/DSPHost.h"
#include "dsp/K_571.h"
#include "dsp/K_573.h"
#include "dsp/K_579.h"
#include "dsp/MClipper.h"
#include "dsp/MDryWetMixer.h"
#include "dsp/MDuckingStage.h"
#include "dsp/MGainRamp.h"
#include "dsp/MLatencyDelay.h"
#include "dsp/MOversampler.h"
#include "presets/PresetFiles.h"
#include "processor/ParameterSlots.h"
#include "processor/ParameterState.h"
#include "processor/SharedRamp.h"

// The processor the host drives: buses, parameters and their state, the reaction to every
// parameter change, the processing chain, the meters and the processor's timers.
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::MultiTimer
{
public:
    using TextFunction = std::function<juce::String (float, int)>;
    using ParseFunction = std::function<float (const juce::String&)>;

    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback (int timerID) override;

    void refreshHostInfo();
    void restartSectionTimers();
    void setControlEnabled (const juce::String& id, int enabled);
    bool isControlEnabled (const juce::String& id) const;

    // The state tree (parameters.state with its EXTRA values) and the undo manager are guarded
    // by one lock: the host's state calls, the processor's timers, the editor, the preset manager
    // and the value texts all take it; the audio thread never does. Nothing that calls out to
    // the host or waits for another thread runs while it is held.
    const juce::CriticalSection& getStateTreeLock() const noexcept { return stateTreeLock; }

    // A Value bound to the live tree: hold the state tree lock for as long as it is kept.
    juce::Value findStateValue (const juce::String& id, const juce::String& type);
    // The value findStateValue's Value holds now, read under the lock.
    juce::var readStateValue (const juce::String& id, const juce::String& type) const;
    // For state values: a PARAM node belongs to the parameter state and changes with its parameter.
    void setStateValue (const juce::var& value, const juce::String& id, const juce::String& type);

    double getGainReduction() const;
    double getFastLevel (int index) const;
    double getPeakLevel (int index) const;
    double getClipReduction() const noexcept   { return clipReductionShown.load(); }
    void resetMeterSmoothers();

    // Timer 0 notes user and host changes for the modified mark while the preset manager lets it run.
    void startModifiedMarkTimer();
    void stopModifiedMarkTimer();

    juce::String clockRateToText (float rate) const;
    float clockRateFromUnit (float x) const;
    static float subDivisionFactor (float value, int subDivisionIndex);

    // A level in dB as a linear gain: 10^(dB/20), and 0 at or below -100 dB.
    static float decibelsToGain (float db) noexcept;

    juce::AudioProcessorValueTreeState& getParameters() noexcept  { return parameters; }
    juce::UndoManager& getUndoManager() noexcept                  { return undoManager; }
    const juce::StringArray& getParameterIds() const noexcept     { return parameterIds; }
    const juce::String& getWrapperTypeName() const noexcept       { return wrapperTypeName; }
    const juce::String& getOsName() const noexcept                { return osName; }
    float getParameterValue (int slot) const noexcept             { return parameterValues[(size_t) slot].load(); }

    K_571& getDelaySection() noexcept     { return *delaySection; }
    K_573& getReverbSection() noexcept    { return *reverbSection; }
    K_579& getOutputSaturation() noexcept { return *outputSaturation; }
    MOversampler& getOversampler() noexcept { return oversampler; }
    MDucker& getOutDucker (int channel) noexcept { return outDucking.getDucker (channel); }
    bool isOutDuckingActive() const noexcept { return outDuckingActive.load() != 0; }
    double getMeter (int index) const noexcept { return meters[(size_t) juce::jlimit (0, 11, index)].getCurrentValue(); }

    //==============================================================================
    // Members the editor and the preset manager read or write without a lock.
    const float delayLpfMax = 20000.0f, delayLpfMin = 1000.0f;
    const float delayHpfMax = 1000.0f, delayHpfMin = 5.0f;
    const float reverbLpfMax = 10000.0f, reverbLpfMin = 1000.0f;
    const float reverbHpfMax = 1000.0f, reverbHpfMin = 10.0f;

private:
    juce::StringArray parameterIds;

public:
    std::array<std::atomic<float>, ParamSlot::count> parameterValues;

private:
    const juce::StringArray mixingRuleNames { "Linear", "Balanced", "Sin3dB", "Sin4.5dB", "Sin6dB", "SR3dB", "SR4.5dB" };
    std::atomic<float> mixType { 0.0f };
    juce::String wrapperTypeName, osName;

public:
    PresetFiles presetFiles;
    std::atomic<bool> modifiedMarkShown { false }, modifiedMarkPending { false };
    std::atomic<bool> modifiedMarkTimerRunning { false };
    juce::MemoryBlock abSlotB, abSlotA;
    std::atomic<int> abSide { 0 };

private:
    // Nothing in the plug-in undoes, so the history is kept short: the meter clock starts a new
    // transaction on every tick, and old transactions fall off beyond these limits.
    juce::UndoManager undoManager { 2000, 4 };
    juce::CriticalSection stateTreeLock;

public:
    ParameterState parameters;
    std::atomic<bool> editedFlag { false };
    std::atomic<double> hostTempo { 11.0 };

private:
    double lastHostTempo = -1.0;
    double currentSampleRate = 44100.0;
    int currentBlockSize = 512;
    int currentNumChannels = 2;

    // Declared before the sections: every section and its building blocks refer to it.
    stk::DSPHost dspHost;
    std::unique_ptr<K_571> delaySection;
    std::unique_ptr<K_573> reverbSection;
    std::unique_ptr<K_579> outputSaturation;
    MDuckingStage outDucking;   // the output ducker, one per channel, with its readout
    std::atomic<int> outDuckingActive { 0 };
    std::unique_ptr<MGainRamp> outGain;
    std::unique_ptr<MDryWetMixer> mixer;
    juce::AudioBuffer<double> workBuffer;
    std::unique_ptr<MGainRamp> masterGain;
    std::atomic<int> peakReleasedLeft { 0 }, peakReleasedRight { 0 };
    const float meterFloor = -60.0f;
    std::array<SharedRamp, 12> meters;
    std::unique_ptr<MClipper> clipper;
    juce::SmoothedValue<double> clipReduction;
    MOversampler oversampler;
    juce::AudioBuffer<double> dryBuffer;

public:
    std::atomic<float> effectiveClockRate { 120.0f };
    std::atomic<float> effectivePreDelay { 100.0f };

private:
    std::array<std::atomic<int>, ControlSwitch::count> controlEnabled;

    // Working storage of the chain, sized in prepareToPlay so no block allocates.
    juce::AudioBuffer<double> doubleBuffer, parallelDelayCopy, parallelReverbCopy;
    MLatencyDelay parallelAlign { 500 };
    std::atomic<double> clipReductionShown { 0.0 };
    std::atomic<int> peakHoldLeft { 0 }, peakHoldRight { 0 };  // samples left of the peak holds
    int numInputChannels = 2;

    // Rates above this are refused (768 kHz covers every real interface; the lines of both
    // sections grow with the rate).
    static constexpr double maxSampleRate = 768000.0;
    // Input samples are clamped to +-16 (about +24 dBFS): no converter delivers more than full
    // scale and hot float mixes stay well below this, while a broken upstream 1e10 or 1e20
    // would otherwise ring through the feedback paths for many seconds.
    static constexpr double inputCeiling = 16.0;
    std::atomic<bool> prepared { false };   // sized for processing; blocks before pass through

    void prepare (double sampleRate, int samplesPerBlock);
    void restoreState (const void* data, int sizeInBytes);
    void replaceStateValues (const juce::ValueTree& restored);
    void applyRestoredParameters (const juce::ValueTree& restored);
    void passThrough (juce::AudioBuffer<float>& buffer) noexcept;   // non-finite samples become 0

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                            const juce::String& id, const juce::String& name, std::atomic<float>& defaultSource,
                            float start, float end, float interval, float skew,
                            TextFunction valueToText, ParseFunction textToValue);
    ParseFunction keepingCurrentOnNaN (const juce::String& id, ParseFunction parse) const;
    int clockRateUnit() const;

    // Parameter dispatch
    void dispatch (const juce::String& id, float value, bool raisedByUserOrHost);
    void redispatch (const juce::String& id, int slot);
    void updateLatency();
    std::atomic<int> lastReportedLatency { 0 };
    void updateDelayTiming();
    void updatePreDelay();
    void updateDelayFilters();
    void updateReverbFilters();
    void updateDuckingRouting();
    template <typename Change> void forAllDuckers (Change&& change);
    bool switchOn (int index) const noexcept { return controlEnabled[(size_t) index].load() != 0; }
    int reportedLatency() const;
    int sectionLatencyInChain() const;

    // Processing chain
    void processDoubleBlock (juce::AudioBuffer<double>& block);
    void processChain (juce::AudioBuffer<double>& block);
    void processOutputStage (juce::dsp::AudioBlock<double>& block) noexcept;
    void resetOutputStage();
    void alignDryPath (juce::AudioBuffer<double>& buffer, int latencyLine);
    static void invertPolarity (juce::AudioBuffer<double>& buffer) noexcept;

    // Meters
    void measureInput (const juce::AudioBuffer<double>& block);
    void measureOutput (const juce::AudioBuffer<double>& block);
    void measure (const juce::AudioBuffer<double>& block, int side, int channelsToMeter);
    void updateHeldMeter (int meterIndex, int channel, double level);
    void updateFastMeter (int meterIndex, double level);
    void countDownPeakHolds (int numSamples);
    void advanceMeters();
    void feedGainReductionParameter();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
