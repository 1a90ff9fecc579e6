/*
 * Runs a small state machine on four timers. The fade timers change only the alpha member, which
 * the poll timer hands to the component, so polling must keep running for a fade to show. fadeIn
 * starts the chain, and each later stage stops its own timer before the next one takes over.
 */
#include "controls/LabelComponent.h"

LabelComponent::LabelComponent (TextGetter getter)
    : textGetter (std::move (getter))
{
    setOpaque (false);
    setInterceptsMouseClicks (false, true);
    setAlpha (alpha);
    startTimer (pollTimer, pollIntervalMs);
}

void LabelComponent::fadeIn()
{
    // The two fades must not run together, as both change alpha. A hold still running is restarted
    // once alpha reaches 1.
    stopTimer (fadeOutTimer);
    startTimer (fadeInTimer, fadeInIntervalMs);
}

void LabelComponent::timerCallback (int timerId)
{
    switch (timerId)
    {
        case pollTimer:
            // Only a new text needs painting; a new alpha repaints by itself.
            if (textGetter != nullptr)
                if (auto latest = textGetter(); latest != text)
                {
                    text = std::move (latest);
                    repaint();
                }
            setAlpha (alpha);
            break;

        case fadeInTimer:
            // From 0, four ticks of 25 ms reach 1.
            alpha += 0.25f;
            if (alpha >= 1.0f)
            {
                alpha = 1.0f;
                stopTimer (fadeInTimer);
                startTimer (holdTimer, holdMs);
            }
            break;

        case holdTimer:
            stopTimer (holdTimer);
            startTimer (fadeOutTimer, fadeOutIntervalMs);
            break;

        case fadeOutTimer:
            alpha -= 0.1f;
            if (alpha <= 0.0f)
            {
                alpha = 0.0f;
                stopTimer (fadeOutTimer);
            }
            break;

        default:
            break;
    }
}

void LabelComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xCC000000));
    // The lower limit keeps the font height positive while the component has no height.
    g.setFont (juce::Font (juce::jlimit (0.1f, 10000.0f, (float) getHeight() * 0.85f)));
    g.setColour (juce::Colours::white);
    g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 1);
}
