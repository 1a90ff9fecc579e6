#pragma once

#include "dsp/stk/DSPClient.h"

/** One-pole low-pass: the owner sets pole = exp(-2 pi fc / fs). */
class OnePoleLP : public stk::DSPClient
{
public:
    explicit OnePoleLP (stk::DSPHost* hostToUse) noexcept : stk::DSPClient (hostToUse) {}

    inline double tick (double x) noexcept
    {
        state = (1.0 - pole) * x + pole * state;
        return state;
    }

    double pole = 0.0;
    double state = 0.0;
};

/** One-pole high-pass (input minus its low-passed copy), kept in single precision:
    the step is evaluated in double and the state stored as float. */
class OnePoleHP : public stk::DSPClient
{
public:
    explicit OnePoleHP (stk::DSPHost* hostToUse) noexcept : stk::DSPClient (hostToUse) {}

    inline float tick (float x) noexcept
    {
        state = static_cast<float> ((1.0 - (double) pole) * (double) x + (double) pole * (double) state);
        return x - state;
    }

    float pole = 0.0f;
    float state = 0.0f;
};
