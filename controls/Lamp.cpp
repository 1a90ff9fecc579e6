/*
 * Blinks by two timers that hand over to each other: each switches the lamp, stops itself and
 * starts the other with a length computed from the current period. The poll timer starts that
 * cycle or replaces it with steady light, and the fade timer moves the brightness that paint turns
 * into the glow's opacity.
 */
#include "controls/Lamp.h"
#include "BinaryData.h"
#include "controls/ArtworkStore.h"

namespace
{
    // Timer intervals from periods the getter may give: never negative, never beyond an int.
    int toTimerMs (double ms) noexcept
    {
        // Written as a negation so that NaN also gives 1 ms.
        if (! (ms >= 1.0))
            return 1;

        return (int) juce::jmin (ms, (double) std::numeric_limits<int>::max());
    }

    // The longer the period, the closer the duty cycle comes to one half.
    float dutyOffset (double periodSeconds) noexcept
    {
        // At 0.1 s the offset is 0.5, so the on time is 0.5 * 1.5 = 75 % of the period; at 3 s it
        // is 0 and the halves are equal. Longer periods make it negative.
        const double k = (periodSeconds - 0.1) * 0.5 / 2.9;
        return (float) (0.5 - k);
    }
}

Lamp::Lamp (PeriodGetter periodSeconds)
    : getter (std::move (periodSeconds))
{
    setName ("Lamp");

    startTimer (pollTimer, pollIntervalMs);
    startTimer (fadeTimer, fadeIntervalMs);
    // A full ramp has 100 steps and each fade tick skips 40, so a change lands on the third tick.
    brightness.reset (brightnessSteps);
}

int Lamp::onTimeMs (double t) noexcept
{
    // For 0.5 s the offset is about 0.431, giving 357 ms on and 142 ms off after the fractions are
    // dropped.
    return toTimerMs (t * 1000.0 * 0.5 * (1.0 + dutyOffset (t)));
}

int Lamp::offTimeMs (double t) noexcept
{
    return toTimerMs (t * 1000.0 * 0.5 * (1.0 - dutyOffset (t)));
}

int Lamp::firstSwitchOnMs (double t) noexcept
{
    return toTimerMs (t * 1000.0 * 0.5);
}

void Lamp::switchOn()
{
    onFlag = 1.0f;
    brightness.setTargetValue (fullBrightness);
}

void Lamp::switchOff()
{
    onFlag = 0.0f;
    brightness.setTargetValue (0.0);
}

void Lamp::timerCallback (int timerId)
{
    switch (timerId)
    {
        case pollTimer:
        {
            if ((double) getter() == period)
                break;

            period = (double) getter();

            if (period > 0.0 && period < 0.1)
            {
                // Both blink timers must stop, or a pending switch-off would darken the steady
                // lamp.
                stopTimer (switchOnTimer);
                stopTimer (switchOffTimer);
                switchOn();
                repaint();
            }
            else
            {
                // A running switch-off keeps its schedule; the next cycle takes the new period.
                startTimer (switchOnTimer, firstSwitchOnMs (period));
            }
            break;
        }

        case switchOnTimer:
            switchOn();
            stopTimer (switchOnTimer);
            startTimer (switchOffTimer, onTimeMs (period));
            break;

        case switchOffTimer:
            switchOff();
            stopTimer (switchOffTimer);
            startTimer (switchOnTimer, offTimeMs (period));
            break;

        case fadeTimer:
            // A lamp that has settled at the brightness it shows needs no painting.
            brightness.skip (brightnessStepsPerTick);
            // The second test gives the final value its paint when the skip has just ended the
            // ramp.
            if (brightness.isSmoothing() || paintedBrightness != brightness.getTargetValue())
                repaint();
            break;

        default:
            break;
    }
}

void Lamp::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    auto& store = Artwork::Store::shared();
    scaledBase.drawImage (g, *this, store.image (K562_ARTWORK (Lamp_0_png, "Lamp_0.png")), area, 0);
    paintedBrightness = brightness.getNextValue();
    scaledGlow.drawImage (g, *this, store.image (K562_ARTWORK (Lamp_1_png, "Lamp_1.png")), area, 0,
                          (float) (paintedBrightness / fullBrightness));
}
