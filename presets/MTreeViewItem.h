#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

#include "presets/FolderListing.h"

// One folder of the preset browser's tree. A node lists its visible sub-folders in natural order
// when it is opened, offers its folder as a drag, and takes drops: folders and presets dragged
// inside the browser are moved there (copied with Shift), preset files from outside are copied.
// A browser drag is taken only from the browser's own tree or list and only for sources inside
// the Presets folder; every destination is a direct child of this node's folder, and nothing is
// ever overwritten.
//
// Listing follows the rules of FolderListing (no loops, no linked trees from elsewhere), and it
// waits while the tree is hidden: a node opened then only notes that it must be listed, and
// the tree lists every such open node when it is shown (MTreeView). So opening the editor costs
// nothing however many folders the user has, and a search for one folder lists only its way.
class MTreeViewItem : public juce::TreeViewItem
{
public:
    using FolderCallback = std::function<void (const juce::File&)>;

    MTreeViewItem (juce::File folder, FolderCallback onFolderSelected);

    juce::File folder;
    FolderCallback onFolderSelected;

    // Lists the sub-folders now unless they are listed already (only this level while the tree
    // is hidden), and lists every open node below that still waits for it while it is shown.
    void listIfNeeded();
    void listOpenFolders();

    // Row size, set by the owner at every layout; the tree reads it as stored.
    void setItemSize (int height, int width) noexcept   { rowHeight = height; rowWidth = width; }
    int getItemHeight() const override                  { return rowHeight; }
    int getItemWidth() const override                   { return rowWidth; }

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged (bool isNowOpen) override;
    bool canBeSelected() const override                 { return true; }
    void paintItem (juce::Graphics& g, int width, int height) override;
    void itemClicked (const juce::MouseEvent& e) override;
    void itemSelectionChanged (bool isNowSelected) override;

    juce::var getDragSourceDescription() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int insertIndex) override;
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int insertIndex) override;

    static const juce::String favoritesUniqueName;

protected:
    void paintSelectedFill (juce::Graphics& g, int width, int height) const;
    int indentSize() const;

    // Whether the sub-folders are listed (the root's children come from its owner instead).
    bool listed = false;

private:
    struct FolderOrder;

    void listSubFolders();
    bool listsNow() const;
    std::vector<FolderListing::Identity> identitiesUpToHere();
    void dropFolder (const juce::File& source, bool copy);
    void dropPresets (const juce::StringArray& paths, bool copy);
    bool acceptsDropsHere() const;

    int rowHeight = 20, rowWidth = 50;
    juce::String name;                      // the folder's name, for sorting
    FolderListing::Identity identity;       // set by the listing that made the node
    bool sortsAsFolder = true;
    enum class Answer { unknown, yes, no } hasSubFolders = Answer::unknown;
};
