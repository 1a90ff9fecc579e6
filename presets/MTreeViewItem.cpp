/*
 * Fills, paints and wires one node of the folder tree, and carries out the drops made on it.
 * Opening a node clears its listed flag and, while the tree is shown, reads the disk and builds
 * child nodes that share the parent's callback. Until then the node answers whether it has
 * children from one remembered look at the disk. A drag passes the same test while hovering and
 * again on dropping, then the files are moved or copied and the tree is refreshed. Clicks,
 * selections and drops inside the browser report the folder through onFolderSelected.
 */
#include "presets/MTreeViewItem.h"
#include "presets/BrowserFiles.h"
#include "presets/BrowserNotify.h"
#include "presets/DragDescriptions.h"
#include "presets/FolderGuard.h"
#include "presets/MListBox.h"
#include "presets/MTreeView.h"
#include "presets/NaturalCompare.h"
#include "presets/NoReplaceRename.h"
#include "presets/PresetCopy.h"
#include "presets/PresetFiles.h"
#include "presets/TreeRefresh.h"

// Other nodes use their full path as unique name, and an absolute path never reads like this, so
// no real folder can be mistaken for the entry.
const juce::String MTreeViewItem::favoritesUniqueName { "virtual:FAVORITES" };

namespace
{
    // Drops write, move and copy only inside the Presets folder (a linked sub-folder that points
    // elsewhere is not inside), and a move never replaces what is already there.
    bool isSafeDestination (const juce::File& destination)
    {
        return destination != juce::File() && FolderGuard::isSafeTarget (getPresetFolder(), destination);
    }

    // A move also takes the source away from where it was, so the source must pass the guard too;
    // the rename is not tried unless it does.
    bool moveInside (const juce::File& source, const juce::File& destination)
    {
        return FolderGuard::isSafeTarget (getPresetFolder(), source) && renameWithoutReplacing (source, destination);
    }

    // Only drags started by the browser's own tree or list are taken.
    bool comesFromBrowser (const juce::DragAndDropTarget::SourceDetails& details)
    {
        // The source component is held weakly: if it was deleted during the drag this is null,
        // both casts give null and the drop is not taken.
        auto* source = details.sourceComponent.get();
        return dynamic_cast<MTreeView*> (source) != nullptr || dynamic_cast<MListBox*> (source) != nullptr;
    }

    bool isPresetInsideBrowser (const juce::String& path)
    {
        const auto file = BrowserFiles::fileFromPath (path);
        return BrowserFiles::isDraggablePreset (file) && BrowserFiles::isInside (file, getPresetFolder());
    }

    // What the drops of several files report: anything refused for what it is says so, any
    // other failure gets the operation's own text.
    struct CopyTally
    {
        // Successes are not counted. With two failures and one refusal the user sees one message,
        // the refusal text.
        int failures = 0, refusals = 0;

        void add (PresetCopy::Result result)
        {
            refusals += result == PresetCopy::Result::refused ? 1 : 0;
            failures += result == PresetCopy::Result::failed ? 1 : 0;
        }

        void report (const juce::String& title, const juce::String& failureText) const
        {
            if (refusals > 0)
                notifyUser (title, PresetCopy::refusedMessage);
            else if (failures > 0)
                notifyUser (title, failureText);
        }
    };
}

// Existing folders first, then by name in natural order.
struct MTreeViewItem::FolderOrder
{
    // The casts are unchecked, so a node that is to be sorted may have only MTreeViewItem
    // children.
    static int compareElements (juce::TreeViewItem* a, juce::TreeViewItem* b)
    {
        const auto* folderA = static_cast<MTreeViewItem*> (a);
        const auto* folderB = static_cast<MTreeViewItem*> (b);

        if (folderA->sortsAsFolder != folderB->sortsAsFolder)
            return folderA->sortsAsFolder ? -1 : 1;

        return naturalCompare (folderA->name, folderB->name);
    }
};

// The name is taken from the member, not from the parameter, which has been moved from by then.
// This relies on folder being declared before name in the class.
MTreeViewItem::MTreeViewItem (juce::File folderToShow, FolderCallback callback)
    : folder (std::move (folderToShow)), onFolderSelected (std::move (callback)), name (folder.getFileName())
{
}

bool MTreeViewItem::mightContainSubItems()
{
    if (listed)
        return getNumSubItems() > 0;

    // The disk is asked once and the answer kept, because the tree may put this question at every
    // layout and repaint.
    if (hasSubFolders == Answer::unknown)
        hasSubFolders = FolderListing::hasSubFolder (folder, identitiesUpToHere(), getPresetFolder()) ? Answer::yes : Answer::no;

    return hasSubFolders == Answer::yes;
}

juce::String MTreeViewItem::getUniqueName() const
{
    // JUCE matches nodes by this string when it saves and restores which ones are open, so
    // siblings must not share it.
    return folder.getFullPathName();
}

bool MTreeViewItem::listsNow() const
{
    auto* view = dynamic_cast<MTreeView*> (getOwnerView());
    // A node outside an MTreeView has nobody to list it later, so it lists at once.
    return view == nullptr || view->listsFoldersNow();
}

void MTreeViewItem::itemOpennessChanged (bool isNowOpen)
{
    if (! isNowOpen)
        return;

    // Cleared at every opening, so that folders created or deleted since the last one are picked
    // up. While the tree is hidden the flag stays false, which is the note that listOpenFolders
    // looks for.
    listed = false;
    if (listsNow())
        listSubFolders();
}

void MTreeViewItem::listIfNeeded()
{
    if (! listed)
        listSubFolders();
}

void MTreeViewItem::listOpenFolders()
{
    if (isOpen() && ! listed)
        listSubFolders();   // the new nodes list themselves as they are added

    // The walk also goes through closed nodes, since an open node may lie below a closed one.
    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* child = dynamic_cast<MTreeViewItem*> (getSubItem (i)))
            child->listOpenFolders();
}

// Gives the identities of this folder and its ancestors, nearest first. The listing needs them to
// recognise a link that leads back up its own branch. Ancestors without a valid identity are left
// out.
std::vector<FolderListing::Identity> MTreeViewItem::identitiesUpToHere()
{
    if (! identity.valid)
        identity = FolderListing::identityOf (folder);

    std::vector<FolderListing::Identity> identities;
    for (auto* item = this; item != nullptr; item = dynamic_cast<MTreeViewItem*> (item->getParentItem()))
        if (item->identity.valid)
            identities.push_back (item->identity);

    return identities;
}

void MTreeViewItem::listSubFolders()
{
    // Set before any early return, so a folder that may not be listed counts as listed and shows
    // no opener unless a child remains.
    listed = true;

    // Only the favourites entry survives a re-listing, so a user's own "FAV" folder shows once.
    for (int i = getNumSubItems(); --i >= 0;)
        if (getSubItem (i)->getUniqueName() != favoritesUniqueName)
            removeSubItem (i, true);

    // A node that no listing made (the owner's) lists only a folder inside the Presets folder.
    const auto presets = getPresetFolder();
    const bool madeByListing = identity.valid;
    if (! madeByListing && ! FolderGuard::isSafeFolder (presets, folder))
        return;

    for (auto& entry : FolderListing::subFolders (folder, identitiesUpToHere(), presets))
    {
        auto* child = new MTreeViewItem (std::move (entry.folder), onFolderSelected);
        // The identity must be in place before the node is added: adding an open node makes it
        // list itself, and that listing reads the identity.
        child->identity = entry.identity;
        addSubItem (child);
    }

    // Asked for even when no child was found, because removing the old ones changes the number of
    // rows too.
    relayoutTreeOwnerAsync (getOwnerView());

    if (getNumSubItems() >= 2)
    {
        // The sort key is worked out once per child here, so that the comparisons do not go to the
        // disk. A node with a valid identity was found as a folder and is not checked again.
        for (int i = 0; i < getNumSubItems(); ++i)
            if (auto* child = dynamic_cast<MTreeViewItem*> (getSubItem (i)))
                child->sortsAsFolder = child->identity.valid || child->folder.isDirectory();

        FolderOrder order;
        sortSubItems (order);
    }
}

int MTreeViewItem::indentSize() const
{
    if (auto* view = getOwnerView())
        return view->getIndentSize();

    return MTreeView::unsetIndent;
}

void MTreeViewItem::paintSelectedFill (juce::Graphics& g, int width, int height) const
{
    if (isSelected())
    {
        // The cast picks the overload that takes 0 to 255, so 128 is about half opaque; the float
        // overload expects 0 to 1.
        g.setColour (juce::Colour (0xffd3d3d3).withAlpha ((juce::uint8) 128));
        g.fillRect (0, 0, width, height);
    }
}

void MTreeViewItem::paintItem (juce::Graphics& g, int width, int height)
{
    const auto indent = indentSize();
    // Cut to a whole pixel: an indent of 8 gives 4, and 9 gives 4.5, which becomes 4.
    const auto lineX = (float) (int) ((float) indent * 0.5f);

    g.setFont (juce::Font ((float) height * 0.9f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 102));
    g.drawLine (lineX, 0.0f, lineX, (float) height);

    paintSelectedFill (g, width, height);

    g.setColour (juce::Colours::white);
    g.drawText (name, indent + 5, 0, juce::jmax (width, 0), height, juce::Justification::centredLeft, true);
}

void MTreeViewItem::itemClicked (const juce::MouseEvent&)
{
    // Deselecting first makes the selection below announce itself again, so a click on the row
    // that is already selected still reports its folder.
    if (auto* parent = getParentItem())
        for (int i = 0; i < parent->getNumSubItems(); ++i)
            if (auto* sibling = parent->getSubItem (i); sibling->isSelected())
                sibling->setSelected (false, false);

    setSelected (true, true);

    // A node without a parent is not deselected above, so a second click on it is reported only
    // here. For other nodes the selection has already reported, and the callback gets the same
    // folder twice.
    if (onFolderSelected)
        onFolderSelected (folder);
}

void MTreeViewItem::itemSelectionChanged (bool isNowSelected)
{
    if (isNowSelected && onFolderSelected)
        onFolderSelected (folder);
}

juce::var MTreeViewItem::getDragSourceDescription()
{
    // An empty description tells JUCE that the row cannot be dragged, as for a folder that has
    // since vanished.
    if (! folder.isDirectory())
        return {};

    return makeFolderDragDescription (folder.getFullPathName());
}

bool MTreeViewItem::acceptsDropsHere() const
{
    return folder.isDirectory() && FolderGuard::isSafeFolder (getPresetFolder(), folder);
}

bool MTreeViewItem::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (! acceptsDropsHere())
        return false;

    // One unsuitable file turns down the whole drag, so a mixed selection is never imported in
    // part.
    for (const auto& path : files)
        if (! BrowserFiles::isDraggablePreset (BrowserFiles::fileFromPath (path)))
            return false;

    return true;
}

void MTreeViewItem::filesDropped (const juce::StringArray& files, int)
{
    // Tested again because the disk may have changed since the drag hovered here.
    if (! isInterestedInFileDrag (files))
        return;

    CopyTally tally;
    for (const auto& path : files)
    {
        const auto source = BrowserFiles::fileFromPath (path);
        const auto destination = BrowserFiles::childOf (folder, source.getFileName());

        // A taken name costs that file alone: of five files with one name taken, four can still be
        // copied and one message follows.
        if (! isSafeDestination (destination) || destination.exists())
            tally.add (PresetCopy::Result::failed);
        else
            tally.add (PresetCopy::copyFile (source, destination));
    }

    refreshAndSelect (*this, folder);
    tally.report ("Import Preset", "Some files could not be copied.");
}

bool MTreeViewItem::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    if (! acceptsDropsHere() || ! comesFromBrowser (details))
        return false;

    juce::String path;
    if (readFolderDragDescription (details.description, path))
    {
        const auto source = BrowserFiles::fileFromPath (path);
        // A folder cannot go into itself or into its own sub-folder, as in dragging A onto A/B.
        // Case is ignored so that two spellings of one path count as the same folder. Dropping a
        // folder on its present parent passes here and is stopped by the name check in dropFolder.
        return source.isDirectory()
            && BrowserFiles::isInside (source, getPresetFolder())
            && ! BrowserFiles::isHiddenName (source.getFileName())
            && ! source.getFullPathName().equalsIgnoreCase (folder.getFullPathName())
            && ! folder.isAChildOf (source);
    }

    juce::StringArray paths;
    if (readFilesDragDescription (details.description, paths))
    {
        for (const auto& p : paths)
            if (! isPresetInsideBrowser (p))
                return false;

        return true;
    }

    return false;
}

void MTreeViewItem::itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int)
{
    if (! isInterestedInDragSource (details))
        return;

    // Read at the moment of the drop, so Shift may be pressed or released during the drag.
    const auto copy = juce::ModifierKeys::currentModifiers.isShiftDown();

    juce::String path;
    juce::StringArray paths;

    if (readFolderDragDescription (details.description, path))
        dropFolder (BrowserFiles::fileFromPath (path), copy);
    else if (readFilesDragDescription (details.description, paths))
        dropPresets (paths, copy);
}

void MTreeViewItem::dropFolder (const juce::File& source, bool copy)
{
    const auto destination = BrowserFiles::childOf (folder, source.getFileName());

    // Checked first to give this case its own message; the rename and the copy still refuse a
    // destination that appears after this check.
    if (destination.exists())
    {
        notifyUser ("Move Folder", "A folder with the same name already exists here.");
        return;
    }

    // Starts as failed, so a destination or a copy source that the guard turns down ends in the
    // failure message with nothing touched.
    auto result = PresetCopy::Result::failed;
    if (isSafeDestination (destination))
    {
        if (! copy)
            result = moveInside (source, destination) ? PresetCopy::Result::copied : PresetCopy::Result::failed;
        else if (FolderGuard::isSafeFolder (getPresetFolder(), source))
            result = PresetCopy::copyFolder (source, destination);
    }

    if (result != PresetCopy::Result::copied)
    {
        // The refusal text can appear for a copy only, since a move ends as copied or failed.
        notifyUser (copy ? "Copy Folder" : "Move Folder",
                    result == PresetCopy::Result::refused ? juce::String (PresetCopy::refusedMessage)
                                                          : juce::String (copy ? "Copy" : "Move") + " failed. Check permissions or disk.");
        return;
    }

    rebuildTreeAsync (*this, folder);

    if (onFolderSelected)
        onFolderSelected (folder);
}

void MTreeViewItem::dropPresets (const juce::StringArray& paths, bool copy)
{
    CopyTally tally;
    for (const auto& path : paths)
    {
        const auto source = BrowserFiles::fileFromPath (path);
        const auto destination = BrowserFiles::childOf (folder, source.getFileName());

        // A preset dropped on the folder it already lies in finds its own name taken and counts as
        // failed. A successful move adds nothing to the tally.
        if (! isSafeDestination (destination) || destination.exists())
            tally.add (PresetCopy::Result::failed);
        else if (copy)
            tally.add (PresetCopy::copyFile (source, destination));
        else if (! moveInside (source, destination))
            tally.add (PresetCopy::Result::failed);
    }

    // Done whatever the tally says, since some files may have arrived even if others failed.
    rebuildTreeAsync (*this, folder);

    if (onFolderSelected)
        onFolderSelected (folder);

    tally.report (copy ? "Copy Preset" : "Move Preset",
                  juce::String ("Some files could not be ") + (copy ? "copied." : "moved."));
}
