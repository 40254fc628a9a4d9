#pragma once
// The timer backend on QTimer: each running kvd::Timer has one QTimer.
#include "platform/core/timer.h"

#include <QObject>

#include <map>

class QTimer;

namespace kvd::qt {

class QtTimerBackend : public QObject, public TimerBackend {
    Q_OBJECT
public:
    QtTimerBackend() = default;
    ~QtTimerBackend() override;

    void Start(Timer* t) override;
    void Stop(Timer* t) override;

private:
    std::map<Timer*, QTimer*> timers_;
};

// Installs one QtTimerBackend for the whole program.
void InstallQtTimers();

}  // namespace kvd::qt
