/*
 * Keeps the one generator state of the process, moves it ahead by whole blocks and seeds it.
 * Reserving a block is a single exchange on the shared atomic, so the caller can step a private
 * copy while others draw later values. Relaxed ordering is enough to keep draws distinct, since
 * each exchange acts on the state word alone.
 */
#include "dsp/stk/Random15.h"

#include <ctime>

namespace stk
{

namespace detail
{
    std::atomic<uint32_t> random15State { 1u };
}

static std::atomic<bool> random15Seeded { false };

uint32_t advanceRandom15State (uint32_t state, uint32_t steps) noexcept
{
    // Steps compose as affine maps x -> m x + a (mod 2^32): square the one-step map for each bit.
    uint32_t multiplier = 1103515245u, increment = 12345u;

    for (; steps != 0; steps >>= 1)
    {
        if ((steps & 1u) != 0)
            state = state * multiplier + increment;

        // Must precede the squaring, as it needs the old multiplier: applying m x + a twice gives
        // m m x + (m a + a). Five steps (binary 101) use the one-step and four-step maps.
        increment = increment * multiplier + increment;
        multiplier = multiplier * multiplier;
    }

    return state;
}

uint32_t takeRandom15 (uint32_t count) noexcept
{
    auto& state = detail::random15State;
    uint32_t old = state.load (std::memory_order_relaxed);

    // A failed exchange reloads old, so the jump is recomputed from the state another thread left.
    while (! state.compare_exchange_weak (old, advanceRandom15State (old, count), std::memory_order_relaxed))
    {
    }

    return old;
}

void seedRandom15 (uint32_t seed) noexcept
{
    random15Seeded.store (true, std::memory_order_relaxed);
    detail::random15State.store (seed, std::memory_order_relaxed);
}

void seedRandom15FromClock() noexcept
{
    bool expected = false;

    // Only the caller that turns the flag from false to true writes the clock seed.
    if (random15Seeded.compare_exchange_strong (expected, true, std::memory_order_relaxed))
        detail::random15State.store ((uint32_t) std::time (nullptr), std::memory_order_relaxed);
}

} // namespace stk
