#pragma once

// A rectangle in a panel's design space: the pixel space of the background images (2002 x 1218
// for the main panel, 820 x 1218 for a section panel). Panels scale these to their current size;
// the artwork generator prints captions and scales at the same places.
struct LayoutRect
{
    float x, y, w, h;

    constexpr float right() const noexcept   { return x + w; }
    constexpr float bottom() const noexcept  { return y + h; }
    constexpr float centreX() const noexcept { return x + w * 0.5f; }
    constexpr float centreY() const noexcept { return y + h * 0.5f; }
    constexpr LayoutRect translated (float dx, float dy) const noexcept { return { x + dx, y + dy, w, h }; }
};

// A mark placed relative to the pixel bounds (kx, ky, kw, kh) of the control it sets: the mark's
// top-left is (kx + a * kw, ky + b * kh) for the Regen scale and (kx + a * kw, ky - b * kh) for the
// plate marks.
struct MarkFactors
{
    float a, b;
};
