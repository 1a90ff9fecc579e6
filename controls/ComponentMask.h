#pragma once

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

/** The black overlay a section panel lays over its controls while the section is off; the
    panel sets its alpha. It takes no clicks itself. Its four buttons are invisible (alpha 0)
    but clickable wherever the owner places them. */
class ComponentMask : public juce::Component
{
public:
    static constexpr int numButtons = 4;

    ComponentMask();

    juce::TextButton& getButton (int index)          { return buttons[(size_t) index]; }

    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    std::array<juce::TextButton, numButtons> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentMask)
};
