#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Every message of the preset browser goes through one function: by default JUCE's asynchronous
// warning box with one button; tests put a recorder in its place.
using PresetNotifyFunction = std::function<void (const juce::String& title, const juce::String& text)>;

PresetNotifyFunction& presetNotifyFunction();
void notifyUser (const juce::String& title, const juce::String& text);
