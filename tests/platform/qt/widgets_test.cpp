// The widgets Qt lacks: page control, up-down, image view, status panels
// and hold-to-repeat buttons.
#include "platform/core/image_control.h"
#include "platform/qt/convert.h"
#include "platform/qt/hold_repeat.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "platform/qt/status_panels.h"
#include "platform/qt/up_down.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

void Spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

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

class HoldRepeatTest : public ::testing::Test {
protected:
    void SetUp() override {
        win.resize(200, 100);
        a = new QPushButton("<", &win);
        a->setGeometry(0, 0, 25, 25);
        b = new QPushButton(">", &win);
        b->setGeometry(30, 0, 25, 25);
        rep.Attach(a, [this] { steps.push_back(clock.elapsed()); });
        rep.Attach(
            b, [this] { ++bSteps; }, a);
        win.show();
        clock.start();
    }
    QWidget win;
    QPushButton* a = nullptr;
    QPushButton* b = nullptr;
    kvd::qt::HoldRepeater rep{nullptr, 300};
    QElapsedTimer clock;
    std::vector<qint64> steps;
    int bSteps = 0;
};

TEST_F(HoldRepeatTest, ShortClickMovesExactlyOneStep) {
    SendMouse(a, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(steps.size(), 1u);  // at once
    Spin(100);
    SendMouse(a, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    Spin(400);
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_FALSE(rep.Active());
}

TEST_F(HoldRepeatTest, HoldingGivesAStepAPauseThenContinuousSteps) {
    SendMouse(a, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);  // any button
    Spin(700);
    SendMouse(a, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
    ASSERT_GE(steps.size(), 5u);
    EXPECT_GE(steps[1] - steps[0], 290);  // the first pause
    const std::size_t n = steps.size();
    Spin(100);
    EXPECT_EQ(steps.size(), n);  // stopped on release
}

TEST_F(HoldRepeatTest, LeavingTheButtonStopsTheRepeatWhileStillHeld) {
    SendMouse(b, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    Spin(400);
    EXPECT_TRUE(rep.Repeating());
    SendMouse(b, QEvent::MouseMove, {25, 24}, Qt::NoButton, Qt::LeftButton);  // edge: still inside
    EXPECT_TRUE(rep.Repeating());
    SendMouse(b, QEvent::MouseMove, {10, 25}, Qt::NoButton, Qt::LeftButton);  // below: outside
    EXPECT_FALSE(rep.Active());
    const int n = bSteps;
    Spin(100);
    EXPECT_EQ(bSteps, n);
    EXPECT_GT(n, 2);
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
    Spin(100);
    SendMouse(a, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    // Pressed again 100 ms into the first pause: repeats after ~200 ms more,
    // not after a fresh 300 ms.
    SendMouse(a, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    const qint64 second = clock.elapsed();
    Spin(350);
    SendMouse(a, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_LT(steps[2] - second, 280);
}

}  // namespace
