/*
 * Blends a wet buffer into a dry one in place, using JUCE's dry/wet mixer on pieces no longer than
 * the prepared block size. Setters only park their values in atomics, and takeUpSettings hands
 * them over at the start of a block or in prepare, so JUCE's mixer is not changed in the middle of
 * a block.
 */
#include "dsp/MDryWetMixer.h"

MDryWetMixer::MDryWetMixer()
{
    dryWet.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    dryWet.setWetMixProportion (1.0);
    dryWet.prepare (spec);   // usable before the owner's prepare
}

void MDryWetMixer::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    const auto rate = newSpec.sampleRate > 0.0 ? newSpec.sampleRate : spec.sampleRate;
    // The block size must be at least 1: process steps by it, and a step of 0 would never finish.
    spec = { rate, juce::jmax (1u, newSpec.maximumBlockSize), juce::jmax (1u, newSpec.numChannels) };

    wetBuffer.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
    wetBuffer.clear();
    // Taken up before dryWet.prepare, which snaps the gains to their targets, so settings made
    // earlier start without a ramp.
    takeUpSettings();
    dryWet.prepare (spec);
}

void MDryWetMixer::setMix (double x)
{
    setWetProportion (1.0 - x);
}

void MDryWetMixer::setWetProportion (double proportion)
{
    // Clamping to 0 or more keeps a real request distinct from the negative value meaning none.
    pendingWet.store (juce::jlimit (0.0, 1.0, proportion), std::memory_order_release);
}

void MDryWetMixer::setMixingRule (int ruleIndex)
{
    pendingRule.store (juce::jlimit (0, 6, ruleIndex), std::memory_order_release);
}

void MDryWetMixer::takeUpSettings() noexcept
{
    // In the order the setters ran is not known; the rule first, then the share, as both only
    // recompute the same two gains.
    if (const int rule = pendingRule.exchange (-1, std::memory_order_acq_rel); rule >= 0)
        dryWet.setMixingRule (static_cast<juce::dsp::DryWetMixingRule> (rule));

    if (const double wet = pendingWet.exchange (-1.0, std::memory_order_acq_rel); wet >= 0.0)
        dryWet.setWetMixProportion (wet);
}

void MDryWetMixer::process (juce::AudioBuffer<double>& io, const juce::AudioBuffer<double>& wet) noexcept
{
    takeUpSettings();
    const int numChannels = juce::jmin (io.getNumChannels(), (int) spec.numChannels);
    const int total = io.getNumSamples();
    const int chunkSize = (int) spec.maximumBlockSize;

    if (numChannels <= 0 || total <= 0)
        return;

    io.setNotClear();

    // JUCE's mixer takes at most the prepared block size per push, so longer blocks go in pieces.
    for (int offset = 0; offset < total; offset += chunkSize)
    {
        // With a prepared size of 512, a block of 1200 is mixed as 512, 512 and 176 samples.
        const int n = juce::jmin (chunkSize, total - offset);
        wetBuffer.setSize (numChannels, n, false, false, true);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            // A 600-sample wet buffer at offset 512 still has 88 samples for a chunk of 512; the
            // other 424 are cleared below, so nothing from the previous chunk remains.
            const int available = ch < wet.getNumChannels() && ! wet.hasBeenCleared()
                                      ? juce::jlimit (0, n, wet.getNumSamples() - offset)
                                      : 0;
            if (available > 0)
                wetBuffer.copyFrom (ch, 0, wet, ch, offset, available);
            if (available < n)
                juce::FloatVectorOperations::clear (wetBuffer.getWritePointer (ch, available), n - available);
        }

        auto ioBlock = juce::dsp::AudioBlock<double> (io).getSubsetChannelBlock (0, (size_t) numChannels)
                                                         .getSubBlock ((size_t) offset, (size_t) n);
        // The dry samples must be pushed before the copy at the end of the loop overwrites them in
        // io.
        dryWet.pushDrySamples (juce::dsp::AudioBlock<const double> (ioBlock));

        juce::dsp::AudioBlock<double> wetBlock (wetBuffer);
        dryWet.mixWetSamples (wetBlock);
        ioBlock.copyFrom (wetBlock);
    }
}

void MDryWetMixer::reset()
{
    wetBuffer.clear();
    dryWet.reset();
}
