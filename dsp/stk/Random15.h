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

/** One step of the recursion, and the value a state gives. */
inline uint32_t nextRandom15State (uint32_t state) noexcept     { return state * 1103515245u + 12345u; }
inline int random15Of (uint32_t state) noexcept                 { return (int) ((state >> 16) & 0x7fffu); }

/** The state after the given number of steps, in about log2 (steps) multiplications. */
uint32_t advanceRandom15State (uint32_t state, uint32_t steps) noexcept;

/** Next value in 0 .. 32767. */
inline int random15() noexcept
{
    auto& state = detail::random15State;
    uint32_t old = state.load (std::memory_order_relaxed);
    uint32_t next;

    do
    {
        next = nextRandom15State (old);
    }
    while (! state.compare_exchange_weak (old, next, std::memory_order_relaxed));

    return random15Of (next);
}

/** Takes the next count values of the shared sequence in one step and returns the state before
    them: stepping a copy of it count times with nextRandom15State gives exactly the values that
    count calls of random15 in a row would have returned. */
uint32_t takeRandom15 (uint32_t count) noexcept;

/** Restarts the sequence; an explicit seed is never overwritten by seedRandom15FromClock. */
void seedRandom15 (uint32_t seed) noexcept;

/** Seeds from the calendar time, once per process and only if nobody seeded explicitly. */
void seedRandom15FromClock() noexcept;

/** 2 * value / 32768 - 1: a value in [-1, 1), largest 1 - 2/32768. */
inline double bipolarOf (int value) noexcept
{
    return 2.0 * (double) value / 32768.0 - 1.0;
}

inline double randomBipolar() noexcept
{
    return bipolarOf (random15());
}

} // namespace stk
