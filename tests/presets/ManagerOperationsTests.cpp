/*
 * Runs the preset manager against real preset files in the fixture's folder, and judges it by the
 * stored name, the value of regen, the listed rows, the messages and the files left on disk. Files
 * and folders a test needs are made before makeManager, and the tests then act through the
 * manager's methods, its button and key handlers, or the callbacks of its panels. Methods such as
 * confirmOverwrite, beginRename and confirmDelete only open a panel; the work follows when the
 * test calls that panel's onConfirm or onSave, as a click would. Rename and delete act on the
 * selected row, or on the listed folder when no row is selected, so the calls to showFolder and
 * selectRowNamed decide what is hit.
 */
#include "presets/ManagerTestSupport.h"
#include "presets/BrowserFiles.h"

using namespace k562test;

namespace
{
    // The text character is left at 0, so the handlers under test have only the key code and the
    // modifiers to go by.
    juce::KeyPress key (int code, juce::ModifierKeys mods = {}) { return juce::KeyPress (code, mods, 0); }
}

//==============================================================================
TEST_F (ManagerTest, LoadWritesVersionZeroAndTheRelativeName)
{
    const auto file = writePreset ("Sub/Lead.K562Preset", 7.0f);
    // Starts from a version other than 0, so that the 0 expected below shows that the load wrote
    // it.
    processor->setStateValue (5, PluginIds::version, PluginIds::EXTRA);
    auto& m = makeManager();
    int changes = 0;
    // Adds up the values instead of counting calls: one load must report 1, and a second report of
    // 1 would make the sum 2.
    m.onPresetChanged = [&changes] (int value) { changes += value; };

    m.loadPresetFile (file);

    EXPECT_EQ ((int) processor->findStateValue (PluginIds::version, PluginIds::EXTRA).getValue(), 0);
    // The stored name is the path below the Presets folder without the extension, while the button
    // shows only its last part.
    EXPECT_EQ (storedName(), "Sub/Lead");
    EXPECT_NEAR (regen(), 7.0f, 1e-3);
    EXPECT_EQ (m.getPresetNameButton().getButtonText(), "Lead");
    EXPECT_EQ (m.getCurrentPresetFile(), file);
    EXPECT_EQ (m.presetLoaded, 1);
    EXPECT_EQ (changes, 1);
}

TEST_F (ManagerTest, ADottedNameIsShownWhole)
{
    // Only the preset extension may go: "A.B.K562Preset" gives "A.B", and cutting at a dot once
    // more would give "A". The dot in the folder's name must survive as well.
    const auto file = writePreset ("Dotted.Folder/A.B.K562Preset", 2.0f);
    auto& m = makeManager();
    m.loadPresetFile (file);
    EXPECT_EQ (storedName(), "Dotted.Folder/A.B");
    EXPECT_EQ (m.getPresetNameButton().getButtonText(), "A.B");
}

TEST_F (ManagerTest, SteppingMovesThroughTheRowsWithoutWrapping)
{
    writePreset ("A.K562Preset", 1.0f);
    writePreset ("B.K562Preset", 2.0f);
    auto& m = makeManager();
    // Default comes first although A sorts before it. The row numbers below rest on this order: 0
    // is Default, 1 is A and 2 is B.
    ASSERT_EQ (rowNames(), juce::StringArray ({ "Default.K562Preset", "A.K562Preset", "B.K562Preset" }));

    m.getFileList().deselectAllRows();
    m.stepPreset (-1);                         // no selection: previous does nothing
    EXPECT_EQ (storedName(), "Default");

    setValue (*processor, PluginIds::regen, 9.0f);
    m.stepPreset (1);                          // no selection: next loads row 0
    EXPECT_EQ (storedName(), "Default");
    // The name was already Default before this step, so the selected row is what shows that row 0
    // was taken.
    EXPECT_EQ (m.getFileList().getSelectedRow(), 0);

    m.stepPreset (-1);                         // first row: nothing
    EXPECT_EQ (m.getFileList().getSelectedRow(), 0);

    // Two steps from row 0 go through A to B, the last row.
    m.stepPreset (1);
    m.stepPreset (1);
    EXPECT_EQ (storedName(), "B");
    EXPECT_NEAR (regen(), 2.0f, 1e-3);
    m.stepPreset (1);                          // last row: nothing
    EXPECT_EQ (storedName(), "B");
    EXPECT_EQ (m.getFileList().getSelectedRow(), 2);
}

TEST_F (ManagerTest, PreviousAndNextStepThroughTheCurrentPresetsFolder)
{
    writePreset ("Sub/A.K562Preset", 1.0f);
    const auto b = writePreset ("Sub/B.K562Preset", 2.0f);
    writePreset ("Other.K562Preset", 5.0f);
    auto& m = makeManager();
    m.loadPresetFile (b);
    // Leaves the list on a folder that holds Other, so stepping by the listed rows could not give
    // the names expected below.
    showFolder (folder);                       // the browser shows another folder

    m.buttonClicked (&Access::previous (m));
    EXPECT_EQ (storedName(), "Sub/A");
    // Stepping also brings the list back to the folder of the current preset.
    EXPECT_EQ (m.getFileListModel().currentFolder, folder.getChildFile ("Sub"));
    // A is the first preset in Sub, so a second Previous must stay on it and not go on to another
    // folder.
    m.buttonClicked (&Access::previous (m));
    EXPECT_EQ (storedName(), "Sub/A");
    // The first Next goes from A to B; the second finds no further row and changes nothing.
    m.buttonClicked (&Access::next (m));
    m.buttonClicked (&Access::next (m));
    EXPECT_EQ (storedName(), "Sub/B");
}

//==============================================================================
TEST_F (ManagerTest, SaveAsksForConfirmationOrARow)
{
    writePreset ("Lead.K562Preset", 1.0f);
    auto& m = makeManager();
    auto& panel = Access::overwritePanel (m);

    m.getFileList().deselectAllRows();
    m.confirmOverwrite();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.isSingleButton());
    EXPECT_EQ (panel.getMessage(), "Pick a preset to save!");
    panel.onConfirm();                          // only hides the panel
    EXPECT_FALSE (panel.isVisible());

    // The same panel served as a plain notice just before, so confirmOverwrite has to set both its
    // text and its number of buttons anew.
    selectRowNamed ("Lead.K562Preset");
    m.confirmOverwrite();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_FALSE (panel.isSingleButton());
    EXPECT_EQ (panel.getMessage(), "Overwrite the preset 'Lead'?");
    EXPECT_TRUE (messages.empty());
}

TEST_F (ManagerTest, OverwriteAndCtrlSWriteTheSelectedPreset)
{
    const auto lead = writePreset ("Lead.K562Preset", 1.0f);
    auto& m = makeManager();
    m.setBrowserVisible (true);

    // Ctrl+S with nothing selected only hides the confirmation.
    m.getFileList().deselectAllRows();
    // Opens the panel first, so that the key press has something to hide.
    m.confirmOverwrite();
    EXPECT_TRUE (m.keyPressed (key ('s', juce::ModifierKeys::ctrlModifier)));
    EXPECT_FALSE (Access::overwritePanel (m).isVisible());
    EXPECT_TRUE (m.isBrowserVisible());

    // The file still holds 1, so the 6 read back below can only come from this save.
    setValue (*processor, PluginIds::regen, 6.0f);
    processor->modifiedMarkShown = true;
    selectRowNamed ("Lead.K562Preset");
    // The key code may arrive as a small or a capital letter, and both must save. Without Ctrl the
    // press is not taken, and the handler returns false.
    EXPECT_TRUE (m.keyPressed (key ('S', juce::ModifierKeys::ctrlModifier)));
    EXPECT_FALSE (m.keyPressed (key ('s')));

    // Reads the file into a second processor: the first one has regen at 6 anyway and would prove
    // nothing about what was written.
    auto second = makeProcessor();
    restore (*second, [&] { juce::MemoryBlock b; lead.loadFileAsData (b); return b; }());
    EXPECT_NEAR (valueOf (*second, PluginIds::regen), 6.0f, 1e-3);
    EXPECT_EQ (storedName(), "Lead");
    EXPECT_FALSE (processor->modifiedMarkShown.load());
    EXPECT_FALSE (m.isBrowserVisible());
    EXPECT_TRUE (messages.empty());
}

TEST_F (ManagerTest, SaveAsMessagesAndNames)
{
    writePreset ("X.K562Preset", 1.0f);
    makeTree (folder, { "Taken.K562Preset/" });
    auto& m = makeManager();

    // An empty created name marks a case that is refused, with message as the text expected for
    // it.
    struct Case { const char* typed; const char* created; Message message; };
    // The cases share one folder and depend on their order. X.K562Preset exists, so the first "X"
    // becomes X(2), the next finds that taken too and becomes X(3), and "x" becomes x(4). Spaces
    // and dots at the ends of a typed name are dropped, which leaves nothing of ". . .", but the
    // dot inside "A.B" stays.
    const Case cases[] = {
        { "New One", "New One.K562Preset", {} },
        { "  Spaced . ", "Spaced.K562Preset", {} },
        { "X", "X(2).K562Preset", {} },
        { "X", "X(3).K562Preset", {} },
        { "x", "x(4).K562Preset", {} },                  // a case twin counts as taken
        { "Taken", "Taken(2).K562Preset", {} },          // so does a folder of that name
        { "~", "~.K562Preset", {} },
        { "A.B", "A.B.K562Preset", {} },
        { ". . .", "", { "Save Preset", "Please enter a name." } },
        { "", "", { "Save Preset", "Please enter a name." } },
    };

    for (const auto& c : cases)
    {
        messages.clear();
        showFolder (folder);
        // A successful save closes the browser, so it is opened again for each case.
        m.setBrowserVisible (true);
        m.savePresetAs (c.typed);

        if (*c.created != 0)
        {
            EXPECT_TRUE (messages.empty()) << c.typed;
            // On Linux juce::File::getChildFile takes a name that begins with "~" for an absolute
            // path, so it could not find "~.K562Preset" inside this folder; childOf does.
            const auto created = BrowserFiles::childOf (folder, c.created);
            EXPECT_TRUE (created.existsAsFile()) << c.typed;
            EXPECT_EQ (m.getCurrentPresetFile(), created) << c.typed;
            EXPECT_FALSE (m.isBrowserVisible()) << c.typed;
        }
        else
        {
            EXPECT_EQ (messages, std::vector<Message> ({ c.message })) << c.typed;
        }
    }

    EXPECT_EQ (bytesOf (folder.getChildFile ("X.K562Preset")).length() > 0, true);
    EXPECT_TRUE (folder.getChildFile ("Taken.K562Preset").isDirectory());
    EXPECT_FALSE (home.getChildFile ("~.K562Preset").exists());
}

TEST_F (ManagerTest, SaveAsIntoAFolderThatIsGone)
{
    makeTree (folder, { "Gone/" });
    auto& m = makeManager();
    showFolder (folder.getChildFile ("Gone"));
    // The folder goes while the manager still lists it, so the save has to notice this at the time
    // of writing.
    folder.getChildFile ("Gone").deleteRecursively();

    m.savePresetAs ("Name");
    EXPECT_EQ (messages, std::vector<Message> ({ { "Save Preset", "Destination folder is invalid." } }));
    // The refused save must not bring the deleted folder back either.
    EXPECT_FALSE (folder.getChildFile ("Gone").exists());
}

//==============================================================================
TEST_F (ManagerTest, RenameRefusalsAndMessages)
{
    writePreset ("Lead.K562Preset", 1.0f);
    writePreset ("Pad.K562Preset", 2.0f);
    auto& m = makeManager();

    struct Case { const char* row; const char* typed; Message message; const char* existsAfter; };
    // Names are compared without regard to case, so "PAD" clashes with Pad even where the file
    // system would allow both. "lead" is refused too, although the only file it matches is the one
    // being renamed. The unchanged name, and " . ", of which nothing is left after trimming, end
    // quietly without a message.
    const Case cases[] = {
        { "Lead.K562Preset", "Pad", { "Rename Preset", "A file with that name already exists." }, "Lead.K562Preset" },
        { "Lead.K562Preset", "PAD", { "Rename Preset", "A file with that name already exists." }, "Lead.K562Preset" },
        { "Lead.K562Preset", "lead", { "Rename Preset", "A file with that name already exists." }, "Lead.K562Preset" },
        { "Lead.K562Preset", "Lead", {}, "Lead.K562Preset" },
        { "Lead.K562Preset", " . ", {}, "Lead.K562Preset" },
    };

    for (const auto& c : cases)
    {
        messages.clear();
        showFolder (folder);
        selectRowNamed (c.row);
        m.renameSelected (c.typed);
        // An empty title stands for no message at all.
        if (c.message.title.isEmpty())
            EXPECT_TRUE (messages.empty()) << c.typed;
        else
            EXPECT_EQ (messages, std::vector<Message> ({ c.message })) << c.typed;
        EXPECT_TRUE (folder.getChildFile (c.existsAfter).existsAsFile()) << c.typed;
    }
    EXPECT_EQ (rowNames(), juce::StringArray ({ "Default.K562Preset", "Lead.K562Preset", "Pad.K562Preset" }));
}

TEST_F (ManagerTest, RenamingTheDefaultPresetIsRefused)
{
    auto& m = makeManager();
    selectRowNamed ("Default.K562Preset");
    // With Default selected a notice opens in place of the rename panel, so there is no name to
    // type.
    m.beginRename();

    auto& notice = Access::noticePanel (m);
    EXPECT_TRUE (notice.isVisible());
    EXPECT_TRUE (notice.isSingleButton());
    EXPECT_EQ (notice.getMessage(), "Cannot rename the Default Preset!");
    EXPECT_FALSE (Access::renamePanel (m).isVisible());

    m.renameSelected ("Other");                 // even when called directly
    EXPECT_TRUE (folder.getChildFile ("Default.K562Preset").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Other.K562Preset").exists());
}

TEST_F (ManagerTest, RenamingTheCurrentPresetMovesTheNameAlong)
{
    const auto lead = writePreset ("Lead.K562Preset", 1.0f);
    writePreset ("Pad.K562Preset", 2.0f);
    auto& m = makeManager();
    m.loadPresetFile (lead);

    selectRowNamed ("Pad.K562Preset");
    m.renameSelected ("Pad 2");                  // another preset: the current one stays
    EXPECT_EQ (storedName(), "Lead");
    EXPECT_TRUE (folder.getChildFile ("Pad 2.K562Preset").existsAsFile());

    selectRowNamed ("Lead.K562Preset");
    m.beginRename();
    EXPECT_TRUE (Access::renamePanel (m).isVisible());
    // The editor starts with the name without its extension.
    EXPECT_EQ (Access::renamePanel (m).editor.getText(), "Lead");
    Access::renamePanel (m).onSave ("Lead Two");

    EXPECT_FALSE (lead.exists());
    EXPECT_EQ (storedName(), "Lead Two");
    EXPECT_EQ (m.getPresetNameButton().getButtonText(), "Lead Two");
    // The new name may sort to another place, so the row is looked up by its path and not by a
    // fixed number.
    EXPECT_EQ (m.getFileList().getSelectedRow(), m.getFileListModel().indexOfRow (folder.getChildFile ("Lead Two.K562Preset").getFullPathName()));
    EXPECT_TRUE (messages.empty());
}

TEST_F (ManagerTest, RenamingAFolder)
{
    makeTree (folder, { "Old/", "Taken/", "Old/inside.K562Preset" });
    auto& m = makeManager();

    // No row is selected here, so the rename is aimed at the listed folder itself.
    showFolder (folder.getChildFile ("Old"));
    m.renameSelected ("taken");                 // differs only in case from a sibling
    EXPECT_EQ (messages, std::vector<Message> ({ { "Rename Folder", "A folder with that name already exists." } }));

    messages.clear();
    m.beginRename();
    EXPECT_EQ (Access::renamePanel (m).editor.getText(), "Old");
    Access::renamePanel (m).onSave ("New Name");
    EXPECT_TRUE (messages.empty());
    EXPECT_TRUE (folder.getChildFile ("New Name/inside.K562Preset").existsAsFile());
    // The list must follow the folder to its new path, since the old one no longer exists.
    EXPECT_EQ (m.getFileListModel().currentFolder, folder.getChildFile ("New Name"));

    // The Presets folder itself is never renamed.
    showFolder (folder);
    m.beginRename();
    EXPECT_FALSE (Access::renamePanel (m).isVisible());
    // Calls the rename directly, past the panel that beginRename did not open.
    m.renameSelected ("Elsewhere");
    EXPECT_TRUE (folder.isDirectory());
}

//==============================================================================
TEST_F (ManagerTest, DeleteConfirmationsAndTheDefaultPreset)
{
    writePreset ("Sub/Lead.K562Preset", 1.0f);
    auto& m = makeManager();
    auto& panel = Access::deletePanel (m);

    // A null row means that none is selected, so the deletion is aimed at the folder. An empty
    // folderPath stands for the Presets folder.
    struct Case { juce::String folderPath; const char* row; bool visible; bool single; const char* text; };
    const Case cases[] = {
        { "", "Default.K562Preset", true, true, "Cannot delete the Default Preset!" },
        { "Sub", "Lead.K562Preset", true, false, "Delete preset 'Lead'?" },
        { "Sub", nullptr, true, false, "Delete folder 'Sub'?" },
        { "", nullptr, false, false, "" },        // the Presets folder itself: nothing
    };

    for (const auto& c : cases)
    {
        // The case before may have left the panel open, and the last case can only pass if it
        // starts hidden.
        panel.setVisible (false);
        showFolder (c.folderPath.isEmpty() ? folder : folder.getChildFile (c.folderPath));
        if (c.row != nullptr)
            selectRowNamed (c.row);
        m.confirmDelete();
        EXPECT_EQ (panel.isVisible(), c.visible) << c.text;
        if (c.visible)
        {
            EXPECT_EQ (panel.isSingleButton(), c.single) << c.text;
            EXPECT_EQ (panel.getMessage(), c.text);
        }
    }

    showFolder (folder);
    selectRowNamed ("Default.K562Preset");
    m.confirmDelete();
    // For Default the panel is a notice with one button, so confirming it hides it and deletes
    // nothing.
    panel.onConfirm();
    EXPECT_TRUE (folder.getChildFile ("Default.K562Preset").existsAsFile());
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (ManagerTest, DeletedPresetsAndFoldersGoToTheTrash)
{
    const auto lead = writePreset ("Sub/Lead.K562Preset", 1.0f);
    writePreset ("Sub/Deeper/Pad.K562Preset", 2.0f);
    auto& m = makeManager();
    // The trash lies in the test's own home folder.
    const auto trash = home.getChildFile (".local/share/Trash");

    showFolder (folder.getChildFile ("Sub"));
    selectRowNamed ("Lead.K562Preset");
    m.confirmDelete();
    Access::deletePanel (m).onConfirm();

    EXPECT_FALSE (lead.exists());
    EXPECT_TRUE (trash.getChildFile ("files/Lead.K562Preset").existsAsFile());
    // The record keeps the original path in percent-encoded form, so a space in the folder's path
    // appears as %20.
    EXPECT_TRUE (trash.getChildFile ("info/Lead.K562Preset.trashinfo").loadFileAsString()
                     .contains ("Path=" + lead.getFullPathName().replace (" ", "%20") + "\n"));
    EXPECT_TRUE (rowNames().isEmpty());
    EXPECT_EQ (m.getFileList().getSelectedRow(), -1);

    m.confirmDelete();                             // no row: the folder
    Access::deletePanel (m).onConfirm();
    EXPECT_FALSE (folder.getChildFile ("Sub").exists());
    // The folder goes to the trash whole, with the preset in its subfolder.
    EXPECT_TRUE (trash.getChildFile ("files/Sub/Deeper/Pad.K562Preset").existsAsFile());
    // The listed folder is gone, so the list moves up to its parent.
    EXPECT_EQ (m.getFileListModel().currentFolder, folder);
    EXPECT_TRUE (folder.getChildFile ("Default.K562Preset").existsAsFile());
}

//==============================================================================
TEST_F (ManagerTest, NewFolderTakesTheNextFreeNumberAndOpensTheRename)
{
    makeTree (folder, { "New Folder/", "New Folder (2)/" });
    auto& m = makeManager();
    showFolder (folder);

    m.createNewFolder();
    // The plain name counts as the first, so with that and (2) taken the next free number is 3.
    const auto made = folder.getChildFile ("New Folder (3)");
    EXPECT_TRUE (made.isDirectory());
    EXPECT_EQ (m.getFileListModel().currentFolder, made);
    EXPECT_TRUE (Access::renamePanel (m).isVisible());
    EXPECT_EQ (Access::renamePanel (m).editor.getText(), "New Folder (3)");
    // The whole name is highlighted, so that typing replaces it.
    EXPECT_EQ (Access::renamePanel (m).editor.getHighlightedText(), "New Folder (3)");
}

TEST_F (ManagerTest, NewFolderThatCannotBeMadeOpensNoRename)
{
    auto& m = makeManager();
    showFolder (folder);
    ScopedReadOnlyFolder readOnly (folder);
    // In a folder that is still writable createNewFolder would succeed and the checks below would
    // fail, hence the skip.
    if (! readOnly.isActive())
        GTEST_SKIP() << "this file system cannot make a folder read-only";

    m.createNewFolder();
    EXPECT_FALSE (folder.getChildFile ("New Folder").exists());
    EXPECT_FALSE (Access::renamePanel (m).isVisible());
}

//==============================================================================
TEST_F (ManagerTest, ListKeysStepAndLeave)
{
    writePreset ("A.K562Preset", 1.0f);
    auto& m = makeManager();
    m.setBrowserVisible (true);
    m.getFileList().deselectAllRows();

    // With no row selected, Down loads row 0, just as stepping forward does.
    EXPECT_TRUE (m.listKeyPressed (key (juce::KeyPress::downKey)));
    EXPECT_EQ (storedName(), "Default");
    m.listKeyPressed (key (juce::KeyPress::downKey));
    EXPECT_EQ (storedName(), "A");
    m.listKeyPressed (key (juce::KeyPress::downKey));      // last row stays
    EXPECT_EQ (m.getFileList().getSelectedRow(), 1);
    m.listKeyPressed (key (juce::KeyPress::upKey));
    EXPECT_EQ (storedName(), "Default");

    // Left gives up the list's selection, and Return then closes the browser.
    m.listKeyPressed (key (juce::KeyPress::leftKey));
    EXPECT_EQ (m.getFileList().getSelectedRow(), -1);
    m.listKeyPressed (key (juce::KeyPress::returnKey));
    EXPECT_FALSE (m.isBrowserVisible());
}

TEST_F (ManagerTest, TreeKeysMoveTheSelectionAndHandOverToTheList)
{
    makeTree (folder, { "Sub/" });
    writePreset ("Sub/Pad.K562Preset", 3.0f);
    auto& m = makeManager();
    m.setBrowserVisible (true);   // the keys reach the tree while it is shown
    showFolder (folder);
    pumpMessages (30);

    auto selectedFolder = [&m]
    {
        // With nothing selected the item is null, and the empty file returned makes the comparison
        // fail instead of crashing the test.
        auto* item = dynamic_cast<MTreeViewItem*> (m.getTree().getSelectedItem (0));
        return item != nullptr ? item->folder : juce::File();
    };

    // Item 0 below the root is the favourites folder, which Home selects further down, and item 1
    // is Presets. Sub comes last, so End lands on it.
    m.getTree().getRootItem()->getSubItem (1)->setSelected (true, true);   // the Presets node
    EXPECT_TRUE (m.treeKeyPressed (key (juce::KeyPress::downKey)));
    EXPECT_EQ (selectedFolder(), folder.getChildFile ("Sub"));
    m.treeKeyPressed (key (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier));   // modifiers: nothing
    EXPECT_EQ (selectedFolder(), folder.getChildFile ("Sub"));
    m.treeKeyPressed (key (juce::KeyPress::homeKey));
    EXPECT_EQ (selectedFolder(), FavoritesTreeItem::favoritesFolder());
    m.treeKeyPressed (key (juce::KeyPress::endKey));
    EXPECT_EQ (selectedFolder(), folder.getChildFile ("Sub"));

    // Sub is still the selected folder and Pad its only preset, so row 0 gives "Sub/Pad" and the
    // value 3.
    m.treeKeyPressed (key (juce::KeyPress::rightKey));      // the list's first row loads
    EXPECT_EQ (storedName(), "Sub/Pad");
    EXPECT_NEAR (regen(), 3.0f, 1e-3);
}

TEST_F (ManagerTest, DownInEmptyFavouritesLoadsNothing)
{
    writePreset ("A.K562Preset", 1.0f);
    auto& m = makeManager();
    // A.K562Preset lies in the Presets folder, but the favourites list has no rows, so Down must
    // not fall back on it.
    showFolder (FavoritesTreeItem::favoritesFolder());
    m.listKeyPressed (key (juce::KeyPress::downKey));
    EXPECT_EQ (storedName(), "Default");
    // The name would be Default even after a load of that preset; the untouched counter shows that
    // nothing was loaded.
    EXPECT_EQ (m.presetLoaded, 0);
}
