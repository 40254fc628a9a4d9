/*
 * Timers pass start and stop to a global backend and keep the one they started on; ManualTimers, a
 * backend, stores each running timer's next expiry and fires them as Advance moves time.
 */
#include "platform/core/timer.h"

#include <utility>

namespace kvd {

namespace {
TimerBackend* g_backend = nullptr;
}

TimerBackend* SetTimerBackend(TimerBackend* backend) { return std::exchange(g_backend, backend); }

Timer::Timer(std::uint32_t intervalMs, std::function<void()> handler)
    : onTimer(std::move(handler)), interval_(intervalMs) {}

Timer::~Timer() {
    if (running_ && backend_) backend_->Stop(this);
}

void Timer::SetInterval(std::uint32_t ms) {
    if (ms == interval_) return;
    interval_ = ms;
    Update();
}

void Timer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    Update();
}

// Stopping before every restart makes an interval change restart the period; Stop goes to the
// backend the timer started on, not a newer one.
void Timer::Update() {
    if (running_ && backend_) backend_->Stop(this);
    running_ = false;
    backend_ = g_backend;
    if (enabled_ && interval_ > 0 && backend_) {
        backend_->Start(this);
        running_ = true;
    }
}

void Timer::Fire() {
    if (enabled_ && running_ && onTimer) onTimer();
}

ManualTimers::ManualTimers() : previous_(SetTimerBackend(this)) {}

ManualTimers::~ManualTimers() {
    for (auto& [t, d] : due_) t->BackendGone();
    SetTimerBackend(previous_);
}

void ManualTimers::Start(Timer* t) { due_[t] = {now_ + t->Interval(), order_++}; }

void ManualTimers::Stop(Timer* t) { due_.erase(t); }

int ManualTimers::Advance(std::uint32_t ms) {
    const std::uint64_t end = now_ + ms;
    int fired = 0;
    for (;;) {
        // The next expiry; handlers may change the set, so look again each time.
        Timer* next = nullptr;
        Due best{};
        for (const auto& [t, d] : due_)
            if (d.at <= end && (!next || d.at < best.at || (d.at == best.at && d.order < best.order))) {
                next = t;
                best = d;
            }
        if (!next) break;
        now_ = best.at;
        // Rescheduled before Fire, so a handler that disables or restarts the timer overrides this
        // entry.
        due_[next] = {now_ + next->Interval(), order_++};
        next->Fire();
        ++fired;
    }
    now_ = end;
    return fired;
}

}  // namespace kvd
