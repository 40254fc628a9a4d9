// The X-F page driven through its controls under the offscreen platform,
// with curves made by the real engine and a main window that answers the
// page's messages as the program's does.
#include "dispersion/ui/LVMntFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/dialogs.h"
#include "platform/core/filedialog.h"
#include "platform/core/post.h"
#include "platform/qt/controls.h"
#include "platform/qt/convert.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "platform/qt/text_engine.h"
#include "platform/qt/up_down.h"
#include "records/DataIO.h"
#include "tests/support/paths.h"
#include "tests/support/xf_curves.h"

using kvd::TLVMntForm;
using kvd::qt::UDBtn;

namespace {

// The messages of the main window's table: LVMsg is WM_USER + 120; WParam
// 1 trace range (Tr2 << 16 | Tr1), 2 window, 3 hand-over (1 constant,
// 2 variable offset).
constexpr std::uint32_t kLVMsg = 0x0400 + 120;

// One message as the main window received it. The defaulted == lets whole vectors of them be
// compared in EXPECT_EQ, so order and repeats both count.
struct Posted {
    std::uint32_t msg;
    std::intptr_t w, l;
    friend bool operator==(const Posted&, const Posted&) = default;
};

// These helpers turn Qt text into std::string through FromQ, so expectations can be written as
// UTF-8 literals.
std::string Text(const QAbstractButton* b) { return kvd::qt::FromQ(b->text()); }
std::string Text(const QLineEdit* e) { return kvd::qt::FromQ(e->text()); }
// Item i of the combo box; callers keep i below count().
std::string Line(const QComboBox* c, int i) { return kvd::qt::FromQ(c->itemText(i)); }

// The whole file as bytes. A path that could not be opened gives an empty vector, so a missing
// file fails the byte comparison instead of throwing.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The fixture is both the test and the page's main window: SetUp points Mhwnd at it, so whatever
// the page posts arrives in HandleMessage once DeliverPostedMessages runs.
class XFPage : public ::testing::Test, public kvd::MessageTarget {
protected:
    // The curves are built once and shared, so an empty set stops every test here. The loop
    // delivers until nothing is left, posts made during delivery included, so no earlier test's
    // messages reach this page. Mhwnd is set only after the page is shown and laid out.
    void SetUp() override {
        ASSERT_GT(cv().A.FVlm, 0);
        while (kvd::DeliverPostedMessages() > 0) {}
        page.resize(1100, 760);
        page.show();
        QApplication::processEvents();
        page.Mhwnd = this;
    }
    // The fixture stops being a message target before it is destroyed.
    void TearDown() override { kvd::ForgetTarget(this); }

    // What the main window does on the F-K page's hand-over.
    void HandOver() {
        // The curves are copied into the fixture's own records because the page and HandleMessage
        // write into C and X. The shared set stays as built for the next test. The order is the
        // whole record with its matrix first, then the constant-offset curve, then the variable
        // one.
        A = cv().A;
        C = cv().C;
        X = cv().X;
        M = cv().M;
        page.JointoData(A, M);
        page.JointoDataCX(C);
        page.JointoDataCX(X);
    }

    // The main window's handling of the page's messages.
    void HandleMessage(std::uint32_t msg, std::intptr_t w, std::intptr_t l) override {
        posted.push_back({msg, w, l});
        // Every message is recorded. The curves are recomputed only when answer is set and the
        // message is LVMsg.
        if (!answer || msg != kvd::LVMsg) return;
        // The low half of LParam is the first trace and the high half is the last, so (24 << 16) |
        // 5 recomputes C over traces 5 to 24. The page then gets the curve back and is redrawn
        // into its bitmap and image.
        if (w == kvd::lvmsg::TraceRange) {
            cv().T.CFVFilOut(C, static_cast<std::int32_t>(kvd::LParamLo(l)),
                             static_cast<std::int32_t>(kvd::LParamHi(l)));
            page.JointoDataCX(C);
            page.Mdrv->DatatoBmp();
            page.Mdrv->BmptoImg();
        } else if (w == kvd::lvmsg::Window) {
            // The low half of LParam is the window's trace count; l = 7 rebuilds X with 7 traces
            // stacked.
            cv().T.XFVFilOut(X, static_cast<std::int32_t>(kvd::LParamLo(l)));
            page.JointoDataCX(X);
        }
    }

    // Clicks the tab's centre so the sheet changes through the tab bar as a user's would. It
    // asserts the change happened before the test goes on.
    void UserSheet(int i) {
        QTabBar* bar = page.MPCtl->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        ASSERT_EQ(page.MPCtl->ActiveSheet(), i);
    }
    // A press and release of an up-down arrow.
    static void ClickArrow(kvd::qt::UpDown* ud, UDBtn b) {
        // A full press and release, so a test sees both the step's post and the one the release
        // makes.
        QTest::mouseClick(b == UDBtn::Next ? ud->NextButton() : ud->PrevButton(), Qt::LeftButton);
    }
    // The driver's view mode, as these tests use it: 0 all traces stacked, 1 traces apart, 2
    // constant-offset stack, 3 variable-offset stack.
    int Mode() const { return page.Mdrv->Lv.Vmode; }

    // Built once by the support code and shared by every test here; tests write only into their
    // own copies.
    static kvdtest::XFCurves& cv() { return kvdtest::SharedXFCurves(); }

    TLVMntForm page;
    // A is the whole record given with the matrix M, C the constant-offset curve and X the
    // variable-offset one.
    kvd::ZVFilRcd A, C, X;  // the main window's exchange records
    kvd::FVMtxRcd M;
    std::vector<Posted> posted;
    // Off by default, so a test can read the raw posts without its records or the page changing in
    // answer.
    bool answer = false;  // recompute the curves as the main window does
};

TEST_F(XFPage, StartsEmpty) {
    EXPECT_FALSE(page.Fdata);
    EXPECT_EQ(kvd::qt::FromQ(page.windowTitle()), "半波长-速度处理操作");
    for (QPushButton* b : {page.OXSBtn, page.SXSBtn, page.SvXSBtn}) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(b->isChecked());
        EXPECT_EQ(Text(b), "No data");
    }
    for (QWidget* w : std::initializer_list<QWidget*>{page.Tr1UpDn, page.Tr2UpDn, page.XspUpDn, page.StkEdt,
                                                      page.OvrCBox, page.SCCBox, page.SXCBox})
        EXPECT_TRUE(w->isHidden());
    for (QPushButton* b : {page.SavBtn, page.TZVBtn, page.SvPicBtn}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(page.SvKVDBtn->isChecked());
    EXPECT_EQ(page.MPCtl->tabText(0), QStringLiteral("整体观察"));
    EXPECT_EQ(page.MPCtl->tabText(1), QStringLiteral("叠加"));
    EXPECT_EQ(page.MPCtl->tabText(2), QStringLiteral("保存---转深度--速度页面"));
    EXPECT_EQ(Text(page.SavBtn), "保存文件");
    EXPECT_EQ(Text(page.SvPicBtn), "保存图像");
    EXPECT_EQ(Text(page.TZVBtn), "转深度-速度反演页面");
    const kvd::Bitmap& p = page.DspImg->Picture();
    ASSERT_EQ(p.Width(), page.DspImg->width());
    ASSERT_GT(p.Height(), 300);
    EXPECT_EQ(p.GetPixel(0, 0), kvd::kPlotEmpty);
    EXPECT_EQ(p.GetPixel(p.Width() - 1, p.Height() - 1), kvd::kPlotEmpty);
    // Without data nothing is posted or saved, not even by an arrow's release.
    page.TZVBtnClick();
    page.XspUpDnClick();
    page.Tr1UpDn->Release();
    page.XspUpDn->Release();
    EXPECT_EQ(kvd::PendingPostedMessages(), 0);
}

TEST_F(XFPage, HandOverOfTwentyFourTraces) {
    HandOver();
    EXPECT_TRUE(page.Fdata);
    EXPECT_EQ(page.MPCtl->ActiveSheet(), TLVMntForm::OvrSht);
    EXPECT_EQ(Mode(), 0);
    EXPECT_EQ(page.GNch, 24);
    EXPECT_EQ(Text(page.OXSBtn), "叠加所有道数 24 道");
    EXPECT_TRUE(page.OXSBtn->isEnabled());
    EXPECT_EQ(page.Snm, "分开 1 到 24 道");
    // Ranges: window 2..22 at max(24 div 4, 2); first trace 1..23, last 2..24.
    EXPECT_EQ(page.XspUpDn->Min(), 2);
    EXPECT_EQ(page.XspUpDn->Max(), 22);
    EXPECT_EQ(page.XspUpDn->Position(), 6);
    EXPECT_EQ(page.Tr1UpDn->Min(), 1);
    EXPECT_EQ(page.Tr1UpDn->Max(), 23);
    EXPECT_EQ(page.Tr1UpDn->Position(), 1);
    EXPECT_EQ(page.Tr2UpDn->Min(), 2);
    EXPECT_EQ(page.Tr2UpDn->Max(), 24);
    EXPECT_EQ(page.Tr2UpDn->Position(), 24);
    EXPECT_EQ(Text(page.SXSBtn), "恒定偏移叠加 1 至 24 道");
    EXPECT_EQ(Text(page.SvXSBtn), "恒定偏移叠加 1 至 24 道");
    EXPECT_EQ(Text(page.StkEdt), " 1 至 24 道");
    EXPECT_EQ(page.Xnm, "变偏移叠加 6 道");
    EXPECT_TRUE(page.SXSBtn->isEnabled() && !page.SXSBtn->isChecked());
    EXPECT_TRUE(page.SvXSBtn->isEnabled() && !page.SvXSBtn->isChecked());
    for (QPushButton* b : {page.SavBtn, page.TZVBtn, page.SvPicBtn}) EXPECT_TRUE(b->isEnabled());
    // The overview starts in the constant-offset view, so the trace up-downs are out and the
    // window's up-down stays hidden until the toggle switches views.
    EXPECT_FALSE(page.Tr1UpDn->isHidden());
    EXPECT_TRUE(page.XspUpDn->isHidden());
    // Description lists: the records' own lines, the first selected.
    std::vector<std::string> lines;
    kvd::KVDFile.ZVFInfo(A, lines);
    ASSERT_EQ(page.OvrCBox->count(), static_cast<int>(lines.size()));
    EXPECT_EQ(Line(page.OvrCBox, 0), lines[0]);
    EXPECT_EQ(page.OvrCBox->currentIndex(), 0);
    kvd::KVDFile.ZVFInfo(X, lines);
    ASSERT_EQ(page.SXCBox->count(), static_cast<int>(lines.size()));
    for (int i = 0; i < page.SXCBox->count(); ++i)
        EXPECT_EQ(Line(page.SXCBox, i), lines[static_cast<std::size_t>(i)]);
    // Only the variable-offset list carries the line naming its stacking.
    EXPECT_NE(page.SXCBox->findText(QStringLiteral("   由 变化偏移(F)")), -1);
    EXPECT_EQ(page.SCCBox->currentIndex(), 0);
}

TEST_F(XFPage, FirstTwoCurveCallsDoNotRedrawThePlot) {
    A = cv().A;
    M = cv().M;
    page.JointoData(A, M);
    // These are copies, so later drawing into Mbmp cannot change what they are compared with.
    const kvd::Bitmap plot = page.Mdrv->Frm.Mbmp;
    const kvd::Bitmap shown = page.DspImg->Picture();
    C = cv().C;
    // Traces 4 to 11 give C a curve unlike the joined one, so any redraw would change the bitmap.
    cv().T.CFVFilOut(C, 4, 11);  // another curve, so a redraw would show
    X = cv().X;
    page.JointoDataCX(C);
    page.JointoDataCX(X);
    EXPECT_TRUE(page.Mdrv->Frm.Mbmp == plot);
    EXPECT_TRUE(page.DspImg->Picture() == shown);
    // The curve is stored and the button's text follows its range even though nothing is drawn.
    EXPECT_EQ(page.Mdrv->Lv.MVC, C.Vr);
    EXPECT_EQ(Text(page.SXSBtn), "恒定偏移叠加 4 至 11 道");
    // On the stack sheet the next curve is drawn at once.
    UserSheet(TLVMntForm::StkSht);
    // The stack sheet in its constant-offset view is mode 2, where each new curve is drawn on
    // arrival.
    EXPECT_EQ(Mode(), 2);
    const kvd::Bitmap before = page.DspImg->Picture();
    cv().T.CFVFilOut(C, 12, 20);
    page.JointoDataCX(C);
    EXPECT_FALSE(page.DspImg->Picture() == before);
}

// With answer off, the range posted is whatever the up-downs show. Four steps from 1 give first
// traces 2 to 5 with the last trace still 24. Tr2's minimum follows at first plus one.
TEST_F(XFPage, FirstTraceToFiveRaisesTheLastTracesMinimumAndPosts) {
    HandOver();
    UserSheet(TLVMntForm::StkSht);
    for (int i = 0; i < 4; ++i) page.Tr1UpDn->Step(UDBtn::Next);
    EXPECT_EQ(page.Tr1UpDn->Position(), 5);
    EXPECT_EQ(page.Tr2UpDn->Min(), 6);
    page.Tr1UpDn->Release();
    // Posts wait in the queue until delivered, so posted stays empty before this call.
    kvd::DeliverPostedMessages();
    const std::vector<Posted> want{{kLVMsg, 1, (24 << 16) | 2},
                                   {kLVMsg, 1, (24 << 16) | 3},
                                   {kLVMsg, 1, (24 << 16) | 4},
                                   {kLVMsg, 1, (24 << 16) | 5},
                                   {kLVMsg, 1, (24 << 16) | 5}};  // the release posts without tests
    EXPECT_EQ(posted, want);
}

TEST_F(XFPage, RangeChangesComeBackThroughTheMainWindow) {
    HandOver();
    UserSheet(TLVMntForm::StkSht);
    // From here each posted range is answered with a recomputed C, as the program's main window
    // does.
    answer = true;
    for (int i = 0; i < 4; ++i) {
        ClickArrow(page.Tr1UpDn, UDBtn::Next);
        // Delivering after every click lets each answer arrive before the next click, as the event
        // loop would.
        kvd::DeliverPostedMessages();
    }
    ClickArrow(page.Tr2UpDn, UDBtn::Prev);
    kvd::DeliverPostedMessages();
    // Tr2 steps down from 24 to 23 and posts (23 << 16) | 5.
    EXPECT_EQ(posted.back(), (Posted{kLVMsg, 1, (23 << 16) | 5}));
    EXPECT_EQ(C.Tr1, 5);
    EXPECT_EQ(C.Tr2, 23);
    EXPECT_EQ(page.GTr1, 5);
    EXPECT_EQ(page.GTr2, 23);
    EXPECT_EQ(Text(page.SXSBtn), "恒定偏移叠加 5 至 23 道");
    EXPECT_EQ(Text(page.StkEdt), " 5 至 23 道");
    // Each bound follows the other trace: Tr1 may go up to Tr2 - 1 = 22, and Tr2 down to Tr1 + 1 =
    // 6.
    EXPECT_EQ(page.Tr1UpDn->Max(), 22);
    EXPECT_EQ(page.Tr2UpDn->Min(), 6);
    EXPECT_EQ(page.Tr2UpDn->Max(), 24);
    EXPECT_EQ(page.Mdrv->Lv.MVC, C.Vr);
    // A click that lands on the shown value posts nothing.
    answer = false;
    posted.clear();
    page.Tr1UpDn->Step(UDBtn::Prev);  // 4, while the curve is still 5..23: posts
    page.Tr1UpDn->Step(UDBtn::Next);  // back to 5: nothing
    kvd::DeliverPostedMessages();
    EXPECT_EQ(posted, (std::vector<Posted>{{kLVMsg, 1, (23 << 16) | 4}}));
}

TEST_F(XFPage, WindowChangesInTheVariableOffsetView) {
    HandOver();
    UserSheet(TLVMntForm::StkSht);
    // The stack sheet's toggle and the save sheet's toggle move together and switch to mode 3.
    QTest::mouseClick(page.SXSBtn, Qt::LeftButton);
    EXPECT_TRUE(page.SXSBtn->isChecked());
    EXPECT_TRUE(page.SvXSBtn->isChecked());
    EXPECT_EQ(Mode(), 3);
    EXPECT_EQ(Text(page.SXSBtn), "变偏移叠加 6 道");
    EXPECT_EQ(Text(page.SvXSBtn), "变偏移叠加 6 道");
    EXPECT_EQ(Text(page.StkEdt), " 6 道");
    EXPECT_TRUE(page.Tr1UpDn->isHidden());
    EXPECT_TRUE(page.Tr2UpDn->isHidden());
    EXPECT_FALSE(page.XspUpDn->isHidden());
    EXPECT_FALSE(page.SXCBox->isHidden());
    EXPECT_TRUE(page.SCCBox->isHidden());
    answer = true;
    ClickArrow(page.XspUpDn, UDBtn::Next);
    kvd::DeliverPostedMessages();
    // One click posts the window of 7 twice, once by the step and once by the release, as a trace
    // arrow does.
    EXPECT_EQ(posted, (std::vector<Posted>{{kLVMsg, 2, 7}, {kLVMsg, 2, 7}}));
    // The answer rebuilt X with 7 traces, and the page took both the count and the curve.
    EXPECT_EQ(X.StkNTr, 7);
    EXPECT_EQ(page.GNTr, 7);
    EXPECT_EQ(Text(page.SXSBtn), "变偏移叠加 7 道");
    EXPECT_EQ(Text(page.StkEdt), " 7 道");
    EXPECT_EQ(page.Mdrv->Lv.MVX, X.Vr);
    // Back up: the constant-offset view.
    QTest::mouseClick(page.SXSBtn, Qt::LeftButton);
    EXPECT_EQ(Mode(), 2);
    EXPECT_FALSE(page.SvXSBtn->isChecked());
    EXPECT_EQ(Text(page.SvXSBtn), "恒定偏移叠加 1 至 24 道");
    EXPECT_EQ(Text(page.StkEdt), " 1 至 24 道");
    EXPECT_TRUE(page.XspUpDn->isHidden());
    EXPECT_FALSE(page.SCCBox->isHidden());
}

// On the overview the mode is 0 or 1 by OXSBtn. On the stack and save sheets it is 2 or 3 by the
// shared toggle, and each choice is kept while other sheets are visited.
TEST_F(XFPage, ModeFollowsSheetsAndToggles) {
    HandOver();
    QTest::mouseClick(page.OXSBtn, Qt::LeftButton);
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(Text(page.OXSBtn), "分开 1 到 24 道");
    UserSheet(TLVMntForm::SavSht);
    EXPECT_EQ(Mode(), 2);
    QTest::mouseClick(page.SvXSBtn, Qt::LeftButton);
    EXPECT_EQ(Mode(), 3);
    EXPECT_TRUE(page.SXSBtn->isChecked());
    UserSheet(TLVMntForm::StkSht);
    EXPECT_EQ(Mode(), 3);
    EXPECT_FALSE(page.XspUpDn->isHidden());
    EXPECT_EQ(Text(page.StkEdt), " 6 道");
    UserSheet(TLVMntForm::OvrSht);
    EXPECT_EQ(Mode(), 1);
    QTest::mouseClick(page.OXSBtn, Qt::LeftButton);
    EXPECT_EQ(Mode(), 0);
    EXPECT_EQ(Text(page.OXSBtn), "叠加所有道数 24 道");
}

TEST_F(XFPage, ZoomButtonsStepTheScales) {
    HandOver();
    // vfN indexes VsclTab for the velocity axis and zfN indexes ZsclTab for the other. The asserts
    // leave room for one step down.
    const int vf = page.Mdrv->Frm.vfN, zf = page.Mdrv->Frm.zfN;
    ASSERT_GT(vf, 1);
    ASSERT_GT(zf, 1);
    QTest::mouseClick(page.ZLBBtn, Qt::LeftButton);
    EXPECT_EQ(page.Mdrv->Frm.vfN, vf - 1);
    QTest::mouseClick(page.ZRBBtn, Qt::LeftButton);
    EXPECT_EQ(page.Mdrv->Frm.vfN, vf);
    QTest::mouseClick(page.ZUBBtn, Qt::LeftButton);
    EXPECT_EQ(page.Mdrv->Frm.zfN, zf - 1);
    UserSheet(TLVMntForm::StkSht);
    // The stack sheet's arrow buttons step the same two scales as the overview's.
    QTest::mouseClick(page.SDBBtn, Qt::LeftButton);
    EXPECT_EQ(page.Mdrv->Frm.zfN, zf);
    QTest::mouseClick(page.SLBBtn, Qt::LeftButton);
    EXPECT_EQ(page.Mdrv->Frm.vfN, vf - 1);
    QTest::mouseClick(page.SRBBtn, Qt::LeftButton);
    QTest::mouseClick(page.SUBBtn, Qt::LeftButton);
    EXPECT_EQ(page.Mdrv->Frm.vfN, vf);
    EXPECT_EQ(page.Mdrv->Frm.zfN, zf - 1);
}

TEST_F(XFPage, HandOverToTheZVPageFollowsTheToggle) {
    HandOver();
    UserSheet(TLVMntForm::SavSht);
    // Posts (3, 1) for the constant-offset curve; after the toggle below the same click posts (3,
    // 2) for the variable one.
    QTest::mouseClick(page.TZVBtn, Qt::LeftButton);
    QTest::mouseClick(page.SvXSBtn, Qt::LeftButton);
    QTest::mouseClick(page.TZVBtn, Qt::LeftButton);
    kvd::DeliverPostedMessages();
    EXPECT_EQ(posted, (std::vector<Posted>{{kLVMsg, 3, 1}, {kLVMsg, 3, 2}}));
    // Not docked: nothing is posted.
    posted.clear();
    // Undocked, neither the button nor an arrow's step and release queues anything.
    page.Mhwnd = nullptr;
    QTest::mouseClick(page.TZVBtn, Qt::LeftButton);
    page.Tr1UpDn->Step(UDBtn::Next);
    page.Tr1UpDn->Release();
    EXPECT_EQ(kvd::PendingPostedMessages(), 0);
}

TEST_F(XFPage, TextSaveOfTheVariableOffsetCurve) {
    HandOver();
    kvdtest::TempDir dir;
    kvd::ScriptedFileDialogs dialogs;
    kvd::MessageRecorder messages;
    UserSheet(TLVMntForm::SavSht);
    QTest::mouseClick(page.SvXSBtn, Qt::LeftButton);
    // The text format is chosen here; SvKVDBtn starts checked, so the record format is the
    // default.
    QTest::mouseClick(page.SvTxtBtn, Qt::LeftButton);
    ASSERT_TRUE(page.SvTxtBtn->isChecked());
    const std::string path = dir.file("curve.TXT");
    dialogs.Accept(path);
    QTest::mouseClick(page.SavBtn, Qt::LeftButton);
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].title, "Save data as Text File");
    EXPECT_EQ(dialogs.requests()[0].defaultExt, "TXT");
    EXPECT_EQ(messages.count(), 0u);
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::vector<std::uint8_t> bytes = ReadAll(path);
    const std::string text(bytes.begin(), bytes.end());
    // Only the variable-offset curve is written, with its window of 6 traces.
    EXPECT_NE(text.find("变化偏移(F)"), std::string::npos);
    EXPECT_NE(text.find("叠加 6 道"), std::string::npos);
    EXPECT_EQ(text.find("恒定偏移(F)"), std::string::npos);
    EXPECT_EQ(X.ZVFlnm.str(), path);  // the variable-offset record names its text now
    EXPECT_EQ(C.ZVFlnm.str(), cv().C.ZVFlnm.str());
}

TEST_F(XFPage, ZVFSaveOfTheConstantOffsetCurve) {
    HandOver();
    kvdtest::TempDir dir;
    kvd::ScriptedFileDialogs dialogs;
    kvd::MessageRecorder messages;
    const std::string path = dir.file("curve.ZVF");
    // Scripted answers are used in order: the first dialog is cancelled, the second accepts the
    // path.
    dialogs.Cancel();
    dialogs.Accept(path);
    page.SavBtnClick();  // cancelled: nothing
    EXPECT_FALSE(std::filesystem::exists(path));
    page.SavBtnClick();
    ASSERT_EQ(dialogs.requests().size(), 2u);
    EXPECT_EQ(dialogs.requests()[1].title, "Save KVD( ZVF) File");
    const std::vector<std::uint8_t> bytes = ReadAll(path);
    // A 734-byte head and then eight bytes for each curve point.
    ASSERT_EQ(bytes.size(), 734u + 8u * static_cast<unsigned>(C.FVlm));
    EXPECT_EQ(bytes[158], 0);  // StkMd 0: the constant-offset curve
    EXPECT_EQ(C.ZVFlnm.str(), path);
}

TEST_F(XFPage, PictureCoversThePlotRectangleOnly) {
    HandOver();
    kvdtest::TempDir dir;
    kvd::ScriptedFileDialogs dialogs;
    kvd::MessageRecorder messages;
    const std::string path = dir.file("plot.BMP");
    dialogs.Accept(path);
    UserSheet(TLVMntForm::SavSht);
    QTest::mouseClick(page.SvPicBtn, Qt::LeftButton);
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].title, " Save L-V Pictrue");
    const kvd::Rect R = page.Mdrv->PicRct();
    const kvd::Bitmap& shown = page.DspImg->Picture();
    ASSERT_LT(R.Width(), shown.Width());
    ASSERT_LT(R.Height(), shown.Height());
    // The expected picture is the shown image cropped to PicRct, each pixel shifted by the
    // rectangle's left and top.
    kvd::Bitmap want(R.Width(), R.Height());
    for (int y = 0; y < R.Height(); ++y)
        for (int x = 0; x < R.Width(); ++x) want.SetPixel(x, y, shown.GetPixel(R.left + x, R.top + y));
    EXPECT_EQ(ReadAll(path), want.BmpBytes());
    // Its edges: the plot's labels margin at the top left, white margins at
    // the right and bottom, none of the surrounding $FFBF00.
    EXPECT_EQ(want.GetPixel(R.Width() - 1, R.Height() - 1), kvd::kPlotWhite);
    // No pixel of the picture's top row is the surround colour, so the crop starts inside the
    // plot.
    for (int x = 0; x < R.Width(); ++x) ASSERT_NE(want.GetPixel(x, 0), kvd::kPlotSurround);
    EXPECT_EQ(messages.count(), 0u);
    // A picture that cannot be written: the warning of the program's other pictures.
    const std::string lost = dir.file("gone/plot.BMP");
    dialogs.Accept(lost);
    QTest::mouseClick(page.SvPicBtn, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"File " + lost + " access error"});
}

TEST_F(XFPage, ClearDataReturnsToTheEmptyLook) {
    HandOver();
    UserSheet(TLVMntForm::StkSht);
    // The variable-offset view is left on so the test can see that ClearData returns the toggles.
    QTest::mouseClick(page.SXSBtn, Qt::LeftButton);
    page.ClearData();
    EXPECT_FALSE(page.Fdata);
    EXPECT_EQ(page.MPCtl->ActiveSheet(), TLVMntForm::OvrSht);
    EXPECT_EQ(page.OvrCBox->count(), 0);
    EXPECT_EQ(page.SCCBox->count(), 0);
    EXPECT_EQ(page.SXCBox->count(), 0);
    for (QPushButton* b : {page.OXSBtn, page.SXSBtn, page.SvXSBtn}) {
        EXPECT_FALSE(b->isChecked());
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(Text(b), "No data");
    }
    EXPECT_TRUE(page.XspUpDn->isHidden());
    EXPECT_FALSE(page.SavBtn->isEnabled());
    const kvd::Bitmap& p = page.DspImg->Picture();
    EXPECT_EQ(p.GetPixel(p.Width() / 2, p.Height() / 2), kvd::kPlotEmpty);
    page.ClearData();  // twice: nothing
    page.Tr1UpDn->Release();
    page.XspUpDn->Release();
    EXPECT_EQ(kvd::PendingPostedMessages(), 0);
    // A new hand-over starts on the overview in mode 0 with the toggles up.
    HandOver();
    EXPECT_EQ(Mode(), 0);
    EXPECT_FALSE(page.SXSBtn->isChecked());
    EXPECT_EQ(Text(page.SXSBtn), "恒定偏移叠加 1 至 24 道");
}

// The bitmap follows the new widget size, and PicRct is laid out again inside it.
TEST_F(XFPage, ResizeLaysTheImageOutAgain) {
    HandOver();
    page.resize(700, 520);
    QApplication::processEvents();
    const kvd::Bitmap& p = page.DspImg->Picture();
    EXPECT_EQ(p.Width(), 700);
    EXPECT_EQ(p.Height(), page.DspImg->height());
    const kvd::Rect R = page.Mdrv->PicRct();
    EXPECT_LE(R.right, 700);
    EXPECT_EQ(p.GetPixel(R.right - 1, R.bottom - 1), kvd::kPlotWhite);
    // The pixel just inside PicRct's bottom-right corner is the plot's white; the one just outside
    // is the surround colour.
    EXPECT_EQ(p.GetPixel(R.right, R.bottom), kvd::kPlotSurround);
}

// Records of fewer traces than a window of 2 pairs needs: the up-downs'
// inverted ranges keep the positions between their two ends.
struct SmallCase {
    // The expected ranges and positions of the three up-downs for a record of nch traces.
    int nch;
    int xspMin, xspMax, xspPos;
    int tr1Max, tr1Pos;
    int tr2Min, tr2Pos;
};

// Reuses XFPage's docking and message recording, one record size per instance.
class SmallRecords : public XFPage, public ::testing::WithParamInterface<SmallCase> {};

// Take Nch 1: the window range 2..-1 holds 2, the first trace range 1..0 holds 1, and the last
// trace range 2..1 holds 1, so no position leaves the span between the two ends.
TEST_P(SmallRecords, UpDownRangesArePinned) {
    const SmallCase& c = GetParam();
    // A minimal record of nch traces with ten points from 5 to 14 Hz and velocities falling by 10
    // from 300. md 0 stacks every trace; md 1 uses a window of 2.
    auto rec = [&](int md) {
        kvd::ZVFilRcd r;
        kvd::InitZVF(r);
        r.Trlm = c.nch;
        r.Tr1 = 1;
        r.Tr2 = c.nch;
        r.Fq1 = 10;
        r.Fq2 = 19;
        r.StkMd = md;
        r.StkNTr = md == 0 ? c.nch : 2;
        r.FVlm = 10;
        for (int i = 0; i < 10; ++i) {
            r.Fq.push_back(5.0f + static_cast<float>(i));
            r.Vr.push_back(300.0f - 10.0f * static_cast<float>(i));
        }
        r.maxV = 300.0f;
        return r;
    };
    A = rec(0);
    C = rec(0);
    X = rec(1);
    M = {};
    // One column per trace pair. The max keeps the size from going negative for a single trace,
    // which assign would reject.
    M.Xlm = std::max(c.nch - 1, 0);
    M.Vlm = 10;
    M.VrM.assign(static_cast<std::size_t>(M.Xlm), std::vector<float>(10, 250.0f));
    page.JointoData(A, M);
    page.JointoDataCX(C);
    page.JointoDataCX(X);
    EXPECT_EQ(page.XspUpDn->Min(), c.xspMin);
    EXPECT_EQ(page.XspUpDn->Max(), c.xspMax);
    EXPECT_EQ(page.XspUpDn->Position(), c.xspPos);
    EXPECT_EQ(page.Tr1UpDn->Min(), 1);
    EXPECT_EQ(page.Tr1UpDn->Max(), c.tr1Max);
    EXPECT_EQ(page.Tr1UpDn->Position(), c.tr1Pos);
    EXPECT_EQ(page.Tr2UpDn->Min(), c.tr2Min);
    EXPECT_EQ(page.Tr2UpDn->Max(), c.nch);
    EXPECT_EQ(page.Tr2UpDn->Position(), c.tr2Pos);
    // Whatever the arrows do, the trace numbers posted stay within 1..Nch.
    UserSheet(TLVMntForm::StkSht);
    // Three clicks past each top end, each with its release, to push against the pinned ranges.
    for (int i = 0; i < 3; ++i) ClickArrow(page.Tr1UpDn, UDBtn::Next);
    for (int i = 0; i < 3; ++i) ClickArrow(page.Tr2UpDn, UDBtn::Next);
    kvd::DeliverPostedMessages();
    ASSERT_FALSE(posted.empty());
    for (const Posted& p : posted) {
        ASSERT_EQ(p.w, 1);
        // Both halves of every range posted are checked against the record's trace count.
        EXPECT_GE(kvd::LParamLo(p.l), 1u);
        EXPECT_LE(kvd::LParamLo(p.l), static_cast<unsigned>(c.nch));
        EXPECT_GE(kvd::LParamHi(p.l), 1u);
        EXPECT_LE(kvd::LParamHi(p.l), static_cast<unsigned>(c.nch));
    }
}

// XspUpDn 2..Nch-2 at 2; Tr1UpDn 1..Nch-1 at 1; Tr2UpDn 2..Nch at Nch.
INSTANTIATE_TEST_SUITE_P(Traces, SmallRecords,
                         ::testing::Values(SmallCase{1, 2, -1, 2, 0, 1, 2, 1},
                                           SmallCase{2, 2, 0, 2, 1, 1, 2, 2},
                                           SmallCase{3, 2, 1, 2, 2, 1, 2, 3},
                                           SmallCase{4, 2, 2, 2, 3, 1, 2, 4}),
                         [](const ::testing::TestParamInfo<SmallCase>& i) {
                             // The instances are named Nch1 to Nch4 after their trace counts.
                             return std::string("Nch").append(std::to_string(i.param.nch));
                         });

}  // namespace

// A real shot (24 geophones at 2 m, source 20 m before the first) through
// the engine as the program takes it: band 4, picks along the ridge, the
// hand-over's curves. With KVD_GRAB_DIR set, the page is saved there as
// PNG pictures in each display mode.
TEST(XFPageReal, Wghs16ShowsItsDispersionCurves) {
    KVD_REQUIRE_SEG2_DATA();
    kvd::RecordFlags flags;
    kvd::FmtIO io(flags);
    std::unique_ptr<kvd::TrcSet> P;
    io.ReadData(P, (kvdtest::Seg2DataDir() / "wghs-16.dat").string());
    ASSERT_TRUE(P);
    ASSERT_EQ(P->Nch, 24);
    kvd::TKVDFT2D T;
    ASSERT_TRUE(T.JointoData(P.get(), 256, 4, 8));
    // Picks over 14..45 Hz, where the ridge stands clear and is not yet
    // aliased: from the strongest cell between 80 and 1000 m/s, up to the peak.
    const int f0 = static_cast<int>(std::ceil(14.0 / T.dF)), f1 = static_cast<int>(45.0 / T.dF);
    std::vector<float> row(static_cast<std::size_t>(T.hN));
    const kvd::FKPicks picks = kvdtest::AutoPick(T, f0, f1, [&](int f) {
        T.AFRowOut(row.data(), T.hN - 1, f);
        // k is the row's frequency times hN and the geophone spacing, so k divided by a velocity
        // gives that velocity's wavenumber column. With 20 Hz, hN 64 and 2 m, k is 2560: 1000 m/s
        // gives column 2 and 80 m/s column 32, capped at hN / 2.
        const double k = f * static_cast<double>(T.dF) * T.hN * std::fabs(static_cast<double>(P->Hdr->GSpc));
        const int lo = static_cast<int>(k / 1000.0), hi = std::min(static_cast<int>(k / 80.0), T.hN / 2);
        // The search starts at the 1000 m/s column, and the strict > keeps the lowest column on
        // ties.
        int best = lo;
        for (int j = lo; j <= hi; ++j)
            if (row[static_cast<std::size_t>(j)] > row[static_cast<std::size_t>(best)]) best = j;
        return best;
    });
    ASSERT_GE(picks.MFmax, 0);
    // The band is transformed back along the picks; Fextr confirms the extraction took place.
    T.KBndIFFT(picks);
    ASSERT_TRUE(T.Fextr);
    kvd::ZVFilRcd A, C, X;
    kvd::FVMtxRcd M;
    // The window is a quarter of the traces and at least 2, the rule the page's window up-down
    // starts from (24 traces give 6).
    const int n = T.xN, m = std::max(n / 4, 2);
    // A and C are the same constant-offset curve over all traces, one for JointoData and one for
    // the stack view.
    T.CFVFilOut(A, 1, n);
    T.MFVFilOut(M);
    T.CFVFilOut(C, 1, n);
    T.XFVFilOut(X, m);
    ASSERT_GT(A.FVlm, 50);

    // Labels in the program's font when pictures are wanted.
    const char* grab = std::getenv("KVD_GRAB_DIR");
    kvd::qt::QtTextEngine fonts;
    // The font engine is swapped only when a picture directory is named and non-empty; before
    // holds the old engine for the end of the test.
    kvd::TextEngine* before = grab && *grab ? kvd::SetTextEngine(&fonts) : nullptr;
    TLVMntForm page;
    page.resize(1100, 760);
    page.show();
    QApplication::processEvents();
    page.JointoData(A, M);
    page.JointoDataCX(C);
    page.JointoDataCX(X);
    // The site's fundamental mode: about 180 to 260 m/s over the band, and
    // every point on the plot.
    int onRidge = 0;
    // Points whose velocity lies strictly between 180 and 260 m/s.
    for (int i = 0; i < A.FVlm; ++i) onRidge += A.Vr[i] > 180 && A.Vr[i] < 260;
    EXPECT_GT(onRidge, A.FVlm * 9 / 10);
    const kvd::VelFrame& F = page.Mdrv->Frm;
    // Each frame dimension divided by its table scale must reach the largest value plotted, so
    // every point lies inside the frame.
    EXPECT_GE(F.Gwd / kvd::VsclTab[static_cast<std::size_t>(F.vfN)], A.maxV);
    EXPECT_GE(F.Ght / kvd::ZsclTab[static_cast<std::size_t>(F.zfN)], F.maxZ);
    int blue = 0;
    for (int y = 0; y < F.Mbmp.Height(); ++y)
        for (int x = 0; x < F.Mbmp.Width(); ++x) blue += F.Mbmp.GetPixel(x, y) == kvd::kPointBlue;
    // On average more than two blue pixels per curve point, so the points were drawn and not lost
    // off the frame.
    EXPECT_GT(blue, 2 * A.FVlm);

    auto save = [&](const char* name) {
        if (grab && *grab) page.grab().save(QString::fromUtf8(grab) + "/" + name);
    };
    save("xf_mode0_all.png");
    QTest::mouseClick(page.OXSBtn, Qt::LeftButton);
    EXPECT_EQ(page.Mdrv->Lv.Vmode, 1);
    save("xf_mode1_pairs.png");
    // Setting the index directly, without a tab click, still moves the mode with the sheet.
    page.MPCtl->setCurrentIndex(TLVMntForm::StkSht);
    EXPECT_EQ(page.Mdrv->Lv.Vmode, 2);
    save("xf_mode2_constant.png");
    QTest::mouseClick(page.SXSBtn, Qt::LeftButton);
    EXPECT_EQ(page.Mdrv->Lv.Vmode, 3);
    save("xf_mode3_variable.png");
    page.MPCtl->setCurrentIndex(TLVMntForm::SavSht);
    save("xf_save_sheet.png");
    if (grab && *grab) kvd::SetTextEngine(before);
}
