/*
 * Lists preset folders afresh while keeping which ones are open, and selects a folder by its path.
 * Relisting deletes tree nodes, so both refresh functions save the openness first and then find
 * the wanted folder again by path instead of by pointer. rebuildTreeAsync does this later on the
 * message thread, refreshAndSelect at once. Both end by having the tree's parent lay itself out.
 */
#include "presets/TreeRefresh.h"
#include "presets/MTreeView.h"

namespace
{
    MTreeViewItem* presetsNodeOf (juce::TreeView& tree)
    {
        // The Presets folder is looked up by position, so it must stay the hidden root's second
        // child. A tree still being filled gives nullptr.
        auto* root = tree.getRootItem();
        if (root == nullptr || root->getNumSubItems() < 2)
            return nullptr;

        return dynamic_cast<MTreeViewItem*> (root->getSubItem (1));
    }

    // Empties the node and lists its folder again, as opening it does.
    void relist (MTreeViewItem& node)
    {
        // setOpen on a node that is already open reports no change, hence the direct
        // itemOpennessChanged call below. clearSubItems deletes the children, so no pointer to one
        // may be kept across this.
        node.setOpen (true);
        node.clearSubItems();
        node.itemOpennessChanged (true);
    }

    void openSelectAndShow (MTreeViewItem& node)
    {
        node.setOpen (true);
        node.setSelected (true, true);

        if (auto* view = node.getOwnerView())
            view->scrollToKeepItemVisible (&node);
    }

    void restoreOpenness (MTreeViewItem& node, const std::unique_ptr<juce::XmlElement>& state)
    {
        if (state != nullptr)
            node.restoreOpennessState (*state);
    }

    void relayoutOwner (juce::TreeView& tree)
    {
        if (auto* parent = tree.getParentComponent())
            parent->resized();
    }
}

MTreeViewItem* findItemByPath (MTreeViewItem* start, const juce::String& path)
{
    if (start == nullptr)
        return nullptr;

    if (start->folder.getFullPathName() == path)
        return start;

    if (! start->isOpen())
        start->setOpen (true);

    // The loop below sees only children that already exist, so the listing has to come first.
    start->listIfNeeded();

    // Shown, the search passes (and so opens) every node before the hit; hidden, nothing shows
    // that, and only the way to the path is walked.
    auto* view = dynamic_cast<MTreeView*> (start->getOwnerView());
    const bool onlyTheWay = view != nullptr && ! view->listsFoldersNow();

    for (int i = 0; i < start->getNumSubItems(); ++i)
    {
        auto* child = dynamic_cast<MTreeViewItem*> (start->getSubItem (i));
        // The added slash keeps siblings with a common beginning apart: for "/P/Bass 2/x" the
        // child "/P/Bass" is skipped and "/P/Bass 2" is entered.
        if (onlyTheWay && child != nullptr && ! path.startsWith (child->folder.getFullPathName() + "/")
             && child->folder.getFullPathName() != path)
            continue;

        if (auto* found = findItemByPath (child, path))
            return found;
    }

    return nullptr;
}

void rebuildTreeAsync (MTreeViewItem& node, const juce::File& folder)
{
    auto* view = node.getOwnerView();
    if (view == nullptr)
        return;

    // The node may be deleted before this runs, so only a guarded view pointer and a copy of the
    // path are captured.
    juce::MessageManager::callAsync ([tree = juce::Component::SafePointer<juce::TreeView> (view),
                                      path = folder.getFullPathName()]
    {
        if (tree == nullptr)
            return;

        juce::Component::SafePointer<juce::Component> owner (tree->getParentComponent());

        if (auto* presets = presetsNodeOf (*tree))
        {
            const auto openness = presets->getOpennessState();
            relist (*presets);   // adding and removing nodes tells the tree

            if (auto* found = findItemByPath (presets, path))
                openSelectAndShow (*found);

            // The search opens nodes on its way, so the saved openness is applied after it.
            restoreOpenness (*presets, openness);
        }

        if (owner != nullptr)
            owner->resized();
    });
}

void refreshAndSelect (MTreeViewItem& node, const juce::File& folder)
{
    auto* view = node.getOwnerView();
    if (view == nullptr)
        return;

    const auto openness = node.getOpennessState();
    relist (node);
    restoreOpenness (node, openness);

    const auto path = folder.getFullPathName();
    if (node.folder.getFullPathName() == path)
    {
        openSelectAndShow (node);
    }
    else
    {
        // The search only goes downwards from its start, so the Presets folder itself is found
        // only by starting there.
        auto* start = &node;
        if (auto* presets = presetsNodeOf (*view); presets != nullptr && presets->folder.getFullPathName() == path)
            start = presets;

        if (auto* found = findItemByPath (start, path))
            openSelectAndShow (*found);
    }

    relayoutOwner (*view);
}

void relayoutTreeOwnerAsync (juce::TreeView* tree)
{
    if (tree == nullptr || tree->getParentComponent() == nullptr)
        return;

    if (auto* folderTree = dynamic_cast<MTreeView*> (tree))
    {
        folderTree->relayoutOwnerSoon();
        return;
    }

    juce::MessageManager::callAsync ([owner = juce::Component::SafePointer<juce::Component> (tree->getParentComponent())]
    {
        if (owner != nullptr)
            owner->resized();
    });
}
