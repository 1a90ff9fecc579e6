#pragma once

#include <functional>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "controls/SparseFrameScaler.h"

/** The tempo lamp: blinks with a period read from a getter every 100 ms, on for 75 % of the
    period at 0.1 s down to 50 % at 3 s, fading between off and on. A period below 0.1 s
    burns steadily. */
class Lamp : public juce::Component,
             public juce::MultiTimer
{
public:
    using PeriodGetter = std::function<float()>;

    enum TimerIds
    {
        pollTimer = 50,
        switchOnTimer = 51,
        switchOffTimer = 52,
        fadeTimer = 53
    };

    static constexpr int pollIntervalMs = 100;
    static constexpr int fadeIntervalMs = 30;
    static constexpr int brightnessSteps = 100;
    static constexpr int brightnessStepsPerTick = 40;
    static constexpr double fullBrightness = 1000.0;

    /** The getter gives the period in seconds. */
    explicit Lamp (PeriodGetter periodSeconds);

    /** How long the lamp stays on and off within one period of the given length. */
    static int onTimeMs (double periodSeconds) noexcept;
    static int offTimeMs (double periodSeconds) noexcept;
    static int firstSwitchOnMs (double periodSeconds) noexcept;

    double getPeriod() const noexcept               { return period; }
    bool isOn() const noexcept                      { return onFlag != 0.0f; }
    double getBrightnessTarget() const noexcept     { return brightness.getTargetValue(); }
    double getBrightness() const noexcept           { return brightness.getCurrentValue(); }

    void paint (juce::Graphics&) override;
    void timerCallback (int timerId) override;

private:
    void switchOn();
    void switchOff();

    double period = -1.0;
    float onFlag = 0.0f;
    PeriodGetter getter;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> brightness { 0.0 };
    double paintedBrightness = -1.0;   // the brightness the last paint showed
    SparseFrameScaler scaledBase, scaledGlow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lamp)
};
