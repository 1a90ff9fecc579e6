/*
 * Holds the random state shared by the process and decides which seeding wins.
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

void seedRandom15 (uint32_t seed) noexcept
{
    random15Seeded.store (true, std::memory_order_relaxed);
    detail::random15State.store (seed, std::memory_order_relaxed);
}

void seedRandom15FromClock() noexcept
{
    bool expected = false;

    // The exchange succeeds only while the flag is false, so at most one caller stores the time.
    if (random15Seeded.compare_exchange_strong (expected, true, std::memory_order_relaxed))
        detail::random15State.store ((uint32_t) std::time (nullptr), std::memory_order_relaxed);
}

} // namespace stk
