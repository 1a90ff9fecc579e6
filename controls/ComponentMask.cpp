#include "controls/ComponentMask.h"

ComponentMask::ComponentMask()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, true);

    for (auto& button : buttons)
    {
        addAndMakeVisible (button);
        button.setAlpha (0.0f);
    }
}

void ComponentMask::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // Square top corners, rounded bottom corners: a full-width rectangle down to 90 %, then a
    // rounded one over the lower 40 %.
    g.setColour (juce::Colour (0xFF000000));
    g.fillRect (0, 0, getWidth(), (int) (h * 0.9f));
    g.fillRoundedRectangle (0.0f, h * 0.6f, w, h * 0.4f, w * 0.02f);
}
