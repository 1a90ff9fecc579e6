/*
 * Shows two numeric readings side by side, refreshed by a poll timer. Each poll reads both getters
 * of each side: the first feeds a peak that jumps up, holds and then falls, the second is kept as
 * read within the limits. The mode chooses which one is printed, while the colour follows the
 * second in both modes.
 */
#include "controls/IOMeter.h"

IOMeter::IOMeter (Getter side1First, Getter side1Second, Getter side2First, Getter side2Second)
{
    sides[0].firstGetter = std::move (side1First);
    sides[0].secondGetter = std::move (side1Second);
    sides[1].firstGetter = std::move (side2First);
    sides[1].secondGetter = std::move (side2Second);

    for (auto& side : sides)
        side.peak.reset (rampSteps);

    setOpaque (false);
    startTimer (pollTimer, pollIntervalMs);
}

void IOMeter::pollSide (size_t index, int holdTimerId)
{
    auto& side = sides[index];

    const float level = juce::jlimit (floorDb, ceilingDb, side.firstGetter() + peakOffsetDb);
    side.second = juce::jlimit (floorDb, ceilingDb, side.secondGetter());

    // An equal level counts too and restarts the hold. With the peak at -6, a reading of -10
    // changes nothing during the hold; after it, the peak moves towards -10 by a few ramp steps
    // per poll.
    if (level >= side.peak.getCurrentValue())
    {
        // A new maximum: jump onto it and hold it for a second.
        side.peak.setTargetValue (level);
        side.peak.skip (jumpSteps);
        side.holdReleased = 0;
        startTimer (holdTimerId, holdMs);
    }
    else if (side.holdReleased != 0)
    {
        side.peak.setTargetValue (level);
        side.peak.skip (fallStepsPerPoll);
    }
}

void IOMeter::timerCallback (int timerId)
{
    switch (timerId)
    {
        case pollTimer:
        {
            // Only a reading that shows differently needs painting.
            auto shown = [this] { return getText (0) + "|" + getText (1) + "|" + getColour (0).toString() + getColour (1).toString(); };
            // Compares text rounded to one decimal: going from -12.34 to -12.31 prints -12.3 both
            // times and causes no repaint.
            const auto before = shown();
            pollSide (0, holdTimerSide1);
            pollSide (1, holdTimerSide2);
            if (shown() != before || ! paintedOnce)
                repaint();
            break;
        }

        case holdTimerSide1:
        case holdTimerSide2:
            stopTimer (timerId);
            // Relies on the two hold timer ids being consecutive, in the order of the sides.
            sides[(size_t) (timerId - holdTimerSide1)].holdReleased = 1;
            break;

        default:
            break;
    }
}

juce::String IOMeter::getText (int side) const
{
    const auto& s = sides[(size_t) side];

    if (mode == secondValues)
        return juce::String (s.second, 1);

    if (mode == peaks)
        return juce::String (s.peak.getCurrentValue(), 1);

    return {};
}

juce::Colour IOMeter::getColour (int side) const
{
    return sides[(size_t) side].second >= 0.0f ? juce::Colour (0xFFFF0000) : juce::Colour (0xFFFFFFFF);
}

void IOMeter::paint (juce::Graphics& g)
{
    // Set before the mode test, so polls stop forcing repaints even when nothing is drawn.
    paintedOnce = true;
    if (mode != secondValues && mode != peaks)
        return;

    const int w = getWidth(), h = getHeight();

    juce::Font font (14.0f);
    font.setHorizontalScale (0.8f);
    font.setHeight (juce::jlimit (0.1f, 10000.0f, (float) h * 0.9f));
    g.setFont (font);

    // At a width of 200 the texts occupy 0 to 80 and 120 to 200.
    const juce::Rectangle<int> areas[] = { { 0, 0, (int) (w * 0.4), h },
                                           { (int) (w * 0.6), 0, (int) (w * 0.4), h } };

    for (int side = 0; side < 2; ++side)
    {
        g.setColour (getColour (side));
        // Has to follow setColour, which would replace the opacity.
        g.setOpacity (0.75f);
        g.drawFittedText (getText (side), areas[side], juce::Justification::centred, 1);
    }
}
