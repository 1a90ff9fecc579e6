#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the drop-down selector's face and item buttons: a flat fill with an optional
    hover shade, a tick on the selected item, and the text fitted with a chosen justification. */
class MComboBoxLAF : public juce::LookAndFeel_V4
{
public:
    MComboBoxLAF() = default;
    MComboBoxLAF (juce::Justification justification, bool insetText, bool shadeOnHover);

    void setJustification (juce::Justification j) noexcept     { justification = j; }
    void setTextInset (bool shouldInset) noexcept               { textInset = shouldInset; }
    void setHoverShade (bool shouldShade) noexcept              { hoverShade = shouldShade; }

    juce::Justification getJustification() const noexcept      { return justification; }
    bool hasTextInset() const noexcept                          { return textInset; }
    bool hasHoverShade() const noexcept                         { return hoverShade; }

    /** The text rectangle inside a button of the given size: inset past the tick column when the
        inset is on and the text still has room, else the whole button. */
    juce::Rectangle<int> getTextArea (int width, int height) const;

    /** Where the tick of a selected item goes, in button coordinates. */
    static juce::Rectangle<float> getTickArea (int width, int height);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    static constexpr juce::uint32 hoverShadeColour = 0xB2000000;

private:
    static juce::Font fontForHeight (int buttonHeight);

    juce::Justification justification { juce::Justification::centred };
    bool textInset = false;
    bool hoverShade = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MComboBoxLAF)
};
