#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "controls/ButtonLAF.h"

// What the browser's inline panels share: their dark fill and frames, and the places of their
// buttons along the bottom (each a fifth of the width, a quarter of the height).
namespace InlinePanelLayout
{
    juce::Rectangle<int> leftButton (int width, int height);     // cancel, at 30 %
    juce::Rectangle<int> rightButton (int width, int height);    // confirm, at 50 %
    juce::Rectangle<int> middleButton (int width, int height);   // a confirm button alone, at 40 %

    // Adds one of the panel's symbol buttons with its look, its symbol and its tooltip.
    void addButton (juce::Component& panel, juce::Button& button, juce::LookAndFeel& look,
                    const juce::String& symbol, const juce::String& tooltip);

    // Sets the button's bounds and makes its look fill them.
    void placeButton (juce::Button& button, LAFs::ButtonLAF& look, juce::Rectangle<int> bounds);

    void fillBackground (juce::Graphics& g, juce::Rectangle<int> area);
    void drawFrame (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour);
}
