/*
 * Checks that a TFakeClock takes over TickCount while it exists, wrapping at 32 bits, and that the
 * real millisecond count comes back once it is destroyed.
 */
#include "shared/TickClock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(TickClock, FakeClockReplacesTheRealOneWhileItLives)
{
    {
        TFakeClock clock(0xFFFFFF00u);
        EXPECT_EQ(TickCount(), 0xFFFFFF00u);
        const uint32_t start = TickCount();
        clock.Advance(0x200);
        // Wrapped, yet the unsigned difference is the time that passed.
        EXPECT_EQ(TickCount(), 0x100u);
        EXPECT_EQ(TickCount() - start, 0x200u);
        clock.Set(5);
        EXPECT_EQ(TickCount(), 5u);
    }
    const uint32_t a = TickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uint32_t b = TickCount();
    // After the fake is gone, 20 ms of sleep must show as at least 20 ticks, so ticks are
    // milliseconds; the upper bound rules out a jump.
    EXPECT_GE(b - a, 20u);
    EXPECT_LT(b - a, 60000u);
}

} // namespace
