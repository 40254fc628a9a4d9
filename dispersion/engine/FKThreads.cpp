#include "dispersion/engine/FKThreads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace kvd {

namespace {
std::atomic<int> g_threads{0};
}

void SetFKThreads(int n) { g_threads.store(n < 0 ? 0 : n); }

int FKThreads() {
    const int n = g_threads.load();
    if (n > 0) return n;
    const unsigned hw = std::thread::hardware_concurrency();
    return hw == 0 ? 1 : static_cast<int>(std::min(hw, 64u));
}

void ParallelRanges(std::int64_t n, std::int64_t minChunk,
                    const std::function<void(std::int64_t, std::int64_t)>& fn) {
    if (n <= 0) return;
    if (minChunk < 1) minChunk = 1;
    std::int64_t parts = std::min<std::int64_t>(FKThreads(), (n + minChunk - 1) / minChunk);
    if (parts <= 1) {
        fn(0, n);
        return;
    }
    std::vector<std::exception_ptr> errs(static_cast<std::size_t>(parts));
    auto run = [&](std::int64_t p) {
        const std::int64_t b = n * p / parts, e = n * (p + 1) / parts;
        try {
            fn(b, e);
        } catch (...) {
            errs[static_cast<std::size_t>(p)] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(parts - 1));
    try {
        for (std::int64_t p = 1; p < parts; ++p) pool.emplace_back(run, p);
    } catch (...) {
        // No more threads: the remaining ranges run here.
        for (std::int64_t p = static_cast<std::int64_t>(pool.size()) + 1; p < parts; ++p) run(p);
    }
    run(0);
    for (auto& t : pool) t.join();
    for (auto& e : errs)
        if (e) std::rethrow_exception(e);
}

}  // namespace kvd
