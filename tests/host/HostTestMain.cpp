// Entry point of the tests that load the built VST3 module: a fresh HOME per process and a
// running JUCE message manager, as a DAW provides.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include "FreshHome.h"

int main (int argc, char** argv)
{
    k562tools::useFreshHome();
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
