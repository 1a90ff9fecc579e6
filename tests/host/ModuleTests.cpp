// The built VST3 module, loaded through JUCE's VST3 hosting exactly as a DAW loads it.
#include "HostTestSupport.h"
#include "../support/ParameterNames.h"

using namespace hosttest;

class ModuleTest : public HostTest {};

TEST_F (ModuleTest, ExposesItsParametersInOrder)
{
    auto plugin = load();
    const auto& params = plugin->getParameters();
    // Stops at any other count, because the loop below indexes both lists up to 58.
    ASSERT_EQ (params.size(), 59);
    for (int i = 0; i < 59; ++i)
        EXPECT_EQ (params[i]->getName (64), juce::String (k562test::vst3ParameterNames[i])) << "index " << i;

    // These positions follow from the order checked above: a parameter inserted ahead of one of
    // them shifts its index, and the number here has to move with it.
    EXPECT_EQ (params[1]->getNumSteps(), 2);     // Bypass
    EXPECT_EQ (params[21]->getNumSteps(), 7);    // BBD Sub Div
    EXPECT_EQ (params[46]->getNumSteps(), 4);    // Ducking Pos
}

TEST_F (ModuleTest, ReportsDefaultsInItsOwnTexts)
{
    auto plugin = load();
    struct Case { const char* name; const char* text; };
    // The comparison is exact, units and padding included: the text of "Mix" ends in a space.
    const Case cases[] = {
        { "BBD HPF", "1000 Hz" }, { "Noise", "-10.0 dB" }, { "DKG Ratio", "20.0:1" },
        { "Mod Rate", "0.08Hz" }, { "Texture", "0.44" }, { "Decay", "0.41" }, { "REV Mix", "0.2% REV" },
        { "Sat", "0.0" }, { "ClockRate", "120.0 bpm" }, { "BBD LPF", "8.00 kHz" }, { "BBD Mix", "17.1% DLY" },
        { "Mix", "100.0% W " }, { "BBD Sub Div", "1/4" }, { "Ducking Pos", "D+R" }, { "OS SW", "OFF" },
        { "Processing Type", "Series" }, { "Module Order", "BBD>REV" }, { "Mix Type", "Linear" },
        { "BBD Type", "Vint." }, { "Plate Size", "Plate 1" }, { "DKG Mode", "OFF" },
    };

    for (const auto& c : cases)
    {
        auto* p = vsthost::findParameter (*plugin, c.name);
        ASSERT_NE (p, nullptr) << c.name;
        // The first check formats the declared default, the second the value a fresh instance
        // holds. Together they show that an untouched instance starts on its defaults, as far as
        // the text can tell.
        EXPECT_EQ (p->getText (p->getDefaultValue(), 64), juce::String (c.text)) << c.name;
        EXPECT_EQ (p->getCurrentValueAsText(), juce::String (c.text)) << c.name;
    }
}

TEST_F (ModuleTest, GivesTheFixedAnswers)
{
    auto plugin = load();
    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (plugin->getName(), "K562 Talven Drosk");
    EXPECT_EQ (description.name, "K562 Talven Drosk");
    EXPECT_EQ (description.manufacturerName, "Quorvane");
    EXPECT_EQ (description.version, "2.5.2");
    // Both words are looked for in the one category string, so their order and the separator
    // between them do not matter.
    EXPECT_TRUE (description.category.contains ("Delay")) << description.category;
    EXPECT_TRUE (description.category.contains ("Reverb")) << description.category;
    EXPECT_FALSE (description.isInstrument);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    // This holds for the default settings, where OS SW is off. With it on, the module reports 49
    // samples or more, depending on the sections in use.
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_TRUE (std::isinf (plugin->getTailLengthSeconds()));   // the feedback tails are not cut
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
    // An ASSERT, since the next line dereferences the pointer.
    ASSERT_NE (plugin->getBypassParameter(), nullptr);
    EXPECT_EQ (plugin->getBypassParameter()->getName (64), "Bypass");
}

TEST_F (ModuleTest, AcceptsMatchingMonoOrStereoLayoutsOnly)
{
    auto plugin = load();
    plugin->releaseResources();   // a VST3 plug-in answers layout queries only while inactive
    using Set = juce::AudioChannelSet;
    struct Case { Set in, out; bool accepted; };
    // The last row has equal sides and is still refused: matching input and output is not enough,
    // the layout must also be mono or stereo.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::stereo(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_F (ModuleTest, StateRestoresIntoASecondInstance)
{
    auto first = load();
    // The type written out on the first pair fixes the element type of the list, which lets the
    // other pairs be plain braces. The texts go through the same parser as a user's entry, and an
    // empty string back means it was accepted.
    for (const auto& [name, text] : { std::pair { "Regen", "6.5" }, { "BBD Type", "1" }, { "REV Mix", "42" },
                                      { "BBD Sub Div", "1/8" }, { "DKG Threshold", "12" }, { "Bypass", "1" } })
        ASSERT_EQ (vsthost::setParameterFromText (*first, name, text), juce::String()) << name;

    const auto chunk = vsthost::getState (*first);

    auto second = load();
    vsthost::setState (*second, chunk);
    // Taken from the restored instance, so that the third one below shows whether a value survives
    // being saved, restored and saved again.
    const auto again = vsthost::getState (*second);

    ASSERT_EQ (first->getParameters().size(), second->getParameters().size());
    // Covers the parameters that were left alone as well: a restore that disturbed one of them
    // fails here. The values compared are the normalised ones, equal to within float rounding.
    for (int i = 0; i < first->getParameters().size(); ++i)
        EXPECT_FLOAT_EQ (first->getParameters()[i]->getValue(), second->getParameters()[i]->getValue())
            << first->getParameters()[i]->getName (64);

    EXPECT_EQ (vsthost::findParameter (*second, "BBD Sub Div")->getCurrentValueAsText(), "1/8");
    // Entered as "12" above and shown as negative, so this checks the sign the parser gives the
    // threshold as well as the restored value.
    EXPECT_EQ (vsthost::findParameter (*second, "DKG Threshold")->getCurrentValueAsText(), "-12.0 dB");

    auto third = load();
    vsthost::setState (*third, again);
    // Compared with the first instance and not the second, so a drift over the two restores is
    // measured from the values originally set.
    for (int i = 0; i < first->getParameters().size(); ++i)
        EXPECT_FLOAT_EQ (first->getParameters()[i]->getValue(), third->getParameters()[i]->getValue());
}
