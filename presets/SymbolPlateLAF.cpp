/*
 * Paints an inline-panel button from back to front: a light-grey rounded plate at 90 % opacity,
 * the button's text as its symbol, then a square black outline, with the plate, corners and symbol
 * scaled from the button's own size.
 */
#include "presets/SymbolPlateLAF.h"
#include "presets/BrowserSymbols.h"

void SymbolPlateLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // The panels set the geometry to the button's own size, so the plate fills the button.
    const auto width = (float) button.getWidth();
    const auto height = (float) button.getHeight();

    g.setColour (juce::Colour (0xffd3d3d3).withAlpha (0.9f));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, 0.3f * height);

    // At a height of 20 the symbol is 16 high; disabling the button fades only the symbol.
    g.setFont (BrowserSymbols::font (0.8f * height));
    g.setColour (button.isEnabled() ? juce::Colour (0xff000000) : juce::Colour (0xff000000).withAlpha (0.4f));
    g.drawFittedText (button.getButtonText(), { (int) (0.025f * width), 0, (int) (0.95f * width), (int) height },
                      juce::Justification::centred, 1, 0.0f);

    g.setColour (juce::Colour (0xff000000));
    g.drawRect (button.getLocalBounds().toFloat(), 1.0f);
}
