/*
 * Builds, resizes and runs a delay line over a buffer one entry longer than its maximum delay.
 * Constructor errors go to the host as argument errors, while later range problems are only
 * warnings, so playback continues. Block processing works in place on one channel of the frames.
 */
#include "dsp/stk/DelayL.h"

#include <algorithm>
#include <limits>
#include "dsp/stk/StkError.h"

namespace stk
{

DelayL::DelayL (DSPHost* hostToUse, double initialDelay, unsigned long maxDelay)
    : Filter (hostToUse)
{
    if (initialDelay < 0.0 || maxDelay == 0)
        host->handleError ("DelayL::DelayL: delay must be >= 0.0, maxDelay must be > 0!", StkError::FUNCTION_ARGUMENT);

    if (initialDelay > (double) maxDelay)
        host->handleError ("DelayL::DelayL: maxDelay must be > than delay argument!", StkError::FUNCTION_ARGUMENT);

    if (maxDelay >= (unsigned long) std::numeric_limits<uint32_t>::max())
        host->handleError ("DelayL::DelayL: maxDelay must be < 4294967295!", StkError::FUNCTION_ARGUMENT);

    // A delay of d samples needs d + 1 entries, because the newest input occupies one as well.
    if (maxDelay + 1 > inputs.size())
        inputs.resize (maxDelay + 1, 1, 0.0);

    inPoint = 0;
    targetDelay.store (initialDelay, std::memory_order_relaxed);
    setDelay (initialDelay);
    doNextOut = true;
}

void DelayL::setMaximumDelay (unsigned long n)
{
    // The buffer only grows. With 101 entries, a maximum of 100 or less already fits.
    if (n < inputs.size())
        return;

    if (delay > (double) n)
    {
        host->handleError ("DelayL::setMaximumDelay too large.", StkError::WARNING);
        return;
    }

    // Indices are 32-bit; a length that does not fit is refused like an oversized request.
    if (n >= (unsigned long) std::numeric_limits<uint32_t>::max())
    {
        host->handleError ("DelayL::setMaximumDelay too large.", StkError::WARNING);
        return;
    }

    inputs.resize (n + 1, 1, 0.0);

    // The read position was wrapped for the old length; recompute it so the delay stays the same.
    setReadPosition (delay);
}

void DelayL::warnDelayOutOfRange (double d)
{
    const double length = (double) inputs.size();

    // With 101 entries a delay of 100 passes and 100.5 is too big. NaN fails this test and is
    // caught by the negated one below.
    if (d + 1.0 > length)
        host->handleError ("DelayL::setDelay: argument too big ... setting to maximum!", StkError::WARNING);
    else if (! (d >= 0.0))
        host->handleError ("DelayL::setDelay: argument less than zero ... setting to zero!", StkError::WARNING);
}

void DelayL::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    // Zero, negative or NaN rates keep the stored one; the channel count is taken as given.
    if (newSpec.sampleRate > 0.0)
        spec.sampleRate = newSpec.sampleRate;

    if (newSpec.maximumBlockSize > 0)
        spec.maximumBlockSize = newSpec.maximumBlockSize;

    spec.numChannels = newSpec.numChannels;

    glide.prepare (spec);
    glide.setTime (0.001);
}

void DelayL::clear()
{
    Filter::clear();
}

StkFrames& DelayL::tick (StkFrames& frames, unsigned channel)
{
    if (channel >= frames.channels())
        return frames;

    // One glide step per call, whatever the number of frames.
    if (gliding)
        glideStep();

    const unsigned step = frames.channels();
    // Samples are interleaved: in stereo, channel 1 visits indices 1, 3, 5 and so on.
    double* sample = frames.data() + channel;

    for (unsigned i = 0; i < frames.frames(); ++i, sample += step)
        *sample = writeAndRead (*sample);

    // An empty block leaves the last output as it was.
    if (frames.frames() > 0)
        lastFrame[0] = nextOutput;

    return frames;
}

} // namespace stk
