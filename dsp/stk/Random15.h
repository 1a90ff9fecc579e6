#pragma once

#include <atomic>
#include <cstdint>

namespace stk
{

/** The plug-in's one random generator: 15-bit results (0 .. 32767) from a linear congruential
    recursion whose state is a lock-free atomic shared by every user in the process, so that the
    range is the same on every platform whatever the C runtime's RAND_MAX is. */
namespace detail
{
    extern std::atomic<uint32_t> random15State;
}

/** Next value in 0 .. 32767. */
inline int random15() noexcept
{
    auto& state = detail::random15State;
    uint32_t old = state.load (std::memory_order_relaxed);
    uint32_t next;

    do
    {
        next = old * 1103515245u + 12345u;
    }
    while (! state.compare_exchange_weak (old, next, std::memory_order_relaxed));

    return (int) ((next >> 16) & 0x7fffu);
}

/** Restarts the sequence; an explicit seed is never overwritten by seedRandom15FromClock. */
void seedRandom15 (uint32_t seed) noexcept;

/** Seeds from the calendar time, once per process and only if nobody seeded explicitly. */
void seedRandom15FromClock() noexcept;

/** 2 * random15() / 32768 - 1: a value in [-1, 1), largest 1 - 2/32768. */
inline double randomBipolar() noexcept
{
    return 2.0 * (double) random15() / 32768.0 - 1.0;
}

} // namespace stk
