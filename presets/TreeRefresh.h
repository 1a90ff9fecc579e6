#pragma once

#include "presets/MTreeViewItem.h"

// Depth-first search from `start` (itself included) for the node of exactly this path, case
// counting; nodes passed on the way are opened, which lists their sub-folders. While the tree is
// hidden only the nodes on the way to the path are listed, one level each.
MTreeViewItem* findItemByPath (MTreeViewItem* start, const juce::String& path);

// After a drop inside the browser: on the message thread, lists the Presets node (the root's second
// child) afresh, keeps the other folders' openness, then selects and shows `folder`. Does nothing
// when the node is not in a tree, or when the tree has gone by then.
void rebuildTreeAsync (MTreeViewItem& node, const juce::File& folder);

// After an import: lists `node` afresh at once, then selects and shows `folder`.
void refreshAndSelect (MTreeViewItem& node, const juce::File& folder);

// Lays the tree's parent component out again on the message thread, if both still exist then;
// the parent sizes the tree's rows. Requests made before it happens are served by one layout.
void relayoutTreeOwnerAsync (juce::TreeView* tree);
