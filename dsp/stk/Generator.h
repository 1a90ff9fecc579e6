#pragma once

#include "dsp/stk/DSPClient.h"
#include "dsp/stk/StkFrames.h"

namespace stk
{

/** Base of the signal sources: one frame of one channel of output. */
class Generator : public DSPClient
{
public:
    explicit Generator (DSPHost* hostToUse) : DSPClient (hostToUse), lastFrame (1, 1) {}
    ~Generator() override;

    double lastOut() const noexcept                 { return lastFrame[0]; }
    const StkFrames& getLastFrame() const noexcept  { return lastFrame; }

    /** Fills one channel of an interleaved buffer. */
    virtual StkFrames& tick (StkFrames& frames, unsigned channel = 0) = 0;

protected:
    StkFrames lastFrame;
};

} // namespace stk
