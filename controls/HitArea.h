#pragma once

/** A hit rectangle given as fractions of a component's width W and height H: a point counts
    when W * x <= px < W * x + W * width and H * y <= py < H * y + H * height. The construction
    values put it wholly outside the component, so it accepts nothing until it is set. */
struct HitArea
{
    float x = 1.0f, y = 1.0f, width = 1.0f, height = 1.0f;

    bool contains (int px, int py, int componentWidth, int componentHeight) const noexcept
    {
        const auto w = (float) componentWidth, h = (float) componentHeight;
        const auto fx = (float) px, fy = (float) py;
        return w * x <= fx && fx < w * x + w * width
            && h * y <= fy && fy < h * y + h * height;
    }
};
