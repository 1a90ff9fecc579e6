/*
 * Checks how parameter values turn into display text and how typed text turns back into values.
 * The table tests go through the real parameters of a processor, so range limits and steps take
 * part in the result; the last two call the text functions directly. Clock rate is the special
 * case: its text depends on a unit kept in the state tree and on the Shift key, so those tests set
 * both first.
 */
#include "support/ProcessorTestSupport.h"
#include "processor/ParameterTexts.h"
#include "processor/PluginIds.h"

using namespace k562test;

namespace
{
    struct TextCase { const juce::String* id; float value; const char* expected; };

    juce::String textOf (PluginProcessor& p, const juce::String& id, float value)
    {
        auto& param = parameter (p, id);
        // getText expects a position from 0 to 1, so the value is converted through the
        // parameter's range first. The parameter itself is not changed.
        return param.getText (param.convertTo0to1 (value), 1024);
    }

    struct ParseCase { const juce::String* id; const char* text; float expected; };

    float parsed (PluginProcessor& p, const juce::String& id, const juce::String& text)
    {
        auto& param = parameter (p, id);
        // The parser's answer is also a position from 0 to 1. Converting it back gives the value
        // after limiting to the range, which is what the tables list.
        return param.convertFrom0to1 (param.getValueForText (text));
    }

    // Sets the process-wide modifier state for one scope. The destructor puts the old state back,
    // so a pressed Shift cannot leak into later tests, even when an assertion leaves the scope
    // early.
    struct ScopedShift
    {
        explicit ScopedShift (bool down) : saved (juce::ModifierKeys::currentModifiers)
        {
            juce::ModifierKeys::currentModifiers = down ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        }
        ~ScopedShift() { juce::ModifierKeys::currentModifiers = saved; }
        juce::ModifierKeys saved;
    };
}

class ParameterTextTest : public FreshHomeTest {};

TEST_F (ParameterTextTest, ValueToTextTable)
{
    auto p = makeProcessor();
    using namespace PluginIds;
    // Spacing and sign placement are part of the expected text: modRate has no space before Hz,
    // the offsets put the percent sign first, and outMix ends in a space. Frequencies change form
    // at 1000, so 12345.6 becomes 12.35 kHz while 999 stays in Hz.
    const TextCase cases[] = {
        { &regen, 0.31f, "0.31" },
        { &damping, 999.0f, "999 Hz" }, { &bbdLpf, 8000.0f, "8.00 kHz" }, { &bbdLpf, 12345.6f, "12.35 kHz" },
        { &bbdHpf, 250.0f, "250 Hz" },
        { &modDepth, 0.133f, "0.133" }, { &modRate, 0.08f, "0.08Hz" }, { &texture, 0.44f, "0.44" },
        { &bbdMix, 17.1f, "17.1% DLY" },
        { &pingPongType, 0.0f, "PP OFF" }, { &pingPongType, 1.0f, "L+R" }, { &pingPongType, 2.0f, "L|R" },
        { &offsetL, 12.5f, "%12.5" }, { &offsetR, 0.0f, "%0.0" },
        { &bbdRythm, 0.0f, "OFF" }, { &bbdRythm, 1.0f, "Dotted" }, { &revRythm, 2.0f, "Triplet" },
        { &bbdTimeSign, 3.0f, "1/8" }, { &revTimeSign, 6.0f, "1/64" }, { &duckingPos, 3.0f, "OUT" },
        { &noiseLevel, -10.0f, "-10.0 dB" }, { &bbdInput, 1.5f, "1.5 dB" },
        { &oversampling, 1.0f, "ON" }, { &oversampling, 0.0f, "OFF" }, { &PluginIds::reset, 1.0f, "ON" },
        { &preDelay, 250.0f, "250 ms" }, { &damping, 4000.0f, "4.00 kHz" }, { &damping, 500.0f, "500 Hz" },
        { &decay, 0.41f, "0.41" }, { &diffOne, 70.0f, "70" },
        { &plateSize, 0.0f, "Plate 1" }, { &plateSize, 2.0f, "Plate 3" },
        { &revBandwidth, 0.074f, "0.07" }, { &revLpf, 10000.0f, "10.00 kHz" }, { &revHpf, 10.0f, "10 Hz" },
        { &revMix, 0.2f, "0.2% REV" }, { &outGain, -12.0f, "-12.0 dB" }, { &outSat, 0.0f, "0.0" },
        { &outMix, 100.0f, "100.0% W " },
        { &duckingThreshold, -12.0f, "-12.0 dB" }, { &duckingRelease, 1.0f, "1.0 ms" },
        { &duckingAttack, 100.0f, "100.0 ms" }, { &duckingKnee, 2.5f, "2.5 dB" }, { &duckingRatio, 4.0f, "4.0:1" },
        { &duckingMode, 0.0f, "OFF" }, { &duckingMode, 1.0f, "DUCK" }, { &duckingMode, 2.0f, "KCUD" }, { &duckingMode, 3.0f, "GATE" },
        // Module Order runs the reverb first from 0.5 on; Processing Type is parallel above 0.
        { &moduleOrder, 0.4f, "BBD>REV" }, { &moduleOrder, 0.5f, "REV>BBD" },
        { &processingType, 0.0f, "Series" }, { &processingType, 0.1f, "Paralel" },
        { &PluginIds::mixType, 2.0f, "Sin3dB" }, { &PluginIds::mixType, 6.0f, "SR4.5dB" },
        { &mainOut, 9.0f, "9.0 dB" }, { &bbdType, 0.0f, "Vint." }, { &bbdType, 1.0f, "Mod." },
        { &infoDump, 1.0f, "1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textOf (*p, *c.id, c.value), juce::String (c.expected)) << *c.id << " at " << c.value;
}

TEST_F (ParameterTextTest, ClockRateTextFollowsUnitAndShift)
{
    auto p = makeProcessor();
    struct Case { int unit; bool shift; const char* expected; };
    // Unit 0 shows bpm and unit 1 milliseconds, and Shift swaps the two. A beat at 120 bpm lasts
    // 60000 / 120 = 500 ms.
    const Case cases[] = {
        { 0, false, "120.0 bpm" }, { 0, true, "500 ms" },
        { 1, false, "500 ms" },    { 1, true, "120.0 bpm" },
        { 2, false, "No Unit" },
    };

    for (const auto& c : cases)
    {
        p->setStateValue (c.unit, PluginIds::clockRateUnit, PluginIds::EXTRA);
        // Lives for one pass of the loop, so the next case starts from the original modifiers.
        ScopedShift shift (c.shift);
        EXPECT_EQ (textOf (*p, PluginIds::clockRate, 120.0f), juce::String (c.expected)) << c.unit << " " << c.shift;
    }

    // The loop left unit 2 behind, which would print No Unit.
    p->setStateValue (0, PluginIds::clockRateUnit, PluginIds::EXTRA);
    EXPECT_EQ (textOf (*p, PluginIds::clockRate, 333.0f), "333.0 bpm");
}

TEST_F (ParameterTextTest, TextToValueTable)
{
    auto p = makeProcessor();
    using namespace PluginIds;
    // A final k or K multiplies by 1000. The threshold takes a typed 12 as -12, since its range
    // lies at or below zero. Text after a leading number is ignored, text without a number reads
    // as 0, and a choice name that is not in the list gives index 0.
    const ParseCase cases[] = {
        { &bbdLpf, "8k", 8000.0f }, { &bbdLpf, "8K", 8000.0f },
        { &bbdLpf, "8 kHz", 1000.0f },     // last character is "z": 8 Hz, raised to the range's start
        { &bbdLpf, "k", 1000.0f },         // a lone k gives 0
        { &bbdHpf, "0.25k", 250.0f }, { &damping, "2.5k", 2500.0f }, { &revHpf, "100", 100.0f },
        { &duckingThreshold, "12", -12.0f }, { &duckingThreshold, "-12", -12.0f }, { &duckingThreshold, "0", 0.0f },
        { &regen, "  2.5 and more", 2.5f }, { &regen, "abc", 0.0f },
        { &bbdMix, "150", 100.0f },
        { &bbdTimeSign, "1/8", 3.0f }, { &bbdTimeSign, "1/3", 0.0f }, { &duckingPos, "OUT", 3.0f },
        { &noiseLevel, "-20", -20.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (parsed (*p, *c.id, c.text), c.expected, 1e-3) << *c.id << " from \"" << c.text << "\"";
}

TEST_F (ParameterTextTest, ClockRateParsingFollowsUnitOnly)
{
    auto p = makeProcessor();
    p->setStateValue (1, PluginIds::clockRateUnit, PluginIds::EXTRA);
    // Milliseconds become bpm as 60000 / ms, so 7 gives 8571.4 and 0 gives infinity; both end at
    // the range's upper limit of 3000.
    EXPECT_NEAR (parsed (*p, PluginIds::clockRate, "7"), 3000.0f, 1e-3);     // 8571.4 bpm, clamped
    EXPECT_NEAR (parsed (*p, PluginIds::clockRate, "0"), 3000.0f, 1e-3);     // infinity, clamped
    EXPECT_NEAR (parsed (*p, PluginIds::clockRate, "500"), 120.0f, 1e-3);

    p->setStateValue (0, PluginIds::clockRateUnit, PluginIds::EXTRA);
    // Shift affects the display but not the parsing: 500 stays 500 bpm instead of being read as
    // milliseconds, which would give 120.
    ScopedShift shift (true);
    EXPECT_NEAR (parsed (*p, PluginIds::clockRate, "500"), 500.0f, 1e-3);
}

TEST_F (ParameterTextTest, ClockRateWithoutExtraNodesReadsUnitZero)
{
    auto p = makeProcessor (juce::AudioProcessor::wrapperType_AAX);   // no Default preset, no EXTRA node
    EXPECT_EQ (p->findStateValue (PluginIds::clockRateUnit, PluginIds::EXTRA).getValue().toString(), "Invalid Tree!!");
    // The placeholder text converts to the number 0, which is the bpm unit, so the display still
    // works without the node.
    EXPECT_EQ (textOf (*p, PluginIds::clockRate, 120.0f), "120.0 bpm");
}

TEST_F (ParameterTextTest, TypedNanKeepsTheCurrentValue)
{
    auto p = makeProcessor();
    // Set away from the default of 17.1, so falling back to the default would be noticed.
    setValue (*p, PluginIds::bbdMix, 40.0f);
    EXPECT_NEAR (parsed (*p, PluginIds::bbdMix, "nan"), 40.0f, 1e-3);
    setValue (*p, PluginIds::bbdLpf, 3000.0f);
    // The k suffix multiplies NaN by 1000, which is still NaN, so this path needs the same check.
    // Limiting to a range cannot catch NaN because comparisons with it are false; infinity is
    // simply limited, as the next line shows.
    EXPECT_NEAR (parsed (*p, PluginIds::bbdLpf, "nank"), 3000.0f, 0.05);
    EXPECT_NEAR (parsed (*p, PluginIds::regen, "inf"), 10.0f, 1e-3);
}

// The value is cut down to a whole index, so 2.9 picks entry 2. Valid indices run from 0 to 6 for
// subdivisions and 0 to 3 for ducking positions. NaN has to be caught before the conversion, as
// turning it into an integer is undefined in C++.
TEST (ParameterTexts, ChoiceNamesOutsideTheListAreUnknown)
{
    EXPECT_EQ (ParameterTexts::subDivisionName (7.0f, 0), "Unknown");
    EXPECT_EQ (ParameterTexts::subDivisionName (-1.0f, 0), "Unknown");
    EXPECT_EQ (ParameterTexts::subDivisionName (2.9f, 0), "1/4");
    EXPECT_EQ (ParameterTexts::subDivisionName (std::nanf (""), 0), "Unknown");
    EXPECT_EQ (ParameterTexts::duckingPositionName (4.0f, 0), "Unknown");
    EXPECT_EQ (ParameterTexts::duckingPositionName (0.0f, 0), "DLY");
}

TEST (ParameterTexts, FrequencyTextSwitchesToKilohertzAt1000)
{
    // The switch looks at the value itself, not at a rounded one, so 999.9 keeps its decimal and
    // its Hz.
    EXPECT_EQ (ParameterTexts::frequencyText (999.9f), "999.9 Hz");
    EXPECT_EQ (ParameterTexts::frequencyText (1000.0f), "1.00 kHz");
    EXPECT_EQ (ParameterTexts::plain (0.081), "0.081");
    EXPECT_EQ (ParameterTexts::plain (12.5), "12.5");
    EXPECT_EQ (ParameterTexts::fixed (17.1f, 1), "17.1");
}
