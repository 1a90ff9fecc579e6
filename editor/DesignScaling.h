#pragma once

#include <juce_graphics/juce_graphics.h>
#include "editor/LayoutRect.h"

// The main panel lays out in the 2002 x 1218 pixel space of its background, twice the editor's
// 1001 x 609 base size. A rectangle of that space becomes, for a panel of width W and height H,
// (x * 0.5 * W / 1001, y * 0.5 * H / 609, ...): each product in single precision, left to
// right, then truncated.
namespace DesignScaling
{
    inline constexpr float baseWidth = 1001.0f, baseHeight = 609.0f;

    inline int scaleX (float v, int panelWidth) noexcept   { return (int) (v * 0.5f * (float) panelWidth / baseWidth); }
    inline int scaleY (float v, int panelHeight) noexcept  { return (int) (v * 0.5f * (float) panelHeight / baseHeight); }

    inline juce::Rectangle<int> scale (const LayoutRect& r, int panelWidth, int panelHeight) noexcept
    {
        return { scaleX (r.x, panelWidth), scaleY (r.y, panelHeight),
                 scaleX (r.w, panelWidth), scaleY (r.h, panelHeight) };
    }

    // The same rectangle without truncation, for what is drawn rather than placed.
    inline juce::Rectangle<float> scaleExact (const LayoutRect& r, int panelWidth, int panelHeight) noexcept
    {
        const auto sx = 0.5f * (float) panelWidth / baseWidth, sy = 0.5f * (float) panelHeight / baseHeight;
        return { r.x * sx, r.y * sy, r.w * sx, r.h * sy };
    }
}
