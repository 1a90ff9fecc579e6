#pragma once

// What the tests that open the built module's editor through VST3 share: the host's message
// loop and an editor window on the desktop as a DAW opens it.
#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <juce_audio_processors/juce_audio_processors.h>
#include "VstHost.h"
#include "support/AudioRunner.h"
#include "support/MessagePump.h"

namespace hostdisplay
{
    using k562test::AudioRunner;
    using k562test::pumpUntil;

    // The module under test: the one this build made, or another build's named by
    // K562_BUNDLE_UNDER_TEST (to run the same test against an older module).
    inline juce::String bundleUnderTest()
    {
        const char* other = std::getenv ("K562_BUNDLE_UNDER_TEST");
        return other != nullptr && *other != 0 ? juce::String (other) : juce::String (K562_VST3_BUNDLE);
    }

    inline void pumpFor (int milliseconds)   { pumpUntil ([] { return false; }, milliseconds); }

    // The editor in a window of its own, shown, with the host's loop run for a while so the
    // view is attached and painted.
    inline std::unique_ptr<juce::AudioProcessorEditor> openOnDesktop (juce::AudioPluginInstance& instance, int pumpMs = 300)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditor());
        if (editor != nullptr)
        {
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
            editor->setVisible (true);
            pumpFor (pumpMs);
        }
        return editor;
    }
}
