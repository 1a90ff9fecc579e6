/*
 * Paints a dark background and a translucent frame around the list, and forwards key presses to
 * the owner's callback.
 */
#include "presets/MListBox.h"

MListBox::MListBox (const juce::String& name, juce::ListBoxModel* listModel)
    : juce::ListBox (name, listModel)
{
}

void MListBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
    g.fillAll (juce::Colour (0xff555555).withAlpha ((juce::uint8) 76));
}

void MListBox::paintOverChildren (juce::Graphics& g)
{
    // Wider than the list, so only its top, left and bottom edges show.
    g.setColour (juce::Colour (0xffd3d3d3).withAlpha ((juce::uint8) 128));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth() * 1.1f, (float) getHeight()), 1.0f);
}

bool MListBox::keyPressed (const juce::KeyPress& key)
{
    if (onKeyPressed)
        onKeyPressed (key);

    // Also true without a callback; the base class is not called, so its own arrow-key handling
    // does not run.
    return true;
}
