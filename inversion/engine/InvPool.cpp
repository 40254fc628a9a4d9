#include "inversion/engine/InvPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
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

class Pool {
public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lk(mu_);
            quit_ = true;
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
        int use = std::min(wanted_.load(), n);
        if (use <= 1) {
            tWorker = 0;
            for (int i = 0; i < n; ++i) fn(i, 0);
            tWorker = -1;
            return;
        }
        Grow(use - 1);
        {
            std::lock_guard<std::mutex> lk(mu_);
            fn_ = &fn;
            count_ = n;
            next_.store(0);
            active_ = use - 1;  // helpers that take part in this loop
            pending_ = use - 1;
            ++gen_;
        }
        cv_.notify_all();
        Work(0);
        std::unique_lock<std::mutex> lk(mu_);
        doneCv_.wait(lk, [&] { return pending_ == 0; });
        fn_ = nullptr;
    }

private:
    void Grow(int helpers) {
        while (static_cast<int>(threads_.size()) < helpers) {
            int id = static_cast<int>(threads_.size()) + 1;
            threads_.emplace_back([this, id] { Loop(id); });
        }
    }

    void Work(int worker) {
        tWorker = worker;
        for (;;) {
            int i = next_.fetch_add(1);
            if (i >= count_) break;
            (*fn_)(i, worker);
        }
        tWorker = -1;
    }

    void Loop(int id) {
        unsigned long seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lk(mu_);
                cv_.wait(lk, [&] { return quit_ || gen_ != seen; });
                if (quit_) return;
                seen = gen_;
                if (id > active_) continue;  // not needed this time
            }
            Work(id);
            std::lock_guard<std::mutex> lk(mu_);
            if (--pending_ == 0) doneCv_.notify_one();
        }
    }

    std::atomic<int> wanted_{DefaultThreads()};
    std::mutex runMu_;

    std::mutex mu_;
    std::condition_variable cv_, doneCv_;
    std::vector<std::thread> threads_;
    const std::function<void(int, int)>* fn_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
    int active_ = 0;
    int pending_ = 0;
    unsigned long gen_ = 0;
    bool quit_ = false;
};

Pool& ThePool() {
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
