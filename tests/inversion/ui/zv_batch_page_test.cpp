// The batch Z-V page on the offscreen platform, driven through its
// controls: a numbered series chosen in its dialog, three panels with their
// curves and models, the window moved along the series, files that cannot
// be read shown as missing, and the scale buttons on all panels.
#include "inversion/ui/ZVMntFrmB.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "openbth/OpenBth.h"
#include "platform/core/dialogs.h"
#include "platform/core/filedialog.h"
#include "platform/qt/controls.h"
#include "platform/qt/convert.h"
#include "platform/qt/image_view.h"
#include "platform/qt/modal.h"
#include "platform/qt/page_control.h"
#include "platform/qt/up_down.h"
#include "tests/inversion/ui/zv_results.h"
#include "tests/support/paths.h"
#include "tests/support/zvf_builder.h"

namespace {

using kvd::TZVMntFormB;
using zvtest::Layers;

// Message the page shows when a move button has nothing to move; the series tests expect it once
// for each refused click.
const char* const kNoMove = "没有需要移动的频散曲线！";

// Four different two-layer grounds, one per file of a series.
const Layers kGround[4] = {
    {{200, 8}, {380, 10}}, {{240, 5}, {420, 10}}, {{160, 10}, {300, 10}}, {{220, 12}, {450, 10}}};

// Scans every pixel, so one call can both test a whole panel for emptiness and count how many
// pixels a curve or model drew.
int Count(const kvd::Bitmap& b, kvd::ColorRef c) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) == c;
    return n;
}

// Each test gets a fresh page with its own temporary directory, message recorder and scripted file
// dialogs. Members are destroyed in reverse order of declaration, so the page goes before the
// recorder and the directory it may still use.
class ZVBatchPageTest : public ::testing::Test {
protected:
    // The page opens maximised; restoring the normal state and fixing the size to 1200x760 gives
    // known panel widths, and processing events lets the show and resize take effect before any
    // geometry is read.
    void SetUp() override {
        page = std::make_unique<TZVMntFormB>();
        EXPECT_TRUE(page->windowState() & Qt::WindowMaximized);  // fills the work area
        page->setWindowState(Qt::WindowNoState);
        page->resize(1200, 760);
        page->show();
        QApplication::processEvents();
    }

    // Index i is zero-based, so i = 0 names CV01.ZVF and i = 3 names CV04.ZVF; the single digit
    // holds only for i up to 8.
    std::string Name(int i) const { return dir.file("CV0" + std::to_string(i + 1) + ".ZVF"); }
    // File i of the series: ground i's curve, with its model when asked.
    void Write(int i, bool model, int points = 30) {
        // An empty Layers writes the curve with no model; the curve comes from ground i, so a
        // written model fits its own curve.
        const auto R = zvtest::ModelCurve(kGround[i], points, Name(i));
        zvtest::WriteResult(Name(i), R, model ? kGround[i] : Layers{});
    }
    // Two points and a 700-byte body; the tests expect the reader to refuse such a file with one
    // message.
    void WriteBroken(int i) { kvdtest::ZvfBytes().Points({5, 6}, {100, 100}).Resize(700).WriteTo(Name(i)); }

    // Chooses files 1..n in the numbered-file dialog and confirms.
    void LoadSeries(int n) {
        // The script must be registered before the click, because the modal dialog blocks until
        // the script confirms or cancels it.
        kvd::qt::ModalScripts modal;
        modal.Add([this, n](QDialog& d) {
            auto& dlg = static_cast<kvd::TOpenBthDlg&>(d);
            dlg.SnmEdt->setFocus();
            dlg.SnmEdt->selectAll();
            // After selectAll, the text carried by this key event replaces the edit's contents
            // with the first file name; the Next steps then widen the choice to n files.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, kvd::qt::ToQ(Name(0)));
            QApplication::sendEvent(dlg.SnmEdt, &key);
            for (int i = 1; i < n; ++i) dlg.NflUpDn->Step(kvd::qt::UDBtn::Next);
            dlg.OKBtn->click();
        });
        // The load button sits on the file sheet, which is made current first. A failed assertion
        // here returns only from this helper, not from the calling test.
        page->MPCtl->tabBar()->setCurrentIndex(TZVMntFormB::FilSht);
        QTest::mouseClick(page->LdFBtn, Qt::LeftButton);
        ASSERT_EQ(modal.Shown(), 1);
    }

    const kvd::Bitmap& Pic(int p) const { return page->PanelImg(p).Picture(); }
    // A panel counts as empty only when every pixel has the empty-plot colour.
    bool Empty(int p) const { return Count(Pic(p), kvd::kPlotEmpty) == Pic(p).Width() * Pic(p).Height(); }
    std::string Memo(int p) const { return kvd::qt::EditText(page->PanelMemo(p)); }

    // The window shows files first.. of a series of `total`; model[i] says
    // whether file i carries a model.
    void ExpectWindow(int first, int total, const std::vector<bool>& model) {
        // Panel p shows file first + p. With first = 1 and total = 4 the panels show files 1, 2
        // and 3; with first = 0 and total = 2, panel 2 must be empty with its memo hidden.
        EXPECT_EQ(page->stZVF, first);
        for (int p = 0; p < TZVMntFormB::kPanels; ++p) {
            SCOPED_TRACE("panel " + std::to_string(p));
            const int i = first + p;
            if (i >= total) {
                EXPECT_TRUE(Empty(p));
                EXPECT_FALSE(page->PanelMemo(p)->isVisible());
                continue;
            }
            EXPECT_TRUE(page->PanelMemo(p)->isVisible());
            EXPECT_EQ(Memo(p), Name(i));
            EXPECT_GT(Count(Pic(p), kvd::kPointBlue), 30);
            const bool m = model[static_cast<std::size_t>(i)];
            // A panel has a model pointer exactly when its file carries one, and that pointer must
            // refer to the panel's own model rather than a shared one.
            EXPECT_EQ(page->PanelDrv(p).Mv.Pmdl != nullptr, m);
            if (m) {
                EXPECT_EQ(page->PanelDrv(p).Mv.Pmdl, &page->PanelMdl(p));
                EXPECT_EQ(page->PanelMdl(p).Lyrlm, 2);
                EXPECT_GT(page->PanelMdl(p).Fitnes1, 0.9L);  // its own curve fits it
                EXPECT_GT(Count(Pic(p), kvd::kZVFittedCol), 200);
            } else {
                EXPECT_EQ(Count(Pic(p), kvd::kZVFittedCol), 0);
            }
        }
        // The lists describe the last file of the window.
        const int last = std::min(first + TZVMntFormB::kPanels, total) - 1;
        // The expected list lines come from reading the last file again through the file reader,
        // independently of the page. For example, first = 0 and total = 2 gives last = min(3, 2) -
        // 1 = 1.
        kvd::ZVFilRcd R;
        kvd::InitZVF(R);
        kvd::BKVDFile.ReadZVF(R, Name(last));
        std::vector<std::string> lines;
        kvd::BKVDFile.ZVFInfo(R, lines);
        EXPECT_EQ(kvd::qt::ListItems(page->FilCBox), lines);
        // Index 1 when the last file carries a model, 0 when it is bare.
        EXPECT_EQ(page->FLyrCBox->currentIndex(), model[static_cast<std::size_t>(last)] ? 1 : 0);
        EXPECT_EQ(page->Mfil.ZVFlnm.str(), Name(last));
        // Every file written by Write with its default holds 30 points.
        EXPECT_EQ(page->Mmdl.SFVlm, 30);
        EXPECT_TRUE(page->Fdata);
    }

    kvdtest::TempDir dir;
    kvd::MessageRecorder msgs;
    kvd::ScriptedFileDialogs files;
    std::unique_ptr<TZVMntFormB> page;
};

// Only the first two sheets are visible before any load, and the file list holds a single item.
TEST_F(ZVBatchPageTest, StartsEmptyWithTwoSheets) {
    EXPECT_EQ(kvd::qt::FromQ(page->windowTitle()), "显示一批频散曲线");
    EXPECT_EQ(kvd::qt::FromQ(page->MPCtl->tabText(TZVMntFormB::FilSht)), " 批频散曲线");
    EXPECT_EQ(kvd::qt::FromQ(page->MPCtl->tabText(TZVMntFormB::MdlSht)), " 显示批频散曲线");
    const bool shown[] = {true, true, false, false, false};
    for (int s = 0; s < 5; ++s) EXPECT_EQ(page->MPCtl->SheetVisible(s), shown[s]) << s;
    EXPECT_EQ(kvd::qt::FromQ(page->LdFBtn->text()), "调入批 ZVF文件");
    EXPECT_TRUE(page->LdFBtn->isVisible());
    EXPECT_TRUE(page->FilCBox->isVisible());
    for (QWidget* w : {static_cast<QWidget*>(page->LdCFBtn), static_cast<QWidget*>(page->LdBFBtn)})
        EXPECT_FALSE(w->isVisible());
    page->MPCtl->tabBar()->setCurrentIndex(TZVMntFormB::MdlSht);
    EXPECT_TRUE(page->MLBtn->isVisible());
    EXPECT_TRUE(page->ZLBBtn->isVisible());
    for (QWidget* w : {static_cast<QWidget*>(page->MNewBtn), static_cast<QWidget*>(page->MLyrBtn),
                       static_cast<QWidget*>(page->CsrEdt), static_cast<QWidget*>(page->TFtBtn)})
        EXPECT_FALSE(w->isVisible());
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(Empty(p)) << p;
        EXPECT_FALSE(page->PanelMemo(p)->isVisible());
        EXPECT_GT(page->PanelImg(p).width(), 300);
    }
    // Three panels side by side.
    EXPECT_LT(page->DspImg->x() + page->DspImg->width(), page->DspImg1->x());
    EXPECT_LT(page->DspImg1->x() + page->DspImg1->width(), page->DspImg2->x());
    EXPECT_EQ(kvd::qt::ListItems(page->FilCBox).size(), 1u);
    EXPECT_FALSE(page->Fdata);
}

// Resizing the shown window (as maximising it does) lays the panels out
// again and redraws each with its model.
TEST_F(ZVBatchPageTest, ResizingRelaysThePanels) {
    // Only two files are loaded: panel 0 gets a model, panel 1 a bare curve, and panel 2 stays
    // empty.
    Write(0, true);
    Write(1, false);
    LoadSeries(2);
    page->resize(1400, 900);
    QApplication::processEvents();
    // The page control reaches the bottom of the new 900-pixel height.
    EXPECT_EQ(page->MPCtl->y() + page->MPCtl->height(), 900);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_GT(page->PanelImg(p).width(), 400);
        EXPECT_LT(page->PanelImg(p).y() + page->PanelImg(p).height(), page->PanelMemo(p)->y());
        // Each panel's bitmap follows the new widget size, so nothing is drawn into a stale
        // picture.
        EXPECT_EQ(Pic(p).Width(), page->PanelImg(p).width());
        EXPECT_EQ(Pic(p).Height(), page->PanelImg(p).height());
    }
    EXPECT_GT(Count(Pic(0), kvd::kZVFittedCol), 200);
    EXPECT_GT(Count(Pic(1), kvd::kPointBlue), 30);
    EXPECT_TRUE(Empty(2));
}

struct SeriesCase {
    const char* name;
    std::vector<bool> model;  // one per file
};

class ZVBatchSeriesTest : public ZVBatchPageTest, public ::testing::WithParamInterface<SeriesCase> {};

// With three panels, a series of up to three files never moves. With four files, MLBtn moves the
// window one file later and MRBtn one file earlier, and each refused click adds one message.
TEST_P(ZVBatchSeriesTest, ShowsThreeAtATimeAndMoves) {
    const auto& model = GetParam().model;
    const int n = static_cast<int>(model.size());
    for (int i = 0; i < n; ++i) Write(i, model[static_cast<std::size_t>(i)]);
    LoadSeries(n);
    EXPECT_EQ(page->ttZVF, n);
    EXPECT_TRUE(msgs.texts().empty());
    ExpectWindow(0, n, model);

    if (n <= 3) {
        // Nothing to move, either way.
        QTest::mouseClick(page->MLBtn, Qt::LeftButton);
        QTest::mouseClick(page->MRBtn, Qt::LeftButton);
        EXPECT_EQ(msgs.texts(), (std::vector<std::string>{kNoMove, kNoMove}));
        ExpectWindow(0, n, model);
        return;
    }
    // The window starts at file 0, so this backward move is refused.
    QTest::mouseClick(page->MRBtn, Qt::LeftButton);  // already at the first file
    EXPECT_EQ(msgs.texts(), std::vector<std::string>{kNoMove});
    QTest::mouseClick(page->MLBtn, Qt::LeftButton);
    ExpectWindow(1, n, model);
    QTest::mouseClick(page->MLBtn, Qt::LeftButton);  // the last file is shown
    EXPECT_EQ(msgs.texts(), (std::vector<std::string>{kNoMove, kNoMove}));
    ExpectWindow(1, n, model);
    QTest::mouseClick(page->MRBtn, Qt::LeftButton);
    ExpectWindow(0, n, model);
    // Exactly the two refused moves produced messages; the successful moves added none.
    EXPECT_EQ(msgs.count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Series, ZVBatchSeriesTest,
                         ::testing::Values(SeriesCase{"OneWithModel", {true}}, SeriesCase{"OneBare", {false}},
                                           SeriesCase{"TwoMixed", {true, false}},
                                           SeriesCase{"FourMixed", {false, true, false, true}},
                                           SeriesCase{"FourModels", {true, true, true, false}}),
                         [](const ::testing::TestParamInfo<SeriesCase>& i) {
                             return std::string(i.param.name);
                         });

// Files that cannot be read are missing in their place: an empty panel
// with the name, never the file before; the window shows even when the
// last file failed.
TEST_F(ZVBatchPageTest, UnreadableFilesAreShownMissing) {
    // Files 1 and 3 are unreadable, so the load must report both, and the window must still appear
    // although the last file failed.
    Write(0, true);
    WriteBroken(1);
    Write(2, false);
    WriteBroken(3);
    LoadSeries(4);
    EXPECT_EQ(msgs.count(), 2u);  // the reader's, one per file
    EXPECT_EQ(page->ttZVF, 4);
    EXPECT_FALSE(Empty(0));
    EXPECT_TRUE(Empty(1));
    EXPECT_TRUE(page->PanelMemo(1)->isVisible());
    EXPECT_EQ(Memo(1), Name(1));
    EXPECT_EQ(page->PanelDrv(1).Mv.Pmdl, nullptr);
    EXPECT_FALSE(Empty(2));
    // File 3 failed, so the last file actually read is file 2.
    EXPECT_EQ(page->Mfil.ZVFlnm.str(), Name(2));  // the last file taken

    msgs.clear();
    // Moving to files 1..3 raises no new message, although two of those files cannot be read.
    QTest::mouseClick(page->MLBtn, Qt::LeftButton);
    EXPECT_TRUE(msgs.texts().empty());
    EXPECT_TRUE(Empty(0));  // file 2, missing
    EXPECT_EQ(Memo(0), Name(1));
    EXPECT_FALSE(Empty(1));
    EXPECT_EQ(Memo(1), Name(2));
    EXPECT_TRUE(Empty(2));  // file 4, missing: not file 3 again
    EXPECT_EQ(Memo(2), Name(3));
    EXPECT_TRUE(page->PanelMemo(2)->isVisible());
}

TEST_F(ZVBatchPageTest, TooFewPointsShowTheCurveWithoutItsModel) {
    // File 0 has only 10 points: the page reports too few data and draws the curve without fitting
    // its model.
    Write(0, true, 10);
    Write(1, true);
    // A curve whose frequencies do not rise is refused: its panel stays empty.
    auto bad = zvtest::ModelCurve(kGround[2], 30, Name(2));
    // Repeating frequency 4 at index 5 breaks the rising order, so the page refuses this file and
    // reports a data error.
    bad.Fq[5] = bad.Fq[4];
    zvtest::WriteResult(Name(2), bad, kGround[2]);
    LoadSeries(3);
    // Messages arrive in file order: file 0's, then file 2's.
    EXPECT_EQ(msgs.texts(), (std::vector<std::string>{"File " + Name(0) + " FV data too few !",
                                                      "File " + Name(2) + " FV data error !"}));
    EXPECT_TRUE(Empty(2));
    EXPECT_EQ(Memo(2), Name(2));
    EXPECT_GT(Count(Pic(0), kvd::kPointBlue), 5);
    EXPECT_EQ(Count(Pic(0), kvd::kZVFittedCol), 0);
    EXPECT_EQ(Memo(0), Name(0));
    EXPECT_GT(Count(Pic(1), kvd::kZVFittedCol), 200);
    // File 2 was refused, so file 1 is the last one taken.
    EXPECT_EQ(page->Mfil.ZVFlnm.str(), Name(1));
}

TEST_F(ZVBatchPageTest, ACancelledDialogLeavesThePageEmpty) {
    kvd::qt::ModalScripts modal;
    // Cancelling on an untouched page must produce no message and no series.
    modal.Add([](QDialog& d) { static_cast<kvd::TOpenBthDlg&>(d).CancelBtn->click(); });
    QTest::mouseClick(page->LdFBtn, Qt::LeftButton);
    EXPECT_EQ(modal.Shown(), 1);
    EXPECT_FALSE(page->Fdata);
    EXPECT_EQ(page->ttZVF, 0);
    for (int p = 0; p < 3; ++p) EXPECT_TRUE(Empty(p));
    EXPECT_TRUE(msgs.texts().empty());

    // After a load, a cancelled choice still empties the page first.
    Write(0, true);
    Write(1, false);
    LoadSeries(2);
    ASSERT_TRUE(page->Fdata);
    // The same script object serves a second dialog shown after the load; cancelling it must clear
    // the panels, the memos and the list.
    modal.Add([](QDialog& d) { static_cast<kvd::TOpenBthDlg&>(d).CancelBtn->click(); });
    QTest::mouseClick(page->LdFBtn, Qt::LeftButton);
    EXPECT_FALSE(page->Fdata);
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(Empty(p));
        EXPECT_FALSE(page->PanelMemo(p)->isVisible());
    }
    EXPECT_EQ(kvd::qt::ListItems(page->FilCBox).size(), 1u);
}

// Files 0 and 2 carry models and file 1 is bare, so the panels differ in content.
TEST_F(ZVBatchPageTest, ScaleButtonsStepEveryPanelFromItsOwnScale) {
    for (int i = 0; i < 3; ++i) Write(i, i != 1);
    LoadSeries(3);
    page->MPCtl->tabBar()->setCurrentIndex(TZVMntFormB::MdlSht);
    // ZRBBtn raises the V step, ZDBBtn the Z step, ZLBBtn lowers V and ZUBBtn lowers Z.
    for (auto [btn, step] :
         {std::pair{page->ZRBBtn, kvd::ScaleStep::IncV}, std::pair{page->ZDBBtn, kvd::ScaleStep::IncZ},
          std::pair{page->ZLBBtn, kvd::ScaleStep::DecV}, std::pair{page->ZUBBtn, kvd::ScaleStep::DecZ}}) {
        // Each panel's current steps and permission are taken before the click, because a panel
        // may move only if its own scale allows the step. For example, a panel whose step is not
        // allowed gets d = 0 and must keep its value.
        int v[3], z[3];
        bool ok[3];
        for (int p = 0; p < 3; ++p) {
            v[p] = page->PanelDrv(p).Frm.vfN;
            z[p] = page->PanelDrv(p).Frm.zfN;
            ok[p] = kvd::ScaleStepAllowed(page->PanelDrv(p).Frm, step);
        }
        QTest::mouseClick(btn, Qt::LeftButton);
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE(p);
            const int d = ok[p] ? 1 : 0;
            const auto& F = page->PanelDrv(p).Frm;
            switch (step) {
                case kvd::ScaleStep::IncV: EXPECT_EQ(F.vfN, v[p] + d); break;
                case kvd::ScaleStep::DecV: EXPECT_EQ(F.vfN, v[p] - d); break;
                case kvd::ScaleStep::IncZ: EXPECT_EQ(F.zfN, z[p] + d); break;
                case kvd::ScaleStep::DecZ: EXPECT_EQ(F.zfN, z[p] - d); break;
            }
            // The model keeps its table; a bare panel has none.
            EXPECT_EQ(Count(Pic(p), kvd::kZVFittedCol) > 200, p != 1);
        }
    }
}

}  // namespace
