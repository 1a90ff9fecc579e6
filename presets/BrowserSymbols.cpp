#include "presets/BrowserSymbols.h"

namespace BrowserSymbols
{
    bool hasGlyphs (const juce::Font& font, const juce::String& text)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        font.getGlyphPositions (text, glyphs, offsets);

        if (glyphs.size() != text.length())
            return false;

        for (auto glyph : glyphs)
            if (glyph <= 0)
                return false;

        return true;
    }

    static juce::String symbolTypefaceName()
    {
        static const juce::String name = []
        {
            const auto installed = juce::Font::findAllTypefaceNames();
            const auto all = checkMark + ballotX + filledStar + outlinedStar;

            for (const auto* candidate : { "DejaVu Sans", "Noto Sans Symbols2", "Symbola", "FreeSerif" })
                if (installed.contains (candidate) && hasGlyphs (juce::Font (candidate, 12.0f, juce::Font::plain), all))
                    return juce::String (candidate);

            return juce::String();
        }();

        return name;
    }

    juce::Font font (float height)
    {
        const auto name = symbolTypefaceName();
        return name.isEmpty() ? juce::Font (height) : juce::Font (name, height, juce::Font::plain);
    }
}
