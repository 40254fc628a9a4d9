// The Qt services: posted messages, message boxes, busy cursor, timers,
// wait loop, file dialog filters, colours, fonts and the text engine.
#include "platform/qt/services.h"
#include "platform/core/busy.h"
#include "platform/core/dialogs.h"
#include "platform/core/post.h"
#include "platform/core/timer.h"
#include "platform/core/waitloop.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/Canvas.h"
#include "platform/qt/convert.h"
#include "platform/qt/file_dialogs.h"
#include "platform/qt/fonts.h"
#include "platform/qt/printer.h"
#include "platform/qt/text_engine.h"
#include "platform/qt/timers.h"
#include "tests/support/paths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using kvd::qt::FromQ;
using kvd::qt::ToQ;

// Runs the Qt loop until `done` or `ms` milliseconds have passed.
template <class F>
bool SpinUntil(F done, int ms = 2000) {
    // Polls processEvents in 10 ms slices so timers and posted messages get delivered; returns
    // false once more than ms milliseconds pass without done() turning true.
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Records each message as its id and last argument, in arrival order; onMsg lets a test act from
// inside the handler.
struct Log : kvd::MessageTarget {
    std::vector<std::pair<std::uint32_t, std::intptr_t>> got;
    std::function<void(std::uint32_t)> onMsg;
    void HandleMessage(std::uint32_t msg, std::intptr_t, std::intptr_t l) override {
        got.push_back({msg, l});
        if (onMsg) onMsg(msg);
    }
};

class PostTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvd::qt::InstallPostDispatcher();
        // Delivering whatever is still queued before the test starts keeps earlier tests' messages
        // out of this log.
        kvd::DeliverPostedMessages();
    }
    void TearDown() override {
        // log dies with the fixture, so it is forgotten before a late message could reach it, and
        // the wake hook is cleared so it outlasts no test.
        kvd::ForgetTarget(&log);
        kvd::SetPostWakeHook({});
    }
    Log log;
};

TEST_F(PostTest, ArriveInOrderOnlyAfterThePosterReturns) {
    auto poster = [this] {
        for (int i = 0; i < 3; ++i) kvd::PostMessage(&log, kvd::WM_USER + 116, 1, i);
        // Still inside the poster: nothing may have run yet.
        EXPECT_TRUE(log.got.empty());
    };
    // The poster runs from the loop as a user's handler would.
    QTimer::singleShot(0, poster);
    ASSERT_TRUE(SpinUntil([&] { return log.got.size() == 3; }));
    // The last argument i comes back as the recorded value, so the loop sees 0, 1, 2 in posting
    // order.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(log.got[static_cast<std::size_t>(i)].second, i);
    EXPECT_EQ(kvd::PendingPostedMessages(), 0);
}

TEST_F(PostTest, MessagePostedByAHandlerRunsAfterItAndAfterEarlierOnes) {
    std::vector<std::string> order;
    log.onMsg = [&](std::uint32_t msg) {
        order.push_back("begin " + std::to_string(msg));
        // Message 3 is posted while 1 runs; the expected order shows it runs neither nested inside
        // 1 nor before the already queued 2.
        if (msg == 1) kvd::PostMessage(&log, 3, 0, 0);
        order.push_back("end " + std::to_string(msg));
    };
    kvd::PostMessage(&log, 1, 0, 0);
    kvd::PostMessage(&log, 2, 0, 0);
    ASSERT_TRUE(SpinUntil([&] { return log.got.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"begin 1", "end 1", "begin 2", "end 2", "begin 3", "end 3"}));
}

TEST_F(PostTest, NullTargetAndForgottenTargetGetNothing) {
    kvd::PostMessage(nullptr, 1, 0, 0);
    kvd::PostMessage(&log, 2, 0, 0);
    kvd::ForgetTarget(&log);
    // Spinning a fixed 50 ms with a condition that never holds gives any wrongly delivered message
    // time to arrive.
    SpinUntil([] { return false; }, 50);
    EXPECT_TRUE(log.got.empty());
}

TEST(BusyCursorTest, OverrideCursorFollowsTheOutermostScope) {
    // Once the hook is installed, the override cursor appears with the outermost scope and goes
    // with it; an inner scope ending does not remove it.
    kvd::qt::InstallBusyCursor();
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        kvd::BusyCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        { kvd::BusyCursor inner; }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Clearing the hook leaves later tests without the Qt cursor.
    kvd::SetBusyCursorHook({});
}

// Answers the next message box by pressing `button`, recording what it saw.
struct BoxSpy {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    void Answer(QMessageBox::StandardButton button) {
        // A zero timer makes this run from the message box's own loop, once Show has opened the
        // box.
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            for (QAbstractButton* b : box->buttons()) buttons << box->standardButton(b);
            // Clicking the chosen standard button ends the box, and Show returns the answer mapped
            // from it.
            box->button(button)->click();
        });
    }
};

// One row per MsgKind and pressed button: the answer Show must return, the icon and how many
// buttons the box offers.
struct BoxCase {
    const char* name;
    kvd::MsgKind kind;
    QMessageBox::StandardButton press;
    kvd::MsgAnswer expect;
    QMessageBox::Icon icon;
    int buttons;
};

class MessageBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxTest, KindGivesButtonsAndAnswer) {
    const BoxCase& c = GetParam();
    kvd::qt::QtMessageService svc;
    BoxSpy spy;
    spy.Answer(c.press);
    // The text is non-ASCII, so the UTF-8 conversion into the box is checked too.
    EXPECT_EQ(svc.Show(c.kind, "文件 A.DAT 已存在"), c.expect);
    // The title is set by the service, not passed by the caller.
    EXPECT_EQ(spy.title, QStringLiteral("VIRovor"));
    EXPECT_EQ(spy.text, ToQ("文件 A.DAT 已存在"));
    EXPECT_EQ(spy.icon, c.icon);
    EXPECT_EQ(spy.buttons.size(), c.buttons);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageBoxTest,
    ::testing::Values(BoxCase{"plain", kvd::MsgKind::Plain, QMessageBox::Ok, kvd::MsgAnswer::Ok,
                              QMessageBox::NoIcon, 1},
                      BoxCase{"warning", kvd::MsgKind::Warning, QMessageBox::Ok, kvd::MsgAnswer::Ok,
                              QMessageBox::Warning, 1},
                      BoxCase{"yes_of_yesno", kvd::MsgKind::YesNo, QMessageBox::Yes, kvd::MsgAnswer::Yes,
                              QMessageBox::Question, 2},
                      BoxCase{"no_of_yesno", kvd::MsgKind::YesNo, QMessageBox::No, kvd::MsgAnswer::No,
                              QMessageBox::Question, 2},
                      BoxCase{"yes_of_yesabort", kvd::MsgKind::YesAbort, QMessageBox::Yes,
                              kvd::MsgAnswer::Yes, QMessageBox::Question, 2},
                      BoxCase{"abort_of_yesabort", kvd::MsgKind::YesAbort, QMessageBox::Abort,
                              kvd::MsgAnswer::Abort, QMessageBox::Question, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Global so the timer's handler can delete it without capturing anything that dies with the timer.
kvd::Timer* g_doomed = nullptr;

TEST(QtTimersTest, PeriodicOneShotAndDestroyInHandler) {
    kvd::qt::QtTimerBackend backend;
    // SetTimerBackend returns the backend it replaces, which is put back at the end of the test.
    kvd::TimerBackend* prev = kvd::SetTimerBackend(&backend);
    int periodic = 0, once = 0;
    kvd::Timer p(20, [&] { ++periodic; });
    kvd::Timer* o = new kvd::Timer(10);
    o->onTimer = [&] {
        ++once;
        o->SetEnabled(false);  // one-shot, as the pages do it
    };
    // A handler that destroys its own timer (and with it the handler: so
    // it captures nothing and touches nothing afterwards).
    g_doomed = new kvd::Timer(5);
    // std::exchange nulls g_doomed before the delete, so the test can see the timer is gone.
    g_doomed->onTimer = [] { delete std::exchange(g_doomed, nullptr); };
    // An alias to the global, so the checks below read it after the handler cleared it.
    kvd::Timer*& doomed = g_doomed;
    p.SetEnabled(true);
    o->SetEnabled(true);
    doomed->SetEnabled(true);
    // Enabling never fires inside the call.
    EXPECT_EQ(periodic + once, 0);
    // Three firings of the 20 ms timer leave the 10 ms and 5 ms timers time to fire at least once.
    ASSERT_TRUE(SpinUntil([&] { return periodic >= 3; }));
    EXPECT_EQ(once, 1);
    EXPECT_EQ(doomed, nullptr);
    // After disabling, 60 ms of spinning must add no periodic firings.
    p.SetEnabled(false);
    const int seen = periodic;
    SpinUntil([] { return false; }, 60);
    EXPECT_EQ(periodic, seen);
    delete o;
    kvd::SetTimerBackend(prev);
}

TEST(WaitLoopTest, EndsOnItsConditionOrWhenTheProgramQuits) {
    kvd::qt::InstallWaitLoop();
    // A quit request left over from an earlier test would end the wait at once.
    kvd::qt::ClearQuitRequest();
    bool flag = true;
    QTimer::singleShot(30, [&] { flag = false; });
    // WaitWhile returns true when its condition turns false.
    EXPECT_TRUE(kvd::WaitWhile([&] { return flag; }));

    // A close of the main window while a page waits: the wait ends.
    QTimer::singleShot(30, [] { kvd::SetApplicationQuitting(true); });
    // The condition never turns false, so only the quit request set by the timer can end the wait,
    // and WaitWhile then returns false.
    EXPECT_FALSE(kvd::WaitWhile([] { return true; }));
    kvd::qt::ClearQuitRequest();
    kvd::SetProcessMessagesHook({});
}

TEST(ConvertTest, ColorRefIsRedInTheLowByte) {
    const QColor c = kvd::qt::ToQColor(0xFF7F00);  // blue 255, green 127, red 0
    EXPECT_EQ(c.red(), 0);
    EXPECT_EQ(c.green(), 127);
    EXPECT_EQ(c.blue(), 255);
    EXPECT_EQ(kvd::qt::ToQColor(0x00FFFF), QColor(255, 255, 0));  // yellow
    // Only the low three bytes make the colour, so 0xAB000000 gives black.
    EXPECT_EQ(kvd::qt::ToQColor(0xAB000000u), QColor(0, 0, 0));   // top byte ignored
    // The other way round: red 0x12 lands in the low byte and blue 0x56 in the third, giving
    // 0x563412.
    EXPECT_EQ(kvd::qt::FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_EQ(FromQ(ToQ("面波 ok")), "面波 ok");
}

TEST(QtPrinterTest, ADocumentOfBitmapsEndsAsAFile) {
    kvdtest::TempDir dir;
    kvd::qt::QtPrinterService prn;
    // Output goes to a file in a temporary folder, checked afterwards for its header.
    prn.SetOutputFile(dir.file("plot.pdf"));
    // Printing and ending are refused until BeginDoc has opened a document.
    EXPECT_FALSE(prn.PrintBitmap(0, 0, kvd::Bitmap(4, 4)));  // no document yet
    EXPECT_FALSE(prn.EndDoc());
    ASSERT_TRUE(prn.BeginDoc("Z-V"));
    EXPECT_FALSE(prn.BeginDoc("again"));  // one document at a time
    EXPECT_GT(prn.PixelsPerInchX(), 0);
    EXPECT_GT(prn.PixelsPerInchY(), 0);
    // The printable area of the sheet in printer pixels: a portrait page.
    EXPECT_GT(prn.PageWidth(), 4 * prn.PixelsPerInchX());
    EXPECT_GT(prn.PageHeight(), prn.PageWidth());
    kvd::Bitmap bmp(64, 32, 0x0000FF);
    EXPECT_TRUE(prn.PrintBitmap(0, 0, bmp));
    EXPECT_TRUE(prn.EndDoc());
    // The file must start with the four bytes every PDF starts with.
    std::ifstream f(dir.file("plot.pdf"), std::ios::binary);
    std::string head(4, '\0');
    f.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
}

TEST(FontsTest, SystemNamesMapToMetricCompatibleFonts) {
    const QFont sans = kvd::qt::MapFont("MS Sans Serif", -11);
    // A negative height sets the pixel size: -11 gives 11 pixels.
    EXPECT_EQ(sans.pixelSize(), 11);
    const QString fam = QFontInfo(sans).family();
    // Either family is accepted, depending on which fonts the machine has.
    EXPECT_TRUE(fam == "Liberation Sans" || fam == "DejaVu Sans") << FromQ(fam);
    EXPECT_EQ(QFontInfo(kvd::qt::MapFont("Times New Roman", -16)).family(),
              QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(kvd::qt::MapFont("MS Sans Serif", -16, true).bold());
    // A positive height is the cell: ascent + descent.
    for (int h : {13, 16, 24}) {
        const QFontMetrics m(kvd::qt::MapFont("MS Sans Serif", h));
        EXPECT_NEAR(m.ascent() + m.descent(), h, 1) << h;
    }
}

TEST(FileFilterTest, QtPatternsIgnoreCaseAndStarDotStarTakesAll) {
    // *.* becomes * so names without a dot, such as README, are listed too.
    EXPECT_EQ(kvd::qt::QtPattern("*.*"), QStringLiteral("*"));
    // Each letter becomes a bracket of its two cases; digits stay as they are.
    EXPECT_EQ(kvd::qt::QtPattern("*.sg2"), QStringLiteral("*.[sS][gG]2"));
    const QString f = kvd::qt::QtNameFilter({"SEG-2 files", {"*.SG2", "*.DAT"}});
    // The name filter is the description followed by the space-separated patterns in brackets.
    EXPECT_EQ(f, QStringLiteral("SEG-2 files (*.[sS][gG]2 *.[dD][aA][tT])"));
    // What Qt's wildcard matching makes of them.
    auto match = [](const QString& pat, const QString& name) {
        // Qt's wildcard-to-regex conversion, used here to check the patterns as Qt applies them.
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pat))
            .match(name)
            .hasMatch();
    };
    EXPECT_TRUE(match(kvd::qt::QtPattern("*.SG2"), "shot.sg2"));
    EXPECT_TRUE(match(kvd::qt::QtPattern("*.SG2"), "SHOT.SG2"));
    EXPECT_FALSE(match(kvd::qt::QtPattern("*.SG2"), "shot.sg"));
    EXPECT_TRUE(match(kvd::qt::QtPattern("*.*"), "README"));
}

// The text engine paints into the bitmap's own memory.
class TextEngineTest : public ::testing::Test {
protected:
    kvd::qt::QtTextEngine engine;
    kvd::FontSpec font;
    // Black ink; the other FontSpec fields keep their defaults, which the measuring test compares
    // with MS Sans Serif at -11.
    void SetUp() override { font.color = 0x000000; }
};

TEST_F(TextEngineTest, MeasuresWithTheMappedFont) {
    const kvd::TextExtent e = engine.Measure("X-T File:", font);
    const QFontMetrics m(kvd::qt::MapFont("MS Sans Serif", -11));
    // Width is the horizontal advance, and height is the ascent plus descent.
    EXPECT_EQ(e.width, m.horizontalAdvance("X-T File:"));
    EXPECT_EQ(e.height, m.ascent() + m.descent());
    // An empty string still measures one line high.
    EXPECT_EQ(engine.Measure("", font).height, e.height);
    EXPECT_GT(engine.Measure("面波", font).width, 0);
}

TEST_F(TextEngineTest, DrawsInsideItsCellOnly) {
    kvd::Bitmap bmp(80, 40, 0xFFFFFF);
    // The pixel pointer is kept to show later that Draw did not replace the bitmap's memory.
    const std::uint32_t* bits = bmp.Bits();
    font.color = 0x0000FF;  // red
    const kvd::TextExtent e = engine.Measure("W面", font);
    // true draws transparently; the opaque test below passes false together with a fill colour.
    engine.Draw(bmp, 10, 5, "W面", font, true, 0);
    EXPECT_EQ(bmp.Bits(), bits);  // same memory, drawn in place
    int inked = 0;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) {
            // The cell allows one column beyond the measured width, for ink that overhangs the
            // advance.
            const bool inCell = x >= 10 && x < 10 + e.width + 1 && y >= 5 && y < 5 + e.height;
            const kvd::ColorRef c = bmp.GetPixel(x, y);
            if (!inCell) {
                ASSERT_EQ(c, 0xFFFFFFu) << x << "," << y;
            } else if (c != 0xFFFFFFu) {
                ++inked;
                // Red ink (antialiased towards white): red stays full.
                EXPECT_EQ(c & 0xFFu, 0xFFu) << x << "," << y;
            }
            ASSERT_EQ(bmp.ScanLine(y)[x] >> 24, 0xFFu);  // stays opaque RGB32
        }
    EXPECT_GT(inked, 10);
}

TEST_F(TextEngineTest, OpaqueBackgroundFillsExactlyTheCell) {
    kvd::Bitmap bmp(60, 30, 0xFFFFFF);
    const kvd::TextExtent e = engine.Measure("  ", font);
    // Two spaces draw no ink, so every changed pixel comes from the green fill, which must cover
    // the measured cell exactly.
    engine.Draw(bmp, 3, 4, "  ", font, false, 0x00FF00);
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) {
            const bool inCell = x >= 3 && x < 3 + e.width && y >= 4 && y < 4 + e.height;
            ASSERT_EQ(bmp.GetPixel(x, y), inCell ? 0x00FF00u : 0xFFFFFFu) << x << "," << y;
        }
}

TEST_F(TextEngineTest, CanvasUsesTheInstalledEngine) {
    kvd::qt::InstallQtTextEngine();
    kvd::Bitmap bmp(100, 30, 0xFFFFFF);
    kvd::Canvas cv(bmp);
    cv.textTransparent = true;
    // The Canvas's default font measures the same as the fixture's default FontSpec, through the
    // installed engine.
    EXPECT_EQ(cv.TextWidth("Gain"), engine.Measure("Gain", font).width);
    cv.TextOut(2, 2, "Gain");
    int dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) dark += bmp.GetPixel(x, y) != 0xFFFFFFu;
    EXPECT_GT(dark, 5);
    // Uninstalling the engine keeps later tests from using it.
    kvd::SetTextEngine(nullptr);
}

}  // namespace
