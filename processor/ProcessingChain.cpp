#include "processor/PluginProcessor.h"
#include "processor/PluginIds.h"

namespace
{
    // A view of the first numChannels x numSamples of a preallocated buffer; refers to its memory
    // without allocating (up to 32 channels fit in JUCE's inline channel table).
    juce::AudioBuffer<double> viewOf (juce::AudioBuffer<double>& storage, int numChannels, int numSamples)
    {
        return juce::AudioBuffer<double> (storage.getArrayOfWritePointers(), numChannels, numSamples);
    }

    void copyInto (juce::AudioBuffer<double>& destination, const juce::AudioBuffer<double>& source)
    {
        for (int ch = 0; ch < destination.getNumChannels(); ++ch)
            destination.copyFrom (ch, 0, source, ch, 0, destination.getNumSamples());
    }
}

//==============================================================================
void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // A host that processes before preparing breaks the protocol; nothing is sized yet, so the
    // input passes through.
    if (! prepared.load (std::memory_order_acquire))
    {
        passThrough (buffer);
        return;
    }

    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm))
            {
                hostTempo.store (juce::jlimit (20.0, 3000.0, *bpm));
                if (hostTempo.load() != lastHostTempo)
                {
                    // Both sections' DAW sync follow the new tempo: the delay's clock and the
                    // reverb's pre-delay, which otherwise kept the beat of the tempo current
                    // when sync was switched on (the 11 bpm stand-in when that came first).
                    redispatch (PluginIds::clockRate, ParamSlot::clockRate);
                    redispatch (PluginIds::revLockToDaw, ParamSlot::revLockToDaw);
                    lastHostTempo = hostTempo.load();
                }
            }
        }
    }

    const int numSamples = buffer.getNumSamples();
    delaySection->advanceMix (numSamples);

    juce::ScopedNoDenormals noDenormals;

    if (numSamples <= 0)
    {
        for (auto& meter : meters)
            meter.setCurrentAndTargetValue (meterFloor);
        clipper->resetReadout();
        return;
    }

    // Blocks longer than the prepared size run in prepared-size pieces, so nothing downstream
    // ever sees more samples than it was sized for.
    const int numChannels = juce::jmin (buffer.getNumChannels(), 2);
    for (int start = 0; start < numSamples; start += currentBlockSize)
    {
        const int length = juce::jmin (currentBlockSize, numSamples - start);
        auto block = viewOf (doubleBuffer, numChannels, length);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float* in = buffer.getReadPointer (ch, start);
            double* out = block.getWritePointer (ch);
            for (int i = 0; i < length; ++i)
                out[i] = std::isfinite (in[i]) ? juce::jlimit (-inputCeiling, inputCeiling, (double) in[i]) : 0.0;
        }

        processDoubleBlock (block);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double* in = block.getReadPointer (ch);
            float* out = buffer.getWritePointer (ch, start);
            for (int i = 0; i < length; ++i)
            {
                // Whatever the state, nothing that is not a number leaves the plug-in.
                const auto sample = (float) in[i];
                out[i] = std::isfinite (sample) ? sample : 0.0f;
            }
        }
    }

    countDownPeakHolds (numSamples);
}

void PluginProcessor::passThrough (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        float* samples = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}

void PluginProcessor::processDoubleBlock (juce::AudioBuffer<double>& block)
{
    const int numSamples = block.getNumSamples();
    const bool bypassed = parameterValues[ParamSlot::bypass].load() != 0.0f;

    auto dry = viewOf (dryBuffer, block.getNumChannels(), numSamples);
    // The copy has to be taken before the bypass branch clears the block.
    copyInto (dry, block);
    alignDryPath (dry, 2);

    clipper->skipReadout (numSamples);

    // While bypassed the chain runs on silence, so the tails decay; the output is the dry copy,
    // delayed by exactly the latency the host was told.
    if (bypassed)
        block.clear();

    // Measured after the clear and before the dry copy returns, so under bypass the meters follow
    // the silent input and the decaying tails, not the audio passed on.
    measureInput (block);
    processChain (block);
    measureOutput (block);

    if (bypassed)
        copyInto (block, dry);
}

// Adds up the delays that the wet path meets under the present switches. If the three latencies
// were 4, 3 and 3 samples with both sections on, series would give 10 and parallel 7.
void PluginProcessor::alignDryPath (juce::AudioBuffer<double>& buffer, int latencyLine)
{
    if (parameterValues[ParamSlot::oversampling].load() == 0.0f)
        return;

    oversampler.getLatencyLine (latencyLine).process (buffer);

    const bool bbdOn = parameterValues[ParamSlot::bbdPower].load() != 0.0f;
    const bool revOn = parameterValues[ParamSlot::revPower].load() != 0.0f;
    const bool parallel = parameterValues[ParamSlot::processingType].load() != 0.0f;

    if (bbdOn)
        delaySection->getOversampler().getLatencyLine (latencyLine).process (buffer);

    // In parallel the signal passes one section only, however many are on.
    if (revOn && ! (parallel && bbdOn))
        reverbSection->getOversampler().getLatencyLine (latencyLine).process (buffer);
}

void PluginProcessor::processChain (juce::AudioBuffer<double>& block)
{
    const int numChannels = block.getNumChannels();
    const int numSamples = block.getNumSamples();

    auto work = viewOf (workBuffer, numChannels, numSamples);
    // Clearing the view also sets its cleared flag, which a plain copy of silent samples would
    // not.
    if (block.hasBeenCleared())
        work.clear();
    else
        copyInto (work, block);

    // Has to follow the copy into work: the wet signal gets its latency from the processing itself
    // and would otherwise be delayed twice.
    alignDryPath (block, 1);

    const bool bbdOn = parameterValues[ParamSlot::bbdPower].load() != 0.0f;
    const bool revOn = parameterValues[ParamSlot::revPower].load() != 0.0f;

    if (parameterValues[ParamSlot::processingType].load() == 0.0f)
    {
        if (parameterValues[ParamSlot::moduleOrder].load() < 0.5f)
        {
            if (bbdOn) delaySection->process (work);
            if (revOn) reverbSection->process (work);
        }
        else
        {
            if (revOn) reverbSection->process (work);
            if (bbdOn) delaySection->process (work);
        }
    }
    else
    {
        // The sections work in place, so each needs its own copy of the input. With both switched
        // off the two copies stay equal and the halves add up to the unchanged input.
        auto delayCopy = viewOf (parallelDelayCopy, numChannels, numSamples);
        auto reverbCopy = viewOf (parallelReverbCopy, numChannels, numSamples);
        copyInto (delayCopy, work);
        copyInto (reverbCopy, work);

        if (bbdOn) delaySection->process (delayCopy);
        if (revOn) reverbSection->process (reverbCopy);

        // A copy that bypasses its section is delayed by the latency of the one that runs, so
        // the halves add up in time.
        if (bbdOn != revOn)
        {
            const int latency = bbdOn ? delaySection->getOversampler().getLatency()
                                      : reverbSection->getOversampler().getLatency();
            parallelAlign.setDelay (latency);
            parallelAlign.process (bbdOn ? reverbCopy : delayCopy);
        }

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = work.getWritePointer (ch);
            const auto* a = delayCopy.getReadPointer (ch);
            const auto* b = reverbCopy.getReadPointer (ch);
            for (int i = 0; i < numSamples; ++i)
                out[i] = a[i] * 0.5 + b[i] * 0.5;
        }
    }

    // Tests the same parameter as the early return in alignDryPath; the two have to agree or dry
    // and wet drift apart.
    if (parameterValues[ParamSlot::oversampling].load() == 0.0f)
    {
        juce::dsp::AudioBlock<double> workBlock (work);
        processOutputStage (workBlock);
    }
    else
    {
        oversampler.process (work);
    }

    outGain->apply (work);

    // Needs the block while it still holds the aligned dry signal, so it has to run before the
    // mixer.
    if (outDuckingActive.load() != 0)
        outDucking.process (block, work);

    const float before = MDuckingStage::meanRms (work);
    clipper->process (work);
    const float after = MDuckingStage::meanRms (work);

    // The ramp is moved on before the comparison, so r meets the value due now. From 3 dB, an r of
    // 5 jumps to 5 at once, while an r of 1 starts a ramp down. A repeated equal target leaves a
    // running ramp alone.
    clipReduction.skip (numSamples);
    const float r = MDuckingStage::toDecibels (before) - MDuckingStage::toDecibels (after);
    if (r > clipReduction.getCurrentValue())
        clipReduction.setCurrentAndTargetValue (r);
    else
        clipReduction.setTargetValue (r);
    clipReductionShown.store (clipReduction.getCurrentValue());

    mixer->process (block, work);
    masterGain->apply (block);

    // Applied to the chain's output alone: under bypass the dry copy replaces this block
    // afterwards, so it keeps its polarity.
    if (parameterValues[ParamSlot::polarity].load() != 0.0f)
        invertPolarity (block);
}

void PluginProcessor::processOutputStage (juce::dsp::AudioBlock<double>& block) noexcept
{
    outputSaturation->processBlock (block);
}

void PluginProcessor::resetOutputStage()
{
    outputSaturation->clearState();
    outputSaturation->reset();
}

void PluginProcessor::invertPolarity (juce::AudioBuffer<double>& buffer) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::negate (buffer.getWritePointer (ch), buffer.getReadPointer (ch), buffer.getNumSamples());
}
