/*
 * Checks how a processor finds, creates, applies and rewrites the Default preset in the user's
 * Presets folder. A typical test puts files in that folder first, then builds a processor, because
 * loading happens during construction, and reads the result back from the live parameters or from
 * the file. The later tests go on to call saveDefaultSize and look at the file again. The starting
 * state is what sits on disk under the fixture's home, so files have to be in place before
 * makeProcessor unless the test means to overwrite what the processor created.
 */
#include "support/ProcessorTestSupport.h"
#include "presets/PresetFiles.h"
#include "processor/PluginIds.h"

#include <cmath>
#include <map>
#include <sys/stat.h>

using namespace k562test;

namespace
{
    // Gives null when the file is missing or is not a binary chunk, since getXmlFromBinary finds
    // no header in such data. Callers check for null before they look inside.
    std::unique_ptr<juce::XmlElement> xmlOfFile (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    }

    // Looks at direct children alone. The pointer returned still belongs to xml, so it must not be
    // used once that element is gone, and it is null when no EXTRA node has the id.
    juce::XmlElement* extraNode (juce::XmlElement& xml, const juce::String& id)
    {
        for (auto* child : xml.getChildWithTagNameIterator ("EXTRA"))
            if (child->getStringAttribute ("id") == id)
                return child;
        return nullptr;
    }

    void writeChunk (const juce::File& file, const juce::XmlElement& xml)
    {
        // Some tests write before any processor has run, when the Presets folder does not exist
        // yet.
        file.getParentDirectory().createDirectory();
        const auto chunk = chunkOf (xml);
        ASSERT_TRUE (file.replaceWithData (chunk.getData(), chunk.getSize()));
    }
}

class PresetFilesTest : public FreshHomeTest
{
protected:
    // Spelled out by hand rather than taken from getPresetFolder, so that the first test compares
    // two independent paths.
    juce::File presetFolder() const { return home.getChildFile ("Documents/Quorvane/K562 Talven Drosk/Presets"); }
};

TEST_F (PresetFilesTest, PresetFolderLiesUnderTheUsersDocuments)
{
    EXPECT_EQ (getPresetFolder(), presetFolder());
    EXPECT_FALSE (presetFolder().exists());   // building the path creates nothing
}

TEST_F (PresetFilesTest, FirstStartCreatesAndAppliesTheDefaultPreset)
{
    auto p = makeProcessor();
    const auto file = presetFolder().getChildFile ("Default.K562Preset");
    ASSERT_TRUE (file.existsAsFile());

    auto xml = xmlOfFile (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "K562");
    // The 3 are the EXTRA nodes looked up below: preset name, width and height. Another node
    // directly under the root would change this total.
    EXPECT_EQ (xml->getNumChildElements(), 59 + 3);

    auto* name = extraNode (*xml, PluginIds::presetName);
    auto* width = extraNode (*xml, PluginIds::width);
    auto* height = extraNode (*xml, PluginIds::height);
    // Stops the test here if a node is missing, because the next lines dereference all three
    // pointers.
    ASSERT_TRUE (name != nullptr && width != nullptr && height != nullptr);
    EXPECT_EQ (name->getStringAttribute ("value"), "Default");
    EXPECT_EQ (width->getDoubleAttribute ("value"), 1001.0);
    EXPECT_EQ (height->getDoubleAttribute ("value"), 609.0);

    EXPECT_EQ (p->findStateValue (PluginIds::presetName, PluginIds::EXTRA).getValue().toString(), "Default");
    // 17.1 is also what the parameter has when no preset can be read, as the damaged-file test
    // shows, so applying a new Default does not move it.
    EXPECT_NEAR (valueOf (*p, PluginIds::bbdMix), 17.1f, 1e-3);
}

TEST_F (PresetFilesTest, AnExistingDefaultIsAppliedToNewInstances)
{
    {
        // The first instance creates the folder and the Default file, then supplies a complete
        // state to overwrite that file with. It is destroyed before the second one is built.
        auto first = makeProcessor();
        // 8.0 is far from the parameter default of 0.31, so finding it in the second instance
        // means it came from the file.
        setValue (*first, PluginIds::regen, 8.0f);
        const auto chunk = stateOf (*first);
        ASSERT_TRUE (presetFolder().getChildFile ("Default.K562Preset").replaceWithData (chunk.getData(), chunk.getSize()));
    }

    auto second = makeProcessor();
    EXPECT_NEAR (valueOf (*second, PluginIds::regen), 8.0f, 1e-3);

    // Applying never appends the Default's nodes a second time.
    int presetNameNodes = 0;
    // The chunk holds a preset name node and so does a new instance's own state. Adding nodes
    // instead of updating them would count 2 here.
    for (const auto& child : second->getParameters().state)
        presetNameNodes += child["id"].toString() == PluginIds::presetName ? 1 : 0;
    EXPECT_EQ (presetNameNodes, 1);
}

TEST_F (PresetFilesTest, LowerCaseDefaultCountsAndIsNotCreatedAgain)
{
    writeChunk (presetFolder().getChildFile ("default.K562Preset"), stateXml ("K562", { { PluginIds::bbdMix, 55.0 } }));

    auto p = makeProcessor();
    EXPECT_NEAR (valueOf (*p, PluginIds::bbdMix), 55.0f, 1e-3);
    // A count of 2 would mean that a "Default" had been created beside the "default" already
    // there.
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (PresetFilesTest, DamagedDefaultLeavesTheParameterDefaults)
{
    presetFolder().createDirectory();
    // Plain text has no chunk header, so there is no XML to apply and both parameters stay at
    // their defaults.
    ASSERT_TRUE (presetFolder().getChildFile ("Default.K562Preset").replaceWithText ("garbage"));

    auto p = makeProcessor();
    EXPECT_NEAR (valueOf (*p, PluginIds::regen), 0.31f, 1e-3);
    EXPECT_NEAR (valueOf (*p, PluginIds::bbdMix), 17.1f, 1e-3);
}

TEST_F (PresetFilesTest, SetDefaultSizeWritesOnlyTheSizeIntoTheFile)
{
    auto p = makeProcessor();
    setValue (*p, PluginIds::regen, 9.0f);   // the live state is not written

    const auto file = presetFolder().getChildFile ("Default.K562Preset");
    // Read before saving, as the reference for what the rest of the file must still contain.
    auto before = xmlOfFile (file);

    saveDefaultSize (p->presetFiles, 1400.0f, 851.0f);

    auto after = xmlOfFile (file);
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (extraNode (*after, PluginIds::width)->getDoubleAttribute ("value"), 1400.0);
    EXPECT_EQ (extraNode (*after, PluginIds::height)->getDoubleAttribute ("value"), 851.0);

    // Turns the old content into the expected one by changing just the two sizes. Comparing whole
    // trees then catches any other change, such as the regen of 9.0 leaking in; false makes the
    // order of attributes count too.
    extraNode (*before, PluginIds::width)->setAttribute ("value", 1400.0);
    extraNode (*before, PluginIds::height)->setAttribute ("value", 851.0);
    EXPECT_TRUE (after->isEquivalentTo (before.get(), false));
    // Saving a default size leaves the running instance at its own width.
    EXPECT_EQ ((int) p->findStateValue (PluginIds::width, PluginIds::EXTRA).getValue(), 1001);
}

TEST_F (PresetFilesTest, SetDefaultSizeGivesAFileWithoutSizeTheStandardSizeFirst)
{
    auto p = makeProcessor();
    juce::XmlElement xml ("K562");
    // Replaces the complete file made by the processor with a bare K562 root, which has no width
    // or height node to update.
    writeChunk (presetFolder().getChildFile ("Default.K562Preset"), xml);

    saveDefaultSize (p->presetFiles, 1400.0f, 851.0f);
    auto after = xmlOfFile (presetFolder().getChildFile ("Default.K562Preset"));
    ASSERT_NE (after, nullptr);
    // The first save adds the nodes with 1001 x 609, not the 1400 x 851 passed in. A second save
    // is needed to store another size, as the test with two Defaults does.
    EXPECT_EQ (extraNode (*after, PluginIds::width)->getDoubleAttribute ("value"), 1001.0);
    EXPECT_EQ (extraNode (*after, PluginIds::height)->getDoubleAttribute ("value"), 609.0);
}

TEST_F (PresetFilesTest, SetDefaultSizeLeavesAForeignFileAlone)
{
    auto p = makeProcessor();
    juce::XmlElement xml ("SOMETHING");
    const auto file = presetFolder().getChildFile ("Default.K562Preset");
    writeChunk (file, xml);
    // Raw bytes are compared, not XML, so even rewriting the same content in another form would
    // show.
    juce::MemoryBlock before;
    file.loadFileAsData (before);

    saveDefaultSize (p->presetFiles, 1400.0f, 851.0f);
    juce::MemoryBlock after;
    file.loadFileAsData (after);
    EXPECT_EQ (before, after);
}

TEST_F (PresetFilesTest, SetDefaultSizeRemovesOnlyOurOwnStaleTemporaryFiles)
{
    presetFolder().createDirectory();
    const auto users = presetFolder().getChildFile (".hidden.K562Preset");
    const auto ours = presetFolder().getChildFile (".Default.K562Preset.k562-tmp-0123abcd");
    ASSERT_TRUE (users.replaceWithText ("the user's own"));
    ASSERT_TRUE (ours.replaceWithText ("left by an interrupted write"));
    // Age is part of the test for a leftover: a recent temporary file may belong to a write still
    // in progress. Setting the time back avoids waiting for it.
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2);
    users.setLastModificationTime (longAgo);
    ours.setLastModificationTime (longAgo);

    auto p = makeProcessor();
    EXPECT_TRUE (ours.existsAsFile());   // loading touches neither

    // Clearing leftovers is a side effect of saving. The user's hidden file is just as old but
    // lacks the temporary name pattern, so it stays.
    saveDefaultSize (p->presetFiles, 1200.0f, 700.0f);
    EXPECT_FALSE (ours.existsAsFile());
    EXPECT_EQ (users.loadFileAsString(), "the user's own");
    EXPECT_TRUE (presetFolder().getChildFile ("Default.K562Preset").existsAsFile());
}

TEST_F (PresetFilesTest, OfTwoDefaultsDifferingInCaseTheExactNameIsUsedAndWritten)
{
    writeChunk (presetFolder().getChildFile ("default.K562Preset"), stateXml ("K562", { { PluginIds::bbdMix, 55.0 } }));
    writeChunk (presetFolder().getChildFile ("Default.K562Preset"), stateXml ("K562", { { PluginIds::bbdMix, 33.0 } }));
    // Kept to show later that the twin was neither applied nor written.
    juce::MemoryBlock twinBefore;
    presetFolder().getChildFile ("default.K562Preset").loadFileAsData (twinBefore);

    auto p = makeProcessor();
    EXPECT_NEAR (valueOf (*p, PluginIds::bbdMix), 33.0f, 1e-3);

    // The file has no size nodes yet, so this call adds the standard size and the next one can set
    // 1400.
    saveDefaultSize (p->presetFiles, 1001.0f, 609.0f);
    saveDefaultSize (p->presetFiles, 1400.0f, 851.0f);
    auto written = xmlOfFile (presetFolder().getChildFile ("Default.K562Preset"));
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (extraNode (*written, PluginIds::width)->getDoubleAttribute ("value"), 1400.0);

    juce::MemoryBlock twinAfter;
    presetFolder().getChildFile ("default.K562Preset").loadFileAsData (twinAfter);
    EXPECT_EQ (twinBefore, twinAfter);
}

TEST_F (PresetFilesTest, SetDefaultSizeRewritesTheDefaultThatLoadingPicks)
{
    // Each Default-named file has a Regen of its own, so the one applied is known by its value.
    struct Case { const char* name; std::vector<const char*> files; bool exactIsFolder, unlistable; };
    // Files get regen 2, 3 and so on in the order listed. With "DEFAULT" and "Default", for
    // example, they hold 2 and 3, so a live value of 3 means the exact name was applied.
    const Case cases[] = {
        { "a case twin alone", { "DEFAULT.K562Preset" }, false, false },
        { "two case twins", { "DEFAULT.K562Preset", "default.K562Preset" }, false, false },
        { "the exact name and a twin", { "DEFAULT.K562Preset", "Default.K562Preset" }, false, false },
        { "a folder of the exact name and a twin", { "DEFAULT.K562Preset" }, true, false },
        { "a folder that cannot be listed", { "Default.K562Preset" }, false, true },
    };

    for (const auto& c : cases)
    {
        // Runs the fixture's set-up once more for every case, since Default files left from the
        // case before would compete with the new ones.
        SetUp();
        presetFolder().createDirectory();
        // A folder cannot be read as a preset, so loading and saving both have to pass over the
        // exact name and settle on the twin.
        if (c.exactIsFolder)
            presetFolder().getChildFile ("Default.K562Preset").createDirectory();

        std::map<float, juce::File> byRegen;
        float regen = 2.0f;
        for (auto* name : c.files)
        {
            auto xml = stateXml ("K562", { { PluginIds::regen, regen } });
            // Without a width node the save would add the standard 1001 instead of 1400, and no
            // file would stand out as the one rewritten.
            auto* width = xml.createNewChildElement ("EXTRA");
            width->setAttribute ("id", PluginIds::width);
            width->setAttribute ("value", 1001.0);
            writeChunk (presetFolder().getChildFile (name), xml);
            byRegen[regen] = presetFolder().getChildFile (name);
            regen += 1.0f;
        }

        if (c.unlistable)
            ASSERT_EQ (::chmod (presetFolder().getFullPathName().toRawUTF8(), 0300), 0);

        auto p = makeProcessor();
        // Rounding removes small conversion errors so the value matches a map key exactly. If
        // nothing was applied, 0.31 rounds to 0, which is not a key, and the lookup gives end().
        const auto applied = byRegen.find (std::round (valueOf (*p, PluginIds::regen)));
        // Runs while the folder still cannot be listed, so saving meets the same conditions as
        // loading did. The checks wait until the permissions are back, because a failed assertion
        // would leave the test early.
        saveDefaultSize (p->presetFiles, 1400.0f, 851.0f);
        ::chmod (presetFolder().getFullPathName().toRawUTF8(), 0755);

        ASSERT_NE (applied, byRegen.end()) << c.name << ": no Default file was applied";
        for (const auto& [value, file] : byRegen)
        {
            auto xml = xmlOfFile (file);
            ASSERT_NE (xml, nullptr) << c.name;
            // For two case twins either choice passes; what counts is that the file applied is the
            // one rewritten and that the others keep 1001.
            EXPECT_EQ (extraNode (*xml, PluginIds::width)->getDoubleAttribute ("value"), file == applied->second ? 1400.0 : 1001.0)
                << c.name << ": " << file.getFileName();
        }
    }
}

TEST_F (PresetFilesTest, UnwritableFolderOnlyMeansDefaultsStay)
{
    // A file where the maker folder should be makes the Presets folder impossible to create.
    home.getChildFile ("Documents").createDirectory();
    ASSERT_TRUE (home.getChildFile ("Documents/Quorvane").replaceWithText ("in the way"));

    // Construction has to succeed even though there is nowhere to write the Default.
    auto p = makeProcessor();
    EXPECT_NEAR (valueOf (*p, PluginIds::regen), 0.31f, 1e-3);
    EXPECT_FALSE (presetFolder().exists());
}
