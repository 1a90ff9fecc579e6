/*
 * Loads and runs a recursive filter that keeps one slot of past input or output per coefficient,
 * so its memory is resized only when a coefficient count changes. Rejected vectors are reported to
 * the host and leave the old coefficients working. The block tick passes one channel through the
 * per-sample tick.
 */
#include "dsp/stk/Iir.h"

#include <algorithm>
#include "dsp/stk/StkError.h"

namespace stk
{

Iir::Iir (DSPHost* hostToUse)
    : Filter (hostToUse)
{
    // With b = {1} and a = {1} a fresh filter returns gain times its input.
    b.assign (1, 1.0);
    a.assign (1, 1.0);
    inputs.resize (1, 1, 0.0);
    outputs.resize (1, 1, 0.0);
}

void Iir::setNumerator (const std::vector<double>& bCoefficients)
{
    if (bCoefficients.empty())
    {
        host->handleError ("Iir::setNumerator: coefficient vector must have size > 0!", StkError::FUNCTION_ARGUMENT);
        return;
    }

    if (b.size() != bCoefficients.size())
    {
        b = bCoefficients;
        inputs.resize (b.size(), 1, 0.0);
    }
    else
    {
        std::copy (bCoefficients.begin(), bCoefficients.end(), b.begin());
    }
}

void Iir::setDenominator (const std::vector<double>& aCoefficients)
{
    if (aCoefficients.empty())
    {
        host->handleError ("Iir::setDenominator: coefficient vector must have size > 0!", StkError::FUNCTION_ARGUMENT);
        return;
    }

    if (aCoefficients[0] == 0.0)
    {
        host->handleError ("Iir::setDenominator: a[0] coefficient cannot == 0!", StkError::FUNCTION_ARGUMENT);
        return;
    }

    if (a.size() != aCoefficients.size())
    {
        a = aCoefficients;
        outputs.resize (a.size(), 1, 0.0);
    }
    else
    {
        std::copy (aCoefficients.begin(), aCoefficients.end(), a.begin());
    }

    if (a[0] != 1.0)
    {
        // Divides whatever b holds now, so the numerator has to be loaded first. With b = {4} and
        // a = {2, 1} this gives b = {2} and a[1] = 0.5, while a[0] stays 2 and the tick skips it.
        for (auto& coefficient : b)
            coefficient /= a[0];

        for (size_t i = 1; i < a.size(); ++i)
            a[i] /= a[0];
    }
}

void Iir::setCoefficients (const std::vector<double>& bCoefficients, const std::vector<double>& aCoefficients)
{
    setNumerator (bCoefficients);
    setDenominator (aCoefficients);
}

StkFrames& Iir::tick (StkFrames& frames, unsigned channel)
{
    return tickChannel (frames, channel, [this] (double x) { return tick (x); });
}

} // namespace stk
