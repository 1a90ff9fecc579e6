/*
 * Checks the folder tree as a view: which rows it shows and in what order, how far they are
 * indented, what keys and clicks do, and what a dragged row describes. Folders are made before the
 * BrowserTree, which lists them as its nodes open. node() searches visible rows only, so a test
 * must fetch an item while its parents are open. Clicks are tried both directly on a node and as a
 * mouse press that the tree has to place by position.
 */
#include "BrowserTestSupport.h"
#include "presets/DragDescriptions.h"

using namespace k562test;

class FolderTreeTest : public FreshHomeTest {};

TEST_F (FolderTreeTest, ListsVisibleFoldersInNaturalOrderBelowFavoritesAndPresets)
{
    // Covers the ordering rules: case is ignored, and numbers count by value, so "folder 2" comes
    // before "Folder 9" and "Folder 10" last. The hidden folder and the preset files must give no
    // rows.
    makeTree ({ "Folder 10/", "Folder 9/", "folder 2/", "a/Sub/", "B/", ".hidden/", "FAV/", "Default.K562Preset",
                "a/p.K562Preset" });
    BrowserTree browser;

    const juce::StringArray expected { "Favorites", "Presets", "  a", "    Sub", "  B", "  FAV", "  folder 2", "  Folder 9", "  Folder 10" };
    EXPECT_EQ (browser.rows(), expected);

    // Closing the Presets folder and opening it again lists it afresh: the user's own "FAV"
    // folder still shows once, and a folder made in the meantime appears.
    browser.presets->setOpen (false);
    makeEntries (getPresetFolder(), { "New/" });
    browser.presets->setOpen (true);

    const juce::StringArray again { "Favorites", "Presets", "  a", "    Sub", "  B", "  FAV", "  folder 2", "  Folder 9", "  Folder 10", "  New" };
    EXPECT_EQ (browser.rows(), again);
}

TEST_F (FolderTreeTest, ClosingKeepsChildrenAndEachLevelMovesOneIndentRight)
{
    makeTree ({ "A/Deep/" });
    BrowserTree browser;

    auto* a = browser.node ("A");
    ASSERT_NE (a, nullptr);
    a->setOpen (false);
    // Closing hides the row of Deep but must not remove the item, so A still counts one child.
    EXPECT_EQ (a->getNumSubItems(), 1);

    // The top rows have their open/close column at 0 and their text one indent in; the tree
    // indents by 8 until its owner sets a size.
    struct Case { int indent; int favoritesX, presetsX, childX; };
    // An indent of -1 leaves the tree's size untouched, so that case must run first: a size set
    // later stays set. With 12, the top rows start at 12 and A, one level deeper, at 24.
    for (const auto& c : { Case { -1, 8, 8, 16 }, Case { 12, 12, 12, 24 } })
    {
        if (c.indent >= 0)
            browser.tree.setIndentSize (c.indent);

        // false asks for the position within the tree's content, which scrolling does not affect.
        EXPECT_EQ (browser.favorites->getItemPosition (false).getX(), c.favoritesX);
        EXPECT_EQ (browser.presets->getItemPosition (false).getX(), c.presetsX);
        EXPECT_EQ (a->getItemPosition (false).getX(), c.childX);
    }
}

TEST_F (FolderTreeTest, EveryKeyIsConsumedAndHandedToTheOwner)
{
    BrowserTree browser;
    const juce::KeyPress down (juce::KeyPress::downKey);

    EXPECT_TRUE (browser.tree.keyPressed (down));

    int calls = 0;
    // The owner's callback returns false, yet the key still counts as used, just as it did above
    // with no callback set.
    browser.tree.onKeyPressed = [&] (const juce::KeyPress& k) { ++calls; EXPECT_EQ (k, down); return false; };
    EXPECT_TRUE (browser.tree.keyPressed (down));
    EXPECT_EQ (calls, 1);
}

TEST_F (FolderTreeTest, ClickReportsTheFolderAndSelectsOnlyThatNode)
{
    makeTree ({ "A/", "B/" });
    BrowserTree browser;
    auto* a = browser.node ("A");
    auto* b = browser.node ("B");
    b->setSelected (true, true);
    // Selecting B may itself report a folder, which would spoil the check that A alone is
    // reported.
    browser.reported.clear();

    // The event's position is left at zero because the node is called directly and no row has to
    // be found from it.
    a->itemClicked ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                      &browser.tree, &browser.tree, juce::Time(), {}, juce::Time(), 1, false });

    EXPECT_TRUE (a->isSelected());
    EXPECT_FALSE (b->isSelected());
    ASSERT_FALSE (browser.reported.isEmpty());
    for (const auto& f : browser.reported)
        EXPECT_EQ (f, a->folder);
}

TEST_F (FolderTreeTest, DragDescriptionsRoundTripAndRejectOtherShapes)
{
    juce::String path;
    // The old entry shows that a failed read empties the list instead of leaving earlier paths in
    // it.
    juce::StringArray paths { "stale" };

    EXPECT_TRUE (readFolderDragDescription (makeFolderDragDescription ("/p/A"), path));
    EXPECT_EQ (path, "/p/A");
    EXPECT_FALSE (readFilesDragDescription (makeFolderDragDescription ("/p/A"), paths));
    EXPECT_TRUE (paths.isEmpty());

    EXPECT_TRUE (readFilesDragDescription (makeFilesDragDescription ({ "/p/a.K562Preset", "/p/b.K562Preset" }), paths));
    EXPECT_EQ (paths, juce::StringArray ({ "/p/a.K562Preset", "/p/b.K562Preset" }));
    // An empty list is refused although its shape is right, so a successful read gives at least
    // one path.
    EXPECT_FALSE (readFilesDragDescription (makeFilesDragDescription ({}), paths));
    EXPECT_FALSE (readFolderDragDescription (juce::var ("dir"), path));
    EXPECT_FALSE (readFolderDragDescription ({}, path));

    makeTree ({ "A/" });
    BrowserTree browser;
    auto* a = browser.node ("A");
    EXPECT_TRUE (readFolderDragDescription (a->getDragSourceDescription(), path));
    EXPECT_EQ (path, a->folder.getFullPathName());
    // A void description tells the TreeView not to start a drag, so these rows cannot be dragged.
    EXPECT_TRUE (browser.root->getDragSourceDescription().isVoid());
    EXPECT_TRUE (browser.favorites->getDragSourceDescription().isVoid());   // nothing creates the FAV folder
}

TEST_F (FolderTreeTest, MouseDownOpensClosesOrSelectsByWhereItLands)
{
    // Rows are 20 pixels high with an indent of 8: Presets (text from x = 8) on 20-39, its open
    // child A (text from x = 16, with a sub-folder) on 40-59.
    struct Case { int x, y; bool presetsOpen, aOpen, aSelected; };
    const Case cases[] = {
        { 3, 30, false, true, false },    // Presets' open/close column only toggles it
        { 10, 50, true, false, false },   // A's open/close column (8-15) only toggles A
        { 3, 50, true, true, false },     // further left of A does nothing
        { 20, 50, true, true, true },     // A's text selects it
    };

    for (const auto& c : cases)
    {
        SetUp();
        makeTree ({ "A/Sub/" });
        BrowserTree browser;
        // The press goes to the component inside the viewport, which is the one that handles
        // clicks on rows; x and y are relative to it.
        auto* content = browser.tree.getViewport()->getViewedComponent();
        // Fetched before the press because the first case closes Presets, after which node() would
        // no longer find A. Reading it afterwards relies on closing keeping the child items.
        auto* a = browser.node ("A");
        ASSERT_TRUE (a != nullptr && content != nullptr);

        const juce::MouseEvent down (juce::Desktop::getInstance().getMainMouseSource(), juce::Point<float> ((float) c.x, (float) c.y),
                                     {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, content, content, juce::Time::getCurrentTime(),
                                     juce::Point<float> ((float) c.x, (float) c.y), juce::Time::getCurrentTime(), 1, false);
        content->mouseDown (down);

        EXPECT_EQ (browser.presets->isOpen(), c.presetsOpen) << c.x << "," << c.y;
        EXPECT_EQ (a->isOpen(), c.aOpen) << c.x << "," << c.y;
        EXPECT_EQ (a->isSelected(), c.aSelected) << c.x << "," << c.y;
        // A's folder is reported exactly when its text is hit; opening or closing a row must not
        // report it.
        EXPECT_EQ (browser.reported.contains (a->folder), c.aSelected) << c.x << "," << c.y;
    }
}
