/*
 * Turns audio blocks into twelve meter values and supplies the level and gain reduction readings.
 * Measuring a block sets rises at once and gives falls a target; timer 11 moves the falling values
 * along, independently of the audio. Held meters start to fall only after countDownPeakHolds has
 * run a channel's hold down to zero. The same timer callback writes the pending modified mark into
 * the state and, under AAX, feeds the gain reduction parameter.
 */
#include "processor/PluginProcessor.h"
#include "processor/PluginIds.h"

namespace
{
    enum class LevelKind { rms, peak };

    double channelLevel (const juce::AudioBuffer<double>& block, int channel, LevelKind kind) noexcept
    {
        const int n = block.getNumSamples();
        if (kind == LevelKind::rms)
            return MDuckingStage::toDecibels ((float) block.getRMSLevel (channel, 0, n));

        if (block.hasBeenCleared())
            return -100.0;

        // The larger magnitude of the two extremes counts, so samples between -0.5 and 0.25 give a
        // peak of 0.5.
        const auto range = block.findMinMax (channel, 0, n);
        return MDuckingStage::toDecibels ((float) juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd())));
    }

    // resetMeterSmoothers and the level getters use these index numbers directly, so a change here
    // must be made there too. For example, heldPeak[1][0] is meter 6, the output peak of the first
    // channel.
    constexpr int heldRms[2][2]  = { { 0, 1 }, { 2, 3 } };   // [input/output][channel]
    constexpr int heldPeak[2][2] = { { 4, 5 }, { 6, 7 } };
    constexpr int fastRms[2][2]  = { { 8, 9 }, { 10, 11 } };
}

//==============================================================================
void PluginProcessor::resetMeterSmoothers()
{
    const double rate = juce::jmax (0.0, currentSampleRate);
    for (int i = 0; i < 12; ++i)
    {
        // These are the fall times: 2 s for held RMS, 4 s for held peak, 0.4 s for fast RMS. At
        // 48000 Hz that makes ramps of 96000, 192000 and 19200 samples.
        const double seconds = i < 4 ? 2.0 : (i < 8 ? 4.0 : (double) 0.4f);
        meters[(size_t) i].reset ((int) std::floor (seconds * rate));
        meters[(size_t) i].setCurrentAndTargetValue (meterFloor);
    }
}

// The hold and its released flag belong to a channel, not to a meter: the input and output RMS and
// peak meters of one channel share them, so a rise in one of the four restarts the hold for all.
// An equal level is no rise, so the hold also runs out under a steady signal.
void PluginProcessor::updateHeldMeter (int meterIndex, int channel, double level)
{
    auto& meter = meters[(size_t) meterIndex];
    auto& released = channel == 0 ? peakReleasedLeft : peakReleasedRight;

    if (level > meter.getCurrentValue())
    {
        meter.setCurrentAndTargetValue (level);
        released.store (0);
        // The one-second hold is counted in samples on the audio thread instead of restarting a
        // JUCE timer there; it expires after the same one second of audio.
        (channel == 0 ? peakHoldLeft : peakHoldRight).store ((int) juce::jmax (1.0, currentSampleRate));
    }
    else if (released.load() != 0)
    {
        meter.setTargetValue (meterFloor);
    }
}

// There is no hold here: a rise shows at once, and a lower level becomes the target of the fall
// straight away.
void PluginProcessor::updateFastMeter (int meterIndex, double level)
{
    auto& meter = meters[(size_t) meterIndex];
    if (meter.getCurrentValue() > level)
        meter.setTargetValue (level);
    else
        meter.setCurrentAndTargetValue (level);
}

void PluginProcessor::countDownPeakHolds (int numSamples)
{
    auto countDown = [numSamples] (std::atomic<int>& hold, std::atomic<int>& released)
    {
        const int left = hold.load();
        // A hold that has run out stays idle until the next rise, so the flag is set once per
        // hold. This is also why a hold starts at one sample or more: from 0 it would never
        // release.
        if (left <= 0)
            return;

        hold.store (left - numSamples);
        // With 44100 samples held and blocks of 512, 68 are left after 86 blocks, and the 87th
        // sets the flag.
        if (left - numSamples <= 0)
            released.store (1);
    };

    countDown (peakHoldLeft, peakReleasedLeft);
    countDown (peakHoldRight, peakReleasedRight);
}

void PluginProcessor::measureInput (const juce::AudioBuffer<double>& block)
{
    measure (block, 0, currentNumChannels);
}

void PluginProcessor::measureOutput (const juce::AudioBuffer<double>& block)
{
    measure (block, 1, block.getNumChannels());
}

void PluginProcessor::measure (const juce::AudioBuffer<double>& block, int side, int channelsToMeter)
{
    // Channel 0 is always metered; channel 1 when the bus (input) or the block (output) has it.
    // A channel the input bus lacks reads as the floor (held meters) or -100 dB (fast meters).
    for (int ch = 0; ch < juce::jlimit (1, 2, channelsToMeter); ++ch)
    {
        const bool exists = ch < numInputChannels && ch < block.getNumChannels();
        const double rms = exists ? channelLevel (block, ch, LevelKind::rms) : -100.0;
        const double peak = exists ? channelLevel (block, ch, LevelKind::peak) : (double) meterFloor;

        // The floor is never above a held meter's value, so a missing channel cannot restart the
        // hold.
        updateHeldMeter (heldRms[side][ch], ch, exists ? rms : (double) meterFloor);
        updateHeldMeter (heldPeak[side][ch], ch, peak);
        updateFastMeter (fastRms[side][ch], rms);
    }
}

void PluginProcessor::advanceMeters()
{
    // Each call moves the ramps on by a tenth of a second of samples, whatever the timer's real
    // interval. At 48000 Hz that is 4800, so a 96000-sample fall takes 20 calls.
    const int n = (int) (float) (currentSampleRate * 0.1);
    for (auto& meter : meters)
        meter.skip (n);
}

//==============================================================================
double PluginProcessor::getGainReduction() const
{
    if (parameterValues[ParamSlot::duckingMode].load() == 0.0f)
        return 0.0;

    const bool bbdOn = parameterValues[ParamSlot::bbdPower].load() != 0.0f;
    const bool revOn = parameterValues[ParamSlot::revPower].load() != 0.0f;

    switch ((int) parameterValues[ParamSlot::duckingPos].load())
    {
        // A section that is switched off counts as 0, whatever reading it still holds.
        case 0: return bbdOn ? delaySection->getGainReduction() : 0.0;
        case 1: return revOn ? reverbSection->getGainReduction() : 0.0;
        case 2:
            // With both sections on, the mean is shown: 6 and 2 give 4. With one on, its own value
            // is shown undivided.
            if (bbdOn && revOn)
                return delaySection->getGainReduction() * 0.5 + reverbSection->getGainReduction() * 0.5;
            return bbdOn ? delaySection->getGainReduction() : (revOn ? reverbSection->getGainReduction() : 0.0);
        case 3: return outDucking.getGainReduction();
        default: return 0.0;
    }
}

double PluginProcessor::getFastLevel (int index) const
{
    const bool stereo = numInputChannels > 1;
    // Index 0 is the input and 1 the output. Stereo gives the mean of the two meter values, so -20
    // and -40 read as -30.
    if (index == 0)
        return stereo ? (meters[8].getCurrentValue() + meters[9].getCurrentValue()) * 0.5 : meters[8].getCurrentValue();
    if (index == 1)
        return stereo ? (meters[10].getCurrentValue() + meters[11].getCurrentValue()) * 0.5 : meters[10].getCurrentValue();
    return meterFloor;
}

double PluginProcessor::getPeakLevel (int index) const
{
    const bool stereo = currentNumChannels > 1;
    if (index == 0)
        return stereo ? (meters[4].getCurrentValue() + meters[5].getCurrentValue()) * 0.5 : meters[4].getCurrentValue();
    if (index == 1)
        return stereo ? (meters[6].getCurrentValue() + meters[7].getCurrentValue()) * 0.5 : meters[6].getCurrentValue();
    return meterFloor;
}

//==============================================================================
void PluginProcessor::startModifiedMarkTimer()
{
    modifiedMarkTimerRunning.store (true);
    startTimer (0, 1000);
}

void PluginProcessor::stopModifiedMarkTimer()
{
    modifiedMarkTimerRunning.store (false);
    stopTimer (0);
}

void PluginProcessor::timerCallback (int timerID)
{
    if (timerID == 0)
    {
        // The tree is written on this tick, so code that raises the pending flag needs neither the
        // state lock nor an undo transaction.
        if (modifiedMarkPending.load())
        {
            setStateValue (1, PluginIds::redDotState, PluginIds::EXTRA);
            modifiedMarkShown.store (true);
            modifiedMarkPending.store (false);
        }
    }
    else if (timerID == 11)
    {
        advanceMeters();
        // Nothing undoes: each tick closes the transaction so the bounded history can drop
        // what writes through a bound state Value left in it.
        const juce::ScopedLock lock (stateTreeLock);
        undoManager.beginNewTransaction();
    }

    // Reached on the ticks of both timers.
    if (wrapperTypeName.equalsIgnoreCase ("AAX"))
        feedGainReductionParameter();
}

void PluginProcessor::feedGainReductionParameter()
{
    auto* parameter = parameters.getParameter (PluginIds::gainReduction);
    // The parameter exists only under AAX, so nullptr is a normal case.
    if (parameter == nullptr)
        return;

    const double g = getGainReduction();
    // Reductions from 0 to 35 map to 0 to 1, and values outside are clamped. The power then
    // spreads out small ones: 7 gives 0.2, which becomes about 0.5.
    float x = juce::jlimit (0.0f, 1.0f, (float) (juce::jmin (juce::jmax (g, 0.0), 35.0) / 35.0));
    x = std::pow (x, 0.43f);
    parameter->setValueNotifyingHost (x);
}
