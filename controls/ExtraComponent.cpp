#include "controls/ExtraComponent.h"
#include "BinaryData.h"
#include "controls/ArtworkStore.h"

#include <cmath>

namespace
{
    Artwork::Source stripFor (int kind)
    {
        switch (kind)
        {
            case ExtraComponent::redRing:       return K562_ARTWORK (CIRC_RED_BIG_frames, "CIRC_RED_BIG.png");
            case ExtraComponent::whiteRing:     return K562_ARTWORK (CIRC_WHT_small_frames, "CIRC_WHT_small.png");
            case ExtraComponent::turquoiseRing: return K562_ARTWORK (CIRC_TRQ_BIG_frames, "CIRC_TRQ_BIG.png");
            case ExtraComponent::starField:     return K562_ARTWORK (STARS_frames, "STARS.png");
            default:                            return {};
        }
    }
}

ExtraComponent::ExtraComponent (int displayKind, ValueGetter value)
    : getter (std::move (value)), strip (stripFor (displayKind)), kind (displayKind)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, true);
    frameCount = strip.isValid() ? (float) strip.numFrames() : 151.0f;
    startTimer (frameTimer, frameIntervalMs);
}

juce::Image ExtraComponent::getFrame (int index) const
{
    return Artwork::Store::shared().frame (strip, index);
}

int ExtraComponent::getFrameIndex() const noexcept
{
    const float scaled = (frameCount - 1.0f) * position;
    if (! std::isfinite (scaled))
        return -1;

    const auto index = (int) std::round (juce::jlimit (-1.0f, frameCount, scaled));
    return juce::isPositiveAndBelow (index, (int) frameCount) ? index : -1;
}

void ExtraComponent::timerCallback (int)
{
    if (kind == starField)
    {
        const int shown = getFrameIndex();
        position += starFieldStep;
        if (position > 1.0f)
            position = 0.0f;

        // Now and then a step stays on the frame shown.
        if (getFrameIndex() != shown)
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
    if (index < 0 || ! strip.isValid())
        return;

    // The star field shows each of its 200 frames once per round, 33 a second: it holds the one
    // it shows and copies the next into it, rather than cycling its whole strip through the
    // shared store. A frame is nearly all transparent, so it is scaled only where it has stars.
    if (kind == starField)
    {
        if (stars.getShownFrame() != index && ! stars.show (strip, index))
        {
            stars.reset();
            scaledStars.reset();
            return;
        }
        scaledStars.draw (g, *this, stars.getImage(), stars.getRuns(), index);
        return;
    }

    // The rings keep still most of the time and take their frame from the store.
    if (index != shownIndex)
    {
        shownFrame = getFrame (index);
        shownIndex = index;
    }
    g.drawImage (shownFrame, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
