#pragma once
// Hold-to-repeat buttons as a timer-driven state machine.
//
// Idle -> (press, any mouse button) one step at once, Waiting; the page's
// one-shot wait timer (300 ms) runs unless it is still running from an
// earlier short press, in which case it ends this first pause sooner ->
// Repeating: a step when the wait ends, then one each time the loop comes
// round (after the shortest period of the timers, 1 ms); when `pause()` is
// > 0, each of these steps comes that many milliseconds later instead, the
// first one too (300 + pause, then every pause) -> Idle on release, or as
// soon as the pointer leaves the button (0 <= x <= width, 0 <= y < height of
// the family's reference button), although the mouse button is still down,
// or when the button is hidden, loses the focus or the mouse grab, its window
// is deactivated or it is disabled (a release that will never come).
// The event loop runs between steps, so page messages, the release and the
// timer are handled while a button is held. Both timers are platform timers
// (platform/core/timer.h): tests drive them with ManualTimers.
#include <QObject>

#include <functional>
#include <list>

#include "platform/core/timer.h"

class QAbstractButton;
class QWidget;

namespace kvd::qt {

class HoldRepeater : public QObject {
    Q_OBJECT
public:
    explicit HoldRepeater(QObject* parent = nullptr, int firstPauseMs = 300);

    // Binds `button` to `step`; `sizeRef` is the button whose size decides
    // "inside" (nullptr: the button itself); `pause` gives the extra wait
    // after each repeated step in milliseconds (may be empty).
    void Attach(QAbstractButton* button, std::function<void()> step, QWidget* sizeRef = nullptr,
                std::function<int()> pause = {});

    bool Active() const { return state_ != State::Idle; }
    bool Repeating() const { return state_ == State::Repeating; }

    // The three events (also driven by tests).
    void Press(QAbstractButton* button);
    void Move(int x, int y);
    void Release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { Idle, Waiting, Repeating };
    struct Binding {
        QAbstractButton* button;
        QWidget* sizeRef;
        std::function<void()> step;
        std::function<int()> pause;
    };
    const Binding* Find(QObject* o) const;
    void OnWaitTimeout();
    void OnRepeat();
    // Starts the current binding's pause before the next step; false when
    // it has none.
    bool PauseThenRepeat();

    std::list<Binding> bindings_;  // stable addresses: current_ points in
    const Binding* current_ = nullptr;
    State state_ = State::Idle;
    Timer wait_;    // one-shot: the first pause
    Timer repeat_;  // one-shot: the pause after each repeated step
};

}  // namespace kvd::qt
