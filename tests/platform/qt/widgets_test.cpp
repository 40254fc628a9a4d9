// The widgets Qt lacks: page control, up-down, image view, status panels
// and hold-to-repeat buttons.
#include "platform/core/image_control.h"
#include "platform/core/timer.h"
#include "platform/qt/convert.h"
#include "platform/qt/hold_repeat.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "platform/qt/status_panels.h"
#include "platform/qt/up_down.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), b, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// ---- page control ----

class PageControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc = std::make_unique<kvd::qt::PageControl>();
        for (const char* c : {"A", "B", "C", "D"}) pc->AddSheet(new QLabel(c), c);
        pc->SetOnChange([this] { changes.push_back(pc->ActiveSheet()); });
        pc->resize(300, 200);
        pc->show();
    }
    std::unique_ptr<kvd::qt::PageControl> pc;
    std::vector<int> changes;
};

TEST_F(PageControlTest, OnlyTheUsersChoiceRunsTheHandler) {
    EXPECT_EQ(pc->ActiveSheet(), 0);
    pc->SetActiveSheet(2);
    EXPECT_EQ(pc->ActiveSheet(), 2);
    EXPECT_TRUE(changes.empty());
    pc->tabBar()->setCurrentIndex(1);  // what a click on the tab does
    EXPECT_EQ(changes, std::vector<int>{1});
    pc->SetActiveSheet(1);  // no change at all
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(PageControlTest, HidingASheetNeverRunsTheHandlerNorJumpsWrongly) {
    pc->SetActiveSheet(1);
    pc->SetSheetVisible(3, false);  // not the active one: stays on B
    EXPECT_EQ(pc->ActiveSheet(), 1);
    EXPECT_FALSE(pc->SheetVisible(3));
    pc->SetSheetVisible(1, false);  // the active one: the next one to its right
    EXPECT_EQ(pc->ActiveSheet(), 2);
    pc->SetSheetVisible(2, false);  // nothing visible to the right: to the left
    EXPECT_EQ(pc->ActiveSheet(), 0);
    pc->SetSheetVisible(3, true);
    EXPECT_EQ(pc->ActiveSheet(), 0);
    pc->SetActiveSheet(1);  // a hidden sheet made active is shown
    EXPECT_TRUE(pc->SheetVisible(1));
    EXPECT_EQ(pc->ActiveSheet(), 1);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(pc->tabText(1), QStringLiteral("B"));
}

// ---- up-down ----

TEST(UpDownTest, VetoClampClickAndRelease) {
    kvd::qt::UpDown ud;
    ud.SetRange(-5, -1);
    ud.SetPosition(-2);
    std::vector<std::string> log;
    bool allow = true;
    ud.SetOnChanging([&](int np, kvd::qt::UDBtn) {
        log.push_back("changing " + std::to_string(np));
        return allow;
    });
    ud.SetOnClick([&](kvd::qt::UDBtn b) {
        log.push_back(std::string("click ") + (b == kvd::qt::UDBtn::Next ? "next" : "prev") + " " +
                      std::to_string(ud.Position()));
    });
    ud.SetOnMouseUp([&] { log.push_back("up"); });

    ud.Step(kvd::qt::UDBtn::Next);  // -2 -> -1
    ud.Step(kvd::qt::UDBtn::Next);  // stays at the end
    allow = false;
    ud.Step(kvd::qt::UDBtn::Prev);  // vetoed: no move, no click
    EXPECT_EQ(ud.Position(), -1);
    allow = true;
    // A real press and release on the lower arrow.
    ud.show();
    QToolButton* prev = ud.PrevButton();
    const QPoint mid(prev->width() / 2, prev->height() / 2);
    SendMouse(prev, QEvent::MouseButtonPress, mid, Qt::LeftButton, Qt::LeftButton);
    SendMouse(prev, QEvent::MouseButtonRelease, mid, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ud.Position(), -2);
    EXPECT_EQ(log, (std::vector<std::string>{"changing -1", "click next -1", "changing -1", "click next -1",
                                             "changing -2", "changing -2", "click prev -2", "up"}));
}

TEST(UpDownTest, RangeChangesClampThePosition) {
    kvd::qt::UpDown ud(Qt::Horizontal);
    ud.SetRange(1, 1024);
    ud.SetPosition(2000);
    EXPECT_EQ(ud.Position(), 1024);
    ud.SetMax(10);
    EXPECT_EQ(ud.Position(), 10);
    ud.SetMin(0);
    ud.SetPosition(-3);
    EXPECT_EQ(ud.Position(), 0);
    // An inverted range (a window of 2..Nch-2 pairs on a record of fewer
    // than 4 traces) keeps its ends as set and the position between them;
    // the arrows still step within them.
    ud.SetRange(2, -1);
    EXPECT_EQ(ud.Min(), 2);
    EXPECT_EQ(ud.Max(), -1);
    ud.SetPosition(5);
    EXPECT_EQ(ud.Position(), 2);
    ud.Step(kvd::qt::UDBtn::Next);
    EXPECT_EQ(ud.Position(), 2);
    for (int i = 0; i < 5; ++i) ud.Step(kvd::qt::UDBtn::Prev);
    EXPECT_EQ(ud.Position(), -1);
}

// A held arrow repeats on the platform timers: after the delay, then at
// the repeat period, and only while the pointer stays on the arrow.
TEST(UpDownTest, HeldArrowRepeatsOnTheTimers) {
    kvd::ManualTimers timers;
    kvd::qt::UpDown ud;
    ud.SetRange(0, 100);
    ud.SetPosition(50);
    std::vector<std::uint64_t> clicks;
    int ups = 0;
    ud.SetOnClick([&](kvd::qt::UDBtn) { clicks.push_back(timers.Now()); });
    ud.SetOnMouseUp([&] { ++ups; });
    ud.resize(ud.sizeHint());
    ud.show();
    QToolButton* next = ud.NextButton();
    const QPoint mid(next->width() / 2, next->height() / 2);
    constexpr std::uint64_t d = kvd::qt::UpDown::kRepeatDelayMs, e = kvd::qt::UpDown::kRepeatEveryMs;

    SendMouse(next, QEvent::MouseButtonPress, mid, Qt::LeftButton, Qt::LeftButton);
    timers.Advance(d - 1);
    EXPECT_EQ(clicks, std::vector<std::uint64_t>{0});  // the press, nothing yet
    timers.Advance(1 + 2 * e);
    EXPECT_EQ(clicks, (std::vector<std::uint64_t>{0, d, d + e, d + 2 * e}));
    EXPECT_EQ(ud.Position(), 54);

    // Off the arrow with the button still down: the repeat stops.
    SendMouse(next, QEvent::MouseMove, {-5, -5}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(ups, 1);
    timers.Advance(10 * e);
    EXPECT_EQ(clicks.size(), 4u);
    // Back on it: a step at once and the delay again.
    SendMouse(next, QEvent::MouseMove, mid, Qt::NoButton, Qt::LeftButton);
    const std::uint64_t back = timers.Now();
    timers.Advance(d);
    EXPECT_EQ(clicks, (std::vector<std::uint64_t>{0, d, d + e, d + 2 * e, back, back + d}));
    SendMouse(next, QEvent::MouseButtonRelease, mid, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ups, 2);
    timers.Advance(10 * e);
    EXPECT_EQ(clicks.size(), 6u);
    EXPECT_EQ(ud.Position(), 56);
}

// ---- image view ----

TEST(ImageViewTest, ShowsTheBitmapWithoutACopy) {
    kvd::qt::ImageView v;
    v.resize(40, 30);
    kvd::ImageControl& img = v;
    img.Picture().SetSize(40, 30);
    img.Picture().Fill(0xFF7F00);
    img.Picture().SetPixel(5, 6, 0x0000FF);
    QImage shot = v.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(0, 127, 255));
    EXPECT_EQ(shot.pixelColor(5, 6), QColor(255, 0, 0));
    // The driver writes the pixels; the next paint shows them.
    img.Picture().SetPixel(5, 6, 0x00FFFF);
    shot = v.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 6), QColor(255, 255, 0));
    EXPECT_EQ(img.ClientWidth(), 40);
    EXPECT_EQ(img.ClientHeight(), 30);
}

TEST(ImageViewTest, MouseHandlersCanBeSwappedAndPutBack) {
    kvd::qt::ImageView v;
    v.resize(100, 100);
    EXPECT_TRUE(v.hasMouseTracking());
    std::vector<std::string> log;
    kvd::MouseHandlers page{[&](kvd::MouseButton b, unsigned, int x, int y) {
                                log.push_back("page down " + std::to_string(static_cast<int>(b)) + " " +
                                              std::to_string(x) + "," + std::to_string(y));
                            },
                            [&](unsigned s, int x, int y) {
                                log.push_back("page move " + std::to_string(s) + " " + std::to_string(x) +
                                              "," + std::to_string(y));
                            },
                            [&](kvd::MouseButton, unsigned, int x, int y) {
                                log.push_back("page up " + std::to_string(x) + "," + std::to_string(y));
                            }};
    v.SetHandlers(page);
    SendMouse(&v, QEvent::MouseButtonPress, {10, 20}, Qt::RightButton, Qt::RightButton);
    SendMouse(&v, QEvent::MouseMove, {11, 21}, Qt::NoButton, Qt::RightButton);
    SendMouse(&v, QEvent::MouseButtonRelease, {12, 22}, Qt::RightButton, Qt::NoButton);

    // A display tool takes the mouse, then gives it back.
    const kvd::MouseHandlers saved = v.Handlers();
    v.SetHandlers({[&](kvd::MouseButton, unsigned, int, int) { log.push_back("tool down"); }, {}, {}});
    SendMouse(&v, QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(&v, QEvent::MouseMove, {2, 2}, Qt::NoButton, Qt::NoButton);  // no move handler: ignored
    v.SetHandlers(saved);
    SendMouse(&v, QEvent::MouseMove, {3, 4}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(log, (std::vector<std::string>{"page down 1 10,20", "page move 16 11,21", "page up 12,22",
                                             "tool down", "page move 0 3,4"}));
}

// ---- status panels ----

TEST(StatusPanelsTest, FittedWidthIsTextWidthPlusExtra) {
    QWidget win;
    QFont f("Liberation Sans");
    f.setPixelSize(11);
    win.setFont(f);
    auto* bar = new kvd::qt::StatusPanels(&win);
    for (int i = 0; i < 3; ++i) bar->AddPanel("X-T...", 50);
    bar->SetFitted(1, "F-K Waiting for 2D-FFT...", 32);
    EXPECT_EQ(bar->Text(1), "F-K Waiting for 2D-FFT...");
    EXPECT_EQ(bar->PanelWidth(1), QFontMetrics(f).horizontalAdvance("F-K Waiting for 2D-FFT...") + 32);
    EXPECT_EQ(bar->PanelWidth(0), 50);
    bar->SetPanel(1, "F-K...", 50);
    EXPECT_EQ(bar->PanelWidth(1), 50);
    EXPECT_EQ(bar->Text(7), "");
}

// ---- hold-to-repeat ----

// The steps are stamped with the fake clock, so the expected times are exact.
class HoldRepeatTest : public ::testing::Test {
protected:
    void SetUp() override {
        win.resize(200, 100);
        a = new QPushButton("<", &win);
        a->setGeometry(0, 0, 25, 25);
        b = new QPushButton(">", &win);
        b->setGeometry(30, 0, 25, 25);
        c = new QPushButton("^", &win);
        c->setGeometry(60, 0, 25, 25);
        rep.Attach(a, [this] { steps.push_back(timers.Now()); });
        rep.Attach(
            b, [this] { ++bSteps; }, a);
        rep.Attach(
            c, [this] { steps.push_back(timers.Now()); }, nullptr, [] { return 50; });
        win.show();
    }
    // Steps at `from`, from + 1, ..., `to` (the 1 ms period of a repeat
    // without a pause).
    static std::vector<std::uint64_t> Every1ms(std::uint64_t from, std::uint64_t to) {
        std::vector<std::uint64_t> v;
        for (std::uint64_t t = from; t <= to; ++t) v.push_back(t);
        return v;
    }
    kvd::ManualTimers timers;  // before the repeater: its timers run on it
    QWidget win;
    QPushButton* a = nullptr;
    QPushButton* b = nullptr;
    QPushButton* c = nullptr;
    kvd::qt::HoldRepeater rep{nullptr, 300};
    std::vector<std::uint64_t> steps;
    int bSteps = 0;
};

TEST_F(HoldRepeatTest, ShortClickMovesExactlyOneStep) {
    SendMouse(a, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(steps, std::vector<std::uint64_t>{0});  // at once
    timers.Advance(100);
    SendMouse(a, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    timers.Advance(1000);
    EXPECT_EQ(steps, std::vector<std::uint64_t>{0});
    EXPECT_FALSE(rep.Active());
}

TEST_F(HoldRepeatTest, HoldingGivesAStepAPauseThenContinuousSteps) {
    SendMouse(a, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);  // any button
    timers.Advance(299);
    EXPECT_EQ(steps, std::vector<std::uint64_t>{0});
    EXPECT_FALSE(rep.Repeating());
    timers.Advance(11);
    EXPECT_TRUE(rep.Repeating());
    SendMouse(a, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
    std::vector<std::uint64_t> want{0};
    for (std::uint64_t t : Every1ms(300, 310)) want.push_back(t);
    EXPECT_EQ(steps, want);
    timers.Advance(1000);
    EXPECT_EQ(steps, want);  // stopped on release
}

TEST_F(HoldRepeatTest, ThePauseSpacesTheRepeatedSteps) {
    SendMouse(c, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    timers.Advance(420);
    SendMouse(c, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    // The pause follows the first wait as it follows each repeat.
    EXPECT_EQ(steps, (std::vector<std::uint64_t>{0, 350, 400}));
}

TEST_F(HoldRepeatTest, LeavingTheButtonStopsTheRepeatWhileStillHeld) {
    SendMouse(b, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    timers.Advance(304);
    EXPECT_TRUE(rep.Repeating());
    EXPECT_EQ(bSteps, 6);                                                     // the press, then 300..304
    SendMouse(b, QEvent::MouseMove, {25, 24}, Qt::NoButton, Qt::LeftButton);  // edge: still inside
    EXPECT_TRUE(rep.Repeating());
    SendMouse(b, QEvent::MouseMove, {10, 25}, Qt::NoButton, Qt::LeftButton);  // below: outside
    EXPECT_FALSE(rep.Active());
    timers.Advance(1000);
    EXPECT_EQ(bSteps, 6);
    SendMouse(b, QEvent::MouseButtonRelease, {10, 25}, Qt::LeftButton, Qt::NoButton);
}

// A held button that will never see its release stops at once: hidden (its
// window closed or its sheet changed), focus or mouse grab lost, window
// deactivated, disabled. No time passes: the repeat must not depend on it.
TEST_F(HoldRepeatTest, ButtonsThatWillNotSeeTheirReleaseStop) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"hide", [this] { win.hide(); }},
        {"focus out",
         [this] {
             QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(a, &e);
         }},
        {"grab lost",
         [this] {
             QEvent e(QEvent::UngrabMouse);
             QApplication::sendEvent(a, &e);
         }},
        {"deactivated",
         [this] {
             QEvent e(QEvent::WindowDeactivate);
             QApplication::sendEvent(a, &e);
         }},
        {"disabled", [this] { a->setEnabled(false); }},
    };
    for (const auto& [name, lose] : cases) {
        win.show();
        a->setEnabled(true);
        SendMouse(a, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
        ASSERT_TRUE(rep.Active()) << name;
        b->setEnabled(false);  // another button changing does not count
        b->setEnabled(true);
        ASSERT_TRUE(rep.Active()) << name;
        lose();
        EXPECT_FALSE(rep.Active()) << name;
    }
}

TEST_F(HoldRepeatTest, AStillRunningWaitTimerIsNotRestarted) {
    SendMouse(a, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    timers.Advance(100);
    SendMouse(a, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    // Pressed again 100 ms into the first pause: repeats when that pause
    // ends (at 300), not after a fresh 300 ms.
    SendMouse(a, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    timers.Advance(201);
    SendMouse(a, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(steps, (std::vector<std::uint64_t>{0, 100, 300, 301}));
    // Once the pause has ended, a new press waits the whole pause again.
    SendMouse(a, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    timers.Advance(300);
    SendMouse(a, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(steps, (std::vector<std::uint64_t>{0, 100, 300, 301, 301, 601}));
}

}  // namespace
