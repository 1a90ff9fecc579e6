// Entry point of the tests that open the built module's editor through VST3 on a display (ctest
// runs them under xvfb-run): a fresh HOME and a JUCE message manager, as a DAW provides, and the
// host's tolerant X error handling.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <X11/Xlib.h>
#include "FreshHome.h"

static int tolerateXError (Display*, XErrorEvent*) { return 0; }

int main (int argc, char** argv)
{
    k562tools::useFreshHome ("host-display-home");
    ::XSetErrorHandler (tolerateXError);
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
