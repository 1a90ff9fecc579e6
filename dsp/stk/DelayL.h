#pragma once

#include <atomic>

#include <cstdint>
#include <juce_dsp/juce_dsp.h>
#include "dsp/stk/Filter.h"
#include "dsp/MSmoother.h"

namespace stk
{

/** Circular delay line read at a fractional delay with linear interpolation. With gliding on,
    a requested delay becomes a target that the read delay approaches through the glide smoother,
    which bends the pitch instead of clicking. The write happens before the read: a delay of 0
    returns the sample just written, and the buffer holds maxDelay + 1 samples. */
class DelayL : public Filter
{
public:
    DelayL (DSPHost* hostToUse, double delay = 0.0, unsigned long maxDelay = 4095);

    /** Grows the buffer to n + 1 zeroed samples (below the current length nothing happens; below the
        current delay it warns and refuses). The current delay is kept. */
    void setMaximumDelay (unsigned long n);

    /** Sets the read delay at once, clamped to [0, length - 1] with a warning. */
    inline void setDelay (double d);
    double getDelay() const noexcept            { return delay; }

    /** With gliding off the delay is set at once; with gliding on the ticks move toward it. */
    inline void setTargetDelay (double d);
    double getTargetDelay() const noexcept      { return targetDelay.load (std::memory_order_relaxed); }

    /** Stores the spec and sets the glide speed from it (time 0.001). */
    void prepare (const juce::dsp::ProcessSpec& newSpec);

    /** Zeroes the buffer and the last output; indices and delay stay. */
    void clear() override;

    /** One sample: glide step (when gliding), write, interpolated read. */
    inline double tickGliding (double x) noexcept;

    /** One glide step for the whole call, then every frame of one channel, in place. */
    StkFrames& tick (StkFrames& frames, unsigned channel = 0) override;

    /** The sample written k + 1 writes ago (k = 0 is the newest). */
    inline double tapOut (unsigned long k) const noexcept;

    unsigned long getBufferLength() const noexcept  { return inputs.size(); }

    /** Gliding flag, switched by the owner. */
    bool gliding = false;
    /** Carries the gliding delay; setCurrentValue starts a glide at a given delay. */
    MSmoother glide;

    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }

private:
    /** The warning of setDelay for a delay outside [0, length - 1]; kept out of line. */
    void warnDelayOutOfRange (double d);

    /** Clamps silently: the audio-rate path must never print. */
    inline void setReadPosition (double d) noexcept;
    inline void glideStep() noexcept;
    inline double writeAndRead (double x) noexcept;

    juce::dsp::ProcessSpec spec { 44100.0, 256, 1 };
    uint32_t inPoint = 0;
    uint32_t outPoint = 0;
    double delay = 0.0;
    double alpha = 0.0;
    double omAlpha = 1.0;
    double nextOutput = 0.0;
    bool doNextOut = true;
    std::atomic<double> targetDelay { 0.0 };   // set from any thread, followed by the audio thread
};

inline void DelayL::setReadPosition (double d) noexcept
{
    const double length = (double) inputs.size();
    double outPointer;

    if (d + 1.0 > length)
    {
        delay = length - 1.0;
        outPointer = (double) inPoint + 1.0;
    }
    else if (! (d >= 0.0))      // also catches NaN
    {
        delay = 0.0;
        outPointer = (double) inPoint;
    }
    else
    {
        delay = d;
        outPointer = (double) inPoint - d;
    }

    while (outPointer < 0.0)
        outPointer += length;

    while (outPointer >= length)
        outPointer -= length;

    outPoint = (uint32_t) outPointer;
    alpha = outPointer - (double) outPoint;
    omAlpha = 1.0 - alpha;
}

inline void DelayL::setDelay (double d)
{
    if (! (d >= 0.0 && d + 1.0 <= (double) inputs.size()))
        warnDelayOutOfRange (d);

    setReadPosition (d);
}

inline void DelayL::setTargetDelay (double d)
{
    targetDelay.store (d, std::memory_order_relaxed);

    if (! gliding)
        setDelay (d);
}

inline double DelayL::tapOut (unsigned long k) const noexcept
{
    const unsigned long length = inputs.size();
    const unsigned long back = (k + 1) % length;
    return inputs[(inPoint + length - back) % length];
}

inline void DelayL::glideStep() noexcept
{
    setReadPosition (glide.getNextValue (targetDelay.load (std::memory_order_relaxed)));
}

inline double DelayL::writeAndRead (double x) noexcept
{
    double* buffer = inputs.data();
    const uint32_t length = inputs.size();
    const uint32_t out = outPoint;
    const uint32_t next = out + 1 == length ? 0 : out + 1;
    const double w1 = alpha, w0 = omAlpha;      // read before the store, which might alias them

    buffer[inPoint] = x;

    if (++inPoint == length)
        inPoint = 0;

    nextOutput = buffer[out] * w0 + buffer[next] * w1;
    outPoint = next;
    doNextOut = true;
    return nextOutput;
}

inline double DelayL::tickGliding (double x) noexcept
{
    if (gliding)
        glideStep();

    lastFrame[0] = writeAndRead (x);
    return lastFrame[0];
}

} // namespace stk
