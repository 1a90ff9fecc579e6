/*
 * Checks saving and restoring the processor's state, and the undo history behind it. The state is
 * one flat tree: PARAM nodes carry the parameters, and EXTRA nodes carry further values such as
 * the window size, reached through findStateValue and setStateValue. Most tests set values, pass a
 * chunk made by hand or by another processor through restore, then read the results back. A
 * restore must reach both the parameters and the separate copy read by getParameterValue.
 */
#include "support/ProcessorTestSupport.h"
#include "processor/PluginIds.h"

using namespace k562test;

class StateTest : public FreshHomeTest {};

TEST_F (StateTest, ChunkIsTheTreeAsXmlWithParamAndExtraSiblings)
{
    auto p = makeProcessor();
    const auto chunk = stateOf (*p);
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    // Ends the test when decoding fails, since the lines below dereference the pointer.
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "K562");

    int params = 0, extras = 0, others = 0;
    for (auto* child : xml->getChildIterator())
    {
        if (child->hasTagName ("PARAM"))        ++params;
        else if (child->hasTagName ("EXTRA"))   ++extras;
        else                                    ++others;
        EXPECT_TRUE (child->hasAttribute ("id"));
        EXPECT_TRUE (child->hasAttribute ("value"));
        EXPECT_EQ (child->getNumChildElements(), 0);
    }
    EXPECT_EQ (params, 59);
    EXPECT_EQ (extras, 3);   // the Default preset's name and size
    EXPECT_EQ (others, 0);
}

TEST_F (StateTest, SavingTwiceWithoutChangesGivesIdenticalChunks)
{
    auto p = makeProcessor();
    // Moves one parameter off its default so that the comparison covers an edited state.
    setValue (*p, PluginIds::regen, 4.2f);
    EXPECT_EQ (stateOf (*p), stateOf (*p));
}

TEST_F (StateTest, RestoreReplacesParametersAndKeepsThoseMissing)
{
    auto p = makeProcessor();
    setValue (*p, PluginIds::bbdMix, 60.0f);
    setValue (*p, PluginIds::decay, 5.0f);

    // The chunk names bbdMix and leaves decay out, so decay must keep 5 and not return to its
    // default of 0.41.
    restore (*p, chunkOf (stateXml ("K562", { { PluginIds::bbdMix, 25.0 } })));

    EXPECT_NEAR (valueOf (*p, PluginIds::bbdMix), 25.0f, 1e-3);
    EXPECT_NEAR (valueOf (*p, PluginIds::decay), 5.0f, 1e-3);
    EXPECT_NEAR (p->getParameterValue (ParamSlot::bbdMix), 25.0f, 1e-3);   // reached the dispatch
}

TEST_F (StateTest, ForeignOrDamagedChunksAreIgnored)
{
    auto p = makeProcessor();
    setValue (*p, PluginIds::bbdMix, 60.0f);
    // The whole chunk is kept for the comparison at the end, so a change to an EXTRA node would
    // fail the test as well as a changed parameter.
    const auto before = stateOf (*p);

    restore (*p, chunkOf (stateXml ("OTHER", { { PluginIds::bbdMix, 5.0 } })));

    const char garbage[] = "not a chunk at all";
    p->setStateInformation (garbage, (int) sizeof (garbage));
    p->setStateInformation (nullptr, 0);

    auto truncated = before;
    // Half the bytes keep a valid beginning but lose the end of the XML, so this gets further into
    // decoding than the plain text above.
    truncated.setSize (before.getSize() / 2);
    restore (*p, truncated);

    EXPECT_EQ (stateOf (*p), before);
}

TEST_F (StateTest, RootTagIsComparedIgnoringCase)
{
    auto p = makeProcessor();
    restore (*p, chunkOf (stateXml ("k562", { { PluginIds::regen, 7.5 } })));
    EXPECT_NEAR (valueOf (*p, PluginIds::regen), 7.5f, 1e-3);
}

TEST_F (StateTest, NaNValuesInAChunkDoNotReachTheParameters)
{
    auto p = makeProcessor();
    setValue (*p, PluginIds::regen, 3.0f);

    // The bad value drops out alone: bbdMix from the same chunk must still arrive.
    restore (*p, chunkOf (stateXml ("K562", { { PluginIds::regen, "nan" }, { PluginIds::bbdMix, 44.0 } })));

    EXPECT_NEAR (valueOf (*p, PluginIds::regen), 3.0f, 1e-3);
    EXPECT_NEAR (valueOf (*p, PluginIds::bbdMix), 44.0f, 1e-3);
    EXPECT_TRUE (std::isfinite (p->getParameterValue (ParamSlot::regen)));
}

TEST_F (StateTest, ChunkWithoutExtraNodesLeavesStateValuesInvalid)
{
    auto p = makeProcessor();
    restore (*p, chunkOf (stateXml ("K562", { { PluginIds::regen, 1.0 } })));

    EXPECT_NEAR (valueOf (*p, PluginIds::regen), 1.0f, 1e-3);
    // Restoring replaces the EXTRA nodes as well, so the preset's width is gone. Readers then get
    // a placeholder text, which converts to the number 0; code that uses the width as a size has
    // to expect that.
    EXPECT_EQ (p->findStateValue (PluginIds::width, PluginIds::EXTRA).getValue().toString(), "Invalid Tree!!");
    EXPECT_EQ ((int) p->findStateValue (PluginIds::width, PluginIds::EXTRA).getValue(), 0);
}

TEST_F (StateTest, StateValueAccessorsIgnoreCaseAndAppendOnce)
{
    auto p = makeProcessor();
    auto& tree = p->getParameters().state;

    EXPECT_EQ ((int) p->findStateValue ("QV_K562_WIDTH", "extra").getValue(), 1001);

    const int before = tree.getNumChildren();
    // Both spellings must find the existing node. A case-sensitive search would append a second
    // width node and leave readers with the older value.
    p->setStateValue (1400, "QV_K562_Width", PluginIds::EXTRA);
    p->setStateValue (1500, PluginIds::width, PluginIds::EXTRA);
    EXPECT_EQ (tree.getNumChildren(), before);
    EXPECT_EQ ((int) p->findStateValue (PluginIds::width, PluginIds::EXTRA).getValue(), 1500);

    // The Default preset has no node for this id, so the first write appends one at the end, at
    // index before.
    p->setStateValue (1, PluginIds::ioMeterMode, PluginIds::EXTRA);
    ASSERT_EQ (tree.getNumChildren(), before + 1);
    EXPECT_EQ (tree.getChild (before)["id"].toString(), PluginIds::ioMeterMode);

    // A value bound to a node follows the live tree; one for a missing node writes nothing.
    auto bound = p->findStateValue (PluginIds::width, PluginIds::EXTRA);
    p->setStateValue (900, PluginIds::width, PluginIds::EXTRA);
    EXPECT_EQ ((int) bound.getValue(), 900);

    // The returned value stands alone, so assigning to it must not create a node as setStateValue
    // does.
    auto missing = p->findStateValue ("qv_k562_nothing", PluginIds::EXTRA);
    missing = 5;
    EXPECT_EQ (tree.getNumChildren(), before + 1);
}

TEST_F (StateTest, AaxAndVst3StatesRestoreIntoEachOther)
{
    auto aax = makeProcessor (juce::AudioProcessor::wrapperType_AAX);
    auto vst3 = makeProcessor (juce::AudioProcessor::wrapperType_VST3);

    setValue (*aax, PluginIds::regen, 6.0f);
    setValue (*aax, PluginIds::bbdType, 1.0f);
    // The two wrappers save different sets: AAX adds the gain-reduction parameter and starts
    // without EXTRA nodes. Neither difference may stop the shared parameters from being restored.
    restore (*vst3, stateOf (*aax));
    EXPECT_NEAR (valueOf (*vst3, PluginIds::regen), 6.0f, 1e-3);
    EXPECT_NEAR (valueOf (*vst3, PluginIds::bbdType), 1.0f, 1e-3);

    setValue (*vst3, PluginIds::mainOut, -3.0f);
    restore (*aax, stateOf (*vst3));
    EXPECT_NEAR (valueOf (*aax, PluginIds::mainOut), -3.0f, 1e-3);
}

TEST_F (StateTest, UndoHistoryStaysBoundedUnderAutomation)
{
    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 256);

    auto automate = [&p] (int rounds)
    {
        for (int i = 0; i < rounds; ++i)
        {
            // The number changes from round to round, so each write is a real change; JUCE records
            // no undo action for setting an equal value.
            p->setStateValue (i, PluginIds::width, PluginIds::EXTRA);
            p->setStateValue (i, PluginIds::height, PluginIds::EXTRA);
            // JUCE's UndoManager discards old history by whole transactions, so changes gathered
            // in a single one could not be trimmed. The ticks fall between the writes as they
            // would in a running plug-in.
            if (i % 50 == 0)
                p->timerCallback (11);   // the meter clock
        }
        p->timerCallback (11);
        return p->getUndoManager().getNumberOfUnitsTakenUpByStoredCommands();
    };

    const int afterFirstRun = automate (2000);
    const int afterSecondRun = automate (8000);
    // Without this check, a history that records nothing would pass the limit below as 0 <= 0.
    EXPECT_GT (afterFirstRun, 0);
    // The second run adds four times as many rounds, so an unlimited history would reach about
    // five times the first count, far above the 1.5 times allowed.
    EXPECT_LE (afterSecondRun, afterFirstRun * 3 / 2);
}
