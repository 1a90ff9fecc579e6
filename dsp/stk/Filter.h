#pragma once

#include <vector>
#include "dsp/stk/DSPClient.h"
#include "dsp/stk/StkFrames.h"

namespace stk
{

/** Base of the coefficient filters and the delay line: gain, coefficients and their memory. */
class Filter : public DSPClient
{
public:
    explicit Filter (DSPHost* hostToUse);
    ~Filter() override = default;

    void setGain (double newGain) noexcept      { gain = newGain; }
    double getGain() const noexcept             { return gain; }

    unsigned channelsIn() const noexcept        { return numChannelsIn; }
    double lastOut() const noexcept             { return lastFrame[0]; }
    const StkFrames& getLastFrame() const noexcept { return lastFrame; }

    /** Zeroes every past input, every past output and the last output. */
    virtual void clear();

    /** Filters one channel of an interleaved buffer in place. */
    virtual StkFrames& tick (StkFrames& frames, unsigned channel = 0) = 0;

protected:
    double gain = 1.0;
    unsigned numChannelsIn = 1;
    StkFrames lastFrame;
    std::vector<double> b, a;
    StkFrames outputs, inputs;
};

} // namespace stk
