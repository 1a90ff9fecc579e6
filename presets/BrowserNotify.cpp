/*
 * Sends a title and text to the installed function, or to a JUCE message box when none is set.
 */
#include "presets/BrowserNotify.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    BrowserNotifyFunction& installedFunction()
    {
        // Constructed on first use, so static initialisation order does not matter.
        static BrowserNotifyFunction function;
        return function;
    }
}

void notifyUser (const juce::String& title, const juce::String& text)
{
    if (auto& function = installedFunction())
        function (title, text);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text);
}

void setNotifyFunction (BrowserNotifyFunction function)
{
    installedFunction() = std::move (function);
}
