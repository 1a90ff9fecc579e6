/*
 * Taps and two timers drive one small state machine. A mouse press sets the glow target and
 * records a tap; from the second tap on, the running mean interval is written to the slider and
 * the timeout is re-armed. When the timeout fires, the sequence is cleared but the slider keeps
 * its value. The glow timer runs throughout, easing the overlay's opacity towards its target.
 */
#include "controls/Tapping.h"
#include "BinaryData.h"
#include "controls/ArtworkStore.h"

Tapping::Tapping (juce::Slider* targetSlider, bool writeMilliseconds, Clock millisecondClock)
    : target (targetSlider),
      msMode (writeMilliseconds),
      clock (millisecondClock != nullptr ? std::move (millisecondClock) : Clock (&juce::Time::getMillisecondCounter))
{

    // Blocks of 1024 at 44.1 kHz with time 0.1: each step covers 0.4 of the remaining distance.
    glowSmoother.setCurrentValue (1.0);
    glowSmoother.prepare ({ 44100.0, 1024, 1 });
    glowSmoother.setTime (0.1);

    startTimer (glowTimer, glowIntervalMs);
}

void Tapping::setHitArea (float x, float y, float width, float height)
{
    hitArea = { x, y, width, height };
}

void Tapping::mouseDown (const juce::MouseEvent&)
{
    glowTarget = 1.0f;
    tap();
}

void Tapping::mouseUp (const juce::MouseEvent&)
{
    glowTarget = 0.0f;
}

void Tapping::tap()
{
    const juce::uint32 now = clock();

    if (! hasFirstTap)
    {
        firstTapTime = now;
        hasFirstTap = true;
        startTimer (timeoutTimer, firstTapTimeoutMs);
        return;
    }

    // Unsigned difference: right across the counter's wrap-around too.
    lastInterval = (double) (juce::uint32) (now - firstTapTime);
    // Counts intervals, not taps: taps at 0, 500 and 1100 ms give a count of 2, a sum of 1100 and
    // an average of 550.
    ++tapCount;
    intervalSum += lastInterval;
    averageInterval = intervalSum / tapCount;

    if (target != nullptr)
    {
        // An average of 500 ms gives 60 / 0.5 = 120 beats per minute.
        const double value = msMode ? averageInterval
                                    : (double) (60.0f / ((float) averageInterval / 1000.0f));
        target->setValue (value, juce::sendNotification);
    }

    // Restarting the same id replaces the pending timeout; an average of 500 ms allows 750 ms.
    startTimer (timeoutTimer, juce::jmax (1, (int) (averageInterval * 1.5)));
    firstTapTime = now;
}

void Tapping::resetSequence()
{
    hasFirstTap = false;
    firstTapTime = 0;
    intervalSum = 0.0;
    averageInterval = 0.0;
    tapCount = 0;
    // JUCE timers repeat until stopped, so without this the timeout would keep firing.
    stopTimer (timeoutTimer);
}

void Tapping::timerCallback (int timerId)
{
    if (timerId == timeoutTimer)
        resetSequence();

    glow = (float) glowSmoother.getNextValue ((double) glowTarget);

    if (glow != glowTarget)
        repaint();
}

bool Tapping::hitTest (int x, int y)
{
    return hitArea.contains (x, y, getWidth(), getHeight());
}

void Tapping::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    auto& store = Artwork::Store::shared();
    const auto base = store.image (K562_ARTWORK (Tapping_0_png, "Tapping_0.png"));

    // Each layer needs its own scaler, since one holds a single scaled image.
    scaledBase.drawImage (g, *this, base, area, 0);
    scaledGlow.drawImage (g, *this, store.image (K562_ARTWORK (Tapping_1_png, "Tapping_1.png")), area, 0, glow);
}
