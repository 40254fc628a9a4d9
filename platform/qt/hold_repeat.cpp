/*
 * Drives the hold-to-repeat state machine from the bound buttons' own events. eventFilter turns
 * press, move and release-like events into Press, Move and Release, and two self-disabling timers
 * advance Waiting to Repeating and pace the steps. current_ points into bindings_, and every
 * handler checks it before acting.
 */
#include "platform/qt/hold_repeat.h"

#include <QAbstractButton>
#include <QMouseEvent>

#include <cmath>

namespace kvd::qt {

// Each timer's callback disables its timer before acting, so both fire once per start; a first
// pause of 0 or less becomes 1 ms.
HoldRepeater::HoldRepeater(QObject* parent, int firstPauseMs)
    : QObject(parent),
      wait_(static_cast<std::uint32_t>(firstPauseMs > 0 ? firstPauseMs : 1),
            [this] {
                wait_.SetEnabled(false);
                OnWaitTimeout();
            }),
      repeat_(1, [this] {
          repeat_.SetEnabled(false);
          OnRepeat();
      }) {}

void HoldRepeater::Attach(QAbstractButton* button, std::function<void()> step, QWidget* sizeRef,
                          std::function<int()> pause) {
    bindings_.push_back({button, sizeRef ? sizeRef : button, std::move(step), std::move(pause)});
    button->installEventFilter(this);
    // A binding must not outlive its button.
    connect(button, &QObject::destroyed, this, [this, button] {
        if (current_ && current_->button == button) {
            current_ = nullptr;
            state_ = State::Idle;
            repeat_.SetEnabled(false);
        }
        std::erase_if(bindings_, [button](const Binding& b) { return b.button == button; });
    });
}

const HoldRepeater::Binding* HoldRepeater::Find(QObject* o) const {
    for (const Binding& b : bindings_)
        if (b.button == o) return &b;
    return nullptr;
}

void HoldRepeater::Press(QAbstractButton* button) {
    const Binding* b = Find(button);
    if (!b || !button->isEnabled()) return;
    current_ = b;
    state_ = State::Waiting;
    // A wait still running from an earlier press is not restarted, so this hold's first pause ends
    // when that one does.
    if (!wait_.Enabled()) wait_.SetEnabled(true);
    b->step();
}

void HoldRepeater::Move(int x, int y) {
    if (state_ == State::Idle || !current_) return;
    const QWidget* r = current_->sizeRef;
    // For a 16 x 16 reference button, x = 16 still counts as inside while y = 16 ends the hold.
    if (x < 0 || x > r->width() || y < 0 || y >= r->height()) Release();
}

void HoldRepeater::Release() {
    state_ = State::Idle;
    current_ = nullptr;
    // The wait timer keeps running; its timeout then finds the state Idle and does nothing.
    repeat_.SetEnabled(false);
}

void HoldRepeater::OnWaitTimeout() {
    if (state_ != State::Waiting || !current_) return;
    state_ = State::Repeating;
    // The pause follows the first wait as it follows every repeated step.
    if (!PauseThenRepeat()) OnRepeat();
}

void HoldRepeater::OnRepeat() {
    if (state_ != State::Repeating || !current_) return;
    const Binding* b = current_;
    b->step();
    // The step may have let go of the button (its page processed messages).
    if (state_ != State::Repeating || current_ != b) return;
    // Without a pause the next step comes after 1 ms, so the event loop runs between steps.
    if (!PauseThenRepeat()) {
        repeat_.SetInterval(1);
        repeat_.SetEnabled(true);
    }
}

bool HoldRepeater::PauseThenRepeat() {
    // pause() is asked before each step, so its value may change during a hold.
    const int pause = current_->pause ? current_->pause() : 0;
    if (pause <= 0) return false;
    repeat_.SetInterval(static_cast<std::uint32_t>(pause));
    repeat_.SetEnabled(true);
    return true;
}

bool HoldRepeater::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (auto* b = qobject_cast<QAbstractButton*>(watched)) Press(b);
            break;
        case QEvent::MouseMove:
            if (current_ && current_->button == watched) {
                const QPointF p = static_cast<QMouseEvent*>(event)->position();
                Move(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
            }
            break;
        case QEvent::MouseButtonRelease:
        // A button that is hidden (its window closed, its sheet changed),
        // loses the focus or the mouse grab, or is disabled while held may
        // never see its release: the repeat ends there.
        case QEvent::Hide:
        case QEvent::FocusOut:
        case QEvent::UngrabMouse:
        case QEvent::WindowDeactivate:
        case QEvent::EnabledChange:
            if (current_ && current_->button == watched &&
                (event->type() != QEvent::EnabledChange || !current_->button->isEnabled()))
                Release();
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kvd::qt
