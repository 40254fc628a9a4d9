#pragma once
// The tick counter: milliseconds since an arbitrary start, wrapping at 2^32
// (differences taken in uint32_t stay right across the wrap).
#include <cstdint>

namespace kvd {

std::uint32_t GetTickCount();

// Busy-waits `ms` on the tick counter without processing messages (the
// program's short pauses; the window does not repaint meanwhile). Under a
// FakeTicks it advances the fake clock instead and returns at once.
void WaitTicks(std::uint32_t ms);

// Test double: a tick counter that moves only when told. Installs itself;
// the destructor restores the real counter.
class FakeTicks {
public:
    explicit FakeTicks(std::uint32_t start = 1000);
    ~FakeTicks();
    FakeTicks(const FakeTicks&) = delete;
    FakeTicks& operator=(const FakeTicks&) = delete;

    void Set(std::uint32_t ms) { now_ = ms; }
    void Advance(std::uint32_t ms) { now_ += ms; }
    std::uint32_t Now() const { return now_; }
    std::uint32_t waited() const { return waited_; }  // total of WaitTicks calls

private:
    friend std::uint32_t GetTickCount();
    friend void WaitTicks(std::uint32_t);
    FakeTicks* previous_;
    std::uint32_t now_;
    std::uint32_t waited_ = 0;
};

}  // namespace kvd
