/*
 * Builds a pair of arrow buttons around an integer position. A press calls Hold, which records the
 * arrow, arms the repeat timer with the first-repeat delay and steps once. Each timeout switches
 * the timer to the shorter interval and steps again. A release calls LetGo, which stops the timer
 * and runs the mouse-up handler. Step clamps the would-be position to the range, asks the changing
 * handler, then stores the position and runs the click handler.
 */
#include "platform/qt/up_down.h"

#include <QBoxLayout>
#include <QToolButton>

#include <algorithm>

namespace kvd::qt {

UpDown::UpDown(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orient_(orientation), next_(new QToolButton(this)), prev_(new QToolButton(this)) {
    QBoxLayout* lay;
    if (orient_ == Qt::Vertical) {
        lay = new QVBoxLayout(this);
        // Vertical layout puts "next" on top, above "prev".
        next_->setArrowType(Qt::UpArrow);
        prev_->setArrowType(Qt::DownArrow);
        lay->addWidget(next_);
        lay->addWidget(prev_);
    } else {
        lay = new QHBoxLayout(this);
        next_->setArrowType(Qt::RightArrow);
        prev_->setArrowType(Qt::LeftArrow);
        // Horizontal layout puts "prev" on the left and "next" on the right.
        lay->addWidget(prev_);
        lay->addWidget(next_);
    }
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    for (QToolButton* b : {next_, prev_}) {
        // With NoFocus, clicking the arrows does not take keyboard focus away from other widgets.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // The system's up-down steps on the press, not on the release. The
    // button reports a press again when the held pointer comes back onto
    // it, and a release when the pointer leaves it.
    connect(next_, &QToolButton::pressed, this, [this] { Hold(UDBtn::Next); });
    connect(prev_, &QToolButton::pressed, this, [this] { Hold(UDBtn::Prev); });
    connect(next_, &QToolButton::released, this, &UpDown::LetGo);
    connect(prev_, &QToolButton::released, this, &UpDown::LetGo);
    repeat_.onTimer = [this] {
        // After the first repeat, every later repeat uses the shorter interval.
        repeat_.SetInterval(kRepeatEveryMs);
        Step(held_);
    };
}

void UpDown::Hold(UDBtn b) {
    held_ = b;
    // Each press resets the timer to the first-repeat delay before it runs again.
    repeat_.SetEnabled(false);
    repeat_.SetInterval(kRepeatDelayMs);
    repeat_.SetEnabled(true);
    Step(b);
}

void UpDown::LetGo() {
    repeat_.SetEnabled(false);
    Release();
}

// min and max are ordered first because std::clamp needs lo <= hi; with Min 10 and Max 0, a
// position of 20 becomes 10.
void UpDown::SetPosition(int p) { pos_ = std::clamp(p, std::min(min_, max_), std::max(min_, max_)); }

void UpDown::SetMin(int m) {
    min_ = m;
    // Changing the range re-clamps the position without running any handler.
    SetPosition(pos_);
}

void UpDown::SetMax(int m) {
    max_ = m;
    SetPosition(pos_);
}

void UpDown::SetRange(int lo, int hi) {
    min_ = lo;
    max_ = hi;
    SetPosition(pos_);
}

void UpDown::Step(UDBtn b) {
    // A disabled control ignores steps, including timer repeats.
    if (!isEnabled()) return;
    // The sum is formed in long long so pos + inc cannot overflow int: with pos at INT_MAX - 1 and
    // inc 5, the result is clamped to the top of the range.
    const long long want = static_cast<long long>(pos_) + (b == UDBtn::Next ? inc_ : -inc_);
    const int lo = std::min(min_, max_), hi = std::max(min_, max_);
    const int np = static_cast<int>(std::clamp<long long>(want, lo, hi));
    const bool allow = onChanging_ ? onChanging_(np, b) : true;
    if (!allow) return;  // a vetoed step is not a click
    pos_ = np;
    // The click handler runs even when the position stayed at an end of the range.
    if (onClick_) onClick_(b);
}

void UpDown::Release() {
    if (onMouseUp_) onMouseUp_();
}

QSize UpDown::sizeHint() const { return orient_ == Qt::Vertical ? QSize(17, 25) : QSize(33, 17); }

}  // namespace kvd::qt
