#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "presets/SymbolPlateLAF.h"
#include <functional>

// A one-line question or notice that opens over the middle of the preset browser: the message
// with a confirm button and, unless set to a single button, a cancel button. The owner decides
// what both do; the panel starts hidden.
class WarningInlinePanel : public juce::Component
{
public:
    WarningInlinePanel();

    // Called on confirm when set.
    std::function<void()> onConfirm;
    // Called on cancel when set; without it, cancel hides the panel.
    std::function<void()> onCancel;

    // Shows the panel with this message.
    void show (const juce::String& text);
    // With a single button, the confirm button stands alone in the middle.
    void setSingleButton (bool shouldShowOneButton);

    const juce::String& getMessage() const noexcept   { return message; }
    bool isSingleButton() const noexcept              { return singleButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    SymbolPlateLAF confirmLook;
    SymbolPlateLAF cancelLook;

public:
    juce::ToggleButton confirmButton, cancelButton;

private:
    juce::String message;
    bool singleButton = false;
};
