#include "dsp/K_571.h"
#include "dsp/SectionSaturation.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** True when every sample of the first numSamples of every channel is finite. */
    bool isFinite (const juce::AudioBuffer<double>& buffer, int numSamples) noexcept
    {
        if (buffer.hasBeenCleared())
            return true;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const double* data = buffer.getReadPointer (ch);
            double probe = 0.0;     // x * 0 is 0 for finite x and NaN otherwise

            for (int i = 0; i < numSamples; ++i)
                probe += data[i] * 0.0;

            if (probe != 0.0)
                return false;
        }

        return true;
    }

    /** Replaces non-finite samples with 0. */
    void replaceNonFinite (juce::AudioBuffer<double>& buffer, int numSamples) noexcept
    {
        if (isFinite (buffer, numSamples))
            return;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            double* data = buffer.getWritePointer (ch);

            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (data[i]))
                    data[i] = 0.0;
        }
    }
}

K_571::K_571 (stk::DSPHost* hostToUse)
    : host (hostToUse),
      chip { stk::BBDelay (hostToUse), stk::BBDelay (hostToUse) },
      pingPongLine (hostToUse, 0.0, 4095),
      offsetLineL (hostToUse, 0.0, 4095),
      offsetLineR (hostToUse, 0.0, 4095),
      inputGain (std::make_unique<MGainRamp>()),
      outputGain (std::make_unique<MGainRamp>()),
      saturation (std::make_unique<K_579>()),
      mixer (std::make_unique<MDryWetMixer>())
{
    // Handed to the oversampler once: every oversampled sample, every channel, through the stage.
    oversampler.setCallback ([this] (juce::dsp::AudioBlock<double>& block) { saturation->processBlock (block); });

    // The timer base creates a timer object per id on its first start; do that here, so that a
    // mute started on the audio thread (automated Reset or Bypass) does not allocate.
    for (const int id : { muteTimerId, restoreTimerId })
    {
        startTimer (id, muteStepMs);
        stopTimer (id);
    }
}

K_571::~K_571()
{
    stopTimer (muteTimerId);
    stopTimer (restoreTimerId);
}

void K_571::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    oversampler.prepare (newSpec);

    spec = { newSpec.sampleRate > 0.0 && std::isfinite (newSpec.sampleRate) ? newSpec.sampleRate : spec.sampleRate,
             std::max (1u, newSpec.maximumBlockSize),
             newSpec.numChannels };
    const double rate = spec.sampleRate;

    for (auto& c : chip)
        c.prepare (spec);

    lowPass.prepare (spec);
    highPass.prepare (spec);
    work.setSize (std::max (2, (int) spec.numChannels), (int) spec.maximumBlockSize);
    work.clear();

    for (auto* line : { &pingPongLine, &offsetLineL, &offsetLineR })
    {
        line->prepare (spec);
        line->gliding = true;
    }

    // The ping-pong line holds the chips' longest time; an offset never exceeds one second.
    pingPongLine.setMaximumDelay ((unsigned long) ((double) stk::BBDelay::maxDelaySeconds * rate));
    offsetLineL.setMaximumDelay ((unsigned long) rate);
    offsetLineR.setMaximumDelay ((unsigned long) rate);

    // The stored times in samples at the new rate, without a glide from the old rate's figures.
    aimLine (pingPongLine, pingPongTarget(), true);
    aimLine (offsetLineL, offsetTarget (getOffsetSeconds (0)), true);
    aimLine (offsetLineR, offsetTarget (getOffsetSeconds (1)), true);

    saturation->reset();

    ducking.prepare (rate);

    mixRamp.reset ((int) std::floor ((double) 0.01f * rate));
    mixRamp.setCurrentAndTargetValue (1.0);
    mixTarget.store (1.0, std::memory_order_relaxed);
    mixer->prepare (spec);
    lastWetProportion = -1.0;

    for (auto& c : chip)
        c.setMix (1.0);

    applyPendingChipType();
}

double K_571::pingPongTarget() const noexcept
{
    const float t = juce::jlimit (stk::BBDelay::minDelaySeconds, stk::BBDelay::maxDelaySeconds, delaySeconds.load (std::memory_order_relaxed));
    const double maximum = (double) pingPongLine.getBufferLength() - 1.0;
    return std::min ((double) t * spec.sampleRate, maximum);
}

double K_571::offsetTarget (float seconds) const noexcept
{
    const double maximum = (double) offsetLineL.getBufferLength() - 1.0;
    const double samples = std::max (1.0, std::min (spec.sampleRate, (double) seconds * spec.sampleRate));
    return std::min (samples, maximum);
}

void K_571::aimLine (stk::DelayL& line, double samples, bool jump) noexcept
{
    line.setTargetDelay (samples);

    if (jump)
    {
        line.glide.setCurrentValue (samples);
        line.setDelay (samples);
    }
}

void K_571::setDelayTime (float seconds) noexcept
{
    if (! std::isfinite (seconds))
        return;

    for (auto& c : chip)
        c.setDelayTime ((double) seconds);

    delaySeconds = seconds;
    aimLine (pingPongLine, pingPongTarget(), ! delayTimeSet);
    delayTimeSet = true;
}

void K_571::setOffsets (float leftSeconds, float rightSeconds) noexcept
{
    if (! std::isfinite (leftSeconds) || ! std::isfinite (rightSeconds))
        return;

    offsetSeconds[0].store (leftSeconds, std::memory_order_relaxed);
    offsetSeconds[1].store (rightSeconds, std::memory_order_relaxed);
    aimLine (offsetLineL, offsetTarget (leftSeconds), ! offsetsSet);
    aimLine (offsetLineR, offsetTarget (rightSeconds), ! offsetsSet);
    offsetsSet = true;
}

void K_571::setPingPongOn (bool on) noexcept
{
    pingPongOn.store (on, std::memory_order_relaxed);

    for (auto& c : chip)
        c.setFeedbackThroughSecondLine (on);
}

void K_571::setLowPassEdge (float hz) noexcept
{
    lowPass.setFrequency (hz <= 0.0f ? 5.0f : hz);
    lowPass.updateCoefficients();
}

void K_571::setHighPassEdge (float hz) noexcept
{
    highPass.setFrequency (hz <= 0.0f ? 5.0f : hz);
    highPass.updateCoefficients();
}

void K_571::setRegen (float v) noexcept
{
    regenRaw = v;

    for (auto& c : chip)
        c.setRegen ((double) v);
}

void K_571::setTexture (float v) noexcept
{
    textureRaw = v;

    for (auto& c : chip)
        c.setTexture (v);
}

void K_571::setModDepth (float v) noexcept
{
    for (auto& c : chip)
        c.setModDepth (std::min (v, 1.0f));
}

void K_571::setModRate (float hz) noexcept
{
    for (auto& c : chip)
        c.setModRate (hz);
}

void K_571::setClockNoiseOn (bool on) noexcept
{
    for (auto& c : chip)
        c.setNoiseOn (on);
}

void K_571::setNoiseLevel (float dB) noexcept
{
    for (auto& c : chip)
        c.setNoiseLevel (dB);
}

void K_571::setBbdType (int type) noexcept
{
    pendingChipType.store (type, std::memory_order_release);
}

void K_571::applyPendingChipType() noexcept
{
    const int type = pendingChipType.exchange (-1, std::memory_order_acq_rel);
    if (type < 0)
        return;

    for (auto& c : chip)
    {
        c.type = type;
        c.updateFilters();
    }
}

void K_571::startMute()
{
    for (auto& c : chip)
        c.mute();

    // Clearing on the audio thread keeps the lines from being zeroed under a running block.
    clearLinesPending.store (true, std::memory_order_release);

    stopTimer (muteTimerId);
    stopTimer (restoreTimerId);
    startTimer (muteTimerId, muteStepMs);
}

void K_571::timerCallback (int timerID)
{
    if (timerID == muteTimerId)
    {
        for (auto& c : chip)
            c.mute();

        stopTimer (muteTimerId);
        stopTimer (restoreTimerId);
        startTimer (restoreTimerId, muteStepMs);
    }
    else if (timerID == restoreTimerId)
    {
        for (auto& c : chip)
        {
            c.setGate (1.0f);
            c.setRegen ((double) regenRaw);
            c.setTexture (textureRaw);
        }

        stopTimer (muteTimerId);
        stopTimer (restoreTimerId);
    }
}

void K_571::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    if (numChannels <= 0 || numSamples <= 0)
        return;

    applyPendingChipType();
    const bool pingPong = pingPongOn.load (std::memory_order_relaxed);

    // The silence costs the same at any length, so even the 18 s line at 192 kHz fits a block.
    if (clearLinesPending.exchange (false, std::memory_order_acq_rel))
        for (auto* line : { &pingPongLine, &offsetLineL, &offsetLineR })
            line->silence();

    replaceNonFinite (buffer, numSamples);

    // 1.-2. The wet signal starts as a copy of the dry input, through the input gain.
    work.setSize (numChannels, numSamples, false, false, true);

    if (buffer.hasBeenCleared())
        work.clear();
    else
        for (int ch = 0; ch < numChannels; ++ch)
            work.copyFrom (ch, 0, buffer, ch, 0, numSamples);

    inputGain->apply (work);

    const int chipChannels = std::min (numChannels, 2);
    const bool stereo = spec.numChannels >= 2 && numChannels >= 2;

    // 3. Offsets.
    for (int ch = 0; ch < chipChannels; ++ch)
    {
        auto& line = ch == 0 ? offsetLineL : offsetLineR;
        double* data = work.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
            data[i] = line.tickGliding (data[i]);
    }

    // 4. "L+R": both sides start from the mono sum.
    if (pingPong && stereo && pingPongSum.load (std::memory_order_relaxed))
    {
        double* left = work.getWritePointer (0);
        double* right = work.getWritePointer (1);

        for (int i = 0; i < numSamples; ++i)
            left[i] = right[i] = (left[i] + right[i]) * 0.5;
    }

    // 5. Chips: side by side when both run (the same result as one after the other).
    if (chipChannels == 2)
        stk::BBDelay::processPair (chip[0], chip[1], work.getWritePointer (0), work.getWritePointer (1), numSamples);
    else
        chip[0].process (work.getWritePointer (0), numSamples);

    // 6. Ping-pong: the right side travels one more delay time.
    if (pingPong && stereo)
    {
        double* right = work.getWritePointer (1);

        for (int i = 0; i < numSamples; ++i)
            right[i] = pingPongLine.tickGliding (right[i]);
    }

    // 7. Band limits.
    lowPass.process (work);
    highPass.process (work);

    // 8. Saturation, oversampled with the dry path delayed to match, or at the base rate.
    saturateSection (oversampler, *saturation, work, buffer);

    // 9.-10. Output gain and ducking.
    outputGain->apply (work);

    if (duckingActive.load (std::memory_order_relaxed) != 0)
        ducking.process (buffer, work);

    // 11. Wet proportion from the mix ramp, which the processor advances.
    const double current = mixRamp.getCurrentValue();
    const double wet = std::min (1.0, std::max (0.0, (double) static_cast<float> (1.0 - (double) static_cast<float> (1.0 - current))));

    if (wet != lastWetProportion)
    {
        mixer->setWetProportion (wet);
        lastWetProportion = wet;
    }

    // 12.-13. Polarity and the mix into the buffer.
    if (polarityFlip.load (std::memory_order_relaxed))
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (work.getWritePointer (ch), -1.0, numSamples);

    const bool wetFinite = isFinite (work, numSamples);
    mixer->process (buffer, work);

    // A non-finite value must not silence the section for good: start again from silence.
    if (! wetFinite || ! isFinite (buffer, numSamples))
    {
        clearState();
        buffer.clear();
    }
}

void K_571::clearState() noexcept
{
    for (auto& c : chip)
        c.reset();

    for (auto* line : { &pingPongLine, &offsetLineL, &offsetLineR })
        line->silence();

    lowPass.reset();
    highPass.reset();

    ducking.reset();

    oversampler.reset();
    mixer->reset();
    work.clear();

    ++nonFiniteResets;
}
