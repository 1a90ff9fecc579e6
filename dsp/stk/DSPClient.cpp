/*
 * Defines the destructor derived classes need, and a rate callback that does nothing.
 */
#include "dsp/stk/DSPClient.h"

namespace stk
{

DSPClient::~DSPClient() = default;

void DSPClient::sampleRateChanged (double, double) {}

} // namespace stk
