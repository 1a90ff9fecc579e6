// File names take at most 255 bytes of UTF-8. Typed names are cut so that the name and the
// preset extension fit, between two characters; a preset whose name is as long as the file system
// allows can be saved over, renamed to, saved beside with a number, and put in the trash.
#include "presets/ManagerTestSupport.h"
#include "presets/PresetPaths.h"
#include "presets/PresetTrash.h"

using namespace k562test;

namespace
{
    int bytesOfName (const juce::File& file)   { return (int) file.getFileName().getNumBytesAsUTF8(); }

    juce::String repeated (const char* utf8, int times)
    {
        return juce::String::repeatedString (juce::String::fromUTF8 (utf8), times);
    }
}

TEST (LongNames, TypedNamesAreCutInBytesBetweenCharacters)
{
    // The name may take 255 - 11 bytes: the rest is ".K562Preset". (juce::File::createLegalFileName
    // keeps at most 128 characters, so only names of wider characters reach the byte limit.)
    struct Case { juce::String typed; int expectedCharacters, expectedBytes; };
    const Case cases[] = {
        { repeated ("a", 300), 128, 128 },
        { repeated ("\xc3\xa9", 200), 122, 244 },       // e acute, two bytes each
        { repeated ("\xe2\x82\xac", 100), 81, 243 },    // euro sign, three bytes: never half of one
        { repeated ("\xf0\x9f\x8e\xb5", 70), 61, 244 }, // a musical note, four bytes
        { "x" + repeated ("\xc3\xa9", 122), 122, 243 }, // the 123rd character would end at byte 245
        { repeated ("\xc3\xa9", 121) + " .b", 121, 242 },  // cut after " .", which then goes too
    };

    for (const auto& c : cases)
    {
        const auto legal = makeLegalPresetName (c.typed);
        EXPECT_EQ (legal.length(), c.expectedCharacters) << c.typed;
        EXPECT_EQ ((int) legal.getNumBytesAsUTF8(), c.expectedBytes) << c.typed;
        EXPECT_TRUE (c.typed.startsWith (legal));
    }
}

TEST_F (ManagerTest, APresetNamedAsLongAsTheFileSystemAllowsCanBeSavedOverRenamedAndNumbered)
{
    auto& m = makeManager();
    setValue (*processor, PluginIds::regen, 3.0f);

    // Save as accented letters (128 of them were once 256 bytes, longer than any name): the name
    // fits, and a second Save as with the same name gets its number, cut to fit as well.
    m.savePresetAs (repeated ("\xc3\xa9", 200));
    EXPECT_TRUE (messages.empty());
    const auto saved = folder.getChildFile (repeated ("\xc3\xa9", 122) + ".K562Preset");
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_EQ (bytesOfName (saved), 255);
    m.savePresetAs (repeated ("\xc3\xa9", 200));
    const auto numbered = folder.getChildFile (repeated ("\xc3\xa9", 120) + "(2).K562Preset");
    EXPECT_TRUE (numbered.existsAsFile());
    EXPECT_EQ (bytesOfName (numbered), 254);

    // Saved over, whatever the length of its name.
    setValue (*processor, PluginIds::regen, 5.0f);
    showFolder (folder);
    selectRowNamed (saved.getFileName());
    m.overwriteSelectedPreset();
    EXPECT_TRUE (messages.empty()) << messages.front();
    juce::MemoryBlock data;
    ASSERT_TRUE (saved.loadFileAsData (data));
    restore (*processor, data);
    EXPECT_NEAR (regen(), 5.0f, 1e-3);

    // Renamed to a long accented name, then into the trash: its record still fits.
    showFolder (folder);
    selectRowNamed (saved.getFileName());
    m.renameSelected (repeated ("\xc3\xb6", 130));
    const auto renamed = folder.getChildFile (repeated ("\xc3\xb6", 122) + ".K562Preset");
    ASSERT_TRUE (renamed.existsAsFile());
    showFolder (folder);
    selectRowNamed (renamed.getFileName());
    m.confirmDelete();
    Access::deletePanel (m).onConfirm();
    EXPECT_FALSE (renamed.exists());

    const auto records = PresetTrash::getTrashFolder().getChildFile ("info").findChildFiles (juce::File::findFiles, false, "*.trashinfo");
    ASSERT_EQ (records.size(), 1);
    EXPECT_LE (bytesOfName (records[0]), 255);
    EXPECT_TRUE (records[0].loadFileAsString().contains ("/" + juce::String (repeated ("%C3%B6", 122)) + ".K562Preset\n"));
    EXPECT_TRUE (messages.empty());
}

TEST_F (ManagerTest, AnExistingPresetWithALongNameIsSavedOver)
{
    // Made by another program with the longest name the file system takes (written in place:
    // juce::File::replaceWithData's own temporary name would not fit beside it).
    const auto file = folder.getChildFile (repeated ("z", 244) + ".K562Preset");
    {
        const auto chunk = chunkOf (stateXml ("K562", { { PluginIds::regen, 1.0 } }));
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.write (chunk.getData(), chunk.getSize());
    }
    auto& m = makeManager();
    setValue (*processor, PluginIds::regen, 7.0f);
    showFolder (folder);
    selectRowNamed (file.getFileName());
    m.confirmOverwrite();
    Access::overwritePanel (m).onConfirm();

    EXPECT_TRUE (messages.empty());
    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    restore (*processor, data);
    EXPECT_NEAR (regen(), 7.0f, 1e-3);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 2);   // Default and it: no temporary left
}
