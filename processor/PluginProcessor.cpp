#include "processor/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "processor/PluginIds.h"
#include "processor/ParameterTexts.h"
#include "presets/StateChunk.h"

PluginProcessor::PluginProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      presetFiles (getPresetFolder()),
      parameters (*this, stateTreeLock, PluginIds::modelName, createParameterLayout()),
      delaySection (std::make_unique<K_571> (&dspHost)),
      reverbSection (std::make_unique<K_573> (&dspHost)),
      outputSaturation (std::make_unique<K_579>()),
      outGain (std::make_unique<MGainRamp>()),
      mixer (std::make_unique<MDryWetMixer>()),
      masterGain (std::make_unique<MGainRamp>()),
      clipper (std::make_unique<MClipper>())
{
    for (auto& enabled : controlEnabled)
        enabled.store (1);

    oversampler.setCallback ([this] (juce::dsp::AudioBlock<double>& block) { processOutputStage (block); });

    refreshHostInfo();

    for (const auto& id : parameterIds)
        if (parameters.getParameter (id) != nullptr)
            parameters.addParameterListener (id, this);

    presetFiles.setStateLock (&stateTreeLock);
    if (! wrapperTypeName.equalsIgnoreCase ("AAX"))
    {
        presetFiles.setState (&parameters);
        presetFiles.setUndoManager (&undoManager);
        loadDefaultPreset (presetFiles, *this);
    }

    resetMeterSmoothers();

    clipReduction.reset ((int) std::floor (44100.0 * (double) 0.1f));
    clipReduction.setCurrentAndTargetValue (0.0);

    restartSectionTimers();

    // The meter clock also closes undo transactions; it runs from the start so the history
    // stays bounded before the host prepares the processor.
    startTimer (11, 50);
}

PluginProcessor::~PluginProcessor()
{
    for (const auto& id : parameterIds)
        parameters.removeParameterListener (id, this);

    stopTimer (0);
    stopTimer (11);
}

//==============================================================================
const juce::String PluginProcessor::getName() const   { return PluginIds::productName; }

// The feedback of both sections can ring indefinitely; hosts that cut silent plug-ins must not
// cut the tails.
double PluginProcessor::getTailLengthSeconds() const  { return std::numeric_limits<double>::infinity(); }

bool PluginProcessor::acceptsMidi() const              { return false; }
bool PluginProcessor::producesMidi() const             { return false; }
bool PluginProcessor::isMidiEffect() const             { return false; }
bool PluginProcessor::hasEditor() const                { return true; }
int PluginProcessor::getNumPrograms()                  { return 1; }
int PluginProcessor::getCurrentProgram()               { return 0; }
void PluginProcessor::setCurrentProgram (int)          {}
// The one program is the state an instance starts in, the Default preset's; hosts list it by
// name and count an empty name as a fault.
const juce::String PluginProcessor::getProgramName (int) { return PluginIds::defaultPresetName; }
void PluginProcessor::changeProgramName (int, const juce::String&) {}
void PluginProcessor::releaseResources()               {}

juce::AudioProcessorEditor* PluginProcessor::createEditor() { return new PluginEditor (*this); }

// A block the host bypasses passes unchanged, except that nothing non-finite leaves.
void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { passThrough (buffer); }

juce::AudioProcessorParameter* PluginProcessor::getBypassParameter() const
{
    return parameters.getParameter (PluginIds::bypass);
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

void PluginProcessor::refreshHostInfo()
{
    wrapperTypeName = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
    osName = juce::SystemStats::getOperatingSystemName();
}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Nothing may leave a host call: should preparing fail, the processor stays unprepared and
    // passes audio through until a later prepare succeeds.
    prepared.store (false, std::memory_order_release);
    try
    {
        prepare (sampleRate, samplesPerBlock);
        prepared.store (true, std::memory_order_release);
    }
    catch (...) {}
}

void PluginProcessor::prepare (double sampleRate, int samplesPerBlock)
{
    // A rate above the ceiling keeps the last valid one everywhere.
    if (sampleRate <= maxSampleRate)
        currentSampleRate = sampleRate;
    currentBlockSize = juce::jmax (1, samplesPerBlock);
    currentNumChannels = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;
    numInputChannels = juce::jmax (0, getTotalNumInputChannels());

    // A rate of 0 or less, or above the ceiling, keeps the DSP at the last valid rate.
    if (sampleRate > 0.0 && sampleRate <= maxSampleRate && sampleRate != dspHost.getSampleRate())
        dspHost.setSampleRate (sampleRate);

    const double dspRate = dspHost.getSampleRate();
    const auto dspChannels = (juce::uint32) juce::jlimit (1, 2, currentNumChannels);
    const juce::dsp::ProcessSpec spec { dspRate, (juce::uint32) currentBlockSize, dspChannels };

    delaySection->prepare (spec);
    reverbSection->prepare (spec);
    resetOutputStage();

    outGain->setCurrentAndTarget (decibelsToGain (parameters.getRawParameterValue (PluginIds::outGain)->load()));

    outDucking.prepare (dspRate);

    resetMeterSmoothers();
    startTimer (11, 50);

    clipper->prepare (spec);
    clipper->threshold = 0.0;
    clipper->kneeWidth = 1.0;
    oversampler.prepare (spec);
    mixer->prepare (spec);

    masterGain->setCurrentAndTarget (decibelsToGain (parameters.getRawParameterValue (PluginIds::mainOut)->load()));

    // Working buffers of the chain: two channels always, so a mono-to-stereo change never
    // allocates on the audio thread.
    doubleBuffer.setSize (2, currentBlockSize, false, true, false);
    dryBuffer.setSize (2, currentBlockSize, false, true, false);
    workBuffer.setSize (2, currentBlockSize, false, true, false);
    parallelDelayCopy.setSize (2, currentBlockSize, false, true, false);
    parallelReverbCopy.setSize (2, currentBlockSize, false, true, false);
    parallelAlign.prepare ({ dspRate, (juce::uint32) currentBlockSize, 2 });

    clipReduction.reset ((int) std::floor (dspRate * (double) 0.1f));

    for (const auto& id : parameterIds)
        if (id != PluginIds::reset && id != PluginIds::bypass)
            if (auto* value = parameters.getRawParameterValue (id))
                dispatch (id, value->load(), false);
}

//==============================================================================
void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    try
    {
        juce::ValueTree copy;
        {
            const juce::ScopedLock lock (stateTreeLock);
            copy = parameters.copyState();
        }

        if (auto xml = copy.createXml())
            copyXmlToBinary (*xml, destData);
    }
    catch (...) {}
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    try
    {
        restoreState (data, sizeInBytes);
    }
    catch (...) {}
}

void PluginProcessor::restoreState (const void* data, int sizeInBytes)
{
    // Host chunks and preset files take the one hardened path: what comes back is a clean tree
    // of our own PARAM and EXTRA nodes, or nothing.
    if (data == nullptr || sizeInBytes <= 0)
        return;

    auto xml = StateChunk::parse (data, (size_t) sizeInBytes);
    if (xml == nullptr)
        return;

    // The restored state values go in under the lock; the parameters take their values after
    // it is released, since their listeners reach the host (edits, latency) and the editor.
    juce::ValueTree restored;
    {
        const juce::ScopedLock lock (stateTreeLock);
        restored = StateChunk::makeCleanTree (*xml, parameters.state.getType(), parameters, parameters.state);
        if (! restored.isValid())
            return;

        replaceStateValues (restored);
    }

    applyRestoredParameters (restored);
}

// The live tree keeps its PARAM nodes, to which JUCE's parameter state is bound, so replacing the
// state never rebinds or notifies a parameter here; all other nodes give way to the restored
// tree's state values, in their order. As after JUCE's replaceState, no history is left.
void PluginProcessor::replaceStateValues (const juce::ValueTree& restored)
{
    auto& root = parameters.state;
    for (int i = root.getNumChildren(); --i >= 0;)
        if (! root.getChild (i).hasType (PluginIds::PARAM))
            root.removeChild (i, nullptr);

    for (const auto& node : restored)
        if (! node.hasType (PluginIds::PARAM))
            root.appendChild (node.createCopy(), nullptr);

    undoManager.clearUndoHistory();
}

// Each restored parameter is set as JUCE's parameter state sets it from a replaced tree: only a
// value that differs, with its listeners told on this thread. A parameter without a node keeps
// its value; JUCE copies the new values into the tree on its next tick or save.
void PluginProcessor::applyRestoredParameters (const juce::ValueTree& restored)
{
    for (const auto& node : restored)
    {
        if (! node.hasType (PluginIds::PARAM))
            continue;

        const auto id = node.getProperty ("id").toString();
        auto* parameter = parameters.getParameter (id);
        auto* current = parameters.getRawParameterValue (id);
        if (parameter == nullptr || current == nullptr)
            continue;

        const auto value = (float) node.getProperty ("value");
        if (value != current->load())
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

// The first direct child of the root with this type and "id", both compared ignoring case.
static juce::ValueTree findStateNode (const juce::ValueTree& root, const juce::String& id, const juce::String& type)
{
    for (const auto& child : root)
        if (child.getType().toString().equalsIgnoreCase (type)
            && child.getProperty ("id").toString().equalsIgnoreCase (id))
            return child;

    return {};
}

juce::Value PluginProcessor::findStateValue (const juce::String& id, const juce::String& type)
{
    const juce::ScopedLock lock (stateTreeLock);
    auto node = findStateNode (parameters.state, id, type);
    if (! node.isValid())
        return juce::Value (juce::var (PluginIds::invalidTree));

    return node.getPropertyAsValue ("value", &undoManager);
}

juce::var PluginProcessor::readStateValue (const juce::String& id, const juce::String& type) const
{
    const juce::ScopedLock lock (stateTreeLock);
    auto node = findStateNode (parameters.state, id, type);
    return node.isValid() ? node.getProperty ("value") : juce::var (PluginIds::invalidTree);
}

void PluginProcessor::setStateValue (const juce::var& value, const juce::String& id, const juce::String& type)
{
    const juce::ScopedLock lock (stateTreeLock);

    if (auto node = findStateNode (parameters.state, id, type); node.isValid())
    {
        node.setProperty ("value", value, &undoManager);
    }
    else
    {
        juce::ValueTree newNode { juce::Identifier (type) };
        newNode.setProperty ("id", id, &undoManager);
        newNode.setProperty ("value", value, &undoManager);
        parameters.state.appendChild (newNode, &undoManager);
    }

    // Each write is a transaction of its own, so the bounded history can drop old ones even
    // when no timer runs.
    undoManager.beginNewTransaction();
}

//==============================================================================
int PluginProcessor::clockRateUnit() const
{
    return (int) readStateValue (PluginIds::clockRateUnit, PluginIds::EXTRA);
}

juce::String PluginProcessor::clockRateToText (float rate) const
{
    const int unit = clockRateUnit();
    const bool shift = juce::ModifierKeys::currentModifiers.isShiftDown();

    if ((unit == 0 && ! shift) || (unit == 1 && shift))
        return ParameterTexts::fixed (rate, 1) + " bpm";

    if (unit == 0 || unit == 1)
    {
        const float ms = std::round (60000.0f / rate);
        return ParameterTexts::plain (ms) + " ms";
    }

    return "No Unit";
}

float PluginProcessor::clockRateFromUnit (float x) const
{
    return clockRateUnit() == 1 ? 60000.0f / x : x;
}

float PluginProcessor::decibelsToGain (float db) noexcept
{
    return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

float PluginProcessor::subDivisionFactor (float value, int subDivisionIndex)
{
    static constexpr float factors[] = { 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f };
    return juce::isPositiveAndBelow (subDivisionIndex, 7) ? value * factors[subDivisionIndex] : value;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
