/*
 * Drives one message box with three timers that hand over in turn: the fade-in starts the hold,
 * the hold starts the fade-out, and the fade-out clears the text and ends the drawing. showMessage
 * can restart that chain at any point, and paintOverChildren draws with whatever alpha the last
 * tick left.
 */
#include "controls/ToastMessage.h"

namespace
{
    juce::Font toastFont()
    {
        return juce::Font (ToastMessage::fontHeight);
    }
}

ToastMessage::ToastMessage()
{
    setOpaque (false);
    // The toast covers its whole parent, so clicks have to pass through to what lies beneath.
    setInterceptsMouseClicks (false, true);
}

void ToastMessage::showMessage (const juce::String& newText, juce::Component* parent)
{
    if (parent == nullptr)
        return;

    setVisible (true);
    if (getParentComponent() != parent)
        parent->addAndMakeVisible (this);

    showing = true;
    text = newText;
    setBounds (parent->getLocalBounds());
    // setBounds calls resized only when the size changes, so a new text at the same size needs
    // this call.
    updateBox();

    // A message arriving during the hold or the fade-out starts a fresh fade-in from the alpha
    // reached so far; the old hold or fade-out must not run on beside it.
    stopTimer (holdTimer);
    stopTimer (fadeOutTimer);
    startTimer (fadeInTimer, fadeIntervalMs);
    repaint (box);
}

void ToastMessage::updateBox()
{
    const int w = getWidth(), h = getHeight();
    const int top = (int) ((float) h * 0.25f - 20.0f);

    if (isLongText())
    {
        box = { (int) ((float) w * 0.5f - 300.0f), top, wideBoxWidth, boxHeight };
        return;
    }

    // One line: as wide as the text needs, within the default and the wide box.
    const int textWidth = juce::roundToInt (toastFont().getStringWidthFloat (text)) + boxHeight;
    // In a toast 1000 wide, a text of width 250 gives 250 + 40 = 290, so the box starts at 500 -
    // 145 = 355.
    const int boxWidth = juce::jlimit (minimumBoxWidth, wideBoxWidth, textWidth);
    box = { (int) ((float) w * 0.5f - (float) boxWidth * 0.5f), top, boxWidth, boxHeight };
}

void ToastMessage::resized()
{
    updateBox();
}

void ToastMessage::timerCallback (int timerId)
{
    switch (timerId)
    {
        case fadeInTimer:
            alpha += fadeStep;
            if (alpha >= 1.0f)
            {
                stopTimer (fadeInTimer);
                startTimer (holdTimer, holdMs);
                alpha = 1.0f;
            }
            break;

        case holdTimer:
            stopTimer (holdTimer);
            startTimer (fadeOutTimer, fadeIntervalMs);
            break;

        case fadeOutTimer:
            alpha -= fadeStep;
            // Five steps of 0.2 down from 1.0 may leave a small float remainder instead of 0, so
            // the end is taken at 0.1.
            if (alpha <= 0.1f)
            {
                stopTimer (fadeOutTimer);
                showing = false;
                text.clear();
                alpha = 0.0f;
            }
            break;

        default:
            break;
    }

    repaint (box);
}

void ToastMessage::paintOverChildren (juce::Graphics& g)
{
    if (! showing)
        return;

    g.setOpacity (alpha * 0.8f);
    g.fillRoundedRectangle (box.toFloat(), 5.0f);

    g.setFont (toastFont());
    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.drawFittedText (text, box, juce::Justification::centred, isLongText() ? 2 : 1);
}
