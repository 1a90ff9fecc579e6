/*
 * Shows one frame of a vertical film strip, stretched over the component. The constructor cuts the
 * strip and starts a timer; each tick updates the position, from the getter or by a fixed step for
 * the star field, and asks for a repaint. Painting turns the position into a frame index and draws
 * nothing when there is none.
 */
#include "controls/ExtraComponent.h"
#include "BinaryData.h"

#include <cmath>

namespace
{
    struct Strip
    {
        const char* data;
        int size;
        int frames;
    };

    Strip stripFor (int kind)
    {
        switch (kind)
        {
            case ExtraComponent::redRing:       return { BinaryData::CIRC_RED_BIG_png, BinaryData::CIRC_RED_BIG_pngSize, 151 };
            case ExtraComponent::whiteRing:     return { BinaryData::CIRC_WHT_small_png, BinaryData::CIRC_WHT_small_pngSize, 151 };
            case ExtraComponent::turquoiseRing: return { BinaryData::CIRC_TRQ_BIG_png, BinaryData::CIRC_TRQ_BIG_pngSize, 151 };
            case ExtraComponent::starField:     return { BinaryData::STARS_png, BinaryData::STARS_pngSize, 200 };
            default:                            return { nullptr, 0, 151 };
        }
    }
}

ExtraComponent::ExtraComponent (int displayKind, ValueGetter value)
    : getter (std::move (value)), kind (displayKind)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, true);
    loadFrames();
    startTimer (frameTimer, frameIntervalMs);
}

// Fills the array with blank images when there is no strip, so the frame count and index
// arithmetic still hold.
void ExtraComponent::loadFrames()
{
    const auto strip = stripFor (kind);
    frameCount = (float) strip.frames;

    if (strip.data == nullptr)
    {
        frames.insertMultiple (0, {}, strip.frames);
        return;
    }

    const auto image = juce::ImageCache::getFromMemory (strip.data, strip.size);
    const float bandHeight = (float) image.getHeight() / frameCount;

    // The band height keeps its fraction and each start is rounded down on its own, so errors do
    // not add up: 400 rows in 151 frames put frame 2 at row 5 and frame 150 at row 397, each 2
    // rows high.
    for (int i = 0; i < strip.frames; ++i)
        frames.add (image.getClippedImage ({ 0, (int) ((float) i * bandHeight), image.getWidth(), (int) bandHeight }));
}

int ExtraComponent::getFrameIndex() const noexcept
{
    // Position 0.5 of 151 frames gives 75. NaN and infinity are sorted out before the cast to int,
    // which is undefined for them.
    const float scaled = (frameCount - 1.0f) * position;
    if (! std::isfinite (scaled))
        return -1;

    // The clamp keeps the cast in range while leaving both ends invalid: position 1.2 gives 180,
    // is cut to 151 and ends as -1.
    const auto index = (int) std::round (juce::jlimit (-1.0f, (float) frames.size(), scaled));
    return juce::isPositiveAndBelow (index, frames.size()) ? index : -1;
}

void ExtraComponent::timerCallback (int)
{
    if (kind == starField)
    {
        // A step moves almost one frame (199 * 0.005), so a round takes about six seconds at 30 ms
        // a tick.
        position += starFieldStep;
        if (position > 1.0f)
            position = 0.0f;

        repaint();
        return;
    }

    if (getter == nullptr || getter() == position)
        return;

    position = getter();
    repaint();
}

void ExtraComponent::paint (juce::Graphics& g)
{
    const int index = getFrameIndex();
    if (index >= 0)
        g.drawImage (frames.getReference (index), getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
