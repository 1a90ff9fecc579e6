#pragma once

#include <juce_core/juce_core.h>

// The number formats and parsers behind the parameters' value texts.
namespace ParameterTexts
{
    // Fixed-point notation with exactly the given number of decimals (printf "%.Nf").
    juce::String fixed (double value, int decimals);

    // Six significant digits without forced decimals (printf "%g").
    juce::String plain (double value);

    // The leading number of a text as JUCE reads it, 0 when there is none.
    float number (const juce::String& text);

    // A trailing "k" or "K" multiplies by 1000; otherwise the leading number of the whole text.
    float kiloRule (const juce::String& text);

    // Below 1000 Hz: plain + " Hz"; from 1000 Hz on: fixed 2 of kHz + " kHz".
    juce::String frequencyText (float hz);

    juce::String subDivisionName (float value, int maximumLength);
    juce::String duckingPositionName (float value, int maximumLength);
}
