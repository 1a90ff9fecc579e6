/*
 * Builds each typeface in a function-local static on the first call, so later calls, and the fonts
 * made from them, share one reference-counted face.
 */
#include "controls/Typefaces.h"
#include "BinaryData.h"

namespace Typefaces
{
    juce::Typeface::Ptr main()
    {
        // The initialisation of a local static runs once even if two threads arrive together.
        static const auto face = juce::Typeface::createSystemTypefaceFor (BinaryData::RobotoMedium_ttf,
                                                                          (size_t) BinaryData::RobotoMedium_ttfSize);
        return face;
    }

    juce::Typeface::Ptr symbols()
    {
        static const auto face = juce::Typeface::createSystemTypefaceFor (BinaryData::DejaVuSans_ttf,
                                                                          (size_t) BinaryData::DejaVuSans_ttfSize);
        return face;
    }

    juce::Font mainFont (float height)   { return juce::Font (main()).withHeight (height); }
    juce::Font symbolFont (float height) { return juce::Font (symbols()).withHeight (height); }
}
