/*
 * Delegates to Typefaces, passing the height through unchanged.
 */
#include "presets/BrowserSymbols.h"
#include "controls/Typefaces.h"

namespace BrowserSymbols
{
    juce::Font font (float height)
    {
        return Typefaces::symbolFont (height);
    }
}
