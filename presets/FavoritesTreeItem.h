#pragma once

#include "presets/MTreeViewItem.h"

// The "Favorites" entry of the tree. It stands for the folder "FAV" inside the Presets folder,
// which nothing creates; choosing it makes the owner list the favourite presets.
class FavoritesTreeItem : public MTreeViewItem
{
public:
    explicit FavoritesTreeItem (FolderCallback onFolderSelected);

    // The folder the entry stands for.
    static juce::File favoritesFolder();

    bool mightContainSubItems() override                  { return false; }
    juce::String getUniqueName() const override           { return favoritesUniqueName; }
    void paintItem (juce::Graphics& g, int width, int height) override;
};
