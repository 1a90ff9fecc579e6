#pragma once

#include "dsp/stk/DSPClient.h"
#include "dsp/stk/StkFrames.h"

namespace stk
{

/** Base of the effects: an output frame and a dry/wet mix in [0, 1]. */
class Effect : public DSPClient
{
public:
    explicit Effect (DSPHost* hostToUse) : DSPClient (hostToUse) {}
    ~Effect() override = default;

    /** Clamps to [0, 1] with a warning. */
    void setEffectMix (double mix);
    double getEffectMix() const noexcept    { return effectMix; }

    virtual void clear() = 0;

    /** The outputs of the last tick, sized by the derived effect. */
    StkFrames lastFrame;

protected:
    double effectMix = 0.5;
};

} // namespace stk
