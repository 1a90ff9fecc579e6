/*
 * Builds the plug-in's parameters with their ranges, defaults, display texts and text parsers.
 * createParameterLayout first copies slotDefaults into the value slots, and the parameters then
 * take their defaults from there, so the copy has to come before the first parameter is added.
 * Float parameters go through addFloatParameter and choices through addChoice, and both also
 * record the id in parameterIds. The text helpers return small functions that the parameters keep
 * and call later, so whatever these capture must live as long as the parameters do.
 */
#include "processor/PluginProcessor.h"
#include "processor/FloatParameter.h"
#include "processor/ParameterTexts.h"
#include "processor/PluginIds.h"

using namespace ParameterTexts;
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

namespace
{
    // Construction values of the parameter slots. BBD HPF, Noise, DKG Ratio and GR lie outside
    // their ranges; their parameters clamp them to the nearest end.
    struct SlotDefault { int slot; float value; };

    // Values are in each parameter's own units and not in 0 to 1: ClockRate starts at 120, and the
    // sub divisions start at choice index 2, which updateDelayTiming maps to a factor of 1.
    constexpr SlotDefault slotDefaults[] = {
        { ParamSlot::infoDump, 0.0f }, { ParamSlot::bypass, 0.0f }, { ParamSlot::polarity, 0.0f },
        { ParamSlot::oversampling, 0.0f }, { ParamSlot::bbdPower, 1.0f }, { ParamSlot::clockRate, 120.0f },
        { ParamSlot::regen, 0.31f }, { ParamSlot::bbdLpf, 8000.0f }, { ParamSlot::bbdBw, 0.0f },
        { ParamSlot::bbdHpf, 8000.0f }, { ParamSlot::modDepth, 0.133f }, { ParamSlot::modRate, 0.081f },
        { ParamSlot::texture, 0.439f }, { ParamSlot::bbdMix, 17.1f }, { ParamSlot::bbdPhase, 0.0f },
        { ParamSlot::pingPongType, 0.0f }, { ParamSlot::offsetL, 0.0f }, { ParamSlot::offsetR, 0.0f },
        { ParamSlot::bbdSat, 0.0f }, { ParamSlot::bbdLockToDaw, 0.0f }, { ParamSlot::bbdRythm, 0.0f },
        { ParamSlot::bbdTimeSign, 2.0f }, { ParamSlot::noiseSwitch, 1.0f }, { ParamSlot::noiseLevel, 0.0f },
        { ParamSlot::bbdInput, 0.0f }, { ParamSlot::bbdOutput, 0.0f }, { ParamSlot::revPower, 1.0f },
        { ParamSlot::revLockToDaw, 0.0f }, { ParamSlot::preDelay, 0.0f }, { ParamSlot::revTimeSign, 2.0f },
        { ParamSlot::revRythm, 0.0f }, { ParamSlot::damping, 4000.0f }, { ParamSlot::decay, 0.412f },
        { ParamSlot::diffOne, 70.0f }, { ParamSlot::plateSize, 0.0f }, { ParamSlot::revSat, 0.0f },
        { ParamSlot::diffTwo, 50.0f }, { ParamSlot::revHpf, 10.0f }, { ParamSlot::revBandwidth, 0.074f },
        { ParamSlot::revLpf, 10000.0f }, { ParamSlot::revInput, 0.0f }, { ParamSlot::revMix, 0.175f },
        { ParamSlot::revOutput, 0.0f }, { ParamSlot::outGain, 0.0f }, { ParamSlot::outSat, 0.01f },
        { ParamSlot::outMix, 100.0f }, { ParamSlot::duckingPos, 2.0f }, { ParamSlot::duckingThreshold, 0.0f },
        { ParamSlot::duckingRelease, 1.0f }, { ParamSlot::duckingAttack, 100.0f }, { ParamSlot::duckingKnee, 0.0f },
        { ParamSlot::duckingRatio, 40.0f }, { ParamSlot::duckingMode, 0.0f }, { ParamSlot::moduleOrder, 0.0f },
        { ParamSlot::processingType, 0.0f }, { ParamSlot::gainReduction, 5.0f }, { ParamSlot::mixType, 0.0f },
        { ParamSlot::mainOut, 0.0f }, { ParamSlot::reset, 0.0f }, { ParamSlot::bbdType, 0.0f },
    };

    // Adapts a function of the value alone to the two-argument form JUCE calls. The maximum length
    // is dropped, so a text can come out longer than the host asked for.
    PluginProcessor::TextFunction textOf (std::function<juce::String (float)> f)
    {
        return [f] (float v, int) { return f (v); };
    }

    PluginProcessor::TextFunction plainText()              { return textOf ([] (float v) { return plain (v); }); }
    PluginProcessor::TextFunction fixedText (int decimals) { return textOf ([decimals] (float v) { return fixed (v, decimals); }); }

    PluginProcessor::TextFunction fixedWithUnit (int decimals, const char* unit)
    {
        // Copied into a String that the lambda owns, because the returned function is called long
        // after this one has ended.
        const juce::String suffix (unit);
        return textOf ([decimals, suffix] (float v) { return fixed (v, decimals) + suffix; });
    }

    PluginProcessor::TextFunction onOffText()
    {
        // The switch point lies above 0.5, so exactly 0.5 still reads OFF.
        return textOf ([] (float v) { return juce::String (v > 0.5f ? "ON" : "OFF"); });
    }

    PluginProcessor::TextFunction rhythmText()
    {
        // Must agree with the rhythm tests in updateDelayTiming and updatePreDelay, where 1 and 2
        // select the factors. Any value other than 0 and 1 reads as Triplet.
        return textOf ([] (float v) { return juce::String (v == 0.0f ? "OFF" : (v == 1.0f ? "Dotted" : "Triplet")); });
    }

    PluginProcessor::ParseFunction numberParse()   { return [] (const juce::String& t) { return number (t); }; }
    PluginProcessor::ParseFunction kiloParse()     { return [] (const juce::String& t) { return kiloRule (t); }; }
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    // Written straight to the atomics and not through dispatch, so no section is touched here. It
    // also means that parameterValues, mixType and parameterIds must already be constructed when
    // this method runs.
    for (const auto& d : slotDefaults)
        parameterValues[(size_t) d.slot].store (d.value);
    mixType.store (0.0f);

    Layout layout;
    auto& pv = parameterValues;
    // The return type is spelled out because an atomic cannot be copied; without it the lambda
    // would try to return one by value.
    auto slot = [&pv] (int s) -> std::atomic<float>& { return pv[(size_t) s]; };
    auto add = [this, &layout] (const juce::String& id, const juce::String& name, std::atomic<float>& source,
                                float start, float end, float interval, float skew,
                                TextFunction text, ParseFunction parse)
    {
        addFloatParameter (layout, id, name, source, start, end, interval, skew, std::move (text), std::move (parse));
    };

    // Choice parameters take a plain function pointer for their text, since the names need no
    // captured state. The value that reaches the slot is the choice index.
    auto addChoice = [this, &layout, &pv] (const juce::String& id, const juce::String& name,
                                            const juce::StringArray& choices, int defaultSlot,
                                            juce::String (*toText) (float, int))
    {
        parameterIds.add (id);
        // Limits the stored default to a valid index, so a default beyond the list picks the last
        // choice and a negative one the first.
        const int defaultIndex = juce::jlimit (0, choices.size() - 1, (int) pv[(size_t) defaultSlot].load());
        layout.add (std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID { id, 1 }, name, choices, defaultIndex,
            juce::AudioParameterChoiceAttributes().withStringFromValueFunction (
                [toText] (int index, int maximumLength) { return toText ((float) index, maximumLength); })));
    };

    using namespace PluginIds;
    // The order of these calls is the order in which the host lists the parameters and the order
    // of parameterIds. Adding one in the middle shifts all those after it.
    add (infoDump, "InfoDump", slot (ParamSlot::infoDump), 0, 1, 1, 1, plainText(), numberParse());

    parameterIds.add (bypass);
    // A real bool parameter, which does not go through addFloatParameter, so its id is recorded by
    // hand just above.
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { bypass, 1 }, "Bypass",
                                                            pv[ParamSlot::bypass].load() != 0.0f));

    add (polarity, "Polarity Flip", slot (ParamSlot::polarity), 0, 1, 1, 1, plainText(), numberParse());
    // A range of 0 to 1 with an interval of 1 leaves two positions, which makes a float parameter
    // act as a switch.
    add (oversampling, "OS SW", slot (ParamSlot::oversampling), 0, 1, 1, 1, onOffText(), numberParse());
    add (bbdPower, "BBD Power", slot (ParamSlot::bbdPower), 0, 1, 1, 1, plainText(), numberParse());
    // A skew below 1 gives the low values more of the control's travel: with 0.42 the halfway
    // point is about 592 and not 1510. Text and parser are member functions, hence the captured
    // this.
    add (clockRate, "ClockRate", slot (ParamSlot::clockRate), 20, 3000, 0.1f, 0.42f,
         [this] (float v, int) { return clockRateToText (v); },
         [this] (const juce::String& t) { return clockRateFromUnit (number (t)); });
    add (regen, "Regen", slot (ParamSlot::regen), 0, 10, 0.01f, 1.03f, fixedText (2), numberParse());
    // The range limits are shared with updateDelayFilters, which uses delayLpfMax as the neutral
    // edge when this control is switched off. A changed limit therefore moves both.
    add (bbdLpf, "BBD LPF", slot (ParamSlot::bbdLpf), delayLpfMin, delayLpfMax, 0.1f, 0.4f,
         textOf (frequencyText), kiloParse());
    // Counts how far the filter edges are drawn together, from 0 (not at all) to 10. The skew puts
    // the halfway point near 2.14, which leaves more travel for small amounts.
    add (bbdBw, "BBD BW", slot (ParamSlot::bbdBw), 0, 10, 0.001f, 0.45f, fixedText (2), numberParse());
    add (bbdHpf, "BBD HPF", slot (ParamSlot::bbdHpf), delayHpfMin, delayHpfMax, 0.1f, 1,
         textOf ([] (float v) { return plain (v) + " Hz"; }), kiloParse());
    add (modDepth, "Mod Depth", slot (ParamSlot::modDepth), 0, 10, 0.001f, 0.4f, fixedText (3), numberParse());
    add (modRate, "Mod Rate", slot (ParamSlot::modRate), 0, 200, 0.01f, 0.418f, fixedWithUnit (2, "Hz"), numberParse());
    add (texture, "Texture", slot (ParamSlot::texture), 0, 10, 0.01f, 1, fixedText (2), numberParse());
    add (bbdMix, "BBD Mix", slot (ParamSlot::bbdMix), 0, 100, 0.1f, 1, fixedWithUnit (1, "% DLY"), numberParse());
    add (bbdPhase, "BBD Phase Flip", slot (ParamSlot::bbdPhase), 0, 1, 1, 1, plainText(), numberParse());
    // The texts follow updateDelayTiming: 1 sums the channels (L+R) and 2 keeps them separate
    // (L|R).
    add (pingPongType, "PingPong Type", slot (ParamSlot::pingPongType), 0, 2, 1, 1,
         textOf ([] (float v) { return juce::String (v == 0.0f ? "PP OFF" : (v == 2.0f ? "L|R" : "L+R")); }),
         numberParse());
    // A percentage of the delay period and not a time: the maximum of 20 is 0.1 s at a period of
    // 0.5 s.
    add (offsetL, "L Offset", slot (ParamSlot::offsetL), 0, 20, 0.1f, 1,
         textOf ([] (float v) { return "%" + fixed (v, 1); }), numberParse());
    add (offsetR, "R Offset", slot (ParamSlot::offsetR), 0, 20, 0.1f, 1,
         textOf ([] (float v) { return "%" + fixed (v, 1); }), numberParse());
    add (bbdSat, "BBD Sat", slot (ParamSlot::bbdSat), 0, 10, 0.1f, 1, fixedText (1), numberParse());
    add (bbdLockToDaw, "BBD Lock2DAW", slot (ParamSlot::bbdLockToDaw), 0, 1, 1, 1, plainText(), numberParse());
    add (bbdRythm, "BBD Rythm", slot (ParamSlot::bbdRythm), 0, 2, 1, 1, rhythmText(), numberParse());
    // updateDelayTiming uses the index to look up a rate factor in a table of seven, so the number
    // and order of the names must fit that table.
    addChoice (bbdTimeSign, "BBD Sub Div", subDivisionNames, ParamSlot::bbdTimeSign, subDivisionName);
    add (noiseSwitch, "Noise SW.", slot (ParamSlot::noiseSwitch), 0, 1, 1, 1, plainText(), numberParse());
    add (noiseLevel, "Noise", slot (ParamSlot::noiseLevel), -50, -10, 0.1f, 1, fixedWithUnit (1, " dB"), numberParse());
    add (bbdInput, "BBD In", slot (ParamSlot::bbdInput), -6, 6, 0.1f, 1, fixedWithUnit (1, " dB"), numberParse());
    add (bbdOutput, "BBD Out", slot (ParamSlot::bbdOutput), -6, 6, 0.1f, 1, fixedWithUnit (1, " dB"), numberParse());
    add (revPower, "REV Power", slot (ParamSlot::revPower), 0, 1, 1, 1, plainText(), numberParse());
    add (revLockToDaw, "REV Lock2DAW", slot (ParamSlot::revLockToDaw), 0, 1, 1, 1, plainText(), numberParse());
    add (preDelay, "Pre Delay", slot (ParamSlot::preDelay), 0, 1000, 1, 1,
         textOf ([] (float v) { return plain (v) + " ms"; }), numberParse());
    addChoice (revTimeSign, "REV Sub Div", subDivisionNames, ParamSlot::revTimeSign, subDivisionName);
    add (revRythm, "REV Rythm", slot (ParamSlot::revRythm), 0, 2, 1, 1, rhythmText(), numberParse());
    // The upper end, 15000, is also the value dispatch sends when the damping switch is off.
    add (damping, "Damping", slot (ParamSlot::damping), 5, 15000, 1, 0.4f, textOf (frequencyText), kiloParse());
    add (decay, "Decay", slot (ParamSlot::decay), 0, 10, 0.01f, 1.01f, fixedText (2), numberParse());
    add (diffOne, "Diff 1", slot (ParamSlot::diffOne), 0, 100, 1, 1, plainText(), numberParse());
    // Shown counting from one: value 0 reads Plate 1 and value 2 reads Plate 3.
    add (plateSize, "Plate Size", slot (ParamSlot::plateSize), 0, 2, 1, 1,
         textOf ([] (float v) { return "Plate " + plain ((double) v + 1.0); }), numberParse());
    add (revSat, "REV Sat", slot (ParamSlot::revSat), 0, 10, 0.1f, 1, fixedText (1), numberParse());
    add (diffTwo, "Diff 2", slot (ParamSlot::diffTwo), 0, 100, 1, 1, plainText(), numberParse());
    add (revHpf, "REV HPF", slot (ParamSlot::revHpf), reverbHpfMin, reverbHpfMax, 1, 1,
         textOf ([] (float v) { return plain (v) + " Hz"; }), kiloParse());
    add (revBandwidth, "REV BandWidth", slot (ParamSlot::revBandwidth), 0, 10, 0.001f, 0.45f, fixedText (2), numberParse());
    add (revLpf, "REV LPF", slot (ParamSlot::revLpf), reverbLpfMin, reverbLpfMax, 1, 0.6f, textOf (frequencyText), kiloParse());
    add (revInput, "REV In", slot (ParamSlot::revInput), -6, 6, 0.1f, 1, fixedWithUnit (1, " dB"), numberParse());
    add (revMix, "REV Mix", slot (ParamSlot::revMix), 0, 100, 0.1f, 1, fixedWithUnit (1, "% REV"), numberParse());
    add (revOutput, "REV Out", slot (ParamSlot::revOutput), -6, 6, 0.1f, 1, fixedWithUnit (1, " dB"), numberParse());
    // Qualified with PluginIds, because inside this method the class's own outGain hides the name
    // brought in by the using directive. The same goes for mixType and reset further down.
    add (PluginIds::outGain, "Out", slot (ParamSlot::outGain), -12, 12, 0.1f, 1, fixedWithUnit (1, " dB"), numberParse());
    add (outSat, "Sat", slot (ParamSlot::outSat), 0, 10, 0.1f, 1, fixedText (1), numberParse());
    add (outMix, "Mix", slot (ParamSlot::outMix), 0, 100, 0.1f, 1, fixedWithUnit (1, "% W "), numberParse());
    // The index is what updateDuckingRouting compares with 0 to 3, so the names have to stay in
    // that order.
    addChoice (duckingPos, "Ducking Pos", duckingPositionNames, ParamSlot::duckingPos, duckingPositionName);
    // The range ends at 0, so a typed positive number is taken as its negative: 18 becomes -18. A
    // NaN fails the comparison and passes through to the check in keepingCurrentOnNaN.
    add (duckingThreshold, "DKG Threshold", slot (ParamSlot::duckingThreshold), -50, 0, 0.1f, 1, fixedWithUnit (1, " dB"),
         [] (const juce::String& t) { const float x = number (t); return x > 0.0f ? -x : x; });
    add (duckingRelease, "DKG Rel", slot (ParamSlot::duckingRelease), 1, 1000, 0.1f, 0.7f, fixedWithUnit (1, " ms"), numberParse());
    add (duckingAttack, "DKG Atk", slot (ParamSlot::duckingAttack), 1, 500, 0.1f, 1, fixedWithUnit (1, " ms"), numberParse());
    add (duckingKnee, "DKG Knee", slot (ParamSlot::duckingKnee), 0, 20, 0.1f, 1,
         textOf ([] (float v) { return plain (v) + " dB"; }), numberParse());
    add (duckingRatio, "DKG Ratio", slot (ParamSlot::duckingRatio), 1, 20, 0.1f, 0.45f, fixedWithUnit (1, ":1"), numberParse());
    // Value 0 switches the routing off, while 1 to 3 are the modes dispatch hands to the duckers.
    // Text and dispatch must keep the same numbering.
    add (duckingMode, "DKG Mode", slot (ParamSlot::duckingMode), 0, 3, 1, 1,
         textOf ([] (float v) { return juce::String (v == 0.0f ? "OFF" : (v == 1.0f ? "DUCK" : (v == 2.0f ? "KCUD" : "GATE"))); }),
         numberParse());
    // Module Order runs the reverb first from 0.5 on, Processing Type runs in parallel for any
    // value above 0: the texts say what the chain does.
    add (moduleOrder, "Module Order", slot (ParamSlot::moduleOrder), 0, 1, 0.1f, 1,
         textOf ([] (float v) { return juce::String (v >= 0.5f ? "REV>BBD" : "BBD>REV"); }), numberParse());
    // Uses the same test as sectionLatencyInChain, so the text and the reported latency agree even
    // at 0.1.
    add (processingType, "Processing Type", slot (ParamSlot::processingType), 0, 1, 0.1f, 1,
         textOf ([] (float v) { return juce::String (v != 0.0f ? "Paralel" : "Series"); }), numberParse());

    // The gain reduction parameter exists only in the AAX format. Elsewhere its id is in neither
    // the layout nor parameterIds, so code that looks it up must expect to find nothing.
    wrapperTypeName = juce::AudioProcessor::getWrapperTypeDescription (wrapperType);
    if (wrapperTypeName.equalsIgnoreCase ("AAX"))
        add (gainReduction, "GR", slot (ParamSlot::gainReduction), 0, 1, 0.001f, 1, plainText(), numberParse());

    // The default comes from the separate mixType atomic and not from a slot. The range of 0 to 6
    // matches the limit in dispatch, and the text checks the bounds before it indexes the names,
    // so a value beyond the list, or a NaN, gives an empty text.
    add (PluginIds::mixType, "Mix Type", mixType, 0, 6, 1, 1,
         textOf ([this] (float v) { return v >= 0.0f && v < (float) mixingRuleNames.size() ? mixingRuleNames[(int) v] : juce::String(); }), numberParse());
    add (mainOut, "M. Out", slot (ParamSlot::mainOut), -9, 9, 0.1f, 1, fixedWithUnit (1, " dB"), numberParse());
    add (PluginIds::reset, "Reset", slot (ParamSlot::reset), 0, 1, 1, 1, onOffText(), numberParse());
    add (bbdType, "BBD Type", slot (ParamSlot::bbdType), 0, 1, 1, 1,
         textOf ([] (float v) { return juce::String (v > 0.5f ? "Mod." : "Vint."); }), numberParse());

    return layout;
}

// Wraps a parser so that its result is checked before JUCE gets it. The returned function keeps
// its own copy of the id and the parser, as it outlives this call, and uses the processor through
// this.
PluginProcessor::ParseFunction PluginProcessor::keepingCurrentOnNaN (const juce::String& id, ParseFunction parse) const
{
    // A typed "nan" must not reach the parameter: the current value stays. Infinite results are
    // left to the range, which clamps them.
    return [this, id, parse = std::move (parse)] (const juce::String& text)
    {
        const float x = parse (text);
        if (! std::isnan (x))
            return x;

        // Looked up when text is entered and not when the wrapper is made, because the parameter
        // does not exist yet while the layout is being built. getValue is in 0 to 1 and has to be
        // converted back to the parameter's own units.
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter (id)))
            return p->convertFrom0to1 (p->getValue());

        // Reached only if the parse gave NaN and no ranged parameter has this id.
        return 0.0f;
    };
}

// Common route for the float parameters. Start, end and default are in the parameter's own units,
// and a skew of 1 is linear.
void PluginProcessor::addFloatParameter (Layout& layout, const juce::String& id, const juce::String& name,
                                         std::atomic<float>& defaultSource, float start, float end,
                                         float interval, float skew, TextFunction valueToText,
                                         ParseFunction textToValue)
{
    parameterIds.add (id);

    // The meter category lets a host that supports it show the value as gain reduction; the others
    // stay generic.
    const auto category = id == PluginIds::gainReduction
                              ? juce::AudioProcessorParameter::compressorLimiterGainReductionMeter
                              : juce::AudioProcessorParameter::genericParameter;

    // Read once, as the default. The parameter keeps no link to the atomic, which later changes
    // reach only through dispatch.
    const float defaultValue = defaultSource.load();

    // The label stays empty because the text functions already add the unit; a host that shows
    // both would print it twice. The layout takes ownership of the parameter, and the two
    // functions are moved in, so they are not to be used after this.
    layout.add (std::make_unique<FloatParameter> (
        juce::ParameterID { id, 1 }, name, juce::NormalisableRange<float> { start, end, interval, skew }, defaultValue,
        juce::AudioParameterFloatAttributes()
            .withLabel ({})
            .withCategory (category)
            .withStringFromValueFunction (std::move (valueToText))
            .withValueFromStringFunction (keepingCurrentOnNaN (id, std::move (textToValue)))));
}
