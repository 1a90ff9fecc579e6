#pragma once

#include <atomic>

#include "dsp/stk/Generator.h"

namespace stk
{

/** Table oscillator with linear interpolation over one shared 2049-entry sine table. */
class SineWave : public Generator
{
public:
    static constexpr unsigned tableSize = 2048;

    explicit SineWave (DSPHost* hostToUse);
    SineWave (const SineWave& other);
    SineWave& operator= (const SineWave& other);
    ~SineWave() override;

    /** rate = 2048 * hz / host rate; non-finite values are ignored. */
    void setFrequency (double hz) noexcept;
    /** Table steps per sample (may be negative); non-finite values are ignored. */
    void setRate (double tableStepsPerSample) noexcept;
    double getRate() const noexcept         { return rate.load (std::memory_order_relaxed); }

    /** Table position in [0, 2048) after the next wrap. */
    double getTime() const noexcept         { return time; }

    /** A table position brought into [0, 2048) as the tick does before its lookup; a position
        that is not finite restarts at 0. */
    static double wrapped (double position) noexcept;

    /** For an owner that runs the oscillator inside a loop of its own (with the same lookup):
        the position and the last lookup, taken before the loop and given back after it. */
    struct State
    {
        double time;
        unsigned index;
        double alpha;
        double lastOut;
    };

    State getState() const noexcept         { return { time, index, alpha, lastFrame[0] }; }
    void setState (const State& s) noexcept;

    /** time = 0 and last output 0. */
    void reset() noexcept;

    inline double tick() noexcept;
    StkFrames& tick (StkFrames& frames, unsigned channel = 0) override;

    void sampleRateChanged (double newRate, double oldRate) override;

    /** The shared table: entry i = sin(2 pi i / 2048), i = 0 .. 2048. */
    static const double* getTable() noexcept;

private:
    const double* table;
    double time = 0.0;
    std::atomic<double> rate { 1.0 };   // set from any thread, read per sample
    unsigned index = 0;
    double alpha = 0.0;
};

inline double SineWave::tick() noexcept
{
    if (! (time >= 0.0 && time < (double) tableSize))
        time = wrapped (time);

    index = (unsigned) time;
    alpha = time - (double) index;
    const double out = table[index] + alpha * (table[index + 1] - table[index]);

    time += rate.load (std::memory_order_relaxed);
    lastFrame[0] = out;
    return out;
}

} // namespace stk
