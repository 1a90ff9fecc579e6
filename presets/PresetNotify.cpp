/*
 * Keeps one replaceable function for user messages, built on first use and shared by reference.
 */
#include "presets/PresetNotify.h"

PresetNotifyFunction& presetNotifyFunction()
{
    static PresetNotifyFunction function = [] (const juce::String& title, const juce::String& text)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text);
    };
    return function;
}

void notifyUser (const juce::String& title, const juce::String& text)
{
    // An empty function drops the message.
    if (auto& function = presetNotifyFunction())
        function (title, text);
}
