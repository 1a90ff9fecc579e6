/*
 * Draws the tree's open or closed marker as a stroked chevron, sized from the shorter side of the
 * area and centred on it so that it keeps its proportions.
 */
#include "presets/LookAndFeel_MTree.h"

void LookAndFeel_MTree::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                                  juce::Colour, bool isOpen, bool isMouseOver)
{
    const auto centre = area.getCentre();
    const auto cx = centre.x, cy = centre.y;
    // In a 20 x 20 area s is 7: the open chevron is 14 wide and runs from 3.5 above the centre to
    // 4.2 below.
    const auto s = 0.35f * juce::jmin (area.getWidth(), area.getHeight());

    juce::Path chevron;
    if (isOpen)
    {
        chevron.startNewSubPath (cx - s, cy - 0.5f * s);
        chevron.lineTo (cx, cy + 0.6f * s);
        chevron.lineTo (cx + s, cy - 0.5f * s);
    }
    else
    {
        chevron.startNewSubPath (cx - 0.4f * s, cy - s);
        chevron.lineTo (cx + 0.6f * s, cy);
        chevron.lineTo (cx - 0.4f * s, cy + s);
    }

    g.setColour (juce::Colours::white.withAlpha (isMouseOver ? 1.0f : 0.9f));
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
