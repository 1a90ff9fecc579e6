#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "support/MessagePump.h"

namespace k562display
{
    using k562test::pumpUntil;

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
