#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// Every message of the preset browser goes through here. By default it is an asynchronous warning
// box with one "OK" button; the caller never waits for it. Tests install their own function.
using BrowserNotifyFunction = std::function<void (const juce::String& title, const juce::String& text)>;

void notifyUser (const juce::String& title, const juce::String& text);

// Replaces the function that shows messages; an empty function brings back the message box.
void setNotifyFunction (BrowserNotifyFunction function);
