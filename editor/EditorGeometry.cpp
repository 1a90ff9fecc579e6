/*
 * Computes the window's sizes and the boxes inside it from plain numbers. restoredSize() vets a
 * stored size, and fitWithinLimits() shrinks a size to what resizeLimits() allows; the constrainer
 * takes the same limits for later resizes. The child boxes are base-layout numbers scaled by width
 * / 1001 and height / 609.
 */
#include "editor/EditorGeometry.h"

#include <cmath>

namespace EditorGeometry
{
    float truncatedRatio (float width, float height) noexcept
    {
        // 10 * 1001 / 609 is about 16.43, floored to 16, giving 1.6.
        return std::floor (10.0f * width / height) / 10.0f;
    }

    static bool isStorableSide (double side) noexcept
    {
        // NaN and infinity fail here, which keeps the later casts to int in range.
        return std::isfinite (side) && side >= 1.0 && side <= (double) largestStoredSide;
    }

    juce::Point<int> restoredSize (double storedWidth, double storedHeight) noexcept
    {
        if (isStorableSide (storedWidth) && isStorableSide (storedHeight))
        {
            const auto w = (float) storedWidth, h = (float) storedHeight;

            // Ratios from 1.6 up to but not including 1.7 pass, so 1500 x 900 is accepted as it
            // stands.
            if (truncatedRatio (w, h) == truncatedRatio ((float) baseWidth, (float) baseHeight))
                return { (int) w, (int) h };
        }

        return { baseWidth, baseHeight };
    }

    Limits resizeLimits (juce::Rectangle<int> totalUserArea) noexcept
    {
        Limits limits;
        limits.minimum = { baseWidth, baseHeight };
        // A user area 1024 wide would give 921, so the base width wins and the maximum stays at or
        // above the minimum.
        limits.maximum = { juce::jmax (baseWidth,  (int) (0.9f * (float) totalUserArea.getWidth())),
                           juce::jmax (baseHeight, (int) (0.9f * (float) totalUserArea.getHeight())) };
        return limits;
    }

    juce::Point<int> fitWithinLimits (juce::Point<int> size, const Limits& limits) noexcept
    {
        if (size.x <= limits.maximum.x && size.y <= limits.maximum.y)
            return size;

        // The tighter side sets the scale for both: 2002 x 1218 within 1728 x 972 uses 972 / 1218,
        // so the width becomes 1597.
        const auto scale = juce::jmin ((double) limits.maximum.x / size.x, (double) limits.maximum.y / size.y);
        return { juce::jmax (limits.minimum.x, (int) (size.x * scale)),
                 juce::jmax (limits.minimum.y, (int) (size.y * scale)) };
    }

    void configureConstrainer (juce::ComponentBoundsConstrainer& constrainer, const Limits& limits)
    {
        constrainer.setSizeLimits (limits.minimum.x, limits.minimum.y, limits.maximum.x, limits.maximum.y);
        constrainer.setFixedAspectRatio (aspectRatio());
    }

    juce::Point<int> constrainedSize (juce::Point<int> size, const Limits& limits)
    {
        juce::ComponentBoundsConstrainer constrainer;
        configureConstrainer (constrainer, limits);

        // Seen as a drag of the bottom-right corner from the base size, as a host resize is.
        juce::Rectangle<int> bounds (0, 0, size.x, size.y);
        // The flags stand for the top, left, bottom and right edges; only the last two move.
        constrainer.checkBounds (bounds, { 0, 0, baseWidth, baseHeight }, {}, false, false, true, true);
        return { bounds.getWidth(), bounds.getHeight() };
    }

    juce::Rectangle<int> aboutBounds (int width, int height) noexcept
    {
        return { (int) ((float) width * 250.0f / (float) baseWidth), (int) ((float) height * 130.0f / (float) baseHeight),
                 (int) ((float) width * 500.0f / (float) baseWidth), (int) ((float) height * 350.0f / (float) baseHeight) };
    }

    juce::Rectangle<int> menuButtonBounds (int width, int height) noexcept
    {
        return { (int) ((float) width * 969.0f / (float) baseWidth), (int) ((float) height * 4.0f / (float) baseHeight),
                 (int) ((float) width * 31.0f / (float) baseWidth), (int) ((float) height * 19.0f / (float) baseHeight) };
    }

    juce::Rectangle<float> clipLampArea (int width, int height) noexcept
    {
        const auto w = (float) width, h = (float) height;
        // These numbers are in the background's doubled space, hence the 0.5: at base size x is
        // 921 and y is 120.
        return { w * 1842.0f * 0.5f / (float) baseWidth, h * 240.0f * 0.5f / (float) baseHeight,
                 w * 87.0f * 0.5f / (float) baseWidth,   h * 87.0f * 0.5f / (float) baseHeight };
    }

    juce::Rectangle<int> backgroundTarget (int width, int bgWidth, int bgHeight) noexcept
    {
        if (bgWidth <= 0 || bgHeight <= 0)
            return {};

        // Multiplying first, in 64 bits, avoids int overflow and keeps the division's loss below
        // one pixel.
        return { 0, 0, width, (int) ((juce::int64) bgHeight * width / bgWidth) };
    }

    float clipLampOpacity (double reductionDb) noexcept
    {
        // Written as a negation so that NaN also gives 0.
        if (! (reductionDb > 0.0))
            return 0.0f;

        // The small exponent makes light clipping show strongly: 0.5 dB gives 0.1^0.1, about 0.79.
        return (float) std::pow (juce::jmin (reductionDb, 5.0) / 5.0, 0.1);
    }
}
