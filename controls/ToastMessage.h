#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A transient message drawn over its parent: it fades in, stays four seconds and fades out.
    A message shown while another is up fades in from the alpha the first had reached. */
class ToastMessage : public juce::Component,
                     public juce::MultiTimer
{
public:
    enum TimerIds
    {
        fadeInTimer = 0,
        holdTimer = 1,
        fadeOutTimer = 2
    };

    static constexpr int fadeIntervalMs = 25;
    static constexpr int holdMs = 4000;
    static constexpr float fadeStep = 0.2f;
    static constexpr int longTextLength = 60;     // longer texts get the wide two-line box
    static constexpr int wideBoxWidth = 600;
    static constexpr int boxHeight = 40;
    static constexpr int minimumBoxWidth = 160;
    static constexpr float fontHeight = 32.0f;

    ToastMessage();

    /** Shows the text over the whole of parent (which becomes the toast's parent). */
    void showMessage (const juce::String& text, juce::Component* parent);

    bool isShowing() const noexcept                 { return showing; }
    float getMessageAlpha() const noexcept          { return alpha; }
    const juce::String& getText() const noexcept    { return text; }

    /** Where the message is drawn, in the toast's (and its parent's) coordinates. */
    juce::Rectangle<int> getBox() const noexcept    { return box; }

    void resized() override;
    void paintOverChildren (juce::Graphics&) override;
    void timerCallback (int timerId) override;

private:
    bool isLongText() const                         { return text.length() > longTextLength; }
    void updateBox();

    bool showing = false;
    float alpha = 0.0f;
    juce::String text;
    juce::Rectangle<int> box;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToastMessage)
};
