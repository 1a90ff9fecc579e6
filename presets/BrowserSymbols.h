#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The symbols the browser draws: check mark, ballot X, filled and outlined star. The editor's
// main face has none of them (JUCE 7 draws its empty-glyph box instead and substitutes nothing),
// so they are always drawn with the embedded symbol face.
namespace BrowserSymbols
{
    inline const juce::String checkMark    { juce::String::charToString ((juce::juce_wchar) 0x2714) };
    inline const juce::String ballotX      { juce::String::charToString ((juce::juce_wchar) 0x2718) };
    inline const juce::String filledStar   { juce::String::charToString ((juce::juce_wchar) 0x2605) };
    inline const juce::String outlinedStar { juce::String::charToString ((juce::juce_wchar) 0x2606) };

    juce::Font font (float height);
}
