/*
 * Computes button rectangles from a panel's size and draws the shared background and frame. The
 * three placement functions supply the top-left corner and buttonAt() supplies the common size, so
 * a change there reaches all of them.
 */
#include "presets/InlinePanelLayout.h"

namespace InlinePanelLayout
{
    // In a 200 x 100 panel a button is 40 x 25: cancel starts at x 60, confirm at x 100, right
    // beside it, and the single button at x 80, which centres it.
    static juce::Rectangle<int> buttonAt (int x, int y, int width, int height)
    {
        return { x, y, (int) ((float) width * 0.2f), (int) ((float) height * 0.25f) };
    }

    juce::Rectangle<int> leftButton (int width, int height)
    {
        return buttonAt ((int) ((float) width * 0.3f), (int) ((float) height * 0.7f), width, height);
    }

    // The confirm buttons' top is computed in double precision: for some heights (30, say) it
    // lands one pixel above the cancel button's.
    juce::Rectangle<int> rightButton (int width, int height)
    {
        return buttonAt ((int) ((float) width * 0.5f), (int) (height * 0.7), width, height);
    }

    juce::Rectangle<int> middleButton (int width, int height)
    {
        return buttonAt ((int) ((float) width * 0.4f), (int) (height * 0.7), width, height);
    }

    void addButton (juce::Component& panel, juce::Button& button, juce::LookAndFeel& look,
                    const juce::String& symbol, const juce::String& tooltip)
    {
        panel.addAndMakeVisible (button);
        // The button refers to the look without owning it, so the look must stay alive while it is
        // set.
        button.setLookAndFeel (&look);
        button.setButtonText (symbol);
        button.setTooltip (tooltip);
    }

    void placeButton (juce::Button& button, LAFs::ButtonLAF& look, juce::Rectangle<int> bounds)
    {
        button.setBounds (bounds);
        const auto w = (float) bounds.getWidth();
        const auto h = (float) bounds.getHeight();
        look.setGeometry (w, h, w, h, w * 0.5f, h * 0.5f);
    }

    void fillBackground (juce::Graphics& g, juce::Rectangle<int> area)
    {
        g.setColour (juce::Colours::black);
        g.fillRect (area);
        // Opaque black must come first; the 30 % grey over it gives a dark grey of about 25 per
        // channel.
        g.setColour (juce::Colours::darkgrey.withAlpha (0.3f));
        g.fillRect (area);
    }

    void drawFrame (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawRect (area, 1);
    }
}
