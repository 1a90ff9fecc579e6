// The preset operations of the manager: loading, stepping, saving, renaming, deleting and new
// folders. Each one that writes, renames, moves or deletes asks isGuarded first.
#include "presets/MPresetManager.h"
#include "presets/AtomicFileWrite.h"
#include "presets/NoReplaceRename.h"
#include "presets/BrowserFiles.h"
#include "presets/BrowserNotify.h"
#include "presets/FolderGuard.h"
#include "presets/PresetPaths.h"
#include "presets/StateChunk.h"
#include "presets/PresetTrash.h"
#include "processor/PluginIds.h"
#include "processor/PluginProcessor.h"

namespace
{
    const auto& extension = PluginIds::presetFileExtension;

    // Goes by the name alone, in any letter case and in whichever folder the file lies, so a
    // preset of that name in a subfolder is protected from renaming and deleting too.
    bool isDefaultPreset (const juce::File& file)
    {
        return file.getFileNameWithoutExtension().equalsIgnoreCase (PluginIds::defaultPresetName);
    }

    // A row whose file is a folder or has vanished counts as a folder: preset operations skip it.
    bool countsAsFolder (const juce::File& file)
    {
        return ! file.existsAsFile();
    }

    bool existsInAnyCase (const juce::File& file)
    {
        // The link test is needed because exists() follows a link: one whose target has gone
        // reports false, yet its name is still taken. The last test finds a sibling that differs
        // only in letter case.
        return file.exists() || file.isSymbolicLink() || PresetPaths::findCaseTwin (file) != juce::File();
    }

    // The first free "name(k)" beside an existing name, numbered as juce::File does it; built
    // with childOf, so the name can never leave its folder, and cut so that the number still fits
    // in a file name.
    juce::File nonexistentPresetFile (const juce::File& folder, const juce::String& name)
    {
        auto file = BrowserFiles::childOf (folder, name + extension);
        if (! existsInAnyCase (file))
            return file;

        // An existing number is continued, not nested: "Bass(7)" gives prefix "Bass" and number 7,
        // so "Bass(8)" is tried first. A plain "Bass" starts at 1 and tries "Bass(2)". The
        // brackets must hold digits only and have text before them, so "Bass()" becomes
        // "Bass()(2)" and "(3)" becomes "(3)(2)".
        auto prefix = name;
        int number = 1;
        const auto open = prefix.lastIndexOfChar ('('), close = prefix.lastIndexOfChar (')');
        if (prefix.endsWithChar (')') && open > 0 && close > open + 1 && prefix.substring (open + 1, close).containsOnly ("0123456789"))
        {
            number = prefix.substring (open + 1, close).getIntValue();
            prefix = prefix.substring (0, open);
        }

        do
        {
            // The number is raised before use, so the name that was found taken is not tried
            // again. The loop gives up once the number reaches 100000 and then returns its last
            // candidate even if that is taken, which is why savePresetAs must write with
            // mayReplace false.
            const auto suffix = "(" + juce::String (++number) + ")";
            // Counted in UTF-8 bytes, not characters. "(2)" takes 3 bytes and "(10)" takes 4, so
            // the prefix is cut afresh in each round and may get shorter as the number grows.
            const auto room = PresetPaths::maxPresetNameBytes() - (int) suffix.getNumBytesAsUTF8();
            file = BrowserFiles::childOf (folder, PresetPaths::cutToBytes (prefix, room) + suffix + extension);
        }
        while (existsInAnyCase (file) && number < 100000);

        return file;
    }
}

//==============================================================================
int MPresetManager::selectedRow() const
{
    // -1 when no row is selected. Rename and delete take that as their switch: below zero they act
    // on the folder shown, otherwise on the preset in the row.
    return fileList.getSelectedRow (0);
}

juce::File MPresetManager::selectedRowFile() const
{
    // The row is passed on unchecked, -1 included, so callers that go on to touch the disk test
    // for an empty path first.
    return fileListModel.getRowFile (selectedRow());
}

bool MPresetManager::isGuarded (const juce::File& target, bool allowFolderItself) const
{
    // With the default false the Presets folder itself is no valid target. createNewFolder passes
    // true, because the folder it creates in may be the Presets folder.
    return FolderGuard::isSafeTarget (presetsFolder, target, allowFolderItself);
}

void MPresetManager::refreshList()
{
    // The favourites stay listed after an operation in favourites mode.
    if (fileListModel.favoritesMode)
        fileListModel.setFavoritesMode (true);
    else
        fileListModel.showFolder (fileListModel.currentFolder);

    // A ListBox learns of a changed row count only through this call. It keeps its selection by
    // row number, so the same row may now hold another file; callers that care reselect by path
    // with selectRowOf.
    fileList.updateContent();
}

void MPresetManager::selectRowOf (const juce::File& file, bool scroll)
{
    // A file that has no row leaves the selection as it was. The flag is turned round because the
    // second argument of selectRow means "don't scroll".
    if (const int row = fileListModel.indexOfRow (file.getFullPathName()); row >= 0)
        fileList.selectRow (row, ! scroll);
}

void MPresetManager::loadStateFrom (const juce::File& file)
{
    // Only a regular file of bounded size is read; the processor's restore checks the bytes.
    juce::MemoryBlock data;
    StateChunk::readFile (file, data);
    // Must come before the restore: set afterwards, the 0 would overwrite any version that the
    // preset's state brings in.
    processor->setStateValue (0, PluginIds::version, PluginIds::EXTRA);
    processor->setStateInformation (data.getData(), (int) data.getSize());
}

bool MPresetManager::writeStateTo (const juce::File& target, bool mayReplace)
{
    // False stands for a refused target as well as for a failed write, so callers need only one
    // error message. The guard runs before the state is collected.
    if (! isGuarded (target))
        return false;

    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);
    return mayReplace ? AtomicFileWrite::replaceFile (target, chunk)
                      : AtomicFileWrite::createFile (target, chunk);
}

//==============================================================================
void MPresetManager::loadPresetFile (const juce::File& file)
{
    loadStateFrom (file);
    // After the load, so that a preset name carried by the restored state cannot replace the name
    // of the file just opened.
    setCurrentPreset (file);
    repaint();
}

void MPresetManager::setCurrentPreset (const juce::File& file)
{
    // The name in the processor's state is the source; announceCurrentPreset reads it back for the
    // bar's text and for currentPresetFile. Setting only those two members would leave the state
    // naming the former preset.
    processor->setStateValue (PresetPaths::storedNameFor (presetsFolder, file), PluginIds::presetName, PluginIds::EXTRA);
    announceCurrentPreset();
}

void MPresetManager::announceCurrentPreset()
{
    presetLoaded = 1;
    // The callback runs before the button text and currentPresetFile are updated, so a listener
    // that asks for getCurrentPresetFile here still gets the previous file.
    if (onPresetChanged)
        onPresetChanged (1);

    clearModifiedMark();

    // A name that does not resolve inside the Presets folder (a favourite elsewhere, a name from
    // a foreign project) is shown, but previous, next and the folder operations get no file.
    presetNameButton.setButtonText (presetNameFromState());
    currentPresetFile = presetFileFromState();
}

void MPresetManager::stepPreset (int delta)
{
    // A delta of 0 reloads the selected row. With nothing selected (-1), a step of 1 gives row 0,
    // the first preset, while 0 or -1 stays below zero and does nothing. There is no wrapping:
    // with 10 rows, a step of 1 from row 9 gives 10 and returns.
    const int row = delta + selectedRow();
    if (row < 0 || row > fileListModel.getNumRows() - 1)
        return;

    // Taken as a copy before refreshList, because listing the folder again can move the file to
    // another row; it is then looked up by path.
    const auto file = fileListModel.getRowFile (row);
    loadStateFrom (file);
    refreshList();
    if (const int index = fileListModel.indexOfRow (file.getFullPathName()); index >= 0)
        fileList.selectRow (index);
    setCurrentPreset (file);
    repaint();
}

void MPresetManager::buttonClicked (juce::Button* button)
{
    // Only previous and next are handled here; a click from any other button yields 0 and is
    // ignored.
    const int delta = button == &previousButton ? -1 : button == &nextButton ? 1 : 0;
    if (delta == 0)
        return;

    // Only from a current preset that lies in the Presets folder.
    const auto folder = currentPresetFile.getParentDirectory();
    if (currentPresetFile == juce::File() || ! FolderGuard::isSafeFolder (presetsFolder, folder))
        return;

    // The browser may be showing another folder or the favourites. Tree, list and selection are
    // first brought to the current preset, because stepPreset counts from the selected row of
    // whatever is listed.
    rebuildTree (folder);
    fileListModel.showFolder (folder);
    fileList.selectRow (fileListModel.indexOfRow (currentPresetFile.getFullPathName()));
    fileList.updateContent();
    stepPreset (delta);
    resized();
}

//==============================================================================
bool MPresetManager::listKeyPressed (const juce::KeyPress& key)
{
    auto loadSelection = [this]
    {
        // In a folder, stepPreset (0) lists the folder again and loads the selected row.
        // Favourites are loaded directly, without listing them again.
        if (! fileListModel.favoritesMode)
            stepPreset (0);
        else if (selectedRow() >= 0)
            loadPresetFile (selectedRowFile());
    };

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey)
    {
        tree.grabKeyboardFocus();
        // With no row selected, rename and delete now mean the folder. The favourites have no
        // folder to delete, so the delete button goes off there; the right key in treeKeyPressed
        // turns it on again.
        fileList.deselectAllRows();
        if (fileListModel.favoritesMode)
            deleteButton.setEnabled (false);
    }
    else if (code == juce::KeyPress::returnKey)
    {
        setBrowserVisible (false);
        repaint();
    }
    else if (code == juce::KeyPress::downKey)
    {
        const int count = fileListModel.getNumRows();
        // Held inside the list: with 8 rows, down on row 7 gives min (8, 7) and stays on 7. With
        // no selection, -1 + 1 picks row 0. In an empty list the result is -1, which selects
        // nothing.
        fileList.selectRow (juce::jmin (juce::jmax (fileList.getLastRowSelected() + 1, 0), count - 1));
        loadSelection();
    }
    else if (code == juce::KeyPress::upKey)
    {
        const int last = fileList.getLastRowSelected();
        fileList.selectRow (last >= 0 && fileList.isRowSelected (last) ? juce::jmax (last - 1, 0) : 0);
        loadSelection();
    }

    return true;
}

bool MPresetManager::treeKeyPressed (const juce::KeyPress& key)
{
    if (tree.getRootItem() == nullptr)
        return true;

    const auto mods = key.getModifiers();
    // Keys with a modifier are reported as used but do nothing.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return true;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey)            tree.moveSelectedRow (-1);
    else if (code == juce::KeyPress::downKey)     tree.moveSelectedRow (1);
    else if (code == juce::KeyPress::homeKey)     tree.moveSelectedRow (-0x3fffffff);
    else if (code == juce::KeyPress::endKey)      tree.moveSelectedRow (0x3fffffff);
    else if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
    {
        const int direction = code == juce::KeyPress::pageUpKey ? -1 : 1;
        if (auto* item = tree.getSelectedItem (0))
        {
            const auto position = item->getItemPosition (true);
            const int target = position.getY() + direction * (tree.getHeight() - position.getHeight());

            for (auto* current = item;;)
            {
                tree.moveSelectedRow (direction);
                auto* next = tree.getSelectedItem (0);
                // At the first or last row moveSelectedRow leaves the selection where it is, so
                // the same item comes back. Without this test the loop would never end there.
                if (next == nullptr || next == current)
                    break;

                const int y = next->getItemPosition (true).getY();
                if (direction < 0 ? y <= target : y >= target)
                    break;
                current = next;
            }
        }
    }
    else if (code == juce::KeyPress::returnKey)
    {
        if (auto* item = tree.getSelectedItem (0); item != nullptr && item->mightContainSubItems())
            item->setOpen (! item->isOpen());
    }
    else if (code == juce::KeyPress::rightKey)
    {
        // Keeps the row last selected, or takes the first when there is none: max (-1, 0) is 0.
        // This is the way back from the left key in listKeyPressed.
        fileList.selectRow (juce::jmax (fileList.getLastRowSelected(), 0));
        if (! fileListModel.favoritesMode)
            stepPreset (0);
        else if (selectedRow() >= 0)
            loadPresetFile (selectedRowFile());
        if (fileListModel.favoritesMode)
            deleteButton.setEnabled (true);
        fileList.grabKeyboardFocus();
    }

    return true;
}

bool MPresetManager::keyPressed (const juce::KeyPress& key)
{
    // Writes straight away, without the question that confirmOverwrite asks. Other keys return
    // false, so JUCE offers them to the parent component.
    if (key.getModifiers().isCtrlDown() && (key.getKeyCode() == 's' || key.getKeyCode() == 'S'))
    {
        overwriteSelectedPreset();
        return true;
    }
    return false;
}

//==============================================================================
void MPresetManager::confirmOverwrite()
{
    // This method only asks; overwriteSelectedPreset does the writing. With no row there is
    // nothing to confirm, so the panel turns into a one-button notice, and the button mode is set
    // back below for the real question.
    if (selectedRow() < 0)
    {
        overwritePanel.setSingleButton (true);
        overwritePanel.show ("Pick a preset to save!");
        return;
    }

    overwritePanel.setVisible (true);
    overwritePanel.setSingleButton (false);
    overwritePanel.show ("Overwrite the preset '" + selectedRowFile().getFileNameWithoutExtension() + "'?");
}

void MPresetManager::overwriteSelectedPreset()
{
    // Nothing to write, so this just closes the panel that confirmOverwrite may have opened as a
    // notice.
    if (selectedRow() < 0)
    {
        overwritePanel.setVisible (false);
        return;
    }

    const auto file = selectedRowFile();
    if (file.getFullPathName().isEmpty() || countsAsFolder (file))
        return;

    if (! writeStateTo (file, true))
    {
        notifyUser (juce::translate ("Error whilst saving"), juce::translate ("Couldn't overwrite the selected preset!"));
        return;
    }

    refreshList();
    selectRowOf (file, true);
    setCurrentPreset (file);
    setBrowserVisible (false);
}

void MPresetManager::toggleSaveAsPanel()
{
    if (saveAsPanel.isVisible())
    {
        saveAsPanel.setVisible (false);
        resized();
        return;
    }

    // The false keeps the editor from sending a change message. The text is selected as a whole,
    // so typing replaces it.
    saveAsPanel.editor.setText ("New Preset", false);
    saveAsPanel.editor.selectAll();
    saveAsPanel.setVisible (true);
    saveAsPanel.grabKeyboardFocus();
    saveAsPanel.editor.grabKeyboardFocus();
}

void MPresetManager::savePresetAs (const juce::String& text)
{
    // The preset goes into the folder shown, whichever row is selected.
    const auto folder = fileListModel.currentFolder;
    if (! folder.isDirectory() || ! FolderGuard::isSafeFolder (presetsFolder, folder))
    {
        notifyUser ("Save Preset", "Destination folder is invalid.");
        return;
    }

    // Tested for emptiness only after cleaning, since typed text can lose all its characters
    // there.
    const auto name = makeLegalPresetName (text);
    if (name.isEmpty())
    {
        notifyUser ("Save Preset", "Please enter a name.");
        return;
    }

    // An existing preset (or folder) of that name, in any letter case, is never replaced.
    const auto file = nonexistentPresetFile (folder, name);
    if (! writeStateTo (file, false))
    {
        notifyUser ("Save Preset", "Couldn't write the preset file.");
        return;
    }

    // In favourites mode this lists the favourites, so the new file may have no row and
    // selectRowOf then changes nothing. setCurrentPreset works from the file and does not depend
    // on the row.
    refreshList();
    selectRowOf (file, true);
    setCurrentPreset (file);
    setBrowserVisible (false);
    if (saveAsPanel.isEnabled())
        saveAsPanel.setVisible (false);
    resized();
}

//==============================================================================
void MPresetManager::beginRename()
{
    if (selectedRow() < 0)
    {
        startRename();
        return;
    }

    const auto file = selectedRowFile();
    if (file.getFullPathName().isEmpty() || countsAsFolder (file))
        return;

    if (isDefaultPreset (file))
    {
        noticePanel.setSingleButton (true);
        noticePanel.show ("Cannot rename the Default Preset!");
        return;
    }

    noticePanel.setSingleButton (false);
    startRename();
}

void MPresetManager::startRename()
{
    // createNewFolder also enters here, past beginRename, to offer the name of the folder it has
    // just made and shown.
    if (selectedRow() < 0)
    {
        const auto folder = fileListModel.currentFolder;
        if (folder == presetsFolder || ! folder.isDirectory() || ! isGuarded (folder))
            return;

        showRenamePanel (folder.getFileName());
        return;
    }

    const auto file = selectedRowFile();
    if (file.getFullPathName().isEmpty() || countsAsFolder (file))
        return;

    showRenamePanel (file.getFileNameWithoutExtension());
}

void MPresetManager::showRenamePanel (const juce::String& name)
{
    // Works as a toggle: a second call closes the panel and ignores the name. The layout is redone
    // in both cases.
    if (! renamePanel.isVisible())
    {
        renamePanel.editor.setText (name, false);
        renamePanel.editor.selectAll();
        renamePanel.setVisible (true);
        renamePanel.grabKeyboardFocus();
        renamePanel.editor.grabKeyboardFocus();
    }
    else
    {
        renamePanel.setVisible (false);
    }
    resized();
}

void MPresetManager::renameSelected (const juce::String& text)
{
    if (selectedRow() < 0)
    {
        const auto folder = fileListModel.currentFolder;
        // Checked again although startRename did so, because the folder can vanish or change while
        // the panel is open.
        if (folder == presetsFolder || ! folder.isDirectory() || ! isGuarded (folder))
            return;

        const auto name = makeLegalPresetName (text);
        if (name.isEmpty())
            return;

        const auto target = BrowserFiles::childOf (folder.getParentDirectory(), name);
        if (target.getFullPathName() == folder.getFullPathName())
            return;

        if (existsInAnyCase (target))
        {
            notifyUser ("Rename Folder", "A folder with that name already exists.");
            return;
        }

        if (! isGuarded (target) || ! renameWithoutReplacing (folder, target))
        {
            notifyUser ("Rename Folder", "Could not rename folder.");
            return;
        }

        // The old path no longer exists, so the list and the tree are both pointed at the new one.
        fileListModel.showFolder (target);
        fileList.updateContent();
        rebuildTree (target);
        resized();
        return;
    }

    const auto old = selectedRowFile();
    if (old.getFullPathName().isEmpty() || countsAsFolder (old) || isDefaultPreset (old) || ! isGuarded (old))
        return;

    const auto name = makeLegalPresetName (text);
    if (name.isEmpty())
        return;

    // The extension is put back because the panel offers the name without it; the file stays in
    // its own folder.
    const auto target = BrowserFiles::childOf (old.getParentDirectory(), name + extension);
    if (target.getFullPathName() == old.getFullPathName())
        return;

    // A name that differs only in letter case from a sibling (the old file included) is refused.
    if (existsInAnyCase (target))
    {
        notifyUser ("Rename Preset", "A file with that name already exists.");
        return;
    }

    if (! isGuarded (target) || ! renameWithoutReplacing (old, target))
    {
        notifyUser ("Rename Preset", "Could not rename preset.");
        return;
    }

    // Favourites are kept by full path. The entry is changed before the list is filled again, or
    // the favourites would still name the old path.
    if (fileListModel.isFavorite (old.getFullPathName()))
        fileListModel.replaceFavorite (old.getFullPathName(), target.getFullPathName());

    if (fileListModel.favoritesMode)
    {
        fileListModel.setFavoritesMode (true);
        selectRowOf (target, false);
    }
    else
    {
        refreshList();
        repaint();
    }

    // Was the renamed preset the current one? The state still holds the old name, so folder and
    // old name are compared. If they match, the new name is stored; otherwise the bar would go on
    // naming a file that has gone.
    const auto current = presetFileFromState();
    if (current.getParentDirectory().getFullPathName() == target.getParentDirectory().getFullPathName()
         && current.getFileNameWithoutExtension() == old.getFileNameWithoutExtension())
        setCurrentPreset (target);

    selectRowOf (target, true);
}

//==============================================================================
void MPresetManager::confirmDelete()
{
    // Drops an unanswered question about deleting for good, so that a yes to the question asked
    // now cannot count for the earlier item.
    permanentDeletion = juce::File();

    if (selectedRow() < 0)
    {
        // Deleting a folder needs the folder shown: never from the favourites.
        const auto folder = fileListModel.currentFolder;
        if (fileListModel.favoritesMode || folder == presetsFolder)
            return;

        if (folder.isDirectory())
        {
            deletePanel.setSingleButton (false);
            deletePanel.show ("Delete folder '" + folder.getFileName() + "'?");
        }
        else
        {
            deletePanel.setVisible (true);
        }
        return;
    }

    const auto file = selectedRowFile();
    if (file.getFullPathName().isEmpty() || countsAsFolder (file))
        return;

    if (isDefaultPreset (file))
    {
        deletePanel.setSingleButton (true);
        deletePanel.show ("Cannot delete the Default Preset!");
        return;
    }

    deletePanel.setSingleButton (false);
    deletePanel.show ("Delete preset '" + file.getFileNameWithoutExtension() + "'?");
}

// Into the trash; where no trash can take the item, nothing is deleted before the user has said
// yes to deleting it for good. True when the item has gone.
bool MPresetManager::removeItem (const juce::File& item, const juce::String& question)
{
    // Deleting for good takes two calls. The first finds no match, tries the trash, and on failure
    // remembers the item, asks, and returns false. The next call for the same item matches and
    // deletes it; another item starts with the trash again. An empty file must never be passed in:
    // it would equal the cleared member and skip the trash.
    const bool confirmed = permanentDeletion == item;
    // Cleared before acting, so one yes is good for one attempt.
    permanentDeletion = juce::File();

    if (confirmed)
        return PresetTrash::deleteForGood (item);

    if (PresetTrash::moveToTrash (item))
        return true;

    if (item.exists() || item.isSymbolicLink())
    {
        permanentDeletion = item;
        deletePanel.setSingleButton (false);
        deletePanel.show (question);
    }
    return false;
}

void MPresetManager::deleteSelected()
{
    if (selectedRow() < 0)
    {
        const auto folder = fileListModel.currentFolder;
        if (fileListModel.favoritesMode || folder == presetsFolder || ! folder.isDirectory() || ! isGuarded (folder))
            return;

        // False also while the question about deleting for good is open, so the list and tree stay
        // on the folder until it has really gone.
        if (! removeItem (folder, "Delete folder '" + folder.getFileName() + "' for good? It cannot go to the trash."))
            return;

        const auto parent = folder.getParentDirectory();
        fileListModel.showFolder (parent);
        fileList.updateContent();
        rebuildTree (parent);
        resized();
        return;
    }

    const auto file = selectedRowFile();
    if (file.getFullPathName().isEmpty() || countsAsFolder (file) || isDefaultPreset (file) || ! isGuarded (file))
        return;

    if (! removeItem (file, "Delete preset '" + file.getFileNameWithoutExtension() + "' for good? It cannot go to the trash."))
        return;

    refreshList();
    // The selection goes by row number: with A, B and C listed and B in row 1 deleted, C moves
    // into row 1 and would become the target of the next operation.
    fileList.deselectAllRows();
}

void MPresetManager::createNewFolder()
{
    // The folder shown is made when it has gone, and the new folder goes into it only when it
    // lies in the Presets folder once its links are resolved.
    const auto parent = fileListModel.currentFolder;
    if (! isGuarded (parent, true))
        return;

    if (! parent.exists())
        parent.createDirectory();

    if (! FolderGuard::isSafeFolder (presetsFolder, parent))
        return;

    auto candidate = BrowserFiles::childOf (parent, "New Folder");
    // Gives "New Folder", then "New Folder (2)", "New Folder (3)" and so on, until a name is free
    // in any letter case.
    for (int k = 2; existsInAnyCase (candidate); ++k)
        candidate = BrowserFiles::childOf (parent, "New Folder (" + juce::String (k) + ")");

    // The rename panel opens only for a folder that was made.
    if (! isGuarded (candidate) || ! candidate.createDirectory().wasOk() || ! candidate.isDirectory())
        return;

    // Must come before startRename, which takes the name it offers from currentFolder and does so
    // only while no row is selected.
    fileListModel.showFolder (candidate);
    fileList.updateContent();
    rebuildTree (candidate);
    resized();
    folderCallback (candidate);
    startRename();
}
