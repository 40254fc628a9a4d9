#include "platform/qt/timers.h"

#include <QTimer>

namespace kvd::qt {

QtTimerBackend::~QtTimerBackend() {
    for (auto& [t, q] : timers_) {
        t->BackendGone();
        delete q;
    }
    TimerBackend* cur = SetTimerBackend(nullptr);
    if (cur != this) SetTimerBackend(cur);
}

void QtTimerBackend::Start(Timer* t) {
    QTimer*& q = timers_[t];
    if (!q) {
        q = new QTimer(this);
        q->setTimerType(Qt::PreciseTimer);
        // The handler may stop or destroy its own timer: Stop then only
        // stops the QTimer and lets the loop delete it later.
        connect(q, &QTimer::timeout, this, [t] { t->Fire(); });
    }
    q->start(static_cast<int>(t->Interval() > 0x7FFFFFFFu ? 0x7FFFFFFFu : t->Interval()));
}

void QtTimerBackend::Stop(Timer* t) {
    auto it = timers_.find(t);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->disconnect();
    it->second->deleteLater();
    timers_.erase(it);
}

void InstallQtTimers() {
    static QtTimerBackend* backend = nullptr;
    if (!backend) backend = new QtTimerBackend;  // lives as long as the program
    SetTimerBackend(backend);
}

}  // namespace kvd::qt
