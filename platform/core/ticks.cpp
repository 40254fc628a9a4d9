/*
 * Serves the tick counter from a steady clock or, while a FakeTicks exists, from that object;
 * FakeTicks objects nest, each restoring the one before it when destroyed.
 */
#include "platform/core/ticks.h"

#include <chrono>
#include <thread>

namespace kvd {

namespace {
FakeTicks* g_fake = nullptr;

std::uint32_t RealTicks() {
    using namespace std::chrono;
    // Set on the first call; the cast to uint32_t makes the count wrap after 2^32 ms.
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}
}  // namespace

std::uint32_t GetTickCount() { return g_fake ? g_fake->now_ : RealTicks(); }

void WaitTicks(std::uint32_t ms) {
    if (g_fake) {
        g_fake->now_ += ms;
        g_fake->waited_ += ms;
        return;
    }
    const std::uint32_t t0 = RealTicks();
    // No messages are processed; sleeping in small steps only spares the CPU.
    while (RealTicks() - t0 < ms) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeTicks::FakeTicks(std::uint32_t start) : previous_(g_fake), now_(start) { g_fake = this; }

FakeTicks::~FakeTicks() { g_fake = previous_; }

}  // namespace kvd
