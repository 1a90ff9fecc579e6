/*
 * Builds the sine table all oscillators share, sets how far each moves through it per sample and
 * folds positions back into its range. Each object enters itself with its host for sample-rate
 * alerts and leaves on destruction, so the host must outlive it. Position and last lookup are
 * plain members for the ticking thread; only the rate is atomic.
 */
#include "dsp/stk/SineWave.h"

#include <array>
#include <cmath>

namespace stk
{

const double* SineWave::getTable() noexcept
{
    // Built once per process under the guard of a function-local static; read-only afterwards.
    static const std::array<double, tableSize + 1> table = []
    {
        // The extra last entry lets the interpolation read index + 1 at index 2047 without
        // wrapping.
        std::array<double, tableSize + 1> t {};
        const double twoPi = 6.283185307179586476925286766559;

        for (unsigned i = 0; i <= tableSize; ++i)
            t[i] = std::sin (twoPi * (double) i / (double) tableSize);

        return t;
    }();

    return table.data();
}

SineWave::SineWave (DSPHost* hostToUse)
    : Generator (hostToUse), table (getTable())
{
    host->addSampleRateAlert (this);
}

// The alert list holds object addresses, so a copy must register itself. The rate is loaded and
// passed on because an atomic cannot be copied.
SineWave::SineWave (const SineWave& other)
    : Generator (other), table (other.table), time (other.time), rate (other.getRate()),
      index (other.index), alpha (other.alpha)
{
    host->addSampleRateAlert (this);
}

SineWave& SineWave::operator= (const SineWave& other)
{
    if (this != &other)
    {
        if (host != other.host)
        {
            // Leave the old host before the pointer to it is overwritten; with an unchanged host
            // the registration stays as it is.
            host->removeSampleRateAlert (this);
            host = other.host;
            host->addSampleRateAlert (this);
        }

        lastFrame = other.lastFrame;
        time = other.time;
        rate.store (other.getRate(), std::memory_order_relaxed);
        index = other.index;
        alpha = other.alpha;
    }

    return *this;
}

SineWave::~SineWave()
{
    host->removeSampleRateAlert (this);
}

void SineWave::setFrequency (double hz) noexcept
{
    // 440 Hz at 48000 gives 2048 * 440 / 48000, about 18.77 table steps per sample.
    if (std::isfinite (hz))
        setRate ((double) tableSize * hz / host->getSampleRate());
}

void SineWave::setRate (double tableStepsPerSample) noexcept
{
    if (std::isfinite (tableStepsPerSample))
        rate.store (tableStepsPerSample, std::memory_order_relaxed);
}

void SineWave::reset() noexcept
{
    time = 0.0;
    lastFrame[0] = 0.0;
}

double SineWave::wrapped (double position) noexcept
{
    // Same result as adding or subtracting the table size until the position is in range (each such
    // step is exact for these magnitudes, and so is fmod), but bounded for any finite position.
    const double size = (double) tableSize;

    if (! std::isfinite (position))
        return 0.0;

    if (position < 0.0)
    {
        position = std::fmod (position, size);
        // -1 becomes 2047; -2048 leaves a remainder of zero and becomes 0.
        position = position < 0.0 ? position + size : 0.0;
    }

    // Also catches a tiny negative remainder, such as -1e-20, whose sum with 2048 rounds to 2048
    // itself and would index past the table's last interval.
    if (position >= size)
        position = std::fmod (position, size);

    return position;
}

void SineWave::setState (const State& s) noexcept
{
    time = s.time;
    index = s.index;
    alpha = s.alpha;
    lastFrame[0] = s.lastOut;
}

StkFrames& SineWave::tick (StkFrames& frames, unsigned channel)
{
    return tickChannel (frames, channel, [this] (double) { return tick(); });
}

void SineWave::sampleRateChanged (double newRate, double oldRate)
{
    // Keeps the pitch: 18.77 steps at 48000 become about 9.39 at 96000.
    if (! host->ignoreSampleRateChange)
        rate = oldRate * rate / newRate;
}

} // namespace stk
