/*
 * Supplies the 32-bit millisecond tick from steady_clock unless a tick source function is
 * installed. TFakeClock installs a source that reads a shared atomic value, which Set and Advance
 * change, and its destructor puts back the monotonic clock.
 */
#include "shared/TickClock.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<uint32_t (*)()> gSource{nullptr};
std::atomic<uint32_t> gFakeNow{0};

uint32_t MonotonicTicks()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Truncation to 32 bits is the wrap-around the callers expect.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

uint32_t FakeTicks() { return gFakeNow.load(); }

} // namespace

uint32_t TickCount()
{
    auto* source = gSource.load();
    return source ? source() : MonotonicTicks();
}

void SetTickSource(uint32_t (*source)()) { gSource.store(source); }

TFakeClock::TFakeClock(uint32_t start)
{
    gFakeNow.store(start);
    SetTickSource(&FakeTicks);
}

TFakeClock::~TFakeClock() { SetTickSource(nullptr); }

void TFakeClock::Set(uint32_t now) { gFakeNow.store(now); }

// Adds with unsigned wrap-around, so the fake wraps like the real counter.
void TFakeClock::Advance(uint32_t milliseconds) { gFakeNow.fetch_add(milliseconds); }

uint32_t TFakeClock::Now() const { return gFakeNow.load(); }
