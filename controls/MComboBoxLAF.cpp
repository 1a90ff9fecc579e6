/*
 * Paints a text button in three layers: the flat fill, an optional dark shade while hovered, then
 * the tick and the text. Font, tick and text area are all worked out from the button's current
 * size, so nothing needs updating after a resize. The text colour is the button's "on" colour in
 * both toggle states, which leaves the tick as the mark of the selected item.
 */
#include "controls/MComboBoxLAF.h"

MComboBoxLAF::MComboBoxLAF (juce::Justification j, bool insetText, bool shadeOnHover)
    : justification (j), textInset (insetText), hoverShade (shadeOnHover)
{
}

juce::Font MComboBoxLAF::fontForHeight (int buttonHeight)
{
    return juce::Font ((float) buttonHeight * 0.9f, juce::Font::plain);
}

juce::Font MComboBoxLAF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return fontForHeight (buttonHeight);
}

void MComboBoxLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                         bool shouldDrawButtonAsHighlighted, bool)
{
    const auto area = button.getLocalBounds();
    g.setColour (backgroundColour);
    g.fillRect (area);

    if (shouldDrawButtonAsHighlighted && hoverShade)
    {
        g.setColour (juce::Colour (hoverShadeColour));
        g.fillRect (area);
    }
}

juce::Rectangle<int> MComboBoxLAF::getTextArea (int width, int height) const
{
    if (textInset)
    {
        const float fontHeight = fontForHeight (height).getHeight();
        const int textLeft = (int) (fontHeight * 0.8f);
        // This indent only decides whether the text still has room; the returned rectangle starts
        // at textLeft and runs to the right edge. For 100 x 20 the font is 18 high, textLeft is
        // 14, leftIndent is 7 and yIndent is 4, giving { 14, 4, 86, 12 }.
        const int leftIndent = juce::jmin (juce::jmin (width, height) / 2 / 2 + 2, juce::roundToInt (fontHeight * 0.9f));

        if (width - leftIndent - textLeft >= 1)
        {
            const int yIndent = juce::jmin (4, juce::roundToInt ((float) height * 0.2f));
            return { textLeft, yIndent, width - textLeft, height - 2 * yIndent };
        }
    }

    return { 0, 0, width, height };
}

juce::Rectangle<float> MComboBoxLAF::getTickArea (int width, int height)
{
    return { 0.0f, (float) height * 0.2f, (float) width * 0.2f, (float) height * 0.6f };
}

void MComboBoxLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const int w = button.getWidth(), h = button.getHeight();

    g.setFont (fontForHeight (h));
    g.setColour (button.findColour (juce::TextButton::textColourOnId));

    if (button.getToggleState())
    {
        auto tick = getTickShape (0.7f);
        // The tick keeps its proportions and is centred in its area, so a wide button does not
        // stretch it.
        g.fillPath (tick, tick.getTransformToScaleToFit (getTickArea (w, h), true, juce::Justification::centred));
    }

    g.drawFittedText (button.getButtonText(), getTextArea (w, h), justification, 2);
}
