// Links in the Presets folder: no operation reaches through a linked folder that points elsewhere,
// and the tree neither loops nor descends into a linked tree elsewhere; it lists folders only
// when it is shown, and then looks as it always did.
#include "presets/ManagerTestSupport.h"
#include "BrowserTestSupport.h"
#include "presets/FolderGuard.h"
#include "presets/PresetPaths.h"
#include "presets/TreeRefresh.h"
#include "support/ChildRun.h"

#include <unistd.h>

using namespace k562test;

namespace
{
    // A link holding exactly this text (a relative one too).
    void makeLink (const juce::File& link, const char* target)
    {
        // symlink stores the text unchanged, and a relative target is resolved from the folder the
        // link lies in: ".." in A/up means the parent of A, whatever the current directory is.
        ASSERT_EQ (::symlink (target, link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
    }

    juce::MemoryBlock presetChunk (float regen)
    {
        return chunkOf (stateXml ("K562", { { PluginIds::regen, regen } }));
    }
}

//==============================================================================
class LinkedFolderTest : public ManagerTest
{
protected:
    // The base class comes first because it prepares home and folder. The snapshot comes last, so
    // that everything placed in outside() here counts as the starting state.
    void SetUp() override
    {
        ManagerTest::SetUp();
        makeTree (home, { "outside/keep.txt", "outside/Deeper/keep.K562Preset" });
        const auto chunk = presetChunk (6.0f);
        ASSERT_TRUE (outside().getChildFile ("Evil.K562Preset").replaceWithData (chunk.getData(), chunk.getSize()));
        ASSERT_TRUE (outside().createSymbolicLink (linked(), true));
        before = snapshot (outside());
    }

    juce::File outside() const { return home.getChildFile ("outside"); }
    // The link lies inside the Presets folder while its target lies outside, so the snapshot of
    // outside() does not notice when the link itself is renamed or deleted.
    juce::File linked() const  { return folder.getChildFile ("linkdir"); }

    FileSet before;
};

TEST_F (LinkedFolderTest, NoOperationInALinkedFolderReachesWhatItPointsTo)
{
    struct Case
    {
        const char* name;
        std::function<void (MPresetManager&)> act;
        // An empty list means the operation must do nothing and also say nothing.
        std::vector<Message> expected;
    };

    // Shows the linked folder and picks the preset listed there, so the operation starts from a
    // row the user could really have selected. The manager is passed only to match the calls
    // below; the helpers used here belong to the fixture.
    const auto selectEvil = [this] (MPresetManager& m) { showFolder (linked()); selectRowNamed ("Evil.K562Preset"); juce::ignoreUnused (m); };
    // The last two cases clear the row selection first, so that rename and delete act on the
    // folder instead of a preset.
    const Case cases[] = {
        { "New Folder", [] (MPresetManager& m) { m.createNewFolder(); }, {} },
        { "Save as", [] (MPresetManager& m) { m.savePresetAs ("Kept"); }, { { "Save Preset", "Destination folder is invalid." } } },
        { "overwrite a listed preset", [&] (MPresetManager& m) { selectEvil (m); m.overwriteSelectedPreset(); },
          { { "Error whilst saving", "Couldn't overwrite the selected preset!" } } },
        { "rename a listed preset", [&] (MPresetManager& m) { selectEvil (m); m.renameSelected ("Moved"); }, {} },
        { "delete a listed preset", [&] (MPresetManager& m) { selectEvil (m); m.confirmDelete(); Access::deletePanel (m).onConfirm(); }, {} },
        { "star a listed preset", [&] (MPresetManager& m) { selectEvil (m); m.getFileListModel().toggleFavorite (0); }, {} },
        // These act on the link itself, inside the Presets folder.
        { "rename the folder", [] (MPresetManager& m) { m.getFileList().deselectAllRows(); m.renameSelected ("Renamed"); }, {} },
        { "delete the folder", [] (MPresetManager& m) { m.getFileList().deselectAllRows(); m.confirmDelete(); Access::deletePanel (m).onConfirm(); }, {} },
    };

    for (const auto& c : cases)
    {
        // The folder cases take the link away. After "rename the folder" it is called Renamed, so
        // linkdir is made again here before "delete the folder" can use it.
        if (! linked().isSymbolicLink())
            ASSERT_TRUE (outside().createSymbolicLink (linked(), true));

        auto& m = makeManager();
        showFolder (linked());   // as a folder selected in an older tree would be
        // Messages from building the manager and showing the folder are dropped; only those of the
        // operation itself are compared.
        messages.clear();
        c.act (m);

        EXPECT_EQ (messages, c.expected) << c.name;
        // The differences are joined into one string, so a failure prints which entries changed.
        EXPECT_EQ (differences (before, snapshot (outside())).joinIntoString (", "), "") << c.name;
        // New Folder must not turn up in the Presets folder as a substitute for the refused place
        // either.
        EXPECT_FALSE (folder.getChildFile ("New Folder").exists()) << c.name;
        // The manager goes before the next case builds another, and m must not be used after this.
        // The leftover link from the rename case is then removed by itself, without touching its
        // target.
        manager.reset();
        folder.getChildFile ("Renamed").deleteFile();
    }
}

TEST_F (LinkedFolderTest, ANameThroughTheLinkIsShownButGivesNoFileAndNoFavouriteRow)
{
    // An empty File is the answer for a stored name that would lead through the link, even though
    // Evil.K562Preset exists at its end.
    EXPECT_EQ (PresetPaths::resolveStoredName (folder, "linkdir/Evil"), juce::File());
    EXPECT_FALSE (FolderGuard::isSafeFolder (folder, linked()));
    // A target is refused when the link is one of its parent folders, and accepted when the link
    // is its last part, because that entry lies in the Presets folder itself. The folder cases of
    // the previous test follow the same division.
    EXPECT_FALSE (FolderGuard::isSafeTarget (folder, linked().getChildFile ("New Folder")));
    EXPECT_TRUE (FolderGuard::isSafeTarget (folder, linked()));   // the link itself

    auto& m = makeManager();
    // The favourite is stored by its full path through the link, and the file exists, so an empty
    // list means the row was held back because of the link.
    m.getFileListModel().addFavorite (linked().getChildFile ("Evil.K562Preset").getFullPathName());
    showFolder (FavoritesTreeItem::favoritesFolder());
    EXPECT_TRUE (rowNames().isEmpty());
}

TEST_F (LinkedFolderTest, SetDefaultSizeReplacesALinkedDefaultInsteadOfWritingThroughIt)
{
    auto xml = stateXml ("K562", { { PluginIds::regen, 4.0 } });
    // Both size entries are present, so the linked preset already carries a complete stored size
    // before a new one is saved.
    for (auto* id : { PluginIds::width.toRawUTF8(), PluginIds::height.toRawUTF8() })
    {
        auto* node = xml.createNewChildElement ("EXTRA");
        node->setAttribute ("id", id);
        node->setAttribute ("value", 700.0);
    }
    const auto target = outside().getChildFile ("Target.K562Preset");
    const auto chunk = chunkOf (xml);
    ASSERT_TRUE (target.replaceWithData (chunk.getData(), chunk.getSize()));
    const auto defaultFile = folder.getChildFile ("Default.K562Preset");
    // createSymbolicLink does not replace a regular file, even when told to overwrite, so any
    // Default preset already there has to go first.
    ASSERT_TRUE (defaultFile.deleteFile());
    ASSERT_TRUE (target.createSymbolicLink (defaultFile, true));
    // The snapshot from SetUp does not know Target.K562Preset, so a new one is taken.
    const auto outsideBefore = snapshot (outside());

    auto p = makeProcessor();
    EXPECT_NEAR (valueOf (*p, PluginIds::regen), 4.0f, 1e-3);   // read through the link, as loading does
    saveDefaultSize (p->presetFiles, 1400.0f, 851.0f);

    EXPECT_TRUE (differences (outsideBefore, snapshot (outside())).isEmpty());
    // Unchanged files outside are not enough: the path must now hold a regular file with content,
    // which shows that the save took place.
    EXPECT_FALSE (defaultFile.isSymbolicLink());
    EXPECT_TRUE (defaultFile.loadFileAsString().isNotEmpty());
}

//==============================================================================
namespace
{
    // The tree over a Presets folder full of links, in a child: a tree that followed them would
    // loop or walk a whole linked tree for a long time.
    int treeOverLinks()
    {
        BrowserTree browser;
        // Two spaces stand for one level. Alias points to A, inside the Presets folder, so it
        // appears with its own Sub. The links to itself, to a parent, to folders outside and to
        // nothing are all absent, and so is the hidden folder.
        const juce::StringArray expected { "Favorites", "Presets", "  A", "    Sub", "  Alias", "    Sub", "  B" };
        EXPECT_EQ (browser.rows(), expected);
        return 0;
    }

    // The object registers the function while the program starts; the name must match the one
    // given to runChildCase below.
    const ChildCaseRegistration treeOverLinksCase { "tree-over-links", treeOverLinks };
}

class FolderTreeLinkTest : public FreshHomeTest {};

TEST_F (FolderTreeLinkTest, NeverLoopsAndNeverDescendsIntoALinkedTreeElsewhere)
{
    const auto presets = makeTree ({ "A/Sub/", "B/", ".hidden/" });
    makeLink (presets.getChildFile ("self"), ".");
    makeLink (presets.getChildFile ("self again"), ".");
    makeLink (presets.getChildFile ("A/up"), "..");               // back to the Presets folder
    makeLink (presets.getChildFile ("A/top"), "../../..");        // the maker's folder, outside
    makeLink (presets.getChildFile ("Alias"), "A");               // a folder inside: listed
    makeLink (presets.getChildFile ("Dangling"), "nowhere");

    // A large tree elsewhere, as /usr would be.
    const auto big = home.getChildFile ("big");
    // Makes 40 folders with 40 each, 1,600 at the lower level, so that walking into the link would
    // cost noticeable time and add many rows.
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            ASSERT_TRUE (big.getChildFile ("d" + juce::String (i) + "/e" + juce::String (j)).createDirectory().wasOk());
    ASSERT_TRUE (big.createSymbolicLink (presets.getChildFile ("usr"), true));

    // The child works under a limit, so an endless loop ends as a failed outcome instead of
    // hanging the whole test run.
    const auto outcome = runChildCase ("tree-over-links", {}, 20000);
    EXPECT_TRUE (outcome.passed()) << outcome.describe();
}

TEST_F (FolderTreeLinkTest, AFolderWhoseOnlySubFoldersAreHiddenOrLoopsHasNoExpander)
{
    const auto presets = makeTree ({ "Plain/.hidden/", "Full/Sub/" });
    makeLink (presets.getChildFile ("Plain/loop"), "..");
    makeLink (presets.getChildFile ("Plain/self"), ".");

    BrowserTree browser;
    auto* plain = browser.node ("Plain");
    auto* full = browser.node ("Full");
    ASSERT_TRUE (plain != nullptr && full != nullptr);
    // JUCE draws the expander from this answer, so it has to leave out the same hidden folders and
    // loops as the listing does; otherwise Plain would offer to open and show nothing. Full is the
    // counterpart with a real sub-folder.
    EXPECT_FALSE (plain->mightContainSubItems());
    EXPECT_TRUE (full->mightContainSubItems());
}

//==============================================================================
TEST_F (ManagerTest, TheTreeListsNothingUntilTheBrowserIsShownAndThenLooksAsAlways)
{
    makeTree (folder, { "A/Sub/", "B/", "C/Deep/Er/" });
    auto& m = makeManager();
    // Item 0 under the root is the favourites row and item 1 the Presets row.
    auto* presetsNode = m.getTree().getRootItem()->getSubItem (1);
    ASSERT_NE (presetsNode, nullptr);

    // The editor opened: no folder is listed, but the Presets row would still show its expander.
    EXPECT_EQ (presetsNode->getNumSubItems(), 0);
    EXPECT_TRUE (presetsNode->mightContainSubItems());

    // Showing the browser is what triggers the listing; the rows are read only after it.
    m.toggleBrowser();
    juce::StringArray rows;
    for (int i = 0; i < m.getTree().getNumRowsInTree(); ++i)
        if (auto* item = dynamic_cast<MTreeViewItem*> (m.getTree().getItemOnRow (i)))
            rows.add (item->folder.getRelativePathFrom (folder));
    // The paths are relative to the Presets folder, so "." is that folder's own row. C/Deep/Er
    // shows that the listing opens every level and not just the first.
    EXPECT_EQ (rows, juce::StringArray ({ "FAV", ".", "A", "A/Sub", "B", "C", "C/Deep", "C/Deep/Er" }));
}

TEST_F (ManagerTest, WhileTheBrowserIsHiddenStepsListOnlyTheWayToTheCurrentFolder)
{
    makeTree (folder, { "Other/Inner/" });
    writePreset ("C/Deep/One.K562Preset", 1.0f);
    const auto two = writePreset ("C/Deep/Two.K562Preset", 2.0f);
    auto& m = makeManager();
    m.loadPresetFile (folder.getChildFile ("C/Deep/One.K562Preset"));

    // One.K562Preset is current, so the step must reach Two in the same folder while the browser
    // is still hidden.
    m.buttonClicked (&Access::next (m));
    EXPECT_EQ (m.getCurrentPresetFile(), two);

    auto* presetsNode = dynamic_cast<MTreeViewItem*> (m.getTree().getRootItem()->getSubItem (1));
    ASSERT_NE (presetsNode, nullptr);
    // Other is found because its parent lies on the way to C/Deep and has been listed; its own
    // sub-folder Inner has not.
    auto* other = findItemByPath (presetsNode, folder.getChildFile ("Other").getFullPathName());
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getNumSubItems(), 0);            // beside the way: not listed
    auto* selected = dynamic_cast<MTreeViewItem*> (m.getTree().getSelectedItem (0));
    ASSERT_NE (selected, nullptr);
    EXPECT_EQ (selected->folder, folder.getChildFile ("C/Deep"));

    m.setBrowserVisible (true);
    // The pointer from before is used again, so showing the browser has to fill the existing item
    // and not replace it.
    EXPECT_EQ (other->getNumSubItems(), 1);
}
