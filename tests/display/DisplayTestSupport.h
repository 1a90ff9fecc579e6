#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "support/MessagePump.h"

namespace k562display
{
    using k562test::pumpUntil;

    // Moves the pointer as the user's mouse does, through a connection to the X server of its
    // own: the server sends the window its motion at once, whatever JUCE's connection has pending.
    void movePointerTo (juce::Point<int> screenPosition);

    // Returns the first match, still owned elsewhere, or null if none is open.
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
