/*
 * Turns parameter changes into the settings the audio sections run on. A change enters through
 * parameterChanged, is matched to a slot, stored in parameterValues and then pushed, scaled or
 * neutralised, to the delay, the reverb, the duckers or the output stage. Settings that depend on
 * several parameters are worked out by the update methods, which read the stored values back, so a
 * value has to be stored before they run. redispatch sends a stored value down the same path again
 * when something it depends on has moved, such as a control switch or a section's power. Latency
 * is worked out from the same stored values and passed to the host only when it differs from the
 * last report.
 */
#include "processor/PluginProcessor.h"
#include "processor/PluginIds.h"

namespace
{
    // The per-control switches: which parameter each one neutralises.
    const juce::String* switchIds[] = {
        &PluginIds::offsetL, &PluginIds::offsetR, &PluginIds::texture, &PluginIds::modDepth,
        &PluginIds::bbdSat, &PluginIds::bbdLpf, &PluginIds::bbdHpf, &PluginIds::bbdBw,
        &PluginIds::preDelay, &PluginIds::damping, &PluginIds::revSat, &PluginIds::revLpf,
        &PluginIds::revHpf, &PluginIds::revBandwidth, &PluginIds::outSat,
    };

    // The order has to match switchIds and the ControlSwitch values, because one index serves them
    // all: setControlEnabled takes the id, the slot and the controlEnabled flag from the same
    // position. Index 4, for instance, is bbdSat in both lists. A new switch needs its entry at
    // the same place in each.
    constexpr int switchSlots[] = {
        ParamSlot::offsetL, ParamSlot::offsetR, ParamSlot::texture, ParamSlot::modDepth,
        ParamSlot::bbdSat, ParamSlot::bbdLpf, ParamSlot::bbdHpf, ParamSlot::bbdBw,
        ParamSlot::preDelay, ParamSlot::damping, ParamSlot::revSat, ParamSlot::revLpf,
        ParamSlot::revHpf, ParamSlot::revBandwidth, ParamSlot::outSat,
    };

    int switchIndexOf (const juce::String& id) noexcept
    {
        // The limit is ControlSwitch::count and not the array's own length, so both lists need at
        // least that many entries. Case is ignored here, while slotOf compares exactly.
        for (int i = 0; i < ControlSwitch::count; ++i)
            if (id.equalsIgnoreCase (*switchIds[i]))
                return i;
        return -1;
    }

    // Parameter id to value slot, in creation order; Mix Type's value lives apart.
    const std::pair<const juce::String*, int> slotTable[] = {
        { &PluginIds::infoDump, ParamSlot::infoDump }, { &PluginIds::bypass, ParamSlot::bypass },
        { &PluginIds::polarity, ParamSlot::polarity }, { &PluginIds::oversampling, ParamSlot::oversampling },
        { &PluginIds::bbdPower, ParamSlot::bbdPower }, { &PluginIds::clockRate, ParamSlot::clockRate },
        { &PluginIds::regen, ParamSlot::regen }, { &PluginIds::bbdLpf, ParamSlot::bbdLpf },
        { &PluginIds::bbdBw, ParamSlot::bbdBw }, { &PluginIds::bbdHpf, ParamSlot::bbdHpf },
        { &PluginIds::modDepth, ParamSlot::modDepth }, { &PluginIds::modRate, ParamSlot::modRate },
        { &PluginIds::texture, ParamSlot::texture }, { &PluginIds::bbdMix, ParamSlot::bbdMix },
        { &PluginIds::bbdPhase, ParamSlot::bbdPhase }, { &PluginIds::pingPongType, ParamSlot::pingPongType },
        { &PluginIds::offsetL, ParamSlot::offsetL }, { &PluginIds::offsetR, ParamSlot::offsetR },
        { &PluginIds::bbdSat, ParamSlot::bbdSat }, { &PluginIds::bbdLockToDaw, ParamSlot::bbdLockToDaw },
        { &PluginIds::bbdRythm, ParamSlot::bbdRythm }, { &PluginIds::bbdTimeSign, ParamSlot::bbdTimeSign },
        { &PluginIds::noiseSwitch, ParamSlot::noiseSwitch }, { &PluginIds::noiseLevel, ParamSlot::noiseLevel },
        { &PluginIds::bbdInput, ParamSlot::bbdInput }, { &PluginIds::bbdOutput, ParamSlot::bbdOutput },
        { &PluginIds::revPower, ParamSlot::revPower }, { &PluginIds::revLockToDaw, ParamSlot::revLockToDaw },
        { &PluginIds::preDelay, ParamSlot::preDelay }, { &PluginIds::revTimeSign, ParamSlot::revTimeSign },
        { &PluginIds::revRythm, ParamSlot::revRythm }, { &PluginIds::damping, ParamSlot::damping },
        { &PluginIds::decay, ParamSlot::decay }, { &PluginIds::diffOne, ParamSlot::diffOne },
        { &PluginIds::plateSize, ParamSlot::plateSize }, { &PluginIds::revSat, ParamSlot::revSat },
        { &PluginIds::diffTwo, ParamSlot::diffTwo }, { &PluginIds::revHpf, ParamSlot::revHpf },
        { &PluginIds::revBandwidth, ParamSlot::revBandwidth }, { &PluginIds::revLpf, ParamSlot::revLpf },
        { &PluginIds::revInput, ParamSlot::revInput }, { &PluginIds::revMix, ParamSlot::revMix },
        { &PluginIds::revOutput, ParamSlot::revOutput }, { &PluginIds::outGain, ParamSlot::outGain },
        { &PluginIds::outSat, ParamSlot::outSat }, { &PluginIds::outMix, ParamSlot::outMix },
        { &PluginIds::duckingPos, ParamSlot::duckingPos }, { &PluginIds::duckingThreshold, ParamSlot::duckingThreshold },
        { &PluginIds::duckingRelease, ParamSlot::duckingRelease }, { &PluginIds::duckingAttack, ParamSlot::duckingAttack },
        { &PluginIds::duckingKnee, ParamSlot::duckingKnee }, { &PluginIds::duckingRatio, ParamSlot::duckingRatio },
        { &PluginIds::duckingMode, ParamSlot::duckingMode }, { &PluginIds::moduleOrder, ParamSlot::moduleOrder },
        { &PluginIds::processingType, ParamSlot::processingType }, { &PluginIds::gainReduction, ParamSlot::gainReduction },
        { &PluginIds::mixType, ParamSlot::mixType }, { &PluginIds::mainOut, ParamSlot::mainOut },
        { &PluginIds::reset, ParamSlot::reset }, { &PluginIds::bbdType, ParamSlot::bbdType },
    };

    // Linear search with a case-sensitive match. The -1 for an unknown id lets dispatch drop the
    // change before it indexes parameterValues.
    int slotOf (const juce::String& id) noexcept
    {
        for (const auto& [paramId, slot] : slotTable)
            if (id == *paramId)
                return slot;
        return -1;
    }
}

// Gives the same change to the output pair, the delay pair and the reverb pair, whether or not
// they are active. The routing can then move to another position without copying any settings
// across.
template <typename Change>
void PluginProcessor::forAllDuckers (Change&& change)
{
    for (auto* ducker : { &outDucking.getDucker (0), &outDucking.getDucker (1),
                          &delaySection->getDucker (0), &delaySection->getDucker (1),
                          &reverbSection->getDucker (0), &reverbSection->getDucker (1) })
    {
        change (*ducker);
        // Has to follow the change, so that the ducker works from the field values just written.
        ducker->updateParameters();
    }
}

//==============================================================================
void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // The true flag is what lets this change mark the preset as modified.
    dispatch (parameterID, newValue, true);
}

// Runs a stored value through dispatch again. The value is read from slot but the handling follows
// id, so the two must name the same parameter.
void PluginProcessor::redispatch (const juce::String& id, int slot)
{
    dispatch (id, parameterValues[(size_t) slot].load(), false);
}

// The shared path for outside changes and internal re-sends. It can re-enter itself through
// redispatch: bypass and the two power switches lead to oversampling, and the ducking mode leads
// to the ducking position. Neither target re-sends anything, so the nesting ends after one level.
// Keep it that way when adding a case.
void PluginProcessor::dispatch (const juce::String& id, float v, bool raisedByUserOrHost)
{
    // A value that is not a number keeps the current setting: nothing below converts it to an
    // index or lets it into a section.
    if (! std::isfinite (v))
        return;

    // Only changes a user or the host makes count as modifications of the preset; the
    // processor's own re-sends (tempo, prepare, switches, GR feed) do not.
    if (raisedByUserOrHost && id != PluginIds::reset && id != PluginIds::gainReduction && modifiedMarkTimerRunning.load())
        modifiedMarkPending.store (true);

    const int slot = slotOf (id);
    // Gain Reduction has a slot, but a value arriving for it here is dropped, so this path never
    // overwrites that slot.
    if (slot < 0 || slot == ParamSlot::gainReduction)
        return;

    // Cases call this before any helper or re-send that reads the slot back; the other way round,
    // the helper would work with the previous value.
    auto store = [this, slot, v] { parameterValues[(size_t) slot].store (v); };
    auto& delay = *delaySection;
    auto& reverb = *reverbSection;

    switch (slot)
    {
        case ParamSlot::infoDump:
        case ParamSlot::polarity:
        case ParamSlot::moduleOrder:
        case ParamSlot::processingType:
            store();
            // Going between series and parallel changes how the section latencies combine, so this
            // one needs a new latency. The other three values are only stored.
            if (slot == ParamSlot::processingType)
                updateLatency();
            break;

        case ParamSlot::bypass:
            store();
            // Sends the stored oversampling value again, which sets up all three oversamplers and
            // refreshes the latency.
            redispatch (PluginIds::oversampling, ParamSlot::oversampling);
            // The mute starts only when bypass goes on, not when it is released.
            if (v != 0.0f)
                restartSectionTimers();
            break;

        case ParamSlot::oversampling:
        {
            // Stored before the latency update, because reportedLatency reads this slot to decide
            // whether the outer oversampler counts.
            store();
            const bool on = (int) v != 0;
            for (auto* os : { &oversampler, &delay.getOversampler(), &reverb.getOversampler() })
            {
                os->setEnabled (on);
                os->updateStage();
            }
            // Comes after the loop, so that each oversampler is asked for its latency in its new
            // state.
            updateLatency();
            break;
        }

        case ParamSlot::bbdPower:
        case ParamSlot::revPower:
            // The power value must be in its slot before the re-send, since sectionLatencyInChain
            // reads both powers and counts a section that is off as 0.
            store();
            redispatch (PluginIds::oversampling, ParamSlot::oversampling);
            break;

        case ParamSlot::clockRate:
        case ParamSlot::pingPongType:
        case ParamSlot::offsetL:
        case ParamSlot::offsetR:
        case ParamSlot::bbdLockToDaw:
        case ParamSlot::bbdRythm:
        case ParamSlot::bbdTimeSign:
            store();
            updateDelayTiming();
            break;

        // The control's 0 to 10 becomes 0 to 1 for the section: 3.5 is sent as 0.35.
        case ParamSlot::regen:        store(); delay.setRegen (v / 10.0f); break;

        // The bandwidth moves both filter edges, so a change to any one of these three
        // recalculates the pair.
        case ParamSlot::bbdLpf:
        case ParamSlot::bbdBw:
        case ParamSlot::bbdHpf:
            store();
            updateDelayFilters();
            break;

        // With the switch off the section gets 0 while the slot keeps the user's value. Switching
        // it on again sends the stored value, for example 4 as 0.4.
        case ParamSlot::modDepth:     store(); delay.setModDepth (switchOn (ControlSwitch::modDepth) ? v / 10.0f : 0.0f); break;
        case ParamSlot::modRate:      store(); delay.setModRate (v); break;
        case ParamSlot::texture:      store(); delay.setTexture (switchOn (ControlSwitch::texture) ? v / 10.0f : 0.0f); break;
        case ParamSlot::bbdPhase:     store(); delay.setPolarityFlip ((int) v); break;
        case ParamSlot::bbdMix:       store(); delay.setMix (v / 100.0f); break;
        case ParamSlot::bbdSat:       store(); delay.getSaturation().setAmount (switchOn (ControlSwitch::bbdSat) ? v / 10.0f : 0.0f); break;
        // Passed on in decibels, unlike the input and output levels below, which are converted to
        // a linear gain first.
        case ParamSlot::noiseLevel:   store(); delay.setNoiseLevel (v); break;
        case ParamSlot::noiseSwitch:  store(); delay.setClockNoiseOn (v != 0.0f); break;
        case ParamSlot::bbdInput:     store(); delay.setInputGain (decibelsToGain (v)); break;
        case ParamSlot::bbdOutput:    store(); delay.setOutputGain (decibelsToGain (v)); break;
        case ParamSlot::bbdType:      store(); delay.setBbdType ((int) v); break;

        case ParamSlot::preDelay:
        case ParamSlot::revLockToDaw:
        case ParamSlot::revTimeSign:
        case ParamSlot::revRythm:
            store();
            updatePreDelay();
            break;

        // The neutral setting here is 15000, the top of the Damping range, and not 0 as for the
        // other switched amounts.
        case ParamSlot::damping:      store(); reverb.setDamping (switchOn (ControlSwitch::damping) ? v : 15000.0f); break;
        case ParamSlot::decay:        store(); reverb.setDecay (v / 10.0f); break;

        case ParamSlot::diffOne:
        case ParamSlot::diffTwo:
            store();
            // The section takes both amounts in one call, so the one just stored is read back
            // together with the other.
            reverb.setDiffusion (parameterValues[ParamSlot::diffOne].load(), parameterValues[ParamSlot::diffTwo].load());
            break;

        // The clamp comes before the unsigned conversion, where -1 would wrap to a huge number; it
        // becomes 0 instead.
        case ParamSlot::plateSize:    store(); reverb.setPlateSize ((unsigned int) juce::jmax (0, (int) v)); break;
        case ParamSlot::revSat:       store(); reverb.getSaturation().setAmount (switchOn (ControlSwitch::revSat) ? v / 10.0f : 0.0f); break;

        case ParamSlot::revHpf:
        case ParamSlot::revBandwidth:
        case ParamSlot::revLpf:
            store();
            updateReverbFilters();
            break;

        case ParamSlot::revInput:     store(); reverb.setInputGain (decibelsToGain (v)); break;
        case ParamSlot::revOutput:    store(); reverb.setOutputGain (decibelsToGain (v)); break;
        case ParamSlot::revMix:       store(); reverb.setMix (v / 100.0f); break;
        case ParamSlot::outGain:      store(); outGain->setTarget (decibelsToGain (v)); break;
        case ParamSlot::outSat:       store(); outputSaturation->setAmount (switchOn (ControlSwitch::outSat) ? v / 10.0f : 0.0f); break;
        // The mixer gets the complement of the control: 100 is sent as 0.0 and 25 as 0.75.
        case ParamSlot::outMix:       store(); mixer->setMix (1.0 - (double) v / 100.0); break;

        case ParamSlot::duckingPos:
            store();
            updateDuckingRouting();
            break;

        case ParamSlot::duckingThreshold: store(); forAllDuckers ([v] (MDucker& d) { d.threshold = v; }); break;
        case ParamSlot::duckingRelease:   store(); forAllDuckers ([v] (MDucker& d) { d.releaseMs = v; }); break;
        case ParamSlot::duckingRatio:     store(); forAllDuckers ([v] (MDucker& d) { d.ratio = v; }); break;

        // The duckers keep a fixed attack and knee; the two parameters only store their values.
        case ParamSlot::duckingAttack:    store(); forAllDuckers ([] (MDucker& d) { d.attackMs = 70.0; }); break;
        case ParamSlot::duckingKnee:      store(); forAllDuckers ([] (MDucker& d) { d.knee = 2.0; }); break;

        case ParamSlot::duckingMode:
        {
            store();
            // A value other than 1, 2 or 3 gives -1 and leaves the duckers' mode as it was. Off
            // (0) therefore takes effect through the routing and not through the duckers
            // themselves.
            const int mode = v == 1.0f ? MDucker::duck : (v == 2.0f ? MDucker::kcud : (v == 3.0f ? MDucker::gate : -1));
            if (mode >= 0)
                forAllDuckers ([mode] (MDucker& d) { d.mode = mode; });
            // The routing reads the ducking mode from its slot, so this must come after store().
            redispatch (PluginIds::duckingPos, ParamSlot::duckingPos);
            break;
        }

        case ParamSlot::mixType:
        {
            // All three mixers get the same limited rule number, which keeps the sections and the
            // output mix on one rule. The value itself goes both to mixType and to the ordinary
            // slot.
            const int rule = juce::jlimit (0, 6, (int) v);
            delay.getMixer().setMixingRule (rule);
            reverb.getMixer().setMixingRule (rule);
            mixer->setMixingRule (rule);
            mixType.store (v);
            store();
            break;
        }

        case ParamSlot::mainOut:      store(); masterGain->setTarget (decibelsToGain (v)); break;

        case ParamSlot::reset:
            // The value is not tested, so the change back to 0 starts the mute as well.
            store();
            restartSectionTimers();
            break;

        default:
            break;
    }
}

//==============================================================================
int PluginProcessor::sectionLatencyInChain() const
{
    // In series each running section adds its oversampler's latency; in parallel the two copies
    // run side by side and the signal carries the latency of one section only.
    const bool bbdOn = parameterValues[ParamSlot::bbdPower].load() != 0.0f;
    const bool revOn = parameterValues[ParamSlot::revPower].load() != 0.0f;
    const int bbdLatency = bbdOn ? delaySection->getOversampler().getLatency() : 0;
    const int revLatency = revOn ? reverbSection->getOversampler().getLatency() : 0;

    // With 64 samples in each section, parallel gives 64 and series 128. With only one section
    // running, both ways give that section's own latency.
    if (parameterValues[ParamSlot::processingType].load() != 0.0f)
        return juce::jmax (bbdLatency, revLatency);

    return bbdLatency + revLatency;
}

int PluginProcessor::reportedLatency() const
{
    const bool osOn = parameterValues[ParamSlot::oversampling].load() != 0.0f;
    // The oversampling value gates only the outer oversampler here; each running section reports
    // for its own.
    return (osOn ? oversampler.getLatency() : 0) + sectionLatencyInChain();
}

void PluginProcessor::updateLatency()
{
    // Any thread may get here (a VST3 host's automation arrives on the audio thread): the
    // latency last reported is kept in an atomic, so only a change reaches JUCE and the host.
    const int latency = reportedLatency();
    // exchange compares and replaces in one step, so if two threads arrive with the same new
    // latency only one of them calls setLatencySamples. Relaxed order is enough because no other
    // data is handed over through this atomic.
    if (lastReportedLatency.exchange (latency, std::memory_order_relaxed) != latency)
        setLatencySamples (latency);
}

void PluginProcessor::updateDelayTiming()
{
    const bool locked = parameterValues[ParamSlot::bbdLockToDaw].load() != 0.0f;
    // The host tempo is limited to 20 to 3000, the same span as the ClockRate parameter, which
    // also keeps the division further down away from zero.
    float rate = locked ? (float) juce::jlimit (20.0, 3000.0, hostTempo.load())
                        : parameterValues[ParamSlot::clockRate].load();

    // Indexed by the sub division choice. Index 2, the default, leaves the rate alone; each step
    // up doubles it and so halves the delay time.
    static constexpr float subDivisionRate[] = { 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f };
    const int subDivision = (int) parameterValues[ParamSlot::bbdTimeSign].load();
    if (juce::isPositiveAndBelow (subDivision, 7))
        rate *= subDivisionRate[subDivision];

    const float rhythm = parameterValues[ParamSlot::bbdRythm].load();
    // The factors act on the rate, so the delay time changes by their inverse: 1 (dotted) makes it
    // 1.5 times as long, 2 (triplet) two thirds as long.
    if (rhythm == 2.0f)
        rate *= 1.5f;
    else if (rhythm == 1.0f)
        rate *= 0.6666667f;

    const float pingPong = parameterValues[ParamSlot::pingPongType].load();
    const bool stereo = numInputChannels > 1;
    // Value 1 sums the channels and value 2 keeps them apart. Both need more than one input
    // channel.
    if (pingPong == 1.0f && stereo)
    {
        delaySection->setPingPongOn (true);
        delaySection->setPingPongSum (true);
    }
    else if (pingPong == 2.0f && stereo)
    {
        delaySection->setPingPongOn (true);
        delaySection->setPingPongSum (false);
    }
    else if (pingPong == 0.0f)
    {
        delaySection->setPingPongOn (false);
    }

    // The rate is per minute and the period in seconds. A rate of 120 with sub division 3 becomes
    // 240, a period of 0.25 s; with triplets it is 360, about 0.167 s.
    const float period = 60.0f / rate;
    const float left = switchOn (ControlSwitch::offsetL) ? parameterValues[ParamSlot::offsetL].load() : 0.0f;
    const float right = switchOn (ControlSwitch::offsetR) ? parameterValues[ParamSlot::offsetR].load() : 0.0f;
    // Offsets are percentages of the period, so they have to be recalculated whenever the rate
    // moves: 20 at a period of 0.25 s gives 0.05 s.
    delaySection->setOffsets (left * period / 100.0f, right * period / 100.0f);

    effectiveClockRate.store (rate);
    delaySection->setDelayTime (period);
}

void PluginProcessor::updatePreDelay()
{
    float v;
    if (parameterValues[ParamSlot::revLockToDaw].load() == 0.0f)
    {
        v = parameterValues[ParamSlot::preDelay].load();
    }
    else
    {
        // Length of one beat in milliseconds: 500 at a tempo of 120. A tempo of 40 would give 1500
        // and is held at 1000; a tempo of 0 divides to infinity and also ends at 1000. The limit
        // applies before the sub division and the rhythm.
        const float t = 60000.0f / (float) hostTempo.load();
        v = t < 0.0f ? 0.0f : juce::jmin (1000.0f, t);
    }

    float ms = subDivisionFactor (v, (int) parameterValues[ParamSlot::revTimeSign].load());

    const float rhythm = parameterValues[ParamSlot::revRythm].load();
    if (rhythm == 2.0f)
        ms *= 0.75f;
    else if (rhythm == 1.0f)
        ms *= 1.5f;

    // Stored before the switch is looked at, so this keeps the calculated time even while the
    // section itself is sent 0.
    effectivePreDelay.store (ms);

    if (! switchOn (ControlSwitch::preDelay))
        ms = 0.0f;

    reverbSection->setPreDelay (ms);
}

void PluginProcessor::updateDelayFilters()
{
    // Bandwidth 0 gives k = 1 and leaves the edges alone; 10 gives k = 0 and draws them together
    // until 5% of their distance is left. With L = 8000, H = 100 and bandwidth 5, k is 0.5 and d
    // is 1876.25, so the edges become 6123.75 and 1976.25. A filter that is switched off takes the
    // far end of its range as its starting edge.
    const float k = switchOn (ControlSwitch::bbdBw) ? 1.0f - parameterValues[ParamSlot::bbdBw].load() / 10.0f : 1.0f;
    const float L = switchOn (ControlSwitch::bbdLpf) ? parameterValues[ParamSlot::bbdLpf].load() : delayLpfMax;
    const float H = switchOn (ControlSwitch::bbdHpf) ? parameterValues[ParamSlot::bbdHpf].load() : delayHpfMin;
    const float d = (0.95f - 0.95f * k) * (L - H) * 0.5f;

    // Only an edge at or below zero is replaced by 5 Hz; a positive one passes unchanged, even
    // below 5.
    auto atLeast5 = [] (float hz) { return hz <= 0.0f ? 5.0f : hz; };
    delaySection->setLowPassEdge (atLeast5 (L - d));
    delaySection->setHighPassEdge (atLeast5 (H + d));
}

void PluginProcessor::updateReverbFilters()
{
    // Same scheme as the delay filters with a factor of 0.8, so bandwidth 10 still leaves 20% of
    // the distance between the edges.
    const float k = switchOn (ControlSwitch::revBandwidth) ? 1.0f - parameterValues[ParamSlot::revBandwidth].load() / 10.0f : 1.0f;
    const float L = switchOn (ControlSwitch::revLpf) ? parameterValues[ParamSlot::revLpf].load() : reverbLpfMax;
    const float H = switchOn (ControlSwitch::revHpf) ? parameterValues[ParamSlot::revHpf].load() : reverbHpfMin;
    const float d = (0.8f - 0.8f * k) * (L - H) * 0.5f;

    reverbSection->setLowPassEdge (L - d);
    reverbSection->setHighPassEdge (H + d);
}

void PluginProcessor::updateDuckingRouting()
{
    const bool modeOn = parameterValues[ParamSlot::duckingMode].load() != 0.0f;
    // With the mode off the position becomes -1, which matches none of the tests below and so
    // clears all three active flags. Otherwise 0 is the delay, 1 the reverb, 2 both and 3 the
    // output.
    const int position = modeOn ? (int) parameterValues[ParamSlot::duckingPos].load() : -1;

    delaySection->setDuckingActive (position == 0 || position == 2 ? 1 : 0);
    reverbSection->setDuckingActive (position == 1 || position == 2 ? 1 : 0);
    outDuckingActive.store (position == 3 ? 1 : 0);
}

void PluginProcessor::restartSectionTimers()
{
    delaySection->startMute();
    reverbSection->startMute();
}

//==============================================================================
void PluginProcessor::setControlEnabled (const juce::String& id, int enabled)
{
    const int index = switchIndexOf (id);
    if (index < 0)
        return;

    // Set before the re-send, because dispatch reads the switch to choose between the stored value
    // and the neutral one.
    controlEnabled[(size_t) index].store (enabled);
    // Passes the id from the list and not the caller's: the lookup above ignores case, but slotOf
    // would miss a differently cased id.
    redispatch (*switchIds[index], switchSlots[index]);
}

bool PluginProcessor::isControlEnabled (const juce::String& id) const
{
    const int index = switchIndexOf (id);
    // An id without a switch counts as enabled.
    return index < 0 || controlEnabled[(size_t) index].load() != 0;
}
