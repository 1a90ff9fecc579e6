/*
 * Gives a filter its one-sample output frame and silences its memory in place, so buffer sizes,
 * coefficients and gain survive a clear.
 */
#include "dsp/stk/Filter.h"

#include <algorithm>

namespace stk
{

Filter::Filter (DSPHost* hostToUse)
    : DSPClient (hostToUse), lastFrame (1, 1)
{
}

void Filter::clear()
{
    std::fill (inputs.data(), inputs.data() + inputs.size(), 0.0);
    std::fill (outputs.data(), outputs.data() + outputs.size(), 0.0);
    std::fill (lastFrame.data(), lastFrame.data() + lastFrame.size(), 0.0);
}

} // namespace stk
