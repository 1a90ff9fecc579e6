#pragma once

#include <atomic>
#include <cmath>

// A linear ramp like juce::SmoothedValue<double>, but with every field atomic, because the meters
// and readouts are written on the audio thread and advanced or read on the message thread.
// A reader may see a value between two steps; that only affects a display.
class SharedRamp
{
public:
    void reset (int numSteps) noexcept
    {
        rampLength.store (numSteps > 0 ? numSteps : 0);
        setCurrentAndTargetValue (target.load());
    }

    void setCurrentAndTargetValue (double v) noexcept
    {
        current.store (v);
        target.store (v);
        countdown.store (0);
        step.store (0.0);
    }

    void setTargetValue (double v) noexcept
    {
        if (v == target.load())
            return;

        const int length = rampLength.load();
        if (length <= 0)
        {
            setCurrentAndTargetValue (v);
            return;
        }

        target.store (v);
        countdown.store (length);
        step.store ((v - current.load()) / (double) length);
    }

    // Moves numSamples steps along the ramp; lands on the target when fewer steps remain.
    double skip (int numSamples) noexcept
    {
        const int remaining = countdown.load();
        if (numSamples >= remaining)
        {
            countdown.store (0);
            current.store (target.load());
            return current.load();
        }

        current.store (current.load() + step.load() * (double) numSamples);
        countdown.store (remaining - numSamples);
        return current.load();
    }

    double getCurrentValue() const noexcept  { return current.load(); }
    double getTargetValue() const noexcept   { return target.load(); }
    bool isSmoothing() const noexcept        { return countdown.load() > 0; }
    int getRampLength() const noexcept       { return rampLength.load(); }

private:
    std::atomic<double> current { 0.0 }, target { 0.0 }, step { 0.0 };
    std::atomic<int> countdown { 0 }, rampLength { 0 };
};
