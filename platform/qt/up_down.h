#pragma once
// An up-down control (two arrow buttons over an integer position).
//
// A click on an arrow asks the changing handler with the position it would
// take (clamped to [Min, Max]); a veto leaves the position where it was
// and ends the step. Otherwise the position is taken and the click handler
// runs with the arrow (also at the ends of the range, where it stays). The
// release of either arrow runs the mouse-up handler. A held arrow repeats
// its step after 400 ms and then every 100 ms on a platform timer
// (platform/core/timer.h), while the pointer stays on it. Vertical: the
// upper arrow is "next" (position + Increment); horizontal: the right arrow.
#include <QWidget>

#include <functional>

#include "platform/core/timer.h"

class QToolButton;

namespace kvd::qt {

enum class UDBtn { Next, Prev };

class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);

    int Position() const { return pos_; }
    void SetPosition(int p);  // clamped; runs no handler
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetMin(int m);
    void SetMax(int m);
    void SetRange(int lo, int hi);
    void SetIncrement(int inc) { inc_ = inc; }

    // (new position, arrow) -> allow the change?
    void SetOnChanging(std::function<bool(int, UDBtn)> h) { onChanging_ = std::move(h); }
    void SetOnClick(std::function<void(UDBtn)> h) { onClick_ = std::move(h); }
    void SetOnMouseUp(std::function<void()> h) { onMouseUp_ = std::move(h); }

    // What a click on an arrow does (also used by tests).
    void Step(UDBtn b);
    // What releasing an arrow does.
    void Release();

    QToolButton* NextButton() const { return next_; }
    QToolButton* PrevButton() const { return prev_; }

    QSize sizeHint() const override;

    static constexpr std::uint32_t kRepeatDelayMs = 400;  // before the first repeat
    static constexpr std::uint32_t kRepeatEveryMs = 100;  // between repeats

private:
    void Hold(UDBtn b);
    void LetGo();

    int pos_ = 0, min_ = 0, max_ = 100, inc_ = 1;
    Qt::Orientation orient_;
    QToolButton* next_;
    QToolButton* prev_;
    std::function<bool(int, UDBtn)> onChanging_;
    std::function<void(UDBtn)> onClick_;
    std::function<void()> onMouseUp_;
    UDBtn held_ = UDBtn::Next;  // the arrow being held
    Timer repeat_;
};

}  // namespace kvd::qt
