// What a strict host or validator asks of the built module beyond processing: true step counts
// for the switches and selectors (and a value written between their steps read back as the step
// taken), a named program, and a damaged state trailer that must not make JUCE's VST3 client
// read past its buffer.
#include "HostTestSupport.h"
#include "../support/ParameterNames.h"

#include <cmath>
#include <map>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

using namespace hosttest;

namespace
{
    // The parameters whose interval cuts their range into a few steps, with their number of
    // values: (end - start) / interval + 1 from the layout. Every other float parameter is a
    // continuous control to the host.
    const std::map<juce::String, int> steppedParameters {
        { "InfoDump", 2 }, { "Polarity Flip", 2 }, { "OS SW", 2 }, { "BBD Power", 2 }, { "BBD Phase Flip", 2 },
        { "PingPong Type", 3 }, { "BBD Lock2DAW", 2 }, { "BBD Rythm", 3 }, { "Noise SW.", 2 }, { "REV Power", 2 },
        { "REV Lock2DAW", 2 }, { "REV Rythm", 3 }, { "Plate Size", 3 }, { "DKG Mode", 4 }, { "Module Order", 11 },
        { "Processing Type", 11 }, { "Mix Type", 7 }, { "Reset", 2 }, { "BBD Type", 2 },
    };

    // JUCE's own discrete parameters, stepped already.
    const std::map<juce::String, int> choiceParameters {
        { "Bypass", 2 }, { "BBD Sub Div", 7 }, { "REV Sub Div", 7 }, { "Ducking Pos", 4 },
    };

    float stepValue (int step, int values)   { return (float) step / (float) (values - 1); }

    juce::String toJuce (const Steinberg::Vst::String128 text)
    {
        return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
    }
}

class HostConformanceTest : public HostTest {};

TEST_F (HostConformanceTest, SwitchesAndSelectorsReportTheirTrueStepCounts)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    int stepped = 0;
    for (auto* p : plugin->getParameters())
    {
        const auto name = p->getName (64);
        SCOPED_TRACE (name.toStdString());

        if (auto it = steppedParameters.find (name); it != steppedParameters.end())
        {
            ++stepped;
            EXPECT_TRUE (p->isDiscrete());
            EXPECT_EQ (p->getNumSteps(), it->second);
        }
        else if (auto choice = choiceParameters.find (name); choice != choiceParameters.end())
        {
            EXPECT_EQ (p->getNumSteps(), choice->second);
        }
        else
        {
            EXPECT_FALSE (p->isDiscrete());
            EXPECT_EQ (p->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
        }
    }

    EXPECT_EQ (stepped, (int) steppedParameters.size());
}

TEST_F (HostConformanceTest, EachStepKeepsItsTextAndSurvivesAStateRestore)
{
    // The texts the steps show are those of the values they stand for.
    struct TextCase { const char* name; std::vector<const char*> texts; };
    const TextCase textCases[] = {
        { "PingPong Type", { "PP OFF", "L+R", "L|R" } },
        { "DKG Mode", { "OFF", "DUCK", "KCUD", "GATE" } },
        { "Plate Size", { "Plate 1", "Plate 2", "Plate 3" } },
        { "Mix Type", { "Linear", "Balanced", "Sin3dB", "Sin4.5dB", "Sin6dB", "SR3dB", "SR4.5dB" } },
        { "Module Order", { "BBD>REV", "BBD>REV", "BBD>REV", "BBD>REV", "BBD>REV",
                            "REV>BBD", "REV>BBD", "REV>BBD", "REV>BBD", "REV>BBD", "REV>BBD" } },
        { "OS SW", { "OFF", "ON" } },
        { "BBD Type", { "Vint.", "Mod." } },
    };

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    for (const auto& c : textCases)
    {
        auto* p = vsthost::findParameter (*plugin, c.name);
        ASSERT_NE (p, nullptr) << c.name;
        const int values = (int) c.texts.size();
        ASSERT_EQ (p->getNumSteps(), values) << c.name;

        for (int step = 0; step < values; ++step)
            EXPECT_EQ (p->getText (stepValue (step, values), 64), juce::String (c.texts[(size_t) step])) << c.name << " step " << step;
    }

    // A host writes only step values: each one comes back from a saved state unchanged. Round r
    // puts every stepped parameter on its step r (modulo its count), so 11 rounds visit them all.
    for (int round = 0; round < 11; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        auto first = load();
        ASSERT_NE (first, nullptr);

        for (const auto& [name, values] : steppedParameters)
            vsthost::findParameter (*first, name)->setValueNotifyingHost (stepValue (round % values, values));

        const auto chunk = vsthost::getState (*first);
        auto second = load();
        ASSERT_NE (second, nullptr);
        vsthost::setState (*second, chunk);

        for (const auto& [name, values] : steppedParameters)
        {
            const float expected = stepValue (round % values, values);
            EXPECT_NEAR (vsthost::findParameter (*first, name)->getValue(), expected, 1.0e-6f) << name;
            EXPECT_NEAR (vsthost::findParameter (*second, name)->getValue(), expected, 1.0e-6f) << name;
        }
    }
}

TEST_F (HostConformanceTest, AValueBetweenStepsReadsBackAsTheStepTakenAndSurvivesARestore)
{
    // A host that ignores the step count (or fuzzes) writes values between the steps. Each must
    // read back at once as the step the parameter takes, the nearest one, and a state saved then
    // must give that same value again after other values were written. InfoDump starts on 1, so
    // 0.6967 also covers a value that selects the step already held.
    const float betweenSteps[] = { 0.6967f, 0.37f, 0.13f, 0.88f };

    for (const float written : betweenSteps)
    {
        SCOPED_TRACE ("written " + std::to_string (written));
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);

        std::map<juce::String, float> readBack;
        for (const auto& [name, values] : steppedParameters)
        {
            auto* p = vsthost::findParameter (*plugin, name);
            p->setValue (written);
            readBack[name] = p->getValue();

            const auto nearestStep = (int) std::lround ((double) written * (values - 1));
            EXPECT_NEAR (readBack[name], stepValue (nearestStep, values), 1.0e-6f) << name;
        }

        const auto chunk = vsthost::getState (*plugin);

        for (const auto& [name, values] : steppedParameters)
            vsthost::findParameter (*plugin, name)->setValue (1.0f - written);

        vsthost::setState (*plugin, chunk);

        for (const auto& [name, values] : steppedParameters)
            EXPECT_EQ (vsthost::findParameter (*plugin, name)->getValue(), readBack[name]) << name;
    }
}

TEST_F (HostConformanceTest, TheOneProgramIsNamedDefault)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* component = vsthost::componentOf (*plugin);
    ASSERT_NE (component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IUnitInfo_iid, (void**) &units), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    ASSERT_EQ (list.programCount, 1);

    // The root unit points at the list, so a host finds it the way a validator scans programs.
    Steinberg::Vst::UnitInfo root {};
    ASSERT_EQ (units->getUnitInfo (0, root), Steinberg::kResultOk);
    EXPECT_EQ (root.programListId, list.id);

    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ (toJuce (name), "Default");

    units->release();
}

// Component states of 100 bytes whose "JUCEPrivateData" trailer claims a size far beyond the
// stream. JUCE 7.0.5's client subtracted it unchecked and handed the processor a size past the
// end of its buffer (a crash in a release host). The module's client reads such a state as if it
// had no trailer. Each runs in our host in a child process, so a crash fails the case instead of
// ending the test run.
TEST_F (HostConformanceTest, ADamagedStateTrailerNeverReadsPastTheStream)
{
    // The chunk "VC2!", length, <K562><PARAM id="...regen_sldr" value="7"/></K562>, zeros, then
    // the trailer's size (0xfffffffff4143de1, little-endian) and its identifier.
    const juce::String chunkBody = "3c4b3536323e3c504152414d2069643d2271765f6b3536325f6b353731726567656e5f736c6472"
                                   "222076616c75653d2237222f3e3c2f4b3536323e00000000000000000000";
    const juce::String trailer = "e13d14f4ffffffff4a5543455072697661746544617461";

    struct Case { const char* name; const char* lengthField; bool restoresRegen; };
    const Case cases[] = {
        // The reproducer as found: the chunk's own length field is damaged too (200,000,060).
        { "trailer and chunk length damaged", "3cc2eb0b", false },
        // The chunk is sound (60 bytes of XML): ignoring the trailer keeps it.
        { "trailer damaged", "3c000000", true },
    };

    const auto folder = home.getChildFile ("work");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock componentState;
        componentState.loadFromHexString ("56433221" + juce::String (c.lengthField) + chunkBody + trailer);
        ASSERT_EQ (componentState.getSize(), 100u);

        // The host's own state format: the component's bytes in base64 under "IComponent".
        juce::XmlElement hostState ("VST3PluginState");
        hostState.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (hostState, chunk);
        ASSERT_TRUE (folder.getChildFile ("damaged.state").replaceWithData (chunk.getData(), chunk.getSize()));

        const auto outcome = runHostTool ({ "state", "load", bundlePath, "damaged.state" }, folder);
        ASSERT_EQ (outcome.exitCode, 0) << outcome.output;

        // The module lives on and lists every parameter.
        juce::StringArray lines;
        lines.addLines (outcome.output.trim());
        ASSERT_EQ (lines.size(), 1 + 59) << outcome.output;

        if (c.restoresRegen)
        {
            const auto regen = lines.indexOf ("  " + juce::String ("Regen").paddedRight (' ', 16) + "  7.00");
            EXPECT_GE (regen, 0) << outcome.output;
        }
    }
}
