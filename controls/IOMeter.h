#pragma once

#include <array>
#include <functional>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The input/output level readout: two numbers in dB polled every 50 ms from four getters, the
    left for the first side and the right for the second.

    Mode 0 shows each side's second value as it comes. Mode 1 shows each side's first value
    raised by 3 dB, held for a second after every new maximum and then falling along a linear
    ramp toward the level. A side is drawn red while its second value is at or above 0 dB. */
class IOMeter : public juce::Component,
                public juce::MultiTimer
{
public:
    using Getter = std::function<float()>;

    enum Mode
    {
        secondValues = 0,
        peaks = 1
    };

    enum TimerIds
    {
        pollTimer = 0,
        holdTimerSide1 = 1,
        holdTimerSide2 = 2
    };

    static constexpr int pollIntervalMs = 50;
    static constexpr int holdMs = 1000;
    static constexpr float peakOffsetDb = 3.0f;
    static constexpr float floorDb = -60.0f;
    static constexpr float ceilingDb = 12.0f;
    static constexpr int rampSteps = 220;      // floor (44100 * 0.005)
    static constexpr int fallStepsPerPoll = 20;
    static constexpr int jumpSteps = 300;      // more than the ramp has: lands at once

    IOMeter (Getter side1First, Getter side1Second, Getter side2First, Getter side2Second);

    /** 0 shows the second values, 1 the peaks; any other mode draws no text. */
    void setMode (int newMode)                      { if (mode != newMode) { mode = newMode; repaint(); } }
    int getMode() const noexcept                    { return mode; }

    /** What a side (0 left, 1 right) shows in the current mode, and its colour. */
    juce::String getText (int side) const;
    juce::Colour getColour (int side) const;

    float getPeak (int side) const noexcept         { return sides[(size_t) side].peak.getCurrentValue(); }
    float getSecondValue (int side) const noexcept  { return sides[(size_t) side].second; }
    bool isHolding (int side) const noexcept        { return sides[(size_t) side].holdReleased == 0; }

    void paint (juce::Graphics&) override;
    void timerCallback (int timerId) override;

private:
    struct Side
    {
        Getter firstGetter, secondGetter;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> peak { floorDb };
        int holdReleased = 1;
        float second = floorDb;
    };

    void pollSide (size_t index, int holdTimerId);

    std::array<Side, 2> sides;
    int mode = secondValues;

    bool paintedOnce = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOMeter)
};
