#pragma once

#include "presets/MTreeViewItem.h"

// The tree's hidden root. It stands for no folder, so it offers no drag and refuses every drop;
// its two children (the favourites entry and the Presets folder) are added by the owner.
class SuperRootItem : public MTreeViewItem
{
public:
    SuperRootItem() : MTreeViewItem ({}, {})   { listed = true; }

    bool mightContainSubItems() override                  { return true; }
    juce::String getUniqueName() const override           { return "superRoot"; }
    void itemOpennessChanged (bool) override              {}
    void paintItem (juce::Graphics&, int, int) override   {}
};
