/*
 * Splits [0, n) into near-equal contiguous ranges and runs each on its own std::thread, with the
 * caller taking the first range, then joins them all; the thread cap is one atomic setting shared
 * by both functions.
 */
#include "platform/core/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace kvd {

namespace {
// 0 means automatic; SetParallelThreads stores only values of 0 or more.
std::atomic<int> gThreads{0};

int ThreadCount() {
    const int set = gThreads.load(std::memory_order_relaxed);
    if (set > 0) return set;
    const unsigned hw = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(hw), 1, 4);
}
}  // namespace

int SetParallelThreads(int threads) { return gThreads.exchange(std::max(threads, 0)); }

void ParallelRanges(int n, int minChunk, const std::function<void(int, int)>& fn) {
    if (n <= 0) return;
    minChunk = std::max(minChunk, 1);
    const int parts = std::min(ThreadCount(), n / minChunk);
    if (parts <= 1) {
        fn(0, n);
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(parts - 1));
    // Rounds n*i/parts down in 64 bits so the product cannot overflow int; n=10, parts=3 gives
    // bounds 0, 3, 6, 10.
    auto bound = [&](int i) { return static_cast<int>(static_cast<long long>(n) * i / parts); };
    for (int i = 1; i < parts; ++i) {
        try {
            workers.emplace_back(fn, bound(i), bound(i + 1));
        } catch (...) {
            fn(bound(i), bound(i + 1));  // no thread to be had: run it here
        }
    }
    fn(0, bound(1));
    for (auto& w : workers) w.join();
}

}  // namespace kvd
