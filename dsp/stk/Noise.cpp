#include "dsp/stk/Noise.h"

namespace stk
{

Noise::Noise (DSPHost* hostToUse)
    : Generator (hostToUse)
{
    seedRandom15FromClock();
}

StkFrames& Noise::tick (StkFrames& frames, unsigned channel)
{
    if (channel >= frames.channels())
        return frames;

    const unsigned step = frames.channels();
    double* sample = frames.data() + channel;

    for (unsigned i = 0; i < frames.frames(); ++i, sample += step)
        *sample = tick();

    return frames;
}

} // namespace stk
