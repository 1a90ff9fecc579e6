/*
 * Checks the rules that keep preset names and paths inside the Presets folder: turning stored
 * names into files and back, judging targets and folders that may involve links or dot-dot parts,
 * building child paths, cleaning typed names and finding names that differ in case. Most tests run
 * a table of inputs against one function and print the failing entry. An empty File stands for
 * refusal, or for nothing found, in the functions that return a file. The links and sibling
 * folders are real entries on disk, because the guards' answers depend on where links lead.
 */
#include "support/ProcessorTestSupport.h"
#include "presets/SafeFileTestSupport.h"
#include "presets/BrowserFiles.h"
#include "presets/FolderGuard.h"
#include "presets/PresetPaths.h"

using namespace k562test;

class SafePathTest : public FreshHomeTest
{
protected:
    void SetUp() override
    {
        FreshHomeTest::SetUp();
        // Same depth as in real use, four levels below home, so "../../../../x" in the first table
        // would land in home itself.
        folder = home.getChildFile ("Documents/Quorvane/K562 Talven Drosk/Presets");
        ASSERT_TRUE (folder.createDirectory().wasOk());
    }

    juce::File folder;
};

TEST_F (SafePathTest, StoredNamesResolveOnlyInsideThePresetsFolder)
{
    struct Case { const char* stored; const char* expected; };   // expected inside the folder, "" = no file
    // Backslashes count as separators. The extension is added to the name and never replaces a
    // part of it, so "A.B" becomes "A.B.K562Preset". An empty, "." or ".." part is refused
    // wherever it stands, even in "Sub/./x", which would stay inside.
    const Case cases[] = {
        { "Default", "Default.K562Preset" },
        { "Sub/Lead", "Sub/Lead.K562Preset" },
        { "Sub\\Lead", "Sub/Lead.K562Preset" },
        { "A.B", "A.B.K562Preset" },
        { "~x", "~x.K562Preset" },                 // a name, never a home folder
        { "~", "~.K562Preset" },
        { "~/x", "~/x.K562Preset" },
        { "", "" },
        { ".", "" },
        { "..", "" },
        { "../x", "" },
        { "../../../../x", "" },
        { "..\\..\\..\\..\\x", "" },
        { "Sub/../../x", "" },
        { "Sub/./x", "" },
        { "Sub//x", "" },
        { "Sub/", "" },
        { "/etc/passwd", "" },
        { "\\etc\\passwd", "" },
    };

    for (const auto& c : cases)
    {
        const auto file = PresetPaths::resolveStoredName (folder, c.stored);
        // The expected path is joined as text because getChildFile treats a name starting with "~"
        // as an absolute path, and "~x" would then point outside the folder.
        if (*c.expected == 0)
            EXPECT_EQ (file, juce::File()) << c.stored;
        else
            EXPECT_EQ (file, juce::File (folder.getFullPathName() + "/" + c.expected)) << c.stored;
    }
}

TEST_F (SafePathTest, StoredNameIsThePathRelativeToTheFolderWithoutTheExtension)
{
    EXPECT_EQ (PresetPaths::storedNameFor (folder, folder.getChildFile ("Default.K562Preset")), "Default");
    // Just the last extension is cut off, so the dot in "A.B" survives and the name resolves back
    // to the same file.
    EXPECT_EQ (PresetPaths::storedNameFor (folder, folder.getChildFile ("Sub/A.B.K562Preset")), "Sub/A.B");

    // A file outside gives a name that resolves to nothing.
    const auto outside = PresetPaths::storedNameFor (folder, home.getChildFile ("x.K562Preset"));
    // The name made for an outside file is not checked itself; what matters is that resolving it
    // is refused.
    EXPECT_EQ (PresetPaths::resolveStoredName (folder, outside), juce::File());
}

TEST_F (SafePathTest, GuardAcceptsOnlyTargetsInsideTheFolder)
{
    makeTree (home, { "outside/", "Documents/Quorvane/K562 Talven Drosk/Presets2/" });
    // Linked sits inside the folder but leads out of it, which separates acting on the link from
    // reaching through it.
    ASSERT_TRUE (home.getChildFile ("outside").createSymbolicLink (folder.getChildFile ("Linked"), true));

    struct Case { juce::File target; bool allowFolder; bool safe; const char* what; };
    // The flag matters for the folder itself and does not make an empty File acceptable. Presets2
    // is there because a plain comparison of text prefixes would take it for a part of Presets.
    const Case cases[] = {
        { folder, false, false, "the folder itself" },
        { folder, true, true, "the folder itself where allowed" },
        { folder.getChildFile ("a.K562Preset"), false, true, "a preset" },
        { folder.getChildFile ("Sub/Deeper/a.K562Preset"), false, true, "a nested preset" },
        { folder.getChildFile ("Linked"), false, true, "a link itself (acted on as the link)" },
        { folder.getChildFile ("Linked/a.K562Preset"), false, false, "a file behind a link to outside" },
        { folder.getParentDirectory().getChildFile ("Presets2/a.K562Preset"), false, false, "a sibling folder sharing the prefix" },
        { juce::File (folder.getFullPathName() + "/../x"), false, false, "a dot-dot path" },
        { juce::File (folder.getFullPathName() + "/Sub/../../x"), false, false, "a nested dot-dot path" },
        { home.getChildFile ("x"), false, false, "the home folder" },
        { juce::File(), true, false, "no file" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FolderGuard::isSafeTarget (folder, c.target, c.allowFolder), c.safe) << c.what;
}

TEST_F (SafePathTest, AFolderCountsAsInsideOnlyWithEveryLinkResolved)
{
    // Presets2 shares the prefix, and A/B gives the links something real to lead to.
    makeTree (home, { "outside/", "Documents/Quorvane/K562 Talven Drosk/Presets2/", "Documents/Quorvane/K562 Talven Drosk/Presets/A/B/" });
    ASSERT_TRUE (home.getChildFile ("outside").createSymbolicLink (folder.getChildFile ("Out"), true));
    ASSERT_TRUE (folder.getChildFile ("A").createSymbolicLink (folder.getChildFile ("Alias"), true));
    // Up lies two levels inside but leads to the folder that contains Presets.
    ASSERT_TRUE (folder.getParentDirectory().createSymbolicLink (folder.getChildFile ("A/Up"), true));

    struct Case { juce::File folder; bool safe; const char* what; };
    // Unlike a target, a folder is judged by where it leads, since files will be put in it. Out is
    // refused here although the target check accepts such a link, while Alias passes because it
    // ends at A. A/New shows that the folder need not exist yet.
    const Case cases[] = {
        { folder, true, "the Presets folder" },
        { folder.getChildFile ("A/B"), true, "a folder inside" },
        { folder.getChildFile ("A/New"), true, "a folder still to be made" },
        { folder.getChildFile ("Alias"), true, "a link to a folder inside" },
        { folder.getChildFile ("Alias/B"), true, "a folder through it" },
        { folder.getChildFile ("Out"), false, "a link to a folder outside" },
        { folder.getChildFile ("Out/x"), false, "a folder through it" },
        { folder.getChildFile ("A/Up"), false, "a link back up past the folder" },
        { folder.getParentDirectory().getChildFile ("Presets2"), false, "a sibling sharing the prefix" },
        { juce::File (folder.getFullPathName() + "/A/.."), false, "a dot-dot path" },
        { juce::File(), false, "no folder" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FolderGuard::isSafeFolder (folder, c.folder), c.safe) << c.what;
}

TEST_F (SafePathTest, ChildFilesNeverLeaveTheirFolder)
{
    // "~" has to stay an ordinary name, so the expected path is again joined as text.
    EXPECT_EQ (BrowserFiles::childOf (folder, "~"), juce::File (folder.getFullPathName() + "/~"));
    EXPECT_EQ (BrowserFiles::childOf (folder, "~.K562Preset").getParentDirectory(), folder);
    EXPECT_EQ (BrowserFiles::childOf (folder, "A.B.K562Preset").getFileName(), "A.B.K562Preset");

    // A child is exactly one name: an empty one, a dot entry or anything with a slash gives an
    // empty File.
    for (auto* bad : { "", ".", "..", "a/b", "/etc" })
        EXPECT_EQ (BrowserFiles::childOf (folder, bad), juce::File()) << bad;
}

TEST_F (SafePathTest, LegalPresetNames)
{
    struct Case { const char* typed; const char* legal; };
    // Forbidden characters are dropped, not replaced, so "a/b" becomes "ab". Spaces and dots are
    // stripped from both ends, in any mix: "  My Preset . " loses its spaces and its final dot,
    // while the space and dots within a name stay. An empty result means that nothing usable was
    // typed.
    const Case cases[] = {
        { "  My Preset . ", "My Preset" },
        { "A.B", "A.B" },
        { "...", "" },
        { " . . ", "" },
        { ".x", "x" },
        { " ..hidden", "hidden" },
        { "a/b", "ab" },
        { "<>:|?*", "" },
        { "~", "~" },
        { "~user", "~user" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeLegalPresetName (c.typed), juce::String (c.legal)) << "typed: '" << c.typed << "'";
}

TEST_F (SafePathTest, CaseTwinsAreFoundAmongSiblings)
{
    // Needs a file system that tells case apart; otherwise the first two names would be one file.
    makeTree (folder, { "Default.K562Preset", "default.K562Preset", "Other.K562Preset", "Sub/" });

    EXPECT_EQ (PresetPaths::findCaseTwin (folder.getChildFile ("Default.K562Preset")), folder.getChildFile ("default.K562Preset"));
    // The file asked about need not exist; a sibling that differs from it in case is enough.
    EXPECT_EQ (PresetPaths::findCaseTwin (folder.getChildFile ("OTHER.K562Preset")), folder.getChildFile ("Other.K562Preset"));
    EXPECT_EQ (PresetPaths::findCaseTwin (folder.getChildFile ("sub")), folder.getChildFile ("Sub"));
    // Other exists, but a file is not its own twin, so the answer is the same as for a missing
    // name.
    EXPECT_EQ (PresetPaths::findCaseTwin (folder.getChildFile ("Other.K562Preset")), juce::File());
    EXPECT_EQ (PresetPaths::findCaseTwin (folder.getChildFile ("Missing.K562Preset")), juce::File());
}
