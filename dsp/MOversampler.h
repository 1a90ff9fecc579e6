#pragma once

#include <atomic>

#include <juce_dsp/juce_dsp.h>
#include "dsp/MLatencyDelay.h"
#include "dsp/OverSampling.h"
#include <array>
#include <functional>
#include <memory>

/** Runs a processing callback at twice the rate while enabled and keeps three latency lines
    on the latency this adds, so dry paths stay aligned with the processed signal. */
class MOversampler
{
public:
    using Callback = std::function<void (juce::dsp::AudioBlock<double>&)>;

    MOversampler();

    /** (Re)builds the latency lines, the resampler and the four JUCE oversamplers (x1..x8). */
    void createStages();

    /** Prepares everything for the process spec (a rate <= 0 keeps the last valid one). Allocates. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    void setEnabled (bool shouldBeEnabled) noexcept { enabled.store (shouldBeEnabled, std::memory_order_relaxed); }
    bool isEnabled() const noexcept                 { return enabled.load (std::memory_order_relaxed); }

    /** Selects x2 while enabled, x1 otherwise, and moves the latency lines to the new latency. */
    void updateStage() noexcept;

    /** Latency in samples at the base rate: JUCE's figure for the x2 stage, truncated, or 0. */
    int getLatency() const noexcept    { return latency.load (std::memory_order_relaxed); }
    int getStageIndex() const noexcept { return stageIndex.load (std::memory_order_relaxed); }

    /** The per-block processing run at the oversampled rate; set once by the owner. */
    void setCallback (Callback newCallback);

    /** Up-samples io, runs the callback on the oversampled block and down-samples back.
        Longer blocks than prepared run in chunks; only the prepared channels are processed. */
    void process (juce::AudioBuffer<double>& io) noexcept;

    /** 0: the section's dry input, 1: the output stage's dry input, 2: the bypass copy. */
    MLatencyDelay& getLatencyLine (int index) noexcept { return *latencyLines[(size_t) juce::jlimit (0, 2, index)]; }

    /** Clears the oversamplers' filter states. */
    void reset() noexcept;

    juce::dsp::Oversampling<double>& getStage (int index) noexcept { return *stages[(size_t) juce::jlimit (0, 3, index)]; }
    const OverSampling& getOverSampling() const noexcept { return *overSampling; }

private:
    std::array<std::unique_ptr<MLatencyDelay>, 3> latencyLines;
    // Set from any thread; the audio thread reads each once per block.
    std::atomic<bool> enabled { false };
    std::atomic<int> latency { 0 };
    std::array<std::unique_ptr<juce::dsp::Oversampling<double>>, 4> stages;
    std::atomic<int> stageIndex { 0 };
    bool prepared = false;
    std::unique_ptr<OverSampling> overSampling;
    juce::AudioBuffer<double> spareBuffer;
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    Callback callback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MOversampler)
};
