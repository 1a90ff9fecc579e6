#pragma once

#include "dsp/stk/DSPHost.h"

namespace stk
{

/** Abstract root of the building blocks: every block knows the context it was built with. */
class DSPClient
{
public:
    explicit DSPClient (DSPHost* hostToUse) noexcept : host (hostToUse) {}
    virtual ~DSPClient() = 0;

    /** Called by the host after its sample rate changed, for registered clients only. */
    virtual void sampleRateChanged (double newRate, double oldRate);

    DSPHost* getHost() const noexcept   { return host; }

protected:
    DSPHost* host;
};

} // namespace stk
