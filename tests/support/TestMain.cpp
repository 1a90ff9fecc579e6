// Test entry point: every test process gets a fresh, empty HOME so nothing touches the real
// home or documents folders, and a JUCE message manager so timers and async calls can run.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include "tools/FreshHome.h"

int main (int argc, char** argv)
{
    k562tools::useFreshHome();
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
