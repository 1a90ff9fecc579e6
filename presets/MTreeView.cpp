#include "presets/MTreeView.h"
#include "presets/MTreeViewItem.h"

#include <utility>

MTreeView::MTreeView (const juce::String& name)
    : juce::TreeView (name)
{
    setIndentSize (unsetIndent);
}

bool MTreeView::keyPressed (const juce::KeyPress& key)
{
    if (onKeyPressed)
        onKeyPressed (key);

    return true;
}

void MTreeView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
    g.fillAll (juce::Colour (0xff555555).withAlpha ((juce::uint8) 128));
}

void MTreeView::paintOverChildren (juce::Graphics& g)
{
    // Wider than the tree, so only its top, left and bottom edges show.
    g.setColour (juce::Colour (0xffd3d3d3).withAlpha ((juce::uint8) 128));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth() * 1.1f, (float) getHeight()), 1.0f);
}

void MTreeView::visibilityChanged()
{
    juce::TreeView::visibilityChanged();

    if (! isVisible())
        return;

    if (auto* root = dynamic_cast<MTreeViewItem*> (getRootItem()))
        root->listOpenFolders();

    // The rows are sized by the owner's next layout; the selected folder is kept in view then.
    revealSelectionAfterLayout = true;
    relayoutOwnerSoon();
}

void MTreeView::handleAsyncUpdate()
{
    if (auto* parent = getParentComponent())
        parent->resized();

    if (std::exchange (revealSelectionAfterLayout, false))
        if (auto* selected = getSelectedItem (0))
            scrollToKeepItemVisible (selected);
}
