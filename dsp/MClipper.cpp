#include "dsp/MClipper.h"
#include <cmath>

namespace
{
    double dBToGain (double dB) noexcept       { return dB > -100.0 ? std::pow (10.0, dB / 20.0) : 0.0; }
    double gainToDB (double x) noexcept        { return x > 0.0 ? juce::jmax (20.0 * std::log10 (x), -100.0) : -100.0; }
}

void MClipper::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    const auto lastRate = spec.sampleRate;
    spec = newSpec;

    if (! (spec.sampleRate > 0.0))
        spec.sampleRate = lastRate;

    // The readout ramp lasts one second: its length is the rate in whole samples.
    clipReadout.reset ((int) spec.sampleRate);
    clipReadout.setCurrentAndTargetValue (0.0);

    holdLength = juce::jmax (1, (int) spec.sampleRate);
    holdSamplesLeft = 0;
    holdReleased = false;
}

void MClipper::process (juce::AudioBuffer<double>& io) noexcept
{
    io.setNotClear();

    const double limit = dBToGain (threshold);
    const double lo = dBToGain (threshold - kneeWidth / 2.0);
    const double hi = dBToGain (threshold + kneeWidth / 2.0);

    const int numChannels = juce::jmin (io.getNumChannels(), 2);
    const int n = io.getNumSamples();

    passMax[0] = passMax[1] = 0.0;
    double lastOver[2] { 0.0, 0.0 };

    for (int i = 0; i < n; ++i)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* data = io.getWritePointer (ch);
            const double x = data[i];
            double y = juce::jlimit (-limit, limit, x);

            if (softKnee && lo <= x && x <= hi && hi > lo)
            {
                // Quadratic Bezier through lo, limit, limit, in single precision.
                const float u = static_cast<float> ((x - lo) / (hi - lo));
                const float a = static_cast<float> (limit);
                const float p0 = static_cast<float> (lo) + u * (a - static_cast<float> (lo));
                const float p1 = a;
                y = (double) (p0 + u * (p1 - p0));
            }

            if (y != x)
                lastOver[ch] = gainToDB (x) - threshold;

            passMax[ch] = juce::jmax (passMax[ch], lastOver[ch]);
            data[i] = y;
        }
    }

    // Peak hold: a value at or above the readout sets it at once and re-arms the one-second
    // hold; once the hold has run out, lower values let it fall over the smoother's ramp.
    const double v = (double) static_cast<float> (juce::jmax (passMax[0], passMax[1]));
    const double shown = clipReadout.getCurrentValue();

    if (v >= shown)
    {
        clipReadout.setCurrentAndTargetValue (v);
        holdReleased = false;
        holdSamplesLeft = holdLength;
    }
    else if (holdReleased && shown > v)
    {
        clipReadout.setTargetValue (v);
    }

    // The hold counts the audio that has gone by since it was armed, this block included,
    // so it expires at the first block that starts a second or more after the arming block.
    if (! holdReleased)
    {
        holdSamplesLeft -= n;

        if (holdSamplesLeft <= 0)
            holdReleased = true;
    }
}
