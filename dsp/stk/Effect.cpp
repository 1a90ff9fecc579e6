/*
 * Stores the dry/wet mix that derived effects read in their tick, pulling values outside 0 to 1 to
 * the nearer end after a host warning, so 1.3 becomes 1.0.
 */
#include "dsp/stk/Effect.h"

#include "dsp/stk/StkError.h"

namespace stk
{

void Effect::setEffectMix (double mix)
{
    if (mix < 0.0)
    {
        host->handleError ("Effect::setEffectMix: mix parameter is less than zero ... setting to zero!", StkError::WARNING);
        effectMix = 0.0;
    }
    else if (mix > 1.0)
    {
        host->handleError ("Effect::setEffectMix: mix parameter is greater than 1.0 ... setting to one!", StkError::WARNING);
        effectMix = 1.0;
    }
    else
    {
        effectMix = mix;
    }
}

} // namespace stk
