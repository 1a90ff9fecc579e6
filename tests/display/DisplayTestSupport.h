#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace k562display
{
    // Moves the pointer as the user's mouse does, through a connection to the X server of its
    // own: the server sends the window its motion at once, whatever JUCE's connection has pending.
    void movePointerTo (juce::Point<int> screenPosition);

    // Runs the message loop until the condition holds or the time is up.
    inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        return true;
    }

    template <typename ComponentType>
    ComponentType* findTopLevel()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = dynamic_cast<ComponentType*> (desktop.getComponent (i)))
                return c;
        return nullptr;
    }
}
