// The comparison page on the offscreen platform, driven through its
// controls: the number of files and its corrections, one file dialog per
// slot, the names in the slot colours, the overlay with slots that could
// not be read left out, a shorter comparison after a longer one, zoom.
#include "inversion/ui/ZVMntFrmC.h"

#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "inversion/drivers/ZVCmpDrv.h"
#include "platform/core/dialogs.h"
#include "platform/core/filedialog.h"
#include "platform/draw/Printer.h"
#include "platform/qt/controls.h"
#include "platform/qt/convert.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "tests/inversion/print_check.h"
#include "tests/inversion/ui/zv_results.h"
#include "tests/support/paths.h"
#include "tests/support/zvf_builder.h"

namespace {

using kvd::TZVMntFormC;
using zvtest::Layers;

// Five grounds far enough apart that their curves do not meet.
const Layers kGround[5] = {{{150, 6}, {300, 10}},
                           {{220, 6}, {420, 10}},
                           {{300, 6}, {560, 10}},
                           {{380, 6}, {700, 10}},
                           {{460, 6}, {840, 10}}};

class ZVCmpPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = std::make_unique<TZVMntFormC>();
        page->resize(1000, 720);
        page->show();
        QApplication::processEvents();
        for (int j = 0; j < 5; ++j) {
            curve[j] = zvtest::ModelCurve(kGround[j], 24, Name(j));
            zvtest::WriteResult(Name(j), curve[j], j == 4 ? kGround[j] : Layers{});
        }
    }

    std::string Name(int j) const { return dir.file("CMP" + std::to_string(j) + ".ZVF"); }
    // Types the number of files and loads, the dialogs answered by `paths`
    // (an empty path cancels its dialog).
    void Load(const std::string& count, const std::vector<std::string>& paths) {
        kvd::qt::SetEditText(page->Edit1, count);
        for (const auto& p : paths) p.empty() ? files.Cancel() : files.Accept(p);
        page->MPCtl->tabBar()->setCurrentIndex(TZVMntFormC::FilSht);
        QTest::mouseClick(page->LdFCBtn, Qt::LeftButton);
    }
    std::vector<std::string> Names(std::initializer_list<int> js) const {
        std::vector<std::string> r;
        for (int j : js) r.push_back(j < 0 ? std::string() : Name(j));
        return r;
    }
    std::size_t Dialogs() const { return files.requests().size(); }

    // A curve counts as drawn when kDrawn of its points inside the plot
    // show its colour (a curve of 24 points; the last file sets the scales).
    static constexpr int kDrawn = 5;
    const kvd::VelFrame& F() const { return page->Mdrv->Frm; }
    const kvd::Bitmap& Pic() const { return page->DspImg->Picture(); }
    // How many of curve j's points show the colour c in the image at the
    // current scales (the top-left pixel of each point's square).
    int Marked(int j, kvd::ColorRef c) const {
        int n = 0;
        const auto& R = curve[j];
        for (int i = 0; i < R.FVlm; ++i) {
            const float v = R.Vr[static_cast<std::size_t>(i)];
            const float z = static_cast<float>(0.5L * v / R.Fq[static_cast<std::size_t>(i)]);
            const int x = F().GLft + kvd::VelPx(F(), v) - 1, y = F().GTop + kvd::DepthPx(F(), z) - 1;
            if (x > F().GLft && x < F().GRht - 1 && y > F().GTop && y < F().GBtm - 1)
                n += Pic().GetPixel(x, y) == c;
        }
        return n;
    }
    int Count(kvd::ColorRef c) const {
        int n = 0;
        for (int y = 0; y < Pic().Height(); ++y)
            for (int x = 0; x < Pic().Width(); ++x) n += Pic().GetPixel(x, y) == c;
        return n;
    }
    bool Empty() const { return Count(kvd::kPlotEmpty) == Pic().Width() * Pic().Height(); }
    kvd::ColorRef LabelColour(int j) const {
        return kvd::qt::FromQColor(
            page->SlotLbl[static_cast<std::size_t>(j)]->palette().color(QPalette::WindowText));
    }

    kvdtest::TempDir dir;
    kvd::ZVFilRcd curve[5];
    kvd::MessageRecorder msgs;
    kvd::ScriptedFileDialogs files;
    std::unique_ptr<TZVMntFormC> page;
};

TEST_F(ZVCmpPageTest, StartsEmptyWithItsControls) {
    EXPECT_EQ(kvd::qt::FromQ(page->windowTitle()), "频散曲线对比操作（ZVF文件数大于等于2，且小于等于5个）");
    const char* sheets[] = {"文件操作", "调整显示", "手动拟合", "自动拟合", "存盘/打印"};
    const bool shown[] = {true, true, false, false, true};
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(kvd::qt::FromQ(page->MPCtl->tabText(s)), sheets[s]);
        EXPECT_EQ(page->MPCtl->SheetVisible(s), shown[s]) << s;
    }
    EXPECT_EQ(kvd::qt::LabelText(page->Label1), "输入文件数：");
    EXPECT_EQ(kvd::qt::EditText(page->Edit1), "2");
    EXPECT_EQ(kvd::qt::FromQ(page->LdFCBtn->text()), "调入待比较 ZVF文件");
    EXPECT_TRUE(page->LdFCBtn->isVisible());
    EXPECT_FALSE(page->LdFBtn->isVisible());
    EXPECT_FALSE(page->LdBFBtn->isVisible());
    page->MPCtl->tabBar()->setCurrentIndex(TZVMntFormC::SavSht);
    EXPECT_TRUE(page->SvPicBtn->isVisible());
    EXPECT_TRUE(page->PrtPicBtn->isVisible());
    EXPECT_FALSE(page->SvFilBtn->isVisible());
    EXPECT_FALSE(page->MTFBtn->isVisible());
    EXPECT_FALSE(page->SvGBox->isVisible());
    const kvd::ColorRef colours[] = {0xFF0000, 0x0000FF, 0x000000, 0xC0C0C0, 0x00FFFF};
    for (int j = 0; j < 5; ++j) {
        EXPECT_FALSE(page->SlotLbl[static_cast<std::size_t>(j)]->isVisible());
        EXPECT_EQ(LabelColour(j), colours[j]) << j;
    }
    EXPECT_TRUE(Empty());
    EXPECT_FALSE(page->Fdata);
}

struct CountCase {
    const char* name;
    const char* text;
    int dialogs;        // shown after it
    const char* shown;  // in Edit1 after it
    const char* message;
};

class ZVCmpCountTest : public ZVCmpPageTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ZVCmpCountTest, CountDecidesTheDialogs) {
    const CountCase& c = GetParam();
    Load(c.text, Names({0, 1, 2, 3, 4}));
    EXPECT_EQ(Dialogs(), static_cast<std::size_t>(c.dialogs));
    EXPECT_EQ(kvd::qt::EditText(page->Edit1), c.shown);
    std::vector<std::string> expected;
    if (*c.message) expected.emplace_back(c.message);
    EXPECT_EQ(msgs.texts(), expected);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(page->SlotLbl[static_cast<std::size_t>(j)]->isVisible(), j < c.dialogs) << j;
    EXPECT_EQ(page->Fdata, c.dialogs > 0);
    if (c.dialogs > 0) {
        EXPECT_EQ(page->CmpDrv().Cmp.CmpZVFlm, c.dialogs);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZVCmpCountTest,
    ::testing::Values(CountCase{"Two", "2", 2, "2", ""}, CountCase{"Four", "4", 4, "4", ""},
                      CountCase{"OneBecomesTwo", "1", 2, "2", "文件数应大于等于2且小于等于5！"},
                      CountCase{"NineBecomesFive", "9", 5, "5", "文件数应大于等于2且小于等于5！"},
                      CountCase{"NotANumber", "3a", 0, "3a", "'3a' is not a valid integer value"},
                      CountCase{"Nothing", "", 0, "", "'' is not a valid integer value"}),
    [](const ::testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

TEST_F(ZVCmpPageTest, ThreeFilesInBlueRedAndBlack) {
    Load("3", Names({0, 1, 2}));
    ASSERT_TRUE(page->Fdata);
    const kvd::ColorRef colours[] = {0xFF0000, 0x0000FF, 0x000000};
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(kvd::qt::LabelText(page->SlotLbl[static_cast<std::size_t>(j)]), Name(j));
        EXPECT_TRUE(page->SlotLbl[static_cast<std::size_t>(j)]->isVisible());
        EXPECT_GT(Marked(j, colours[j]), kDrawn);
    }
    EXPECT_FALSE(page->SlotLbl[3]->isVisible());
    EXPECT_FALSE(page->SlotLbl[4]->isVisible());
    EXPECT_EQ(Count(0x00FFFF), 0);
    // The lists describe the last slot's record; the scales are its own.
    std::vector<std::string> lines;
    kvd::CBKVDFile.ZVFInfo(page->MfilArr[2], lines);
    EXPECT_EQ(kvd::qt::ListItems(page->FilCBox), lines);
    EXPECT_EQ(page->MfilArr[2].ZVFlnm.str(), Name(2));
    EXPECT_FLOAT_EQ(F().maxV, curve[2].maxV);
}

// Slots 3 and 4 of a comparison of five are never drawn by a later
// comparison of three, neither at the load nor at a zoom.
TEST_F(ZVCmpPageTest, AShorterComparisonDrawsNoStaleSlots) {
    Load("5", Names({0, 1, 2, 3, 4}));
    EXPECT_GT(Marked(4, 0x00FFFF), kDrawn);
    EXPECT_GT(Marked(3, 0xC0C0C0), kDrawn);
    Load("3", Names({2, 1, 0}));
    EXPECT_EQ(Count(0x00FFFF), 0);
    EXPECT_EQ(Marked(3, 0xC0C0C0), 0);
    EXPECT_GT(Marked(2, 0xFF0000), kDrawn);  // file 2 now in slot 0
    EXPECT_GT(Marked(0, 0x000000), kDrawn);
    page->MPCtl->tabBar()->setCurrentIndex(TZVMntFormC::MdlSht);
    QTest::mouseClick(page->ZLBBtn, Qt::LeftButton);
    EXPECT_EQ(Count(0x00FFFF), 0);
    EXPECT_EQ(Marked(3, 0xC0C0C0), 0);
}

TEST_F(ZVCmpPageTest, ResizingKeepsTheNamesUnderThePlot) {
    Load("3", Names({0, 1, 2}));
    page->resize(1200, 820);
    QApplication::processEvents();
    EXPECT_EQ(page->MPCtl->y() + page->MPCtl->height(), 820);
    EXPECT_EQ(page->DspImg->y() + page->DspImg->height(), page->Panel1->y());
    EXPECT_EQ(page->Panel1->y() + page->Panel1->height(), page->MPCtl->y());
    EXPECT_EQ(Pic().Width(), 1200);
    for (int j = 0; j < 3; ++j) EXPECT_GT(Marked(j, kvd::kCmpCol[static_cast<std::size_t>(j)]), kDrawn) << j;
}

TEST_F(ZVCmpPageTest, ZoomRedrawsEveryStoredCurve) {
    Load("4", Names({0, 1, 2, 3}));
    const int v = F().vfN;
    ASSERT_TRUE(kvd::ScaleStepAllowed(F(), kvd::ScaleStep::DecV));
    page->MPCtl->tabBar()->setCurrentIndex(TZVMntFormC::MdlSht);
    QTest::mouseClick(page->ZLBBtn, Qt::LeftButton);
    EXPECT_EQ(F().vfN, v - 1);
    EXPECT_FALSE(page->CmpDrv().Cmp.FCmpNew);
    const kvd::ColorRef colours[] = {0xFF0000, 0x0000FF, 0x000000, 0xC0C0C0};
    for (int j = 0; j < 4; ++j) EXPECT_GT(Marked(j, colours[j]), kDrawn) << j;
    // The saving sheet's buttons press the same.
    page->MPCtl->tabBar()->setCurrentIndex(TZVMntFormC::SavSht);
    QTest::mouseClick(page->SRBBtn, Qt::LeftButton);
    EXPECT_EQ(F().vfN, v);
    for (int j = 0; j < 4; ++j) EXPECT_GT(Marked(j, colours[j]), kDrawn) << j;
}

// The saved picture is the plot rectangle with every compared curve in
// its colour.
TEST_F(ZVCmpPageTest, SavesThePlotAsAPicture) {
    Load("5", Names({0, 1, 2, 3, 4}));
    const std::string bmp = dir.file("CMP.BMP");
    files.Accept(bmp);
    page->MPCtl->tabBar()->setCurrentIndex(TZVMntFormC::SavSht);
    QTest::mouseClick(page->SvPicBtn, Qt::LeftButton);
    EXPECT_EQ(files.requests().back().title, " Save L-V Pictrue");
    const QImage saved(kvd::qt::ToQ(bmp));
    ASSERT_FALSE(saved.isNull());
    const kvd::Rect r = page->Mdrv->PicRct();
    ASSERT_EQ(saved.width(), r.Width());
    ASSERT_EQ(saved.height(), r.bottom - r.top);
    for (int j = 0; j < 5; ++j) {
        SCOPED_TRACE(j);
        int n = 0;
        const auto& R = curve[j];
        for (int i = 0; i < R.FVlm; ++i) {
            const float v = R.Vr[static_cast<std::size_t>(i)];
            const float z = static_cast<float>(0.5L * v / R.Fq[static_cast<std::size_t>(i)]);
            const int x = F().GLft + kvd::VelPx(F(), v) - 1 - r.left,
                      y = F().GTop + kvd::DepthPx(F(), z) - 1 - r.top;
            if (x > 0 && y > 0 && x < saved.width() && y < saved.height())
                n += kvd::qt::FromQColor(saved.pixelColor(x, y)) == kvd::kCmpCol[static_cast<std::size_t>(j)];
        }
        EXPECT_GT(n, kDrawn);
    }
}

// On A4 at 600 pixels per inch the page's plot, six printer pixels for
// each of its own, would be wider than the paper: it is printed whole,
// made smaller to the paper's width.
TEST_F(ZVCmpPageTest, PrintsTheWholePlotWithinThePage) {
    Load("5", Names({0, 1, 2, 3, 4}));
    page->MPCtl->tabBar()->setCurrentIndex(TZVMntFormC::SavSht);
    const kvd::Bitmap pic = kvd::PlotPicture(*page->Mdrv);
    kvd::FakePrinter prn;
    ASSERT_GT(6 * pic.Width(), prn.PageWidth());
    QTest::mouseClick(page->PrtPicBtn, Qt::LeftButton);
    const kvd::FakePrinter::Placed* placed = zvtest::OnlyPage(prn);
    ASSERT_NE(placed, nullptr);
    const kvd::Bitmap& b = placed->bmp;
    EXPECT_EQ(b.Width(), prn.PageWidth());
    EXPECT_LE(b.Height(), prn.PageHeight());
    EXPECT_TRUE(zvtest::ShowsWholePicture(b, pic));
    EXPECT_EQ(msgs.count(), 0u);
}

// A slot that cannot be read is left out; the overlay is drawn when the
// last slot was read, and a load that draws nothing leaves no older plot.
TEST_F(ZVCmpPageTest, UnreadableSlotsAreLeftOut) {
    Load("3", Names({0, 1, 2}));
    ASSERT_GT(Marked(1, 0x0000FF), kDrawn);
    kvdtest::ZvfBytes().Resize(300).WriteTo(Name(1));  // not a result any more
    msgs.clear();
    Load("3", Names({0, 1, 2}));
    EXPECT_EQ(msgs.count(), 1u);
    EXPECT_TRUE(page->Fdata);
    EXPECT_GT(Marked(0, 0xFF0000), kDrawn);
    EXPECT_EQ(Count(0x0000FF), 0);  // no curve of the earlier comparison in slot 1
    EXPECT_GT(Marked(2, 0x000000), kDrawn);

    // The last slot unreadable: nothing is drawn, the earlier plot goes.
    msgs.clear();
    Load("2", Names({2, 1}));
    EXPECT_EQ(msgs.count(), 1u);
    EXPECT_TRUE(Empty());
    EXPECT_FALSE(page->Fdata);
}

TEST_F(ZVCmpPageTest, CancelledDialogsOnFirstUse) {
    // Three files, the second dialog cancelled: its label is shown empty,
    // its read fails, the others are drawn.
    Load("3", Names({0, -1, 2}));
    EXPECT_EQ(Dialogs(), 3u);
    EXPECT_TRUE(page->SlotLbl[1]->isVisible());
    EXPECT_EQ(kvd::qt::LabelText(page->SlotLbl[1]), "");
    EXPECT_EQ(msgs.count(), 1u);  // the reader's
    EXPECT_TRUE(page->Fdata);
    EXPECT_GT(Marked(0, 0xFF0000), kDrawn);
    EXPECT_GT(Marked(2, 0x000000), kDrawn);

    // A new page: two files, the second cancelled: nothing is drawn.
    page = std::make_unique<TZVMntFormC>();
    page->resize(1000, 720);
    page->show();
    msgs.clear();
    Load("2", Names({0, -1}));
    EXPECT_EQ(msgs.count(), 1u);
    EXPECT_TRUE(Empty());
    EXPECT_FALSE(page->Fdata);
    // A cancelled dialog keeps the slot's earlier name.
    Load("2", Names({-1, 1}));
    EXPECT_EQ(kvd::qt::LabelText(page->SlotLbl[0]), Name(0));
    EXPECT_TRUE(page->Fdata);
    EXPECT_GT(Marked(0, 0xFF0000), kDrawn);
    EXPECT_GT(Marked(1, 0x0000FF), kDrawn);
}

TEST_F(ZVCmpPageTest, TheFirstSlotNeedsSixteenPoints) {
    const auto few = zvtest::ModelCurve(kGround[0], 15, Name(0));
    zvtest::WriteResult(Name(0), few, {});
    Load("2", Names({0, 1}));
    EXPECT_TRUE(msgs.texts().empty());
    EXPECT_TRUE(Empty());
    EXPECT_FALSE(page->Fdata);
    // Only the first slot is tested.
    Load("2", Names({1, 0}));
    EXPECT_TRUE(page->Fdata);
    EXPECT_GT(Marked(1, 0xFF0000), kDrawn);
}

}  // namespace
