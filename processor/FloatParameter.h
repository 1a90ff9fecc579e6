#pragma once

#include <cmath>
#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's float parameter: a juce::AudioParameterFloat (same range, texts and stored
    values) that also tells the host its true step count when its interval cuts the range into a
    few equal steps, as for the switches, steppers and selectors. A host that knows draws such a
    parameter as a switch or a list and never ramps its automation through values the parameter
    cannot take. A finer interval only sets the display resolution of a continuous control (1 %,
    0.1 dB), and those stay continuous to the host. */
class FloatParameter : public juce::AudioParameterFloat
{
public:
    /** The most values a stepped parameter takes. Our switches and selectors take 2 to 11, the
        coarsest continuous controls 101; hosts list every value of a stepped parameter, which
        stops being usable after a few dozen. */
    static constexpr int maxSteppedValues = 32;

    using juce::AudioParameterFloat::AudioParameterFloat;

    bool isDiscrete() const override    { return steppedValueCount() > 0; }

    int getNumSteps() const override
    {
        const int values = steppedValueCount();
        return values > 0 ? values : juce::AudioProcessorParameter::getNumSteps();
    }

    /** The number of values when the parameter is stepped, else 0: a linear range that the
        interval divides into at most maxSteppedValues - 1 equal steps. */
    int steppedValueCount() const noexcept
    {
        const auto& r = range;

        if (! (r.interval > 0.0f) || r.skew != 1.0f || ! (r.end > r.start))
            return 0;

        const double steps = ((double) r.end - (double) r.start) / (double) r.interval;
        const double whole = std::round (steps);

        if (std::abs (steps - whole) > 1.0e-4 || whole + 1.0 > (double) maxSteppedValues)
            return 0;

        return (int) whole + 1;
    }
};
