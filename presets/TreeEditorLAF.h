#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the name editors of the browser's inline panels: a faint dark field over the
// panel's own fill; outline and caret stay as they are.
class TreeEditorLAF : public juce::LookAndFeel_V4
{
public:
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
};
