/*
 * Drops presets, folders and outside files onto the browser's folder tree, then checks the disk,
 * the messages shown and the selected folder. The tests first create folders on disk and only then
 * build a BrowserTree over them, since the tree can show only what is there. A drag description is
 * wrapped by dragOf and given either to one tree item or to the whole tree, which then has to find
 * the row itself. RecordedMessages gathers the title and text of each message, and sets of
 * relative paths taken before and after a drop reveal changes nobody asked for.
 */
#include "BrowserTestSupport.h"
#include "presets/DragDescriptions.h"

using namespace k562test;

namespace
{
    // The description is made from path names alone, so a file need not exist to be dragged; the
    // missing-file case further down relies on this.
    juce::var presetsDrag (std::initializer_list<juce::File> files)
    {
        juce::StringArray paths;
        for (const auto& f : files)
            paths.add (f.getFullPathName());
        return makeFilesDragDescription (paths);
    }

    juce::var folderDrag (const juce::File& folder)   { return makeFolderDragDescription (folder.getFullPathName()); }

    using Messages = std::vector<std::pair<juce::String, juce::String>>;
}

// Neither helper stores the folder: it is worked out on each call, because several tests run SetUp
// again inside a loop and the paths must follow whatever home folder is then in use.
class FolderTreeDropTest : public FreshHomeTest
{
protected:
    juce::File presets() const           { return getPresetFolder(); }
    // getChildFile reads a leading "~" as a home folder, so names with a tilde are written behind
    // a folder, as in "B/~tilde.K562Preset".
    juce::File at (const char* path) const { return presets().getChildFile (path); }

    // A drag that another component started: the browser takes none of those.
    juce::Component stranger;
};

TEST_F (FolderTreeDropTest, MovesAndCopiesFoldersAndPresets)
{
    struct Case
    {
        const char* name;
        // folder picks the kind of drag description; copy decides whether Shift is held during the
        // drop, which turns a move into a copy.
        bool folder, copy;
        const char* source;
        const char* target;
        // For a folder this names a file inside it, so the check proves that the contents arrived
        // and not just an empty folder.
        const char* arrives;
    };

    const Case cases[] = {
        { "move folder",  true,  false, "A/Inner", "B", "B/Inner/x.K562Preset" },
        { "copy folder",  true,  true,  "A/Inner", "B", "B/Inner/x.K562Preset" },
        { "move preset",  false, false, "A/p.K562Preset", "B", "B/p.K562Preset" },
        { "copy preset",  false, true,  "A/p.K562Preset", "B", "B/p.K562Preset" },
        { "into FAV",     false, false, "A/p.K562Preset", "FAV", "FAV/p.K562Preset" },
    };

    for (const auto& c : cases)
    {
        // Each case needs its own fresh folders. With those of the first case left over, B/Inner
        // would already exist and the second case would be refused for a clash of names.
        SetUp();
        makeTree ({ "A/p.K562Preset", "A/Inner/x.K562Preset", "B/", "FAV/" });
        BrowserTree browser;
        RecordedMessages messages;

        // The favourites row is a separate item beside the Presets row, so it is taken from the
        // browser directly and not looked up by path.
        auto* target = juce::String (c.target) == "FAV" ? static_cast<MTreeViewItem*> (browser.favorites) : browser.node (c.target);
        ASSERT_NE (target, nullptr) << c.name;

        const auto source = at (c.source);
        const auto drag = dragOf (c.folder ? folderDrag (source) : presetsDrag ({ source }),
                                  c.folder ? static_cast<juce::Component*> (&browser.tree) : &browser.tree);
        ASSERT_TRUE (target->isInterestedInDragSource (drag)) << c.name;

        {
            // Shift is held only inside this block, so it is up again before the checks and the
            // message pump run.
            ScopedShift shift (c.copy);
            target->itemDropped (drag, 0);
        }

        EXPECT_TRUE (at (c.arrives).existsAsFile()) << c.name;
        // One comparison covers both modes: the source must still exist after a copy and must be
        // gone after a move.
        EXPECT_EQ (source.exists(), c.copy) << c.name;
        EXPECT_TRUE (messages.calls.empty()) << c.name;
        ASSERT_FALSE (browser.reported.isEmpty()) << c.name;
        EXPECT_EQ (browser.reported.getLast(), at (c.target)) << c.name;

        // The tree is listed again afterwards, with the target selected.
        pumpMessages (30);
        // The cast gives null when nothing is selected and also when the selected item is of
        // another type, so the next check catches both.
        auto* selected = dynamic_cast<MTreeViewItem*> (browser.tree.getSelectedItem (0));
        ASSERT_NE (selected, nullptr) << c.name;
        EXPECT_EQ (selected->folder, at (c.target)) << c.name;
    }
}

TEST_F (FolderTreeDropTest, RefusalsAndFailuresSayWhatHappened)
{
    struct Case
    {
        const char* name;
        bool folder, copy;
        const char* source;
        const char* target;
        // The whole list is compared, so a second message for the same drop fails the case as much
        // as a missing one.
        Messages expected;
    };

    // A name clash is titled "Move Folder" even with Shift held, because both modes expect the
    // same message; the link case is titled by its real mode. A preset dropped on the folder it is
    // already in finds its own name taken, so moving and copying both fail.
    const Case cases[] = {
        { "folder of that name exists", true, false, "A/Inner", "B",
          { { "Move Folder", "A folder with the same name already exists here." } } },
        { "same, copying", true, true, "A/Inner", "B",
          { { "Move Folder", "A folder with the same name already exists here." } } },
        { "preset onto its own folder", false, false, "A/p.K562Preset", "A",
          { { "Move Preset", "Some files could not be moved." } } },
        { "same, copying", false, true, "A/p.K562Preset", "A",
          { { "Copy Preset", "Some files could not be copied." } } },
        { "folder holding a link", true, true, "A/Broken", "B",
          { { "Copy Folder", "Links, special files and files over 1 MB cannot be copied." } } },
    };

    for (const auto& c : cases)
    {
        SetUp();
        // B/Inner supplies the clash for the folder cases. A/Broken holds a regular preset beside
        // the link, so a copy may already have written something when it meets the link, and the
        // comparison at the end would show it.
        makeTree ({ "A/p.K562Preset", "A/Inner/x.K562Preset", "B/Inner/", "A/Broken/good.K562Preset" });
        // A folder copy takes no link: it is refused, and what it had copied goes again.
        ASSERT_TRUE (at ("nowhere").createSymbolicLink (at ("A/Broken/zz.K562Preset"), true));
        BrowserTree browser;
        RecordedMessages messages;
        // Taken after the link is made and before the drop, so any difference comes from the drop
        // alone.
        const auto before = fileSet (presets());

        auto* target = browser.node (c.target);
        const auto drag = dragOf (c.folder ? folderDrag (at (c.source)) : presetsDrag ({ at (c.source) }), &browser.tree);
        {
            ScopedShift shift (c.copy);
            target->itemDropped (drag, 0);
        }

        EXPECT_EQ (messages.calls, c.expected) << c.name;
        EXPECT_EQ (fileSet (presets()), before) << c.name << ": a failed drop leaves no partial copy";
    }
}

TEST_F (FolderTreeDropTest, DragsFromElsewhereOrHoldingForeignFilesAreRefusedAndChangeNothing)
{
    // The hidden preset and the text file really exist, so they are refused for what they are and
    // not for being absent. A/gone.K562Preset is left out on purpose.
    makeTree ({ "A/p.K562Preset", "A/Sub/", "B/", "Default.K562Preset", "A/.hidden.K562Preset", "A/notes.txt" });
    makeEntries (home, { "Outside/o.K562Preset", "Outside/Folder/" });
    BrowserTree browser;
    RecordedMessages messages;
    auto* b = browser.node ("B");
    auto* sub = browser.node ("A/Sub");

    struct Case { const char* name; MTreeViewItem* target; juce::var description; juce::Component* source; };
    // One bad entry spoils a whole drag: in the Default case A/p.K562Preset would be accepted
    // alone, yet it must stay where it is. The first two cases carry a good description and differ
    // only in the component the drag came from.
    const Case cases[] = {
        { "not our component",        b,   presetsDrag ({ at ("A/p.K562Preset") }), &stranger },
        { "no source component",      b,   presetsDrag ({ at ("A/p.K562Preset") }), nullptr },
        { "preset outside Presets",   b,   presetsDrag ({ home.getChildFile ("Outside/o.K562Preset") }), &browser.tree },
        { "folder outside Presets",   b,   folderDrag (home.getChildFile ("Outside/Folder")), &browser.tree },
        { "holds the Default preset", b,   presetsDrag ({ at ("A/p.K562Preset"), at ("Default.K562Preset") }), &browser.tree },
        { "hidden name",              b,   presetsDrag ({ at ("A/.hidden.K562Preset") }), &browser.tree },
        { "not a preset",             b,   presetsDrag ({ at ("A/notes.txt") }), &browser.tree },
        { "missing file",             b,   presetsDrag ({ at ("A/gone.K562Preset") }), &browser.tree },
        { "a folder in a preset drag", b,  presetsDrag ({ at ("A/Sub") }), &browser.tree },
        { "home-relative path",       b,   makeFilesDragDescription ({ "~/Documents/Quorvane/K562 Talven Drosk/Presets/A/p.K562Preset" }), &browser.tree },
        { "into its own child",       sub, folderDrag (at ("A")), &browser.tree },
        { "onto itself",              b,   folderDrag (at ("B")), &browser.tree },
        { "the Presets folder",       b,   folderDrag (presets()), &browser.tree },
        { "some other shape",         b,   juce::var ("A/p.K562Preset"), &browser.tree },
        { "onto the root",            browser.root, presetsDrag ({ at ("A/p.K562Preset") }), &browser.tree },
    };

    // One snapshot serves all cases and SetUp is not repeated, since no case may change anything.
    // It covers the whole home folder, so the sources under Outside are watched too.
    const auto before = fileSet (home);
    for (const auto& c : cases)
    {
        // JUCE normally asks for interest before it drops. Here the drop is made even after a
        // refusal, so itemDropped has to check the drag again by itself.
        const auto drag = dragOf (c.description, c.source);
        EXPECT_FALSE (c.target->isInterestedInDragSource (drag)) << c.name;
        c.target->itemDropped (drag, 0);
    }

    // Work put off to the message loop gets its chance to run before the disk is compared.
    pumpMessages (30);
    EXPECT_EQ (fileSet (home), before);
    EXPECT_TRUE (messages.calls.empty());
}

TEST_F (FolderTreeDropTest, OutsideFilesAreImportedByNameAndNeverOverwrite)
{
    makeTree ({ "B/kept.K562Preset" });
    makeEntries (home, { "Outside/new.K562Preset", "Outside/kept.K562Preset", "Outside/~tilde.K562Preset",
                         "Outside/.hidden.K562Preset", "Outside/Default.K562Preset", "Outside/notes.txt" });
    BrowserTree browser;
    RecordedMessages messages;
    auto* b = browser.node ("B");
    // Joined by hand: getChildFile would read "~tilde" as the home folder of a user "tilde".
    const auto outside = [&] (const char* name) { return home.getFullPathName() + "/Outside/" + name; };
    const auto keptBefore = at ("B/kept.K562Preset").loadFileAsString();

    struct Refused { const char* name; juce::StringArray files; };
    // Each list holds a single entry, so the refusal can have no other cause than that entry.
    for (const auto& c : { Refused { "hidden name", { outside (".hidden.K562Preset") } },
                           Refused { "Default preset", { outside ("Default.K562Preset") } },
                           Refused { "not a preset", { outside ("notes.txt") } },
                           Refused { "a folder", { home.getChildFile ("Outside").getFullPathName() } },
                           Refused { "empty path", { juce::String() } } })
        EXPECT_FALSE (b->isInterestedInFileDrag (c.files)) << c.name;

    // A clash of names does not stop the drag from being accepted; it only comes out at the drop.
    // Of these three files two are copied, and kept.K562Preset, already in B, gives the single
    // message expected below.
    const juce::StringArray dropped { outside ("new.K562Preset"), outside ("kept.K562Preset"), outside ("~tilde.K562Preset") };
    ASSERT_TRUE (b->isInterestedInFileDrag (dropped));
    const auto homeBefore = fileSet (home);
    b->filesDropped (dropped, 0);

    EXPECT_TRUE (at ("B/new.K562Preset").existsAsFile());
    EXPECT_TRUE (at ("B/~tilde.K562Preset").existsAsFile());   // a name, not a path next to the home folder
    EXPECT_EQ (at ("B/kept.K562Preset").loadFileAsString(), keptBefore);
    EXPECT_EQ (messages.calls, (Messages { { "Import Preset", "Some files could not be copied." } }));

    // With the two new files taken out, the set must equal the earlier one. That shows that the
    // outside files were copied and not moved, and that nothing was written next to the home
    // folder's own entries.
    auto homeAfter = fileSet (home);
    for (const auto* added : { "B/new.K562Preset", "B/~tilde.K562Preset" })
        homeAfter.erase (at (added).getRelativePathFrom (home));
    EXPECT_EQ (homeAfter, homeBefore);

    // No messages are pumped before this check, so filesDropped must have selected the target by
    // the time it returns.
    auto* selected = dynamic_cast<MTreeViewItem*> (browser.tree.getSelectedItem (0));
    ASSERT_NE (selected, nullptr);
    EXPECT_EQ (selected->folder, at ("B"));
}

TEST_F (FolderTreeDropTest, FoldersNamedLikeHomePathsAreCopiedInsideTheTarget)
{
    // Joining "~" to B with getChildFile would give the home folder instead of B/~, and
    // "~x.K562Preset" carries the same risk one level down.
    makeTree ({ "A/~/inner.K562Preset", "A/~/~x.K562Preset", "B/" });
    BrowserTree browser;
    const auto homeBefore = fileSet (home);

    {
        // With Shift held this is a copy, so A/~ has to remain for the final comparison to hold.
        ScopedShift shift;
        browser.node ("B")->itemDropped (dragOf (folderDrag (at ("A/~")), &browser.tree), 0);
    }

    EXPECT_TRUE (at ("B/~/inner.K562Preset").existsAsFile());
    EXPECT_TRUE (at ("B/~/~x.K562Preset").existsAsFile());

    auto homeAfter = fileSet (home);
    // The set lists folders as well as files, so the new folder B/~ is taken out along with its
    // two files.
    for (const auto* added : { "B/~", "B/~/inner.K562Preset", "B/~/~x.K562Preset" })
        homeAfter.erase (at (added).getRelativePathFrom (home));
    EXPECT_EQ (homeAfter, homeBefore);
}

TEST_F (FolderTreeDropTest, DropTargetIsTheRowOnlyInItsMiddleHalf)
{
    // Rows are 20 pixels high: Favorites 0-19, Presets 20-39, A 40-59, B 60-79, C 80-99.
    struct Case { int y; const char* arrivesIn; };
    // An empty arrivesIn stands for the Presets folder itself, and nullptr for a drop that changes
    // nothing. Row A starts at 40: y 45 is 5 pixels in, which is not past the quarter, so the drop
    // goes to the parent; y 46 is 6 pixels in and goes to A.
    const Case cases[] = {
        { 45, "" },  { 46, "A" }, { 54, "A" }, { 55, "" },   // h/4 = 5: strictly inside 45..55
        { 10, "FAV" },                                     // the favourites folder takes drops like any folder
        { 30, nullptr },                                   // the open Presets row hands the drop to the root
        { 300, nullptr },                                  // below every row: the root, which refuses
    };

    for (const auto& c : cases)
    {
        SetUp();
        makeTree ({ "A/", "B/", "C/p.K562Preset", "FAV/" });
        BrowserTree browser;
        RecordedMessages messages;
        const auto source = at ("C/p.K562Preset");
        const auto before = fileSet (home);

        {
            ScopedShift shift;
            // The drop goes to the tree with a position, not to an item, so the choice of row is
            // tested as well.
            browser.tree.itemDropped (dragOf (presetsDrag ({ source }), &browser.tree, { 60, c.y }));
        }

        if (c.arrivesIn == nullptr)
        {
            EXPECT_EQ (fileSet (home), before) << "y " << c.y;
        }
        else
        {
            const auto folder = juce::String (c.arrivesIn).isEmpty() ? presets() : at (c.arrivesIn);
            EXPECT_TRUE (folder.getChildFile ("p.K562Preset").existsAsFile()) << "y " << c.y;
        }
        // This holds for the refused positions too: the root turns a drop down without a word.
        EXPECT_TRUE (messages.calls.empty()) << "y " << c.y;
    }
}

TEST_F (FolderTreeDropTest, AFolderLetGoOverItsOwnRowGoesToItsParent)
{
    makeTree ({ "A/" });
    BrowserTree browser;
    RecordedMessages messages;

    // y 50 is the middle of row A, but A does not take itself. The drop passes to the Presets
    // folder, which already holds A, hence the clash message; without Shift it is a move, so A
    // must also survive the refusal.
    browser.tree.itemDropped (dragOf (folderDrag (at ("A")), &browser.tree, { 60, 50 }));

    EXPECT_EQ (messages.calls, (Messages { { "Move Folder", "A folder with the same name already exists here." } }));
    EXPECT_TRUE (at ("A").isDirectory());
}

TEST_F (FolderTreeDropTest, AfterADropOtherFoldersKeepTheirOpenness)
{
    // Inner and Deep give A and C something to open or close. C/Deep also stays behind when the
    // preset leaves C.
    makeTree ({ "A/Inner/", "B/", "C/Deep/", "C/p.K562Preset" });
    BrowserTree browser;
    browser.node ("A")->setOpen (false);

    browser.node ("B")->itemDropped (dragOf (presetsDrag ({ at ("C/p.K562Preset") }), &browser.tree), 0);
    pumpMessages (30);

    // The items are looked up again because the drop lists the tree anew, and pointers from before
    // it may no longer be valid.
    auto* a = browser.node ("A");
    auto* c = browser.node ("C");
    ASSERT_TRUE (a != nullptr && c != nullptr);
    EXPECT_FALSE (a->isOpen());
    EXPECT_TRUE (c->isOpen());
    EXPECT_TRUE (browser.node ("B")->isSelected());
    EXPECT_TRUE (at ("B/p.K562Preset").existsAsFile());
}
