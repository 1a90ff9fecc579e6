#include "dsp/MOversampler.h"

MOversampler::MOversampler()
{
    createStages();
}

void MOversampler::createStages()
{
    for (auto& line : latencyLines)
        line = std::make_unique<MLatencyDelay> (500);

    overSampling = std::make_unique<OverSampling>();

    using OS = juce::dsp::Oversampling<double>;

    for (size_t factorIndex = 0; factorIndex < stages.size(); ++factorIndex)
        stages[factorIndex] = std::make_unique<OS> (2, factorIndex, OS::filterHalfBandFIREquiripple,
                                                    true /* maximum quality */, false /* no integer latency */);

    prepared = false;
    latency.store (0, std::memory_order_relaxed);

    for (auto& stage : stages)
        stage->reset();
}

void MOversampler::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    // Keep the last valid rate and a usable block size: the latency lines are a second long
    // and oversized blocks are cut into pieces of the prepared size.
    spec = { newSpec.sampleRate > 0.0 ? newSpec.sampleRate : spec.sampleRate,
             juce::jmax (1u, newSpec.maximumBlockSize),
             newSpec.numChannels };

    overSampling->setOverSamplingRate (2.0f);
    overSampling->prepare (spec);

    spareBuffer.setSize ((int) spec.numChannels, 2 * (int) spec.maximumBlockSize);

    for (auto& line : latencyLines)
        line->prepare (spec);

    for (auto& stage : stages)
    {
        stage->initProcessing (spec.maximumBlockSize);
        stage->reset();
    }

    prepared = true;
    updateStage();
}

void MOversampler::updateStage() noexcept
{
    int newLatency = 0;

    if (isEnabled())
    {
        stageIndex.store (1, std::memory_order_relaxed);
        newLatency = (int) stages[1]->getLatencyInSamples();
    }
    else
    {
        stageIndex.store (0, std::memory_order_relaxed);
    }

    if (newLatency != getLatency())
    {
        for (auto& line : latencyLines)
            line->setDelay (newLatency, -1);

        latency.store (newLatency, std::memory_order_relaxed);
    }
}

void MOversampler::setCallback (Callback newCallback)
{
    callback = std::move (newCallback);
}

void MOversampler::process (juce::AudioBuffer<double>& io) noexcept
{
    io.setNotClear();

    // The JUCE stages were built for two channels and sized for the prepared block.
    const auto numChannels = (size_t) juce::jmin (io.getNumChannels(), (int) spec.numChannels, 2);
    const auto total = (size_t) io.getNumSamples();

    if (! prepared || numChannels == 0 || total == 0)
        return;

    auto& stage = *stages[(size_t) getStageIndex()];
    auto whole = juce::dsp::AudioBlock<double> (io).getSubsetChannelBlock (0, numChannels);

    for (size_t offset = 0; offset < total; offset += spec.maximumBlockSize)
    {
        auto block = whole.getSubBlock (offset, juce::jmin ((size_t) spec.maximumBlockSize, total - offset));
        // JUCE hands back all of its buffer's channels; the callback sees only the ones in use.
        auto up = stage.processSamplesUp (block).getSubsetChannelBlock (0, numChannels);

        // Without a callback the block still passes both filters, so it keeps the reported latency.
        if (callback)
            callback (up);

        stage.processSamplesDown (block);
    }
}

void MOversampler::reset() noexcept
{
    for (auto& stage : stages)
        stage->reset();
}
