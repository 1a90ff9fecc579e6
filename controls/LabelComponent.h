#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** A dark box with one line of white text pulled from a getter every 30 ms. It is hidden until
    its owner calls fadeIn(): then it fades in, stays a second and fades out. */
class LabelComponent : public juce::Component,
                       public juce::MultiTimer
{
public:
    using TextGetter = std::function<juce::String()>;

    enum TimerIds
    {
        fadeInTimer = 0,
        fadeOutTimer = 1,
        holdTimer = 2,
        pollTimer = 3
    };

    static constexpr int pollIntervalMs = 30;
    static constexpr int fadeInIntervalMs = 25;
    static constexpr int holdMs = 1000;
    static constexpr int fadeOutIntervalMs = 50;

    explicit LabelComponent (TextGetter getter);

    /** Starts the fade-in (from wherever the alpha stands), cancelling a fade-out. */
    void fadeIn();

    const juce::String& getText() const noexcept    { return text; }
    float getLabelAlpha() const noexcept            { return alpha; }

    void paint (juce::Graphics&) override;
    void timerCallback (int timerId) override;

private:
    TextGetter textGetter;
    juce::String text;
    float alpha = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelComponent)
};
