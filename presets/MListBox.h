#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The preset list of the browser: a juce::ListBox that hands every key to its owner and consumes
// it, with its own background and frame. Rows, stars and drags come from MListBoxModel.
class MListBox : public juce::ListBox
{
public:
    explicit MListBox (const juce::String& name = {}, juce::ListBoxModel* listModel = nullptr);

    // Gets every key that reaches the list; its result is ignored and the key is always consumed.
    std::function<bool (const juce::KeyPress&)> onKeyPressed;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
};
