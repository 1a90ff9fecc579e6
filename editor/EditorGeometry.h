#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor window's size rule and the rectangles it lays out, as plain functions of the
// window's size, so they can be checked without a window.
namespace EditorGeometry
{
    constexpr int baseWidth = 1001, baseHeight = 609;
    // The largest stored side taken as a size; anything beyond (or below 1) counts as missing.
    constexpr int largestStoredSide = 16384;

    // 1001/609 in single precision: the ratio every size the window takes keeps.
    inline double aspectRatio() noexcept { return (double) ((float) baseWidth / (float) baseHeight); }

    // A width-to-height ratio cut to one decimal, in float: 1001 x 609 gives 1.6.
    float truncatedRatio (float width, float height) noexcept;

    // The size the window opens at from the stored width and height: the stored size when both
    // are in 1 .. 16384 and its ratio truncates like the base ratio, else 1001 x 609.
    juce::Point<int> restoredSize (double storedWidth, double storedHeight) noexcept;

    struct Limits
    {
        juce::Point<int> minimum, maximum;
    };

    // Minimum 1001 x 609; maximum nine tenths of the displays' user area, never below the minimum.
    Limits resizeLimits (juce::Rectangle<int> totalUserArea) noexcept;

    // A restored size beyond the limits, scaled down as a whole so it keeps its ratio (the limits
    // alone would cut each side on its own); a size within them is kept to the pixel.
    juce::Point<int> fitWithinLimits (juce::Point<int> size, const Limits&) noexcept;

    // The limits and the fixed ratio on the constrainer the host and the corner resizer go through.
    void configureConstrainer (juce::ComponentBoundsConstrainer&, const Limits&);

    // The size a host resize to the given size ends at once the constrainer has seen it.
    juce::Point<int> constrainedSize (juce::Point<int> size, const Limits&);

    // Children and painted areas of a W x H editor (each the base-layout box scaled, truncated).
    juce::Rectangle<int> aboutBounds (int width, int height) noexcept;
    juce::Rectangle<int> menuButtonBounds (int width, int height) noexcept;
    juce::Rectangle<float> clipLampArea (int width, int height) noexcept;

    // Where the background image of bgWidth x bgHeight is stretched: the full width, its height
    // scaled with it. Empty when the image has no size (an image that failed to decode).
    juce::Rectangle<int> backgroundTarget (int width, int bgWidth, int bgHeight) noexcept;

    // Opacity of the lit clip-lamp frame for a clipper reduction of g dB: (min (g, 5) / 5)^0.1,
    // and 0 when nothing is clipped.
    float clipLampOpacity (double reductionDb) noexcept;
}
