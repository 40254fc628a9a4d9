/*
 * Drives one X-T page widget offscreen against SEG-2 files that the tests build. SetUp resets the
 * record flags, makes every unscripted message box answer Abort, shows the page, points its main
 * window at the recording `main` log, and hands each panel wait the next step of `waits`. Tests
 * write files into the temporary folder. `Load` scripts the dialog's answer and then clicks the
 * load button. Results are read back through the header list, the display's BMP bytes and the
 * drained post log. TearDown clears the hook, delivers pending posts, forgets `main` and then
 * destroys the page.
 */
#include "xt_page_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "platform/core/waitloop.h"
#include "platform/qt/convert.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "records/QTRData.h"
#include "tests/support/qtr_builder.h"
#include "tests/support/scripted_waits.h"

namespace xttest {

kvdtest::Seg2Def Shot(int n, std::uint32_t nsmp, float src, float r0, float dr, const std::string& srt) {
    kvdtest::Seg2Def d = kvdtest::Seg2Plain(n, nsmp, src, r0, dr);
    // Only strings that start with "SAMPLE_INTERVAL" (rfind at position 0 is a prefix test) in
    // each trace are rewritten, so a test can put a non-numeric interval such as "abc" into every
    // trace.
    for (auto& t : d.traces)
        for (auto& s : t.strings)
            if (s.rfind("SAMPLE_INTERVAL", 0) == 0) s = "SAMPLE_INTERVAL " + srt;
    return d;
}

void XTPageTest::SetUp() {
    // Global record flags are reset so that no flag set by an earlier test reaches this page.
    kvd::QTRData() = kvd::RecordFlags{};
    // Any question a test did not script gets Abort, so an unexpected question refuses the load
    // instead of hanging.
    msgs.SetDefaultAnswer(kvd::MsgAnswer::Abort);
    page = std::make_unique<kvd::TXTMntForm>(ws);
    page->resize(900, 600);
    page->show();
    QApplication::processEvents();
    // Posts from the page now go to the recording log; a test may set this back to null to check
    // that nothing is posted.
    page->Mhwnd = &main;
    // From here on, each wait of a page panel runs the next queued step; a wait that finds the
    // queue empty fails the test with this text.
    kvdtest::RunStepsInWaits(waits, false, "a panel waits for an answer the test did not script");
}

void XTPageTest::TearDown() {
    kvd::SetProcessMessagesHook({});
    // Posts still pending are delivered while `main` is a known target, and only then is it
    // forgotten, before the page goes.
    kvd::DeliverPostedMessages();
    kvd::ForgetTarget(&main);
    page.reset();
    kvd::SetApplicationQuitting(false);
}

std::string XTPageTest::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string p = dir.file(name);
    kvdtest::QtrWriteFile(p, bytes);
    return p;
}

std::string XTPageTest::WriteSeg2(const std::string& name, const kvdtest::Seg2Def& def) {
    return Write(name, kvdtest::BuildSeg2(def));
}

void XTPageTest::Load(const std::string& path) {
    // The path is scripted before the click because the click itself opens the file dialog and
    // runs the whole load.
    dlgs.Accept(path);
    QTest::mouseClick(page->LdFlBtn, Qt::LeftButton);
}

void XTPageTest::LoadGood(const std::string& name) {
    // Twelve traces of 256 samples, source at -5 m, receivers at 0, 2, …, 22 m: all on one side
    // with equal spacing, so no question is asked.
    Load(WriteSeg2(name, Shot(12, 256, -5, 0, 2)));
    ASSERT_TRUE(page->Fdata);
    ASSERT_EQ(msgs.count(), 0u);
    // Drains the Loaded message so that later checks see only what the test itself causes.
    Posted();
}

// Tests rely on each call returning only the messages since the previous call; LoadGood followed
// by an empty Posted() shows this.
std::vector<PostLog::Msg> XTPageTest::Posted() { return main.Take(); }

// The sheet is changed through the tab bar, the way a user's click changes it, so the page reacts
// as it would to a click.
void XTPageTest::UserSelects(int i) { page->MPCtl->tabBar()->setCurrentIndex(i); }

std::vector<std::string> XTPageTest::HdrLines() const {
    std::vector<std::string> out;
    for (int i = 0; i < page->HdrCBox->count(); ++i)
        out.push_back(kvd::qt::FromQ(page->HdrCBox->itemText(i)));
    return out;
}

std::vector<std::uint8_t> XTPageTest::Shown() const { return page->DspImg->Picture().BmpBytes(); }

}  // namespace xttest
