#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the browser's folder tree: open and closed folders are marked by a chevron (a V
// pointing down, an arrow pointing right), no connecting lines, an indent of 18.
class LookAndFeel_MTree : public juce::LookAndFeel_V4
{
public:
    void drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                   juce::Colour backgroundColour, bool isOpen, bool isMouseOver) override;
    bool areLinesDrawnForTreeView (juce::TreeView&) override   { return false; }
    int getTreeViewIndentSize (juce::TreeView&) override       { return 18; }
};
