#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The symbols the browser draws (check mark, ballot X, filled and outlined star) and a font that
// has them. The editor's own typeface has no such glyphs, and JUCE draws a missing glyph as
// nothing, so these symbols always take a system font known to carry them.
namespace BrowserSymbols
{
    inline const juce::String checkMark    { juce::String::charToString ((juce::juce_wchar) 0x2714) };
    inline const juce::String ballotX      { juce::String::charToString ((juce::juce_wchar) 0x2718) };
    inline const juce::String filledStar   { juce::String::charToString ((juce::juce_wchar) 0x2605) };
    inline const juce::String outlinedStar { juce::String::charToString ((juce::juce_wchar) 0x2606) };

    // The first installed font of a short list that draws all four symbols, else the default font.
    juce::Font font (float height);

    // True when the font maps every character of the text to a real glyph.
    bool hasGlyphs (const juce::Font& font, const juce::String& text);
}
