#pragma once

/** The proportional hit rectangle shared by the toggle, the tap pad and the rectangle knob shape:
    true when W * fx <= x < W * (fx + fw) and H * fy <= y < H * (fy + fh), both edges taken as
    W * fx and W * fx + W * fw. */
namespace HitArea
{
    inline bool contains (float x, float y, float width, float height,
                          float fx, float fy, float fw, float fh) noexcept
    {
        const float left = width * fx, top = height * fy;
        return left <= x && x < left + width * fw
            && top <= y && y < top + height * fh;
    }
}
