#include "platform/core/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kvd {
namespace {

// Worker number of the calling thread while it runs a work item; -1 outside.
thread_local int tWorker = -1;

int DefaultThreads() {
    unsigned hw = std::thread::hardware_concurrency();
    if (hw == 0) hw = 1;
    return static_cast<int>(std::min(hw, 64u));
}

// Workers wait for work by spinning briefly, then sleeping: a model curve
// takes well under a millisecond, so waking sleeping threads every time
// would cost a large share of it.
constexpr int kSpin = 4000;

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// One parallel loop. Workers that come late find no items left and leave
// without touching the caller's function.
struct Job {
    const std::function<void(int, int)>* fn = nullptr;
    int n = 0;
    int workers = 1;  // worker numbers 0 .. workers-1 take part
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex m;
    std::condition_variable cv;
    std::exception_ptr error;  // the first item that threw
};

void Work(Job& job, int worker) {
    tWorker = worker;
    for (;;) {
        const int i = job.next.fetch_add(1);
        if (i >= job.n) break;
        try {
            (*job.fn)(i, worker);
        } catch (...) {
            std::lock_guard<std::mutex> lk(job.m);
            if (!job.error) job.error = std::current_exception();
        }
        if (job.done.fetch_add(1, std::memory_order_acq_rel) + 1 == job.n) {
            std::lock_guard<std::mutex> lk(job.m);
            job.cv.notify_all();
        }
    }
    tWorker = -1;
}

class Pool {
public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lk(mu_);
            quit_.store(true);
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
    }

    int Threads() const {
        const int set = setting_.load();
        return set > 0 ? set : DefaultThreads();
    }

    int SetThreads(int n) { return setting_.exchange(n <= 0 ? 0 : std::min(n, 64)); }

    void Run(int n, const std::function<void(int, int)>& fn) {
        if (n <= 0) return;
        if (tWorker >= 0) {  // nested: stay on this thread
            RunHere(n, fn, tWorker);
            return;
        }
        std::lock_guard<std::mutex> run(runMu_);  // one parallel loop at a time
        int use = std::min(Threads(), n);
        if (use > 1) use = 1 + Grow(use - 1);
        if (use <= 1) {
            struct Mark {
                Mark() { tWorker = 0; }
                ~Mark() { tWorker = -1; }
            } mark;
            RunHere(n, fn, 0);
            return;
        }
        auto job = std::make_shared<Job>();
        job->fn = &fn;
        job->n = n;
        job->workers = use;
        {
            std::lock_guard<std::mutex> lk(mu_);
            cur_ = job;
            gen_.fetch_add(1, std::memory_order_release);
        }
        cv_.notify_all();
        Work(*job, 0);
        for (int i = 0; i < kSpin && job->done.load(std::memory_order_acquire) != n; ++i) Relax();
        if (job->done.load(std::memory_order_acquire) != n) {
            std::unique_lock<std::mutex> lk(job->m);
            job->cv.wait(lk, [&] { return job->done.load() == n; });
        }
        {
            std::lock_guard<std::mutex> lk(mu_);
            if (cur_ == job) cur_.reset();
        }
        if (job->error) std::rethrow_exception(job->error);
    }

private:
    // Every item runs, as on several threads; the first exception is
    // rethrown at the end.
    static void RunHere(int n, const std::function<void(int, int)>& fn, int worker) {
        std::exception_ptr error;
        for (int i = 0; i < n; ++i) {
            try {
                fn(i, worker);
            } catch (...) {
                if (!error) error = std::current_exception();
            }
        }
        if (error) std::rethrow_exception(error);
    }

    // Starts workers up to `helpers`; returns how many there are (a thread
    // that cannot be had leaves its share to the others).
    int Grow(int helpers) {
        while (static_cast<int>(threads_.size()) < helpers) {
            const int id = static_cast<int>(threads_.size()) + 1;
            const unsigned long start = gen_.load();
            try {
                threads_.emplace_back([this, id, start] { Loop(id, start); });
            } catch (...) {
                break;
            }
        }
        return std::min(helpers, static_cast<int>(threads_.size()));
    }

    void Loop(int id, unsigned long seen) {
        for (;;) {
            unsigned long g = gen_.load(std::memory_order_acquire);
            for (int i = 0; i < kSpin && g == seen && !quit_.load(); ++i) {
                Relax();
                g = gen_.load(std::memory_order_acquire);
            }
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lk(mu_);
                cv_.wait(lk, [&] { return quit_.load() || gen_.load() != seen; });
                if (quit_.load()) return;
                seen = gen_.load();
                job = cur_;
            }
            if (job && id < job->workers) Work(*job, id);
        }
    }

    std::atomic<int> setting_{0};
    std::mutex runMu_;

    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::thread> threads_;
    std::shared_ptr<Job> cur_;
    std::atomic<unsigned long> gen_{0};
    std::atomic<bool> quit_{false};
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

int ParallelThreads() { return ThePool().Threads(); }

int SetParallelThreads(int n) { return ThePool().SetThreads(n); }

void ParallelFor(int n, const std::function<void(int, int)>& fn) { ThePool().Run(n, fn); }

void ParallelRanges(std::int64_t n, std::int64_t minChunk,
                    const std::function<void(std::int64_t, std::int64_t)>& fn, int maxParts) {
    if (n <= 0) return;
    if (minChunk < 1) minChunk = 1;
    std::int64_t parts = std::min<std::int64_t>(ParallelThreads(), (n + minChunk - 1) / minChunk);
    if (maxParts > 0) parts = std::min<std::int64_t>(parts, maxParts);
    if (parts <= 1) {
        fn(0, n);
        return;
    }
    ParallelFor(static_cast<int>(parts), [&](int p, int) { fn(n * p / parts, n * (p + 1) / parts); });
}

}  // namespace kvd
