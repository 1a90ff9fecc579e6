#include "presets/NaturalCompare.h"

namespace
{
    using Pointer = juce::String::CharPointerType;

    bool isDigit (juce::juce_wchar c) { return juce::CharacterFunctions::isDigit (c); }

    // Skips the leading zeros of a digit run and returns the rest of the run's length.
    int significantDigits (Pointer& p)
    {
        while (*p == '0')
            ++p;

        int length = 0;
        for (auto q = p; isDigit (*q); ++q)
            ++length;

        return length;
    }

    // Compares two digit runs by value. Runs of any length compare exactly: the longer run of
    // significant digits is the bigger number, runs of equal length compare digit by digit.
    int compareNumbers (Pointer& a, Pointer& b)
    {
        const auto lengthA = significantDigits (a);
        const auto lengthB = significantDigits (b);
        if (lengthA != lengthB)
            return lengthA < lengthB ? -1 : 1;

        for (int i = 0; i < lengthA; ++i, ++a, ++b)
            if (*a != *b)
                return *a < *b ? -1 : 1;

        return 0;
    }
}

int naturalCompare (const juce::String& a, const juce::String& b)
{
    auto pa = a.getCharPointer();
    auto pb = b.getCharPointer();

    while (! pa.isEmpty() && ! pb.isEmpty())
    {
        if (isDigit (*pa) && isDigit (*pb))
        {
            if (const auto order = compareNumbers (pa, pb); order != 0)
                return order;

            continue;
        }

        const auto ca = juce::CharacterFunctions::toLowerCase (*pa);
        const auto cb = juce::CharacterFunctions::toLowerCase (*pb);

        if (ca != cb)
            return ca < cb ? -1 : 1;

        ++pa;
        ++pb;
    }

    if (pa.isEmpty())
        return pb.isEmpty() ? 0 : -1;

    return 1;
}
