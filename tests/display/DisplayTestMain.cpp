// Entry point of the tests that need an X display (ctest runs them under xvfb-run): a fresh HOME
// and a JUCE message manager whose loop the tests pump.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "display/DisplayTestSupport.h"
#include "tools/FreshHome.h"
#include <X11/Xlib.h>

// A plug-in lives inside a host, which owns the X error handling (JUCE installs its own only in
// stand-alone apps). Without a window manager some window hints name atoms that do not exist;
// like a host, this process notes such errors instead of letting Xlib end it.
static int tolerateXError (Display*, XErrorEvent*) { return 0; }

void k562display::movePointerTo (juce::Point<int> screenPosition)
{
    if (auto* display = ::XOpenDisplay (nullptr))
    {
        ::XWarpPointer (display, 0L, DefaultRootWindow (display), 0, 0, 0, 0, screenPosition.x, screenPosition.y);
        ::XCloseDisplay (display);   // flushes the request
    }
}

int main (int argc, char** argv)
{
    k562tools::useFreshHome ("display-home");
    ::XSetErrorHandler (tolerateXError);
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
