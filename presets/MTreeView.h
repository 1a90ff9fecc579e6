#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The folder tree of the preset browser: a juce::TreeView that hands every key to its owner and
// consumes it, paints its own background and frame, and indents by 8 pixels until told otherwise.
// Its nodes are MTreeViewItem; dropping, selection and drag start are the tree view's own.
//
// Its folders are listed while it is shown: while it is hidden (the browser closed), a node that
// opens only notes that it is to be listed, and showing the tree lists every open node so noted.
class MTreeView : public juce::TreeView,
                  private juce::AsyncUpdater
{
public:
    static constexpr int unsetIndent = 8;

    explicit MTreeView (const juce::String& name = {});

    // Gets every key that reaches the tree; its result is ignored and the key is always consumed.
    std::function<bool (const juce::KeyPress&)> onKeyPressed;

    bool listsFoldersNow() const   { return isVisible(); }

    // Lays the tree's parent out again on the message thread (it sizes the rows), once for any
    // number of requests made before that happens.
    void relayoutOwnerSoon()       { triggerAsyncUpdate(); }

    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void visibilityChanged() override;

private:
    void handleAsyncUpdate() override;

    bool revealSelectionAfterLayout = false;
};
