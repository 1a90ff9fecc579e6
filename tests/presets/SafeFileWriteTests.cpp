/*
 * Checks the file operations beneath the presets: replacing and creating files whole, renaming
 * without overwriting, clearing leftover temporary files, and moving items to the trash or
 * deleting them for good. Both fixtures start from a Presets folder holding one file,
 * Old.K562Preset. Tests call an operation, then compare file contents and complete folder
 * listings, so an unexpected leftover fails a test just as a wrong result does. Files made by
 * makeTree contain their own path relative to the root passed in, which shows where a file came
 * from after it has moved.
 */
#include "support/ProcessorTestSupport.h"
#include "presets/SafeFileTestSupport.h"
#include "presets/AtomicFileWrite.h"
#include "presets/NoReplaceRename.h"
#include "presets/PresetTrash.h"

using namespace k562test;

namespace
{
    // The byte count leaves out the terminating zero, so the block holds exactly the text.
    juce::MemoryBlock blockOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    juce::StringArray namesIn (const juce::File& folder)
    {
        // Hidden entries are included, which is what lets a forgotten temporary file show up in
        // the comparisons.
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        // Directory order is not defined, so the names are sorted by character code: dot files
        // come first, then capitals, then lower case.
        names.sort (false);
        return names;
    }

    juce::File makeStale (const juce::File& file)
    {
        // Five minutes back makes the file look abandoned without the test having to wait.
        file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5));
        return file;
    }
}

class SafeFileWriteTest : public FreshHomeTest
{
protected:
    void SetUp() override
    {
        // Has to come first, because folder and old are built from home.
        FreshHomeTest::SetUp();
        folder = home.getChildFile ("Presets");
        // The root is home, so the file's text is "Presets/Old.K562Preset", the string later tests
        // expect. Files made with folder as the root hold the bare name instead.
        makeTree (home, { "Presets/Old.K562Preset" });
        old = folder.getChildFile ("Old.K562Preset");
    }

    juce::File folder, old;
};

TEST_F (SafeFileWriteTest, ReplacesTheWholeFileAndLeavesNoTemporary)
{
    ASSERT_TRUE (AtomicFileWrite::replaceFile (old, blockOf ("new bytes")));
    EXPECT_EQ (bytesOf (old), "new bytes");

    ASSERT_TRUE (AtomicFileWrite::replaceFile (folder.getChildFile ("Fresh.K562Preset"), blockOf ("fresh")));
    // An exact listing: a temporary file left by either write would be a third name.
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ "Fresh.K562Preset", "Old.K562Preset" }));
}

TEST_F (SafeFileWriteTest, CreatingNeverReplaces)
{
    // The same call that makes a new file below must refuse here and leave the old bytes alone.
    EXPECT_FALSE (AtomicFileWrite::createFile (old, blockOf ("new bytes")));
    EXPECT_EQ (bytesOf (old), "Presets/Old.K562Preset");

    ASSERT_TRUE (AtomicFileWrite::createFile (folder.getChildFile ("New.K562Preset"), blockOf ("new")));
    EXPECT_EQ (bytesOf (folder.getChildFile ("New.K562Preset")), "new");
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ "New.K562Preset", "Old.K562Preset" }));
}

TEST_F (SafeFileWriteTest, FailuresKeepTheOldFile)
{
    // A folder with a preset's name, to be refused as a target.
    makeTree (folder, { "Dir.K562Preset/" });

    EXPECT_FALSE (AtomicFileWrite::replaceFile (old, juce::MemoryBlock()));   // empty is never a deletion
    EXPECT_FALSE (AtomicFileWrite::replaceFile (folder.getChildFile ("Dir.K562Preset"), blockOf ("x")));
    // The missing parent folder is not created on the way; the write just fails.
    EXPECT_FALSE (AtomicFileWrite::replaceFile (home.getChildFile ("Missing/x.K562Preset"), blockOf ("x")));
    EXPECT_EQ (bytesOf (old), "Presets/Old.K562Preset");
    EXPECT_TRUE (folder.getChildFile ("Dir.K562Preset").isDirectory());

    // Declared after the set-up above, which still needs to add entries. Its destructor makes the
    // folder writable again on every way out, the skip included.
    ScopedReadOnlyFolder readOnly (folder);
    if (! readOnly.isActive())
        GTEST_SKIP() << "this file system cannot make a folder read-only";

    // The file itself can still be written, only its folder takes no new entries. Falling back to
    // writing in place would therefore succeed, and would show as changed bytes.
    EXPECT_FALSE (AtomicFileWrite::replaceFile (old, blockOf ("new bytes")));
    EXPECT_EQ (bytesOf (old), "Presets/Old.K562Preset");
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ "Dir.K562Preset", "Old.K562Preset" }));
}

TEST_F (SafeFileWriteTest, ALinkIsReplacedNotWrittenThrough)
{
    makeTree (home, { "outside.txt" });
    const auto link = folder.getChildFile ("Link.K562Preset");
    // The object the call is made on is the link's target; the argument is the link to create.
    ASSERT_TRUE (home.getChildFile ("outside.txt").createSymbolicLink (link, true));

    ASSERT_TRUE (AtomicFileWrite::replaceFile (link, blockOf ("preset")));
    EXPECT_FALSE (link.isSymbolicLink());
    EXPECT_EQ (bytesOf (link), "preset");
    // The link's former target keeps its text, so the write went to the link's place in the folder
    // and not through it.
    EXPECT_EQ (bytesOf (home.getChildFile ("outside.txt")), "outside.txt");
}

TEST_F (SafeFileWriteTest, OnlyOurOwnStaleTemporaryFilesAreRemoved)
{
    // Ours are named ".k562-tmp-" and 16 hex digits; older versions named them after the target.
    makeTree (folder, { ".k562-tmp-0123456789abcdef", ".k562-tmp-fedcba9876543210", ".k562-tmp-0123",
                        ".Old.K562Preset.k562-tmp-0a1b2c3d", ".Fresh.K562Preset.k562-tmp-00000001",
                        ".hidden.K562Preset", ".notours.k562-tmp-zzzzzzzz", "Mine.k562-tmp-0a1b2c3d" });
    // The two names left out are well formed but recent, so age alone protects them. The old ones
    // that must survive fail on the name: too few digits, no hex digits, no leading dot or no
    // marker at all.
    for (auto* name : { ".k562-tmp-0123456789abcdef", ".k562-tmp-0123", ".Old.K562Preset.k562-tmp-0a1b2c3d",
                        ".hidden.K562Preset", ".notours.k562-tmp-zzzzzzzz", "Mine.k562-tmp-0a1b2c3d" })
        makeStale (folder.getChildFile (name));

    AtomicFileWrite::removeStaleTemporaryFiles (folder);

    // Of nine entries two are gone: the old one with 16 digits, and the old one named after its
    // target with 8.
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ ".Fresh.K562Preset.k562-tmp-00000001", ".hidden.K562Preset",
                                                      ".k562-tmp-0123", ".k562-tmp-fedcba9876543210",
                                                      ".notours.k562-tmp-zzzzzzzz", "Mine.k562-tmp-0a1b2c3d", "Old.K562Preset" }));
}

TEST_F (SafeFileWriteTest, RenameNeverReplacesAnExistingDestination)
{
    makeTree (folder, { "Target.K562Preset", "Folder/" });

    EXPECT_FALSE (renameWithoutReplacing (old, folder.getChildFile ("Target.K562Preset")));
    // An existing folder blocks the rename as a file does; the item is not moved into it.
    EXPECT_FALSE (renameWithoutReplacing (old, folder.getChildFile ("Folder")));
    EXPECT_EQ (bytesOf (old), "Presets/Old.K562Preset");
    EXPECT_EQ (bytesOf (folder.getChildFile ("Target.K562Preset")), "Target.K562Preset");

    // The text still names the old path, so this is the same content under a new name.
    EXPECT_TRUE (renameWithoutReplacing (old, folder.getChildFile ("New.K562Preset")));
    EXPECT_EQ (bytesOf (folder.getChildFile ("New.K562Preset")), "Presets/Old.K562Preset");
    EXPECT_FALSE (old.exists());
}

//==============================================================================
class PresetTrashTest : public SafeFileWriteTest {};

TEST_F (PresetTrashTest, APresetGoesToTheTrashWithItsRecord)
{
    const auto trash = home.getChildFile (".local/share/Trash");
    ASSERT_FALSE (trash.exists());   // created on first use
    // Asking for the path comes before the first move, so a wrong location stops the test before
    // anything is trashed.
    ASSERT_EQ (PresetTrash::getTrashFolder(), trash);

    ASSERT_TRUE (PresetTrash::moveToTrash (old));
    EXPECT_FALSE (old.exists());
    EXPECT_EQ (bytesOf (trash.getChildFile ("files/Old.K562Preset")), "Presets/Old.K562Preset");

    const auto info = trash.getChildFile ("info/Old.K562Preset.trashinfo").loadFileAsString();
    juce::StringArray lines;
    lines.addLines (info);
    ASSERT_GE (lines.size(), 3);
    EXPECT_EQ (lines[0], "[Trash Info]");
    // Compared without encoding, which works because "/Presets/Old.K562Preset" has no character
    // that the record escapes. The path of home must be free of them as well.
    EXPECT_EQ (lines[1], "Path=" + folder.getFullPathName() + "/Old.K562Preset");
    EXPECT_TRUE (lines[2].startsWith ("DeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT")));
    // The time of day cannot be predicted, so only the length is checked: 13 characters for
    // "DeletionDate=" and 19 for the date and time, 32 in all.
    EXPECT_EQ (lines[2].length(), juce::String ("DeletionDate=2026-12-27T21:00:00").length());

    // A second item of the same name gets a name of its own; the first stays.
    makeTree (folder, { "Old.K562Preset" });
    ASSERT_TRUE (PresetTrash::moveToTrash (old));
    // The number goes after the whole name, extension included, and the record follows it, so item
    // and record can still be paired by name.
    EXPECT_EQ (namesIn (trash.getChildFile ("files")), juce::StringArray ({ "Old.K562Preset", "Old.K562Preset.2" }));
    EXPECT_EQ (namesIn (trash.getChildFile ("info")), juce::StringArray ({ "Old.K562Preset.2.trashinfo", "Old.K562Preset.trashinfo" }));
}

TEST_F (PresetTrashTest, PathsWithSpacesAndSymbolsArePercentEncoded)
{
    makeTree (folder, { "Lead 50%.K562Preset" });
    ASSERT_TRUE (PresetTrash::moveToTrash (folder.getChildFile ("Lead 50%.K562Preset")));
    const auto info = PresetTrash::getTrashFolder().getChildFile ("info/Lead 50%.K562Preset.trashinfo").loadFileAsString();
    // The space becomes %20 and the percent sign %25, while the slashes stay. The newline in the
    // search text makes sure that the path ends there. The record's own file name is not encoded.
    EXPECT_TRUE (info.contains ("/Presets/Lead%2050%25.K562Preset\n")) << info;
}

TEST_F (PresetTrashTest, AFolderAndALinkMoveWhole)
{
    makeTree (home, { "outside/keep.txt", "Presets/Sub/a.K562Preset", "Presets/Sub/Deeper/b.K562Preset" });
    const auto link = folder.getChildFile ("Link");
    ASSERT_TRUE (home.getChildFile ("outside").createSymbolicLink (link, true));

    // One call takes the folder with everything below it, including the nested file.
    ASSERT_TRUE (PresetTrash::moveToTrash (folder.getChildFile ("Sub")));
    ASSERT_TRUE (PresetTrash::moveToTrash (link));

    const auto files = PresetTrash::getTrashFolder().getChildFile ("files");
    EXPECT_EQ (bytesOf (files.getChildFile ("Sub/Deeper/b.K562Preset")), "Presets/Sub/Deeper/b.K562Preset");
    // The link itself now lies in the trash, and the folder it points to has not moved.
    EXPECT_TRUE (files.getChildFile ("Link").isSymbolicLink());
    EXPECT_EQ (bytesOf (home.getChildFile ("outside/keep.txt")), "outside/keep.txt");
}

TEST_F (PresetTrashTest, WithoutATrashNothingMovesAndDeletingForGoodFollowsNoLink)
{
    makeTree (home, { "outside/keep.txt", "Presets/Sub/a.K562Preset", ".local/share/" });
    // A link inside the folder to be deleted: a recursive delete that followed it would take
    // keep.txt along.
    ASSERT_TRUE (home.getChildFile ("outside").createSymbolicLink (folder.getChildFile ("Sub/Link"), true));
    ASSERT_TRUE (home.getChildFile (".local/share/Trash").replaceWithText ("a file where the trash should be"));

    const auto before = snapshot (home.getChildFile ("outside"));
    // An empty File is the answer for "no trash available".
    EXPECT_EQ (PresetTrash::trashFor (folder.getChildFile ("Sub")), juce::File());
    EXPECT_FALSE (PresetTrash::moveToTrash (folder.getChildFile ("Sub")));
    EXPECT_TRUE (folder.getChildFile ("Sub/a.K562Preset").existsAsFile());   // a failed move changes nothing

    EXPECT_TRUE (PresetTrash::deleteForGood (folder.getChildFile ("Sub")));
    EXPECT_FALSE (folder.getChildFile ("Sub").exists());
    // Compares the whole outside folder before and after, so a removed, added or changed entry
    // would be listed.
    EXPECT_TRUE (differences (before, snapshot (home.getChildFile ("outside"))).isEmpty());

    // Deleting something that does not exist is reported as a failure, not as done.
    EXPECT_FALSE (PresetTrash::deleteForGood (folder.getChildFile ("Missing.K562Preset")));
}
