/*
 * Pins down the parameter list that hosts and saved states rely on: its order, names, defaults and
 * choice lists. Each test builds a fresh processor for one wrapper type and compares what it
 * reports with fixed tables. The AAX build differs from the VST3 one by an extra meter parameter,
 * so both are checked.
 */
#include "support/ProcessorTestSupport.h"
#include "processor/PluginIds.h"
#include "support/ParameterNames.h"

using namespace k562test;

namespace
{

    juce::StringArray namesOf (PluginProcessor& p)
    {
        juce::StringArray names;
        // Goes through the processor's own flat list, which holds the parameters in the order they
        // were added.
        for (auto* param : p.getParameters().processor.getParameters())
            names.add (param->getName (64));
        return names;
    }
}

class ParameterLayoutTest : public FreshHomeTest {};

TEST_F (ParameterLayoutTest, Vst3BuildHas59ParametersInCreationOrder)
{
    auto p = makeProcessor();
    const auto names = namesOf (*p);
    // Stops here on a wrong count, because the loop below reads the name table by the same index.
    ASSERT_EQ (names.size(), 59);
    for (int i = 0; i < 59; ++i)
        EXPECT_EQ (names[i], juce::String (k562test::vst3ParameterNames[i])) << "index " << i;

    EXPECT_EQ (p->getParameters().getParameter (PluginIds::gainReduction), nullptr);
    EXPECT_EQ (p->getParameterIds().size(), 59);
    EXPECT_EQ (p->getParameterIds()[1], PluginIds::bypass);
    EXPECT_EQ (p->getParameterIds()[21], PluginIds::bbdTimeSign);
    EXPECT_EQ (p->getParameterIds()[46], PluginIds::duckingPos);
}

TEST_F (ParameterLayoutTest, AaxBuildAddsGainReductionMeterAs56th)
{
    auto p = makeProcessor (juce::AudioProcessor::wrapperType_AAX);
    const auto& params = p->getParameters().processor.getParameters();
    // One more than in VST3. The meter sits at index 55, in front of the last four parameters, so
    // code that uses indices from there on must know the wrapper type.
    ASSERT_EQ (params.size(), 60);
    EXPECT_EQ (params[55]->getName (64), "GR");
    EXPECT_EQ (params[55]->getCategory(), juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);
    EXPECT_EQ (params[56]->getName (64), "Mix Type");
    EXPECT_EQ (params[59]->getName (64), "BBD Type");
    EXPECT_EQ (params[0]->getCategory(), juce::AudioProcessorParameter::genericParameter);
    EXPECT_NEAR (valueOf (*p, PluginIds::gainReduction), 1.0f, 1e-6);
    EXPECT_EQ (p->getParameterIds()[55], PluginIds::gainReduction);
}

TEST_F (ParameterLayoutTest, AaxConstructionTouchesNoFile)
{
    {
        // Destroyed before the search below, so a file written during destruction would be found
        // too.
        auto p = makeProcessor (juce::AudioProcessor::wrapperType_AAX);
        EXPECT_EQ (p->getWrapperTypeName(), "AAX");
    }
    juce::Array<juce::File> everything;
    home.findChildFiles (everything, juce::File::findFilesAndDirectories, true, "*");
    // The message is built only on failure, when there is a first entry to name.
    EXPECT_TRUE (everything.isEmpty()) << everything[0].getFullPathName();
}

// The expected value is in the parameter's own units, not the 0 to 1 form that JUCE stores as the
// default.
struct ReportedDefault { const juce::String* id; float expected; };

TEST_F (ParameterLayoutTest, ReportedDefaultsAreClampedAndSnapped)
{
    auto p = makeProcessor();
    const ReportedDefault cases[] = {
        { &PluginIds::bbdHpf, 1000.0f },      // 8000 clamped to the range's end
        { &PluginIds::noiseLevel, -10.0f },   // 0 clamped
        { &PluginIds::duckingRatio, 20.0f },  // 40 clamped
        { &PluginIds::modRate, 0.08f },       // 0.081 snapped to 0.01 steps
        { &PluginIds::texture, 0.44f },       // 0.439
        { &PluginIds::decay, 0.41f },         // 0.412
        { &PluginIds::revMix, 0.2f },         // 0.175 snapped to 0.1 steps
        { &PluginIds::outSat, 0.0f },         // 0.01
        { &PluginIds::clockRate, 120.0f },
        { &PluginIds::regen, 0.31f },
        { &PluginIds::bbdLpf, 8000.0f },
        { &PluginIds::bbdMix, 17.1f },
        { &PluginIds::damping, 4000.0f },
        { &PluginIds::outMix, 100.0f },
        { &PluginIds::bbdPower, 1.0f },
        { &PluginIds::bbdTimeSign, 2.0f },
        { &PluginIds::duckingPos, 2.0f },
    };

    for (const auto& c : cases)
    {
        // Two things must agree: the default a host resets to, and the value a new processor
        // starts with. The tolerance absorbs the rounding of the trip through 0 to 1.
        auto& param = parameter (*p, *c.id);
        EXPECT_NEAR (param.convertFrom0to1 (param.getDefaultValue()), c.expected, 1e-3) << *c.id;
        EXPECT_NEAR (valueOf (*p, *c.id), c.expected, 1e-3) << *c.id;
    }
}

// A choice is held as its index, so moving a name would change the meaning of stored values. Index
// 2, the default of both lists, must keep reading as 1/4 and D+R.
TEST_F (ParameterLayoutTest, ChoiceListsKeepTheirOrder)
{
    EXPECT_EQ (PluginIds::subDivisionNames[2], "1/4");
    EXPECT_EQ (PluginIds::duckingPositionNames[2], "D+R");
    auto p = makeProcessor();
    EXPECT_EQ (p->getParameters().getParameter (PluginIds::bbdTimeSign)->getCurrentValueAsText(), "1/4");
    EXPECT_EQ (p->getParameters().getParameter (PluginIds::duckingPos)->getCurrentValueAsText(), "D+R");
    EXPECT_EQ (p->getParameters().getParameter ("qv_k562_k571clockrate_sldr"), nullptr);
}
