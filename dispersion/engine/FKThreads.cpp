/*
 * Runs ParallelRanges work on one process-wide pool of worker threads, which grows on demand and
 * is joined when the program exits. A call publishes its function and sizes under one mutex and
 * bumps a generation counter. The woken workers and the caller then pull part indices from a
 * shared counter, and the caller waits until every part has finished. Only one caller dispatches
 * at a time; any other caller runs its whole range itself.
 */
#include "dispersion/engine/FKThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kvd {

namespace {

std::atomic<int> g_threads{0};

// Workers kept for the program's life: starting threads for every call
// would cost more than the small transforms themselves.
class Pool {
public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lk(m_);
            // stop_ is set under m_ so a worker cannot test its wait predicate and then miss the
            // wake-up.
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : workers_) t.join();
    }

    // Runs parts [0, parts) of fn over n items; false when the pool is
    // busy with another caller (the caller then runs the work itself).
    bool Run(std::int64_t n, std::int64_t parts,
             const std::function<void(std::int64_t, std::int64_t)>& fn) {
        std::unique_lock<std::mutex> busy(dispatch_, std::try_to_lock);
        if (!busy.owns_lock()) return false;
        // The caller takes parts too, so parts-1 workers are enough; workers are only added, never
        // removed.
        Grow(static_cast<int>(parts) - 1);
        // One slot per part, so each part writes only its own slot and the vector needs no lock.
        std::vector<std::exception_ptr> errs(static_cast<std::size_t>(parts));
        {
            std::lock_guard<std::mutex> lk(m_);
            fn_ = &fn;
            n_ = n;
            parts_ = parts;
            next_ = 0;
            left_ = parts;
            errs_ = &errs;
            ++gen_;
        }
        wake_.notify_all();
        Work();
        {
            std::unique_lock<std::mutex> lk(m_);
            done_.wait(lk, [this] { return left_ == 0; });
            // A worker that wakes after the run finds fn_ null and returns at once, instead of
            // calling a function that no longer exists.
            fn_ = nullptr;
            errs_ = nullptr;
        }
        // Only the first failing part, in part order, is rethrown.
        for (auto& e : errs)
            if (e) std::rethrow_exception(e);
        return true;
    }

private:
    void Grow(int want) {
        while (static_cast<int>(workers_.size()) < want) {
            try {
                workers_.emplace_back([this] { Loop(); });
            } catch (...) {
                return;  // fewer workers: the caller takes the remaining parts
            }
        }
    }

    // Takes parts until none is left.
    void Work() {
        for (;;) {
            std::int64_t p;
            const std::function<void(std::int64_t, std::int64_t)>* fn;
            std::vector<std::exception_ptr>* errs;
            std::int64_t n, parts;
            {
                std::lock_guard<std::mutex> lk(m_);
                // Taking the index under m_ gives each part to exactly one thread.
                if (!fn_ || next_ >= parts_) return;
                p = next_++;
                fn = fn_;
                errs = errs_;
                n = n_;
                parts = parts_;
            }
            // Part p covers n*p/parts to n*(p+1)/parts: with n = 10 and parts = 3 the ranges are
            // [0,3), [3,6) and [6,10).
            try {
                (*fn)(n * p / parts, n * (p + 1) / parts);
            } catch (...) {
                (*errs)[static_cast<std::size_t>(p)] = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lk(m_);
                if (--left_ == 0) done_.notify_all();
            }
        }
    }

    void Loop() {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lk(m_);
                wake_.wait(lk, [&] { return stop_ || gen_ != seen; });
                if (stop_) return;
                seen = gen_;
            }
            Work();
        }
    }

    std::mutex dispatch_;
    std::mutex m_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    const std::function<void(std::int64_t, std::int64_t)>* fn_ = nullptr;
    std::vector<std::exception_ptr>* errs_ = nullptr;
    std::int64_t n_ = 0, parts_ = 0, next_ = 0, left_ = 0;
    std::uint64_t gen_ = 0;
    bool stop_ = false;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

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
    // ceil(n/minChunk) keeps ranges at least minChunk long: n = 100 and minChunk = 16 give 7
    // parts, cut further to the thread count.
    const std::int64_t parts = std::min<std::int64_t>(FKThreads(), (n + minChunk - 1) / minChunk);
    if (parts <= 1 || !ThePool().Run(n, parts, fn)) fn(0, n);
}

}  // namespace kvd
