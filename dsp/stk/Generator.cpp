#include "dsp/stk/Generator.h"

namespace stk
{

Generator::~Generator() = default;

} // namespace stk
