#pragma once
// Timers: OnTimer runs every Interval() milliseconds while the timer is
// enabled and the interval is above 0, on the GUI thread, from the event
// loop (never inside the call that enables it).
//
// As with the system's timers: enabling a timer that is already enabled
// does not restart it; changing the interval of a running timer restarts
// its period; a one-shot timer is one whose handler disables it.
//
// The GUI installs a backend (SetTimerBackend) before any timer is enabled;
// tests install ManualTimers and move time by hand. With no backend, timers
// keep their state but never fire.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace kvd {

class Timer;

class TimerBackend {
public:
    virtual ~TimerBackend() = default;
    // (Re)starts the period of `t` with t->Interval(); the backend calls
    // t->Fire() at each expiry until Stop.
    virtual void Start(Timer* t) = 0;
    virtual void Stop(Timer* t) = 0;
};

// Installs `backend` (not owned; nullptr: none) and returns the previous one.
TimerBackend* SetTimerBackend(TimerBackend* backend);

class Timer {
public:
    Timer() = default;
    explicit Timer(std::uint32_t intervalMs, std::function<void()> handler = {});
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    std::function<void()> onTimer;

    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);

    // Called by the backend: runs onTimer when the timer is still enabled.
    void Fire();
    // Called by a backend that goes away while the timer runs on it.
    void BackendGone() {
        running_ = false;
        backend_ = nullptr;
    }

private:
    void Update();
    std::uint32_t interval_ = 1000;
    bool enabled_ = false;
    bool running_ = false;
    TimerBackend* backend_ = nullptr;  // the backend the timer runs on
};

// Test backend: time moves only by Advance. Installs itself; the destructor
// stops its timers and restores the previous backend.
class ManualTimers : public TimerBackend {
public:
    ManualTimers();
    ~ManualTimers() override;
    ManualTimers(const ManualTimers&) = delete;
    ManualTimers& operator=(const ManualTimers&) = delete;

    void Start(Timer* t) override;
    void Stop(Timer* t) override;

    // Moves time on by `ms`, firing every expiry on the way in time order
    // (timers due at the same moment in the order they were started); a
    // handler may enable, disable or destroy timers. Returns the number of
    // handlers run.
    int Advance(std::uint32_t ms);
    std::uint64_t Now() const { return now_; }
    bool Running(const Timer* t) const { return due_.count(const_cast<Timer*>(t)) != 0; }

private:
    struct Due {
        std::uint64_t at;
        std::uint64_t order;
    };
    TimerBackend* previous_;
    std::uint64_t now_ = 0;
    std::uint64_t order_ = 0;
    std::map<Timer*, Due> due_;
};

}  // namespace kvd
