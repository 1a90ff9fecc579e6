/*
 * Fills one channel of a buffer with white noise; the incoming samples are ignored.
 */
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
    return tickChannel (frames, channel, [this] (double) { return tick(); });
}

} // namespace stk
