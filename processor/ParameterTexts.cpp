/*
 * Turns parameter values into display text and typed text back into numbers, with C formatting one
 * way and JUCE's lenient parsing the other. kiloRule strips the suffix and leaves the digits to
 * number, frequencyText picks plain or fixed by size, and both list lookups share entryOf.
 */
#include "processor/ParameterTexts.h"
#include "processor/PluginIds.h"

#include <cstdio>

namespace ParameterTexts
{
    juce::String fixed (double value, int decimals)
    {
        // The largest float, about 3.4e38, has 39 integer digits, so 64 bytes hold it with a few
        // decimals; snprintf cuts longer output and still terminates it.
        char text[64];
        std::snprintf (text, sizeof (text), "%.*f", decimals, value);
        return juce::String (text);
    }

    juce::String plain (double value)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%g", value);
        return juce::String (text);
    }

    float number (const juce::String& text)
    {
        return (float) text.getDoubleValue();
    }

    float kiloRule (const juce::String& text)
    {
        const int n = text.length();
        const auto last = n > 0 ? text.substring (n - 1) : text;

        if (last.equalsIgnoreCase ("k"))
            return number (text.substring (0, n - 1)) * 1000.0f;

        return number (text);
    }

    juce::String frequencyText (float hz)
    {
        if (hz < 1000.0f)
            return plain (hz) + " Hz";

        return fixed ((double) hz / 1000.0, 2) + " kHz";
    }

    static juce::String entryOf (const juce::StringArray& names, float value)
    {
        // A value that is not a number falls outside the list.
        if (! (value > -1.0f && value < (float) names.size()))
            return "Unknown";

        // The cast drops the fraction toward zero: 2.9 gives entry 2 and -0.5 gives entry 0.
        const int index = (int) value;
        return juce::isPositiveAndBelow (index, names.size()) ? names[index] : juce::String ("Unknown");
    }

    juce::String subDivisionName (float value, int)
    {
        return entryOf (PluginIds::subDivisionNames, value);
    }

    juce::String duckingPositionName (float value, int)
    {
        return entryOf (PluginIds::duckingPositionNames, value);
    }
}
