#pragma once

#include <juce_graphics/juce_graphics.h>

// The two embedded typefaces, made once per process from BinaryData. The editor installs the main
// face as its default sans-serif; the symbol face supplies the marks the main face lacks
// (✔ ✘ ★ ☆), which JUCE 7 does not substitute by itself.
namespace Typefaces
{
    juce::Typeface::Ptr main();
    juce::Typeface::Ptr symbols();

    juce::Font mainFont (float height);
    juce::Font symbolFont (float height);
}
