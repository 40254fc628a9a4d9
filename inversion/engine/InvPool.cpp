/*
 * Runs each parallel loop on one process-wide pool whose helper threads are created on demand and
 * joined at exit. The calling thread is worker 0 and helpers 1..workers-1 join it. A new job is
 * announced by raising a generation counter. All workers take item indices from the job's shared
 * atomic counter, and the caller returns once the done count reaches n. runMu_ admits one loop at
 * a time, and a call made from inside an item runs serially on its thread.
 */
#include "inversion/engine/InvPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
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
    // hardware_concurrency returns 0 when the count is unknown.
    if (hw == 0) hw = 1;
    return static_cast<int>(std::min(hw, 64u));
}

// Helpers wait for work by spinning briefly, then sleeping: a curve takes
// well under a millisecond, so waking sleeping threads would cost a large
// share of it.
constexpr int kSpin = 4000;

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// One parallel loop. Helpers that come late find no items left and leave
// without touching the caller's function.
struct Job {
    std::function<void(int, int)> fn;
    int n = 0;
    int workers = 1;  // worker numbers 0 .. workers-1 take part
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex m;
    std::condition_variable cv;
};

void Work(Job& job, int worker) {
    tWorker = worker;
    for (;;) {
        // fetch_add hands each index to exactly one worker. A worker that draws n or more leaves.
        const int i = job.next.fetch_add(1);
        if (i >= job.n) break;
        job.fn(i, worker);
        // The worker finishing the last item notifies under the job's mutex, so the caller cannot
        // miss the notice between its check and its wait.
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

    int Threads() const { return wanted_.load(); }

    void SetThreads(int n) { wanted_.store(n <= 0 ? DefaultThreads() : std::min(n, 64)); }

    void Run(int n, const std::function<void(int, int)>& fn) {
        if (n <= 0) return;
        if (tWorker >= 0) {  // nested: stay on this thread
            for (int i = 0; i < n; ++i) fn(i, tWorker);
            return;
        }
        std::lock_guard<std::mutex> run(runMu_);  // one parallel loop at a time
        const int use = std::min(wanted_.load(), n);
        if (use <= 1) {
            // tWorker is set so that a nested call inside fn runs serially as worker 0.
            tWorker = 0;
            for (int i = 0; i < n; ++i) fn(i, 0);
            tWorker = -1;
            return;
        }
        // Threads are only ever added. A lower thread count just leaves the extra helpers out
        // through job->workers.
        Grow(use - 1);
        // The job is shared, so a helper still holding it after Run returns keeps it alive.
        auto job = std::make_shared<Job>();
        job->fn = fn;
        job->n = n;
        job->workers = use;
        {
            std::lock_guard<std::mutex> lk(mu_);
            cur_ = job;
            // The generation is raised under mu_, so a helper cannot check the predicate and go to
            // sleep between the change and the notify.
            gen_.fetch_add(1, std::memory_order_release);
        }
        cv_.notify_all();
        Work(*job, 0);
        // The caller spins on the done count before falling back to the condition variable.
        for (int i = 0; i < kSpin && job->done.load(std::memory_order_acquire) != n; ++i) Relax();
        if (job->done.load(std::memory_order_acquire) != n) {
            std::unique_lock<std::mutex> lk(job->m);
            job->cv.wait(lk, [&] { return job->done.load() == n; });
        }
    }

private:
    void Grow(int helpers) {
        while (static_cast<int>(threads_.size()) < helpers) {
            const int id = static_cast<int>(threads_.size()) + 1;
            // start is read before this loop's job is published, so the new thread takes that job.
            const unsigned long start = gen_.load();
            threads_.emplace_back([this, id, start] { Loop(id, start); });
        }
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
                // After spinning, the helper checks again under the lock and sleeps if the
                // generation has not changed.
                cv_.wait(lk, [&] { return quit_.load() || gen_.load() != seen; });
                if (quit_.load()) return;
                // If several jobs were published meanwhile, only the latest, cur_, is taken.
                seen = gen_.load();
                job = cur_;
            }
            // A helper numbered at or above the job's worker count skips the job.
            if (job && id < job->workers) Work(*job, id);
        }
    }

    std::atomic<int> wanted_{DefaultThreads()};
    std::mutex runMu_;

    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::thread> threads_;
    std::shared_ptr<Job> cur_;
    std::atomic<unsigned long> gen_{0};
    std::atomic<bool> quit_{false};
};

Pool& ThePool() {
    // A function-local static: it is built on first use, and its destructor joins the helpers at
    // exit.
    static Pool pool;
    return pool;
}

}  // namespace

int InvThreads() { return ThePool().Threads(); }

void SetInvThreads(int n) { ThePool().SetThreads(n); }

void InvParallelFor(int n, const std::function<void(int, int)>& fn) {
    ThePool().Run(n, fn);
}

}  // namespace kvd
