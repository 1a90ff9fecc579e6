#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The folder tree of the preset browser: a juce::TreeView that hands every key to its owner and
// consumes it, paints its own background and frame, and indents by 8 pixels until told otherwise.
// Its nodes are MTreeViewItem; dropping, selection and drag start are the tree view's own.
class MTreeView : public juce::TreeView
{
public:
    static constexpr int unsetIndent = 8;

    explicit MTreeView (const juce::String& name = {});

    // Gets every key that reaches the tree; its result is ignored and the key is always consumed.
    std::function<bool (const juce::KeyPress&)> onKeyPressed;

    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
};
