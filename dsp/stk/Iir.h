#pragma once

#include "dsp/stk/Filter.h"

namespace stk
{

/** General direct-form I recursive filter; the gain is applied at the input and a[0] only
    normalises the other coefficients. */
class Iir : public Filter
{
public:
    explicit Iir (DSPHost* hostToUse);

    /** Copies b; a new length resets the past inputs to silence, the same length keeps them. */
    void setNumerator (const std::vector<double>& bCoefficients);
    /** Copies a (same size rule, past outputs), then divides b and a[1..] by a[0] when a[0] != 1. */
    void setDenominator (const std::vector<double>& aCoefficients);
    /** Numerator first, then denominator; the memory is not cleared. */
    void setCoefficients (const std::vector<double>& bCoefficients, const std::vector<double>& aCoefficients);

    const std::vector<double>& getNumerator() const noexcept     { return b; }
    const std::vector<double>& getDenominator() const noexcept   { return a; }

    inline double tick (double x) noexcept;
    StkFrames& tick (StkFrames& frames, unsigned channel = 0) override;
    using Filter::clear;
};

inline double Iir::tick (double x) noexcept
{
    double* in = inputs.data();
    double* out = outputs.data();
    const double* bc = b.data();
    const double* ac = a.data();

    double y = 0.0;
    in[0] = gain * x;

    for (size_t i = b.size() - 1; i > 0; --i)
    {
        y += bc[i] * in[i];
        in[i] = in[i - 1];
    }

    y += bc[0] * in[0];

    // out[k] holds y[n-k] once shifted; out[0] still holds y[n-1] until the new output is stored.
    for (size_t i = a.size() - 1; i > 0; --i)
    {
        out[i] = out[i - 1];
        y -= ac[i] * out[i];
    }

    out[0] = y;
    lastFrame[0] = y;
    return y;
}

} // namespace stk
