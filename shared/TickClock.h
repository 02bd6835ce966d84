// The 32-bit millisecond tick counter. Compare ticks as unsigned differences: it wraps.
#pragma once

#include <cstdint>

uint32_t TickCount();
// Replaces the clock (tests); nullptr restores the monotonic clock.
void SetTickSource(uint32_t (*source)());

// Fake time for tests: installs itself while it lives. One at a time.
class TFakeClock {
public:
    explicit TFakeClock(uint32_t start = 0);
    ~TFakeClock();
    TFakeClock(const TFakeClock&) = delete;
    TFakeClock& operator=(const TFakeClock&) = delete;

    void Set(uint32_t now);
    void Advance(uint32_t milliseconds);
    uint32_t Now() const;
};
