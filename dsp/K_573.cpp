/*
 * Turns a dry block into a wet copy, runs that copy through the section's stages in order, and
 * blends it back into the caller's buffer. Setters either write straight into the plate and gain
 * ramps or, for the plate size, leave a pending value that the next block or prepare picks up. A
 * two-step timer sequence shares the plate's decay with setDecay, using the stored raw decay to
 * bring it back. Non-finite samples are caught on both sides, so bad input cannot settle in the
 * feedback paths.
 */
#include "dsp/K_573.h"
#include "dsp/SectionSaturation.h"

#include <cmath>

namespace
{
    constexpr int cutTimer = 1;
    constexpr int restoreTimer = 2;
    constexpr int muteStepMs = 400;
}

K_573::K_573 (stk::DSPHost* hostToUse)
    : host (hostToUse),
      plate (hostToUse),
      inputGain (std::make_unique<MGainRamp>()),
      outputGain (std::make_unique<MGainRamp>()),
      saturation (std::make_unique<K_579>()),
      mixer (std::make_unique<MDryWetMixer>())
{
    // The plate outputs reverb only; the section's mixer supplies the dry part.
    plate.setEffectMix (1.0);

    oversampler.setCallback ([this] (juce::dsp::AudioBlock<double>& block) { saturation->processBlock (block); });

    work.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
}

K_573::~K_573()
{
    // The callbacks write to the plate, which is destroyed before the timer base class, so both
    // timers stop first.
    stopTimer (cutTimer);
    stopTimer (restoreTimer);
}

void K_573::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    // A rate or block size of 0 would leave nothing usable: keep the last valid ones.
    spec = { newSpec.sampleRate > 0.0 && std::isfinite (newSpec.sampleRate) ? newSpec.sampleRate : spec.sampleRate,
             juce::jmax (1u, newSpec.maximumBlockSize),
             newSpec.numChannels };
    saturation->reset();
    plate.prepare (spec);
    mixer->prepare (spec);
    oversampler.prepare (spec);

    ducking.prepare (spec.sampleRate);

    // At least two channels are kept even for a mono spec.
    work.setSize (juce::jmax (2, (int) spec.numChannels), (int) spec.maximumBlockSize);
    work.clear();
    applyPendingPlateSize();
}

//==============================================================================
void K_573::setPreDelay (float ms)
{
    plate.setPreDelay (ms / 1000.0f);
}

double K_573::plateSizeFactor (unsigned int index) noexcept
{
    switch (index)
    {
        case 1:  return 1.0;
        case 2:  return (double) 1.3f;
        default: return (double) 0.3f;
    }
}

void K_573::setPlateSize (unsigned int index)
{
    // The cap keeps a huge index from turning into a negative int, which would read as "none
    // pending"; 3 still selects the default factor.
    pendingPlateSize.store ((int) juce::jmin (index, 3u), std::memory_order_release);
}

void K_573::applyPendingPlateSize() noexcept
{
    // Reading and clearing in one step means a size stored meanwhile is either taken now or kept
    // for the next call. Several changes between blocks collapse into the last.
    const int index = pendingPlateSize.exchange (-1, std::memory_order_acq_rel);
    if (index < 0)
        return;

    const double factor = plateSizeFactor ((unsigned int) index);

    if (std::abs (factor - plate.size) > 0.01)
    {
        plate.size = factor;
        plate.updateLengths (host->getSampleRate());
    }
}

void K_573::setDecay (float v)
{
    // Values from 5 up are read as percent: 50 gives 0.5, and the plate gets 0.475. An input of
    // 0.5 takes the other branch and gives 0.5475.
    const float d = v >= 5.0f ? static_cast<float> ((double) v / 100.0)
                              : static_cast<float> ((double) v * 0.995 + 0.05);
    decayRaw.store (d, std::memory_order_relaxed);
    plate.decay = (double) d * 0.95;
}

void K_573::setDiffusion (float a, float b)
{
    plate.decayDiffusion1 = (double) (a / 100.0f * 0.9f);
    plate.decayDiffusion2 = (double) (b / 100.0f * 0.9f);
}

void K_573::setDamping (float hz)
{
    plate.setDamping ((double) hz);
}

void K_573::setHighPassEdge (float hz)
{
    plate.highPassHz = (double) hz;
}

void K_573::setLowPassEdge (float hz)
{
    plate.lowPassHz = (double) hz;
}

void K_573::setMix (float v)
{
    // The float round trip drops shares too small to change 1.0f, so a v of 1e-9 becomes exactly
    // 0.
    const float wet = static_cast<float> (1.0f - static_cast<float> (1.0f - v));
    mixer->setWetProportion (juce::jmin (1.0, juce::jmax (0.0, (double) wet)));
}

//==============================================================================
void K_573::startMute()
{
    plate.decay = 0.0;
    stopTimer (cutTimer);
    // A restore left over from an earlier mute must not fire in the middle of this one.
    stopTimer (restoreTimer);
    startTimer (cutTimer, muteStepMs);
}

void K_573::timerCallback (int timerID)
{
    if (timerID == cutTimer)
    {
        // setDecay may have written a new decay during the first step, so the cut is repeated.
        plate.decay = 0.0;
        stopTimer (cutTimer);
        stopTimer (restoreTimer);
        startTimer (restoreTimer, muteStepMs);
    }
    else if (timerID == restoreTimer)
    {
        // Reads the latest raw value, so a decay set during the mute is the one restored.
        plate.decay = (double) decayRaw.load (std::memory_order_relaxed) * 0.95;
        stopTimer (cutTimer);
        stopTimer (restoreTimer);
    }
}

//==============================================================================
void K_573::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int n = buffer.getNumSamples();

    if (numChannels == 0 || n == 0)
        return;

    applyPendingPlateSize();

    // A non-finite input sample would poison the plate for good: it counts as silence.
    if (! buffer.hasBeenCleared())
        for (int ch = 0; ch < numChannels; ++ch)
            for (auto* x = buffer.getWritePointer (ch), *end = x + n; x != end; ++x)
                if (! std::isfinite (*x))
                    *x = 0.0;

    // From here buffer stays available as the dry signal while work becomes the wet one.
    work.makeCopyOf (buffer, true);
    inputGain->apply (work);

    if (numChannels <= 2)
        runPlate (work);

    saturateSection (oversampler, *saturation, work, buffer);

    outputGain->apply (work);

    if (duckingActive.load (std::memory_order_relaxed) != 0)
        ducking.process (buffer, work);

    mixer->process (buffer, work);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* x = buffer.getReadPointer (ch);

        for (int i = 0; i < n; ++i)
        {
            if (! std::isfinite (x[i]))
            {
                clearState();
                buffer.clear();
                return;
            }
        }
    }
}

void K_573::runPlate (juce::AudioBuffer<double>& io) noexcept
{
    const int n = io.getNumSamples();

    if (io.getNumChannels() == 1)
    {
        auto* x = io.getWritePointer (0);

        for (int i = 0; i < n; ++i)
            x[i] = plate.tick (x[i], x[i]);
    }
    else
    {
        auto* left = io.getWritePointer (0);
        auto* right = io.getWritePointer (1);

        for (int i = 0; i < n; ++i)
        {
            // Both inputs are read before either is overwritten, and lastOut must follow the tick
            // that produced it.
            left[i] = plate.tick (left[i], right[i]);
            right[i] = plate.lastOut (1);
        }
    }
}

void K_573::clearState() noexcept
{
    plate.clearState();
    oversampler.reset();

    ducking.reset();
}
