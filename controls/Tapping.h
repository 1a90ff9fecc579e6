#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include "controls/SparseFrameScaler.h"

#include "controls/HitArea.h"
#include "dsp/MSmoother.h"

/** A pad tapped in time: it averages the intervals between taps and writes the tempo into a
    target slider, as beats per minute or (ms mode) as milliseconds, and glows while pressed.
    A pause longer than 1.5 times the average (3.5 s after a first tap) starts a new sequence. */
class Tapping : public juce::Component,
                public juce::MultiTimer
{
public:
    using Clock = std::function<juce::uint32()>;

    enum TimerIds
    {
        timeoutTimer = 0,
        glowTimer = 1
    };

    static constexpr int glowIntervalMs = 25;
    static constexpr int firstTapTimeoutMs = 3500;

    /** The clock gives milliseconds; the target may be null (the pad then only glows). */
    Tapping (juce::Slider* target, bool msMode, Clock clock = &juce::Time::getMillisecondCounter);

    /** The hit rectangle as fractions of the pad's size (the panels use 0.15, 0.15, 0.7, 0.7). */
    void setHitArea (float x, float y, float width, float height);

    double getAverageInterval() const noexcept      { return averageInterval; }
    int getTapCount() const noexcept                { return tapCount; }
    bool isCounting() const noexcept                { return hasFirstTap; }
    float getGlow() const noexcept                  { return glow; }
    float getGlowTarget() const noexcept            { return glowTarget; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void timerCallback (int timerId) override;

private:
    void tap();
    void resetSequence();


    juce::uint32 firstTapTime = 0;
    bool hasFirstTap = false;
    double lastInterval = 0.0, intervalSum = 0.0, averageInterval = 0.0;
    int tapCount = 0;

    juce::Slider* target;
    bool msMode;
    Clock clock;

    HitArea hitArea;
    SparseFrameScaler scaledBase, scaledGlow;

    MSmoother glowSmoother;
    float glowTarget = 0.0f;
    float glow = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tapping)
};
