#include "dsp/K_579.h"
#include <cmath>

const float K_579::saturationTrimDown = std::pow (10.0f, -0.2f);

K_579::K_579() = default;

void K_579::setAmount (float y) noexcept
{
    amount.store (y <= 0.0001f ? 0.0f : juce::jmin (1.0f, y), std::memory_order_relaxed);
    amountChanged.store (true, std::memory_order_release);
    process.store (&K_579::saturatingProcess, std::memory_order_relaxed);
}

void K_579::reset() noexcept
{
    shaper.store (&K_579::clipShaper, std::memory_order_relaxed);
}

void K_579::clearState() noexcept
{
    amountChanged.store (false, std::memory_order_relaxed);   // an amount set before stays cleared
    for (auto& smoothed : amountSmoothed)
        smoothed.setCurrentAndTargetValue (0.0);
}

namespace
{
    /** The clip shaper's arithmetic, inlined into the block loop. A zero input comes out as the
        same signed zero through every pass, so it is returned at once. */
    inline double shapeClip (float u, float trim) noexcept
    {
        if (u == 0.0f)
            return (double) u;

        float s = static_cast<float> (juce::jlimit (-1.0, 1.0, (double) u));

        for (int pass = 0; pass < 3; ++pass)
        {
            const float sq = s * s;
            s = static_cast<float> ((1.0 - sq / 3.0) * (1.5 * s));
        }

        return (double) static_cast<float> (s * trim);
    }
}

inline void K_579::saturate (double* x, int channel) noexcept
{
    const float k = static_cast<float> (amountSmoothed[channel].getNextValue());
    const float u = static_cast<float> (k * *x);
    const ShaperFn shape = shaper.load (std::memory_order_relaxed);
    const double y = shape == &K_579::clipShaper ? shapeClip (u, saturationTrimDown) : shape (u);
    *x = (double) (1.0f - k) * *x + y;
}

void K_579::processBlock (juce::dsp::AudioBlock<double>& block) noexcept
{
    const auto numChannels = (int) block.getNumChannels();
    const auto numSamples = block.getNumSamples();
    takeUpAmount();

    // The process is looked up per sample as processSample does, but the saturating one runs
    // inline instead of through the pointer.
    for (size_t i = 0; i < numSamples; ++i)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            double* x = block.getChannelPointer ((size_t) ch) + i;
            const ProcessFn fn = process.load (std::memory_order_relaxed);

            if (fn == &K_579::saturatingProcess && ch <= 1)
                saturate (x, ch);
            else
                fn (*this, x, ch);
        }
    }
}

void K_579::saturatingProcess (K_579& self, double* x, int channel) noexcept
{
    if (channel < 0 || channel > 1)
        return;

    self.saturate (x, channel);
}

double K_579::clipShaper (float u) noexcept
{
    return shapeClip (u, saturationTrimDown);
}
