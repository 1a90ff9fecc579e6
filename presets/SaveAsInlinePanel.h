#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "presets/SymbolPlateLAF.h"
#include <functional>

// A name entry that opens over the middle of the preset browser instead of a dialog window:
// a text editor with a confirm (check mark) and a cancel (ballot X) button. Return confirms and
// Escape cancels, like the two buttons. The owner decides what both do; the panel starts hidden.
class SaveAsInlinePanel : public juce::Component,
                          public juce::TextEditor::Listener
{
public:
    SaveAsInlinePanel();

    juce::TextEditor editor;

    // Called with the editor's text on confirm.
    std::function<void (juce::String)> onSave;
    // Called on cancel; without it, cancel hides the panel.
    std::function<void()> onCancel;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void submit();
    void cancel();

    SymbolPlateLAF saveLook;
    SymbolPlateLAF cancelLook;

public:
    juce::ToggleButton saveButton, cancelButton;
};
