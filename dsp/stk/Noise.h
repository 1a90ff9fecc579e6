#pragma once

#include "dsp/stk/Generator.h"
#include "dsp/stk/Random15.h"

namespace stk
{

/** White noise in [-1, 1) from the shared 15-bit generator. */
class Noise : public Generator
{
public:
    /** Seeds the shared generator from the clock unless it was seeded before. */
    explicit Noise (DSPHost* hostToUse);

    inline double tick() noexcept
    {
        lastFrame[0] = randomBipolar();
        return lastFrame[0];
    }

    StkFrames& tick (StkFrames& frames, unsigned channel = 0) override;

    void setLastOut (double value) noexcept     { lastFrame[0] = value; }
};

} // namespace stk
