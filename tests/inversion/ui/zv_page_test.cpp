// The Z-V page on the offscreen platform, driven through its controls:
// taking and loading results, the model built with the depth cursor, the
// editing arrows and buttons, fitting steps, writing the model, saving,
// the picture and printing, and the messages it posts.
#include "inversion/ui/ZVMntFrm.h"
#include "inversion/ui/ZVMntFrmB.h"
#include "inversion/ui/ZVMntFrmC.h"
#include "platform/core/dialogs.h"
#include "platform/core/filedialog.h"
#include "platform/core/numeric.h"
#include "platform/core/post.h"
#include "platform/draw/Printer.h"
#include "platform/qt/controls.h"
#include "platform/qt/convert.h"
#include "platform/qt/image_view.h"
#include "platform/qt/modal.h"
#include "platform/qt/page_control.h"
#include "platform/qt/printer.h"
#include "platform/qt/up_down.h"
#include "records/KVDFile.h"
#include "tests/inversion/ui/zv_results.h"
#include "tests/support/paths.h"
#include "tests/support/post_log.h"
#include "tests/support/xf_curves.h"
#include "tests/support/zvf_builder.h"

#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvd::TZVMntForm;
using kvd::ZVFilRcd;
using kvd::qt::UDBtn;
namespace off = kvdtest::zvfoff;

using Posted = kvdtest::PostLog::Msg;

// The three messages the page posts to its handle, compared by value with what the log took: in
// these tests kLoaded follows a load the page accepts, kModelBack follows a model of two or more
// layers being taken in or written, and kCurvesBack follows BackVcN filling a curve matrix.
const Posted kLoaded{kvd::ZVMsg, 1, 0};
const Posted kModelBack{kvd::ZVMsg, 2, 0};
const Posted kCurvesBack{kvd::ZVMsg, 3, 0};

// The fundamental mode of 200 m/s over 10 m on 400 m/s, from the engine's
// own forward model, at n frequencies from 5 Hz in 1 Hz steps.
ZVFilRcd TwoLayerCurve(int n = 36) {
    // The record is named /data/SHOT01.ZVF: refusal messages quote this full path, while the first
    // line of the file list shows only SHOT01.ZVF.
    return zvtest::ModelCurve({{200, 10}, {400, 10}}, n, "/data/SHOT01.ZVF");
}

// A ZVF file laid out byte by byte: the curve of R and the given layers
// (velocity, thickness), named "OLD.ZVF" inside (a read names it anew).
void WriteZvf(const std::string& path, const ZVFilRcd& R, const zvtest::Layers& layers) {
    // Works on a copy, so the caller's R keeps its name; the name written inside is OLD.ZVF, so a
    // load that reports the path it was read from shows that the read replaced it.
    ZVFilRcd W;
    kvd::CopyZVF(R, W);
    W.ZVFlnm.set("OLD.ZVF");
    zvtest::WriteResult(path, W, layers);
}

// Each test gets a fresh page, shown at 900 by 620, with events processed so that the layout and
// the picture's size settle before any pixel is read.
class ZVPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = std::make_unique<TZVMntForm>();
        page->resize(900, 620);
        page->show();
        QApplication::processEvents();
        // The page's handle points at the log, so everything the page posts lands in rec; a test
        // that sets it to nullptr checks that nothing is posted.
        page->Mhwnd = &rec;
    }
    // The page is released first, then rec is removed as a post target; rec itself lives on as a
    // member until the fixture ends.
    void TearDown() override {
        page.reset();
        kvd::ForgetTarget(&rec);
    }
    // Take drains the log, so each call returns only what was posted since the last call; a bare
    // Delivered() throws away earlier messages.
    std::vector<Posted> Delivered() { return rec.Take(); }
    // Changing the tab bar's index is what a user does to change sheets, and the page reacts to
    // it: entering the model sheet starts a cursor, and entering the saving sheet clears Fmdlbk.
    void UserSelects(int sheet) { page->MPCtl->tabBar()->setCurrentIndex(sheet); }
    // A real mouse click, so a disabled button does nothing; the tests call a handler such as
    // TFtBtnClick directly when they need to get past the disabled state.
    static void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    static std::string Text(const QLineEdit* e) { return kvd::qt::EditText(e); }
    static std::vector<std::string> Lines(const QComboBox* c) { return kvd::qt::ListItems(c); }
    // Loads a ZVF file through the load button.
    void Load(const std::string& path) {
        // The answer is queued for the next file dialog; the file sheet is selected first, since
        // the load button sits on it.
        files.Accept(path);
        UserSelects(TZVMntForm::FilSht);
        Click(page->LdFBtn);
    }
    // Loads the two-layer curve with `layers` as its model.
    void LoadWithModel(const std::vector<std::pair<float, float>>& layers) {
        // Every model load uses the same 36-point two-layer curve, so only the layers differ
        // between tests.
        const std::string p = dir.file("M.ZVF");
        WriteZvf(p, TwoLayerCurve(), layers);
        Load(p);
        ASSERT_TRUE(page->Fdata);
    }
    // The driver's frame: its scale steps vfN and zfN and the plot bounds GLft, GTop, GRht and
    // GBtm turn a velocity and a depth into pixels.
    const kvd::VelFrame& F() const { return page->Mdrv->Frm; }
    // The picture shows the layer table: drawing it again changes nothing,
    // where a picture with the fitness lines would change.
    bool TableShown() {
        // A snapshot to compare with: if drawing the table again leaves the picture unchanged, the
        // table was already shown.
        const kvd::Bitmap shown = Pic();
        page->Mdrv->PutMdlHV();
        if (Pic() == shown) return true;
        // Puts the fitness-line picture back, so a probe that finds no table leaves the picture as
        // it found it.
        page->Mdrv->BmptoImg();  // back to the fitness lines
        return false;
    }
    // The picture held by the image view, which is what the page shows.
    const kvd::Bitmap& Pic() const { return page->DspImg->Picture(); }
    // Exact colour matches over the whole picture; the tests use the count only against thresholds
    // such as more than 200 fitted-colour pixels.
    int CountColor(kvd::ColorRef c) const {
        int n = 0;
        for (int y = 0; y < Pic().Height(); ++y)
            for (int x = 0; x < Pic().Width(); ++x) n += Pic().GetPixel(x, y) == c;
        return n;
    }

    // Members are destroyed in reverse order, so the page goes first, before the log, the
    // recorders and the temporary directory that it uses.
    kvdtest::TempDir dir;
    kvd::MessageRecorder msgs;
    kvd::ScriptedFileDialogs files;
    kvdtest::PostLog rec;
    std::unique_ptr<TZVMntForm> page;
};

TEST_F(ZVPageTest, StartsEmptyWithItsCaptions) {
    EXPECT_EQ(kvd::qt::FromQ(page->windowTitle()),
              "深度-速度处理操作（调入ZVF处理、调入一批ZVF、调入需要比较的ZVF）");
    const char* sheets[] = {"文件操作", "建立模型", "手动拟合", "自动拟合", "存盘/打印"};
    // Asserted first, so that the loop below never asks for a tab that does not exist.
    ASSERT_EQ(page->MPCtl->SheetCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(kvd::qt::FromQ(page->MPCtl->tabText(i)), sheets[i]);
    EXPECT_TRUE(page->MPCtl->SheetVisible(TZVMntForm::MdlSht));
    EXPECT_FALSE(page->MPCtl->SheetVisible(TZVMntForm::MFtSht));
    EXPECT_FALSE(page->MPCtl->SheetVisible(TZVMntForm::AFtSht));
    // The page opens on the file sheet; the two fitting sheets stay hidden until a model is passed
    // on.
    EXPECT_EQ(page->MPCtl->ActiveSheet(), TZVMntForm::FilSht);
    const std::pair<QAbstractButton*, const char*> captions[] = {
        {page->LdFBtn, "调入 ZVF文件处理"}, {page->LdCFBtn, "调入比较ZVF文件"},
        {page->LdBFBtn, "调入批 ZVF文件"},  {page->MNewBtn, "重新建立"},
        {page->MLyrBtn, "模型建立"},        {page->MFitBtn, "检查拟合度"},
        {page->TFtBtn, "转模型拟合"},       {page->InsBtn, "增加地层"},
        {page->DelBtn, "删除地层"},         {page->FtLBtn, "仅拟合显示地层"},
        {page->AFtBtn, "拟合所有地层"},     {page->MTFBtn, "模型参数上传到ZVF中"},
        {page->SvFilBtn, "保存文件"},       {page->SvKVDBtn, "ZVF"},
        {page->SvTxtBtn, "TEXT"},           {page->SvPicBtn, "保存图像"},
        {page->PrtPicBtn, "打印图像"}};
    for (const auto& [b, t] : captions) EXPECT_EQ(kvd::qt::FromQ(b->text()), t);
    // ZVF is the default save format.
    EXPECT_TRUE(page->SvKVDBtn->isChecked());
    // Writing and passing on a model both wait until there is a model to write or check.
    EXPECT_FALSE(page->MTFBtn->isEnabled());
    EXPECT_FALSE(page->TFtBtn->isEnabled());
    EXPECT_EQ(Lines(page->FilCBox), std::vector<std::string>{"没有 ZVF 文件."});
    EXPECT_EQ(Lines(page->FLyrCBox), std::vector<std::string>{"没有地层模型."});
    EXPECT_FALSE(page->Fdata);
    // Every pixel is the empty-plot colour.
    EXPECT_EQ(CountColor(kvd::kPlotEmpty), Pic().Width() * Pic().Height());
    // Nothing reacts without data.
    UserSelects(TZVMntForm::MdlSht);
    // Without a record both buttons do nothing: no layer, no post and no message.
    Click(page->MLyrBtn);
    Click(page->MFitBtn);
    EXPECT_EQ(page->Mmdl.Lyrlm, 0);
    EXPECT_TRUE(Delivered().empty());
    EXPECT_EQ(msgs.count(), 0u);
}

// JointoData takes a record directly, without the file dialog; a record needs at least 16 points.
TEST_F(ZVPageTest, FifteenPointsAreRefusedSixteenTaken) {
    ZVFilRcd R = TwoLayerCurve(15);
    R.ZVFlnm.set("/data/A.ZVF");
    page->JointoData(R);
    // The refusal names the record by its full path.
    EXPECT_EQ(msgs.texts(), std::vector<std::string>{"File /data/A.ZVF FV data too few !"});
    EXPECT_FALSE(page->Fdata);

    ZVFilRcd R16 = TwoLayerCurve(16);
    page->JointoData(R16);
    ASSERT_TRUE(page->Fdata);
    EXPECT_EQ(page->Mfil.FVlm, 16);
    // Sixteen points give 16 fitting points, while 40 give 32 below.
    EXPECT_EQ(page->Mmdl.SFVlm, 16);
    EXPECT_EQ(Lines(page->FilCBox).front(), "文件: SHOT01.ZVF");
    // One line per point plus 14 more: 16 + 14 = 30 items.
    EXPECT_EQ(page->FilCBox->count(), 16 + 14);
    EXPECT_EQ(Lines(page->FLyrCBox), std::vector<std::string>{"没有地层模型."});
    EXPECT_FALSE(page->Ffit);
    EXPECT_FALSE(page->MPCtl->SheetVisible(TZVMntForm::MFtSht));
    // The page drew its own copy: point 3 stands where its depth puts it.
    const float z = 0.5f * R16.Vr[3] / R16.Fq[3];
    const int x = F().GLft + kvd::VelPx(F(), R16.Vr[3]), y = F().GTop + kvd::DepthPx(F(), z);
    EXPECT_EQ(Pic().GetPixel(x - 1, y - 1), kvd::kPointBlue);
    // Changing the caller's record afterwards leaves Mfil alone, so the page keeps its own copy.
    R16.Vr[3] = 1;
    EXPECT_NE(page->Mfil.Vr[3], 1);

    // A refused record leaves the one taken before.
    msgs.clear();
    // A refused record shows its message but keeps the 16-point record already taken.
    page->JointoData(R);
    EXPECT_EQ(msgs.count(), 1u);
    EXPECT_TRUE(page->Fdata);
    EXPECT_EQ(page->Mfil.FVlm, 16);
    // Taking 40 points gives 32 fitting points.
    ZVFilRcd R40 = TwoLayerCurve(40);
    page->JointoData(R40);
    EXPECT_EQ(page->Mmdl.SFVlm, 32);
    // Handing a record over posts nothing; only a load through the dialog posts kLoaded.
    EXPECT_TRUE(Delivered().empty());  // a hand-over is not announced
}

TEST_F(ZVPageTest, ACurveWithoutDepthsIsRefused) {
    ZVFilRcd R = TwoLayerCurve(20);
    // With a frequency of zero, v / (2 f) has no value, so the curve has no depth at that point.
    R.Fq[0] = 0;  // a band from bin 0: no half wavelength
    page->JointoData(R);
    EXPECT_EQ(msgs.texts(), std::vector<std::string>{"File /data/SHOT01.ZVF FV data error !"});
    EXPECT_FALSE(page->Fdata);
}

TEST_F(ZVPageTest, ALoadedModelIsFittedShownAndAnnounced) {
    LoadWithModel({{220, 9}, {380, 20}});
    // The order is fixed: the load comes first, then the two-layer model is handed back.
    EXPECT_EQ(Delivered(), (std::vector<Posted>{kLoaded, kModelBack}));
    EXPECT_EQ(page->Mfil.ZVFlnm.str(), dir.file("M.ZVF"));
    EXPECT_TRUE(page->Ffit);
    // Fmtf is set because the model came with the record, so there is nothing new to write; Fmdlbk
    // stays clear until the curves are asked for.
    EXPECT_TRUE(page->Fmtf);
    EXPECT_FALSE(page->Fmdlbk);
    EXPECT_EQ(page->Mmdl0.Lyrlm, 2);
    EXPECT_EQ(page->Mmdl0.OptLyr, 0);
    // The loaded layers, 220 m/s over 9 m and 380 m/s, lie close to the curve's own 200 over 10
    // and 400, so the fit is already high.
    EXPECT_GT(page->Mmdl0.Fitnes1, 0.9L);
    EXPECT_TRUE(page->MPCtl->SheetVisible(TZVMntForm::MFtSht));
    EXPECT_TRUE(page->MPCtl->SheetVisible(TZVMntForm::AFtSht));
    EXPECT_EQ(Lines(page->FLyrCBox)[1], "Model of 2 Layers :");
    EXPECT_EQ(page->FLyrCBox->currentIndex(), 1);
    // The driver draws the fitted model Mmdl0, not the building model Mmdl.
    EXPECT_EQ(page->Mdrv->Mv.Pmdl, &page->Mmdl0);
    EXPECT_GT(CountColor(kvd::kZVFittedCol), 200);  // staircase, computed points, table

    // A one-layer model is not handed back; with no handle nothing is posted.
    const std::string p = dir.file("ONE.ZVF");
    // A single layer is below the two layers a hand-back needs, so only kLoaded arrives.
    WriteZvf(p, TwoLayerCurve(), {{300, 10}});
    Load(p);
    EXPECT_EQ(Delivered(), std::vector<Posted>{kLoaded});
    page->Mhwnd = nullptr;
    LoadWithModel({{220, 9}, {380, 20}});
    EXPECT_TRUE(page->Ffit);
    EXPECT_TRUE(Delivered().empty());
    // A cancelled dialog changes nothing.
    files.Cancel();
    Click(page->LdFBtn);
    EXPECT_EQ(page->Mmdl0.Lyrlm, 2);
}

TEST_F(ZVPageTest, AModelThatCannotBeComputedIsLeftOut) {
    const std::string p = dir.file("BAD.ZVF");
    // A zero thickness in the top layer: the record is still taken (Fdata), but its model is
    // dropped and no model is posted.
    WriteZvf(p, TwoLayerCurve(), {{220, 0}, {380, 20}});  // no thickness above the half-space
    Load(p);
    ASSERT_TRUE(page->Fdata);
    EXPECT_EQ(msgs.texts(), std::vector<std::string>{"File " + p + " layer model error, model not loaded !"});
    EXPECT_EQ(page->Mfil.Lyrlm, 0);
    EXPECT_FALSE(page->Ffit);
    EXPECT_EQ(Lines(page->FLyrCBox), std::vector<std::string>{"没有地层模型."});
    EXPECT_EQ(Delivered(), std::vector<Posted>{kLoaded});

    // A bad band takes the model too.
    ZVFilRcd R = TwoLayerCurve();
    // A frequency step of zero also drops the model, though the layers themselves are valid.
    R.dF = 0;
    WriteZvf(p, R, {{220, 9}, {380, 20}});
    msgs.clear();
    Load(p);
    EXPECT_EQ(msgs.count(), 1u);
    EXPECT_EQ(page->Mfil.Lyrlm, 0);
}

// A file the page refuses after a result with a two-layer model was loaded.
struct RefusedLoad {
    const char* name;
    void (*write)(const std::string& path);
};
// Lets gtest print the case by name rather than by its bytes.
void PrintTo(const RefusedLoad& r, std::ostream* os) { *os << r.name; }

class ZVRefusedLoadTest : public ZVPageTest, public ::testing::WithParamInterface<RefusedLoad> {};

// Each refused file gives one message and no post, and the earlier record and its two layers stay.
TEST_P(ZVRefusedLoadTest, PostsNothingAndKeepsTheResultLoadedBefore) {
    LoadWithModel({{220, 9}, {380, 20}});
    ASSERT_EQ(Delivered(), (std::vector<Posted>{kLoaded, kModelBack}));
    const std::string before = page->Mfil.ZVFlnm.str();
    const std::string p = dir.file("REFUSED.ZVF");
    GetParam().write(p);
    Load(p);
    EXPECT_EQ(msgs.count(), 1u);  // the reason, from the reader or the page
    EXPECT_TRUE(Delivered().empty());
    EXPECT_TRUE(page->Fdata);
    EXPECT_EQ(page->Mfil.ZVFlnm.str(), before);
    EXPECT_EQ(page->Mfil.Lyrlm, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ZVRefusedLoadTest,
    ::testing::Values(RefusedLoad{"FifteenPoints",
                                  [](const std::string& p) {
                                      WriteZvf(p, TwoLayerCurve(15), {{220, 9}, {380, 20}});
                                  }},
                      RefusedLoad{"PointAtZeroHertz",
                                  [](const std::string& p) {
                                      ZVFilRcd R = TwoLayerCurve();
                                      R.Fq[0] = 0;
                                      WriteZvf(p, R, {{220, 9}, {380, 20}});
                                  }},
                      RefusedLoad{"NotAZvfFile",
                                  [](const std::string& p) {
                                      // Plain text with no ZVF layout, so the reader refuses it.
                                      std::ofstream(p, std::ios::binary) << "not a result";
                                  }}),
    [](const ::testing::TestParamInfo<RefusedLoad>& i) { return std::string(i.param.name); });

// ---- building ------------------------------------------------------------------

TEST_F(ZVPageTest, TheCursorWalksDownTheCurveAndLayersFollowIt) {
    ZVFilRcd R = TwoLayerCurve();
    page->JointoData(R);
    UserSelects(TZVMntForm::MdlSht);
    // Entering the model sheet starts building (Fmdl) and shows the cursor on the last point, the
    // shallowest one.
    ASSERT_TRUE(page->Fmdl);
    ASSERT_TRUE(page->Mdrv->Csr.Fcsr);
    const int last = R.FVlm - 1;
    EXPECT_EQ(page->CsrUpDn->Position(), last);
    EXPECT_EQ(page->CsrUpDn->Max(), last);
    EXPECT_EQ(page->Mdrv->Csr.CsrI, last);
    // z0 = v / (2 f) at the last point, the highest frequency.
    const float z0 = static_cast<float>(0.5L * R.Vr[last] / R.Fq[last]);
    // The edit reads as one leading space, then the depth padded to 7 characters with 2 decimals,
    // "m / ", and the velocity padded to 7 with 1 decimal.
    EXPECT_EQ(Text(page->CsrEdt).substr(1),
              kvd::FmtF(z0, 7, 2) + "m / " + kvd::FmtF(R.Vr[last], 7, 1) + "m/s");
    EXPECT_EQ(Text(page->CsrEdt).front(), ' ');

    // Layer 1 ends at the shallowest point, 1.03 times its velocity.
    Click(page->MLyrBtn);
    ASSERT_EQ(page->Mmdl.Lyrlm, 1);
    // The first layer reaches down to the cursor's depth with 1.03 times that point's velocity;
    // the cursor's upper limit then drops by one, so that point cannot be taken again.
    EXPECT_NEAR(page->Mmdl.Vb[1], 1.03 * R.Vr[last], 1e-3);
    EXPECT_FLOAT_EQ(page->Mmdl.Th[1], z0);
    EXPECT_EQ(page->Mmdl.OptLyr, 1);
    EXPECT_EQ(page->CsrUpDn->Position(), last - 1);
    EXPECT_EQ(page->CsrUpDn->Max(), last - 1);
    EXPECT_EQ(page->Mdrv->Csr.Csrlm, last - 1);
    EXPECT_TRUE(page->Mdrv->Csr.Fcsr);
    // The arrows move the cursor deeper only; upward stops at the last free point.
    for (int i = 0; i < 10; ++i) page->CsrUpDn->Step(UDBtn::Prev);
    page->CsrUpDn->Step(UDBtn::Next);
    const int k = last - 10;
    ASSERT_EQ(page->CsrUpDn->Position(), k);
    EXPECT_EQ(page->Mdrv->Csr.CsrI, k);
    Click(page->MLyrBtn);
    ASSERT_EQ(page->Mmdl.Lyrlm, 2);
    const float zk = static_cast<float>(0.5L * R.Vr[k] / R.Fq[k]);
    // The new layer fills the depth between the two cursor points.
    EXPECT_FLOAT_EQ(page->Mmdl.Th[2], zk - z0);
    // The interval velocity: the thickness divided by the difference of the travel times z / v at
    // the two points; the page's value is this scaled by 1.03 × 0.93, within 0.02.
    const double vs = (zk - z0) / (static_cast<double>(zk) / R.Vr[k] - static_cast<double>(z0) / R.Vr[last]);
    EXPECT_NEAR(page->Mmdl.Vb[2], vs * static_cast<float>(1.03f * 0.93L), 0.02);
    // The green model and its dotted newest layer are on the plot.
    EXPECT_EQ(page->Mdrv->Mv.Pmdl, &page->Mmdl);
    EXPECT_GT(CountColor(kvd::kZVBuiltCol), 100);

    // At point 0 a layer is added, the cursor stays, a second press adds nothing.
    for (int i = 0; i < last; ++i) page->CsrUpDn->Step(UDBtn::Prev);
    ASSERT_EQ(page->CsrUpDn->Position(), 0);
    // Point 0 still takes a layer, but then no point is left, so a second press adds nothing and
    // the cursor stays at 0.
    Click(page->MLyrBtn);
    EXPECT_EQ(page->Mmdl.Lyrlm, 3);
    EXPECT_EQ(page->CsrUpDn->Position(), 0);
    Click(page->MLyrBtn);
    EXPECT_EQ(page->Mmdl.Lyrlm, 3);

    // Leaving the sheet and coming back starts a new model at the last point.
    UserSelects(TZVMntForm::FilSht);
    EXPECT_FALSE(page->Fmdl);
    EXPECT_FALSE(page->Mdrv->Csr.Fcsr);
    UserSelects(TZVMntForm::MdlSht);
    EXPECT_EQ(page->Mmdl.Lyrlm, 0);
    EXPECT_EQ(page->CsrUpDn->Position(), last);
    EXPECT_EQ(page->Mdrv->Csr.Csrlm, last);
    EXPECT_TRUE(page->Mdrv->Csr.Fcsr);
    EXPECT_FLOAT_EQ(page->Mhnd.Mzn, 0.0f);
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(ZVPageTest, TheThirtyFirstLayerIsRefused) {
    ZVFilRcd R = TwoLayerCurve(40);
    page->JointoData(R);
    UserSelects(TZVMntForm::MdlSht);
    // Starting from point 39, each press takes the next point down; the 30th press leaves the
    // cursor at 9, and the 31st is refused there.
    for (int i = 0; i < 31; ++i) Click(page->MLyrBtn);  // each press takes the next point down
    EXPECT_EQ(page->Mmdl.Lyrlm, 30);
    EXPECT_EQ(page->CsrUpDn->Position(), 39 - 30);
}

TEST_F(ZVPageTest, TheCursorIsDraggedToThePointNearestTheRelease) {
    ZVFilRcd R = TwoLayerCurve();
    page->JointoData(R);
    UserSelects(TZVMntForm::MdlSht);
    // After one layer the cursor sits on Csrlm, one point below the shallowest.
    Click(page->MLyrBtn);  // Csrlm: the second shallowest point
    const int y = page->Mdrv->Csr.CsrY;
    const int x = F().GLft + 30;
    QTest::mouseMove(page->DspImg, {x, y});
    // Hovering on the cursor's row shows a pointing hand, which marks where a drag can start.
    EXPECT_EQ(page->DspImg->cursor().shape(), Qt::PointingHandCursor);
    QTest::mousePress(page->DspImg, Qt::LeftButton, {}, {x, y});
    ASSERT_TRUE(page->Fmvcsr);
    // Point 12 is well below the cursor, so the drag moves it a long way.
    const int target = 12;
    const int ty = kvd::PointRow(F(), target);
    QTest::mouseMove(page->DspImg, {x, ty});
    EXPECT_TRUE(page->Fmvcsr);
    // On release the cursor snaps to the point nearest the release row and updates the arrows and
    // the edit.
    QTest::mouseRelease(page->DspImg, Qt::LeftButton, {}, {x, ty});
    EXPECT_FALSE(page->Fmvcsr);
    EXPECT_EQ(page->Mdrv->Csr.CsrI, target);
    EXPECT_EQ(page->CsrUpDn->Position(), target);
    const float z = static_cast<float>(0.5L * R.Vr[target] / R.Fq[target]);
    // Characters 1 to 7 of the edit hold the depth.
    EXPECT_EQ(Text(page->CsrEdt).substr(1, 7), kvd::FmtF(z, 7, 2));
    // Elsewhere on the plot nothing is dragged.
    QTest::mousePress(page->DspImg, Qt::LeftButton, {}, {x, ty + 40});
    EXPECT_FALSE(page->Fmvcsr);
    QTest::mouseRelease(page->DspImg, Qt::LeftButton, {}, {x, ty + 40});
    EXPECT_EQ(page->Mdrv->Csr.CsrI, target);
}

TEST_F(ZVPageTest, TheFitIsCheckedBeforeTheModelGoesToFitting) {
    ZVFilRcd R = TwoLayerCurve();
    page->JointoData(R);
    UserSelects(TZVMntForm::MdlSht);
    Click(page->MLyrBtn);
    for (int i = 0; i < 20; ++i) page->CsrUpDn->Step(UDBtn::Prev);
    Click(page->MLyrBtn);
    EXPECT_FALSE(page->TFtBtn->isEnabled());
    // Called directly to get past the disabled button: before a check, passing the model on does
    // nothing.
    page->TFtBtnClick();  // before the check: nothing
    EXPECT_FALSE(page->Ffit);
    EXPECT_EQ(page->MPCtl->ActiveSheet(), TZVMntForm::MdlSht);

    // The check computes Fitnes1 and resets OptLyr to 0; only then can the model go to fitting.
    Click(page->MFitBtn);
    EXPECT_NE(page->Mmdl.Fitnes1, 0);
    EXPECT_EQ(page->Mmdl.OptLyr, 0);
    EXPECT_TRUE(page->Mdrv->Csr.Fcsr);
    ASSERT_TRUE(page->TFtBtn->isEnabled());
    // Passing the model on ends building, moves to the manual sheet, shows the automatic sheet,
    // and copies the model into Mmdl0 in the fitted colour.
    Click(page->TFtBtn);
    EXPECT_TRUE(page->Ffit);
    EXPECT_EQ(page->MPCtl->ActiveSheet(), TZVMntForm::MFtSht);
    EXPECT_TRUE(page->MPCtl->SheetVisible(TZVMntForm::AFtSht));
    EXPECT_FALSE(page->Fmdl);
    EXPECT_FALSE(page->Mdrv->Csr.Fcsr);
    EXPECT_EQ(page->MlyrN, 1);
    // The layer chooser counts downward in negative numbers: layer n is at -n, and Min is -Lyrlm,
    // so two layers give -2, with layer 1 at -1.
    EXPECT_EQ(page->LyrUpDn->Min(), -2);
    EXPECT_EQ(page->LyrUpDn->Position(), -1);
    EXPECT_EQ(Text(page->LyrEdt), " 1");
    EXPECT_EQ(Text(page->ThEdt), kvd::FmtF(page->Mmdl0.Th[1], 7, 2) + "m");
    EXPECT_EQ(page->Mmdl0.OptLyr, 1);
    EXPECT_EQ(page->Mdrv->Mv.Pmdl, &page->Mmdl0);
    EXPECT_EQ(page->Mdrv->Mv.MdlCol, kvd::kZVFittedCol);
}

TEST_F(ZVPageTest, AddingALayerAsksForANewCheckThatStartsFromTheLastOne) {
    ZVFilRcd R = TwoLayerCurve();
    page->JointoData(R);
    UserSelects(TZVMntForm::MdlSht);
    Click(page->MLyrBtn);
    for (int i = 0; i < 20; ++i) page->CsrUpDn->Step(UDBtn::Prev);
    Click(page->MLyrBtn);
    Click(page->MFitBtn);
    // The first check's value, which the second check must keep.
    const long double first = page->Mmdl.Fitnes1;
    ASSERT_NE(first, 0);
    ASSERT_TRUE(page->TFtBtn->isEnabled());

    for (int i = 0; i < 5; ++i) page->CsrUpDn->Step(UDBtn::Prev);
    Click(page->MLyrBtn);
    ASSERT_EQ(page->Mmdl.Lyrlm, 3);
    // The model is not passed on until it is checked again ...
    EXPECT_FALSE(page->TFtBtn->isEnabled());
    page->TFtBtnClick();
    EXPECT_FALSE(page->Ffit);
    EXPECT_EQ(page->MPCtl->ActiveSheet(), TZVMntForm::MdlSht);
    // ... and the check shows the last value beside the new one.
    Click(page->MFitBtn);
    // Each check moves the last Fitnes1 into Fitnes0 before computing the new one.
    EXPECT_EQ(page->Mmdl.Fitnes0, first);
    EXPECT_NE(page->Mmdl.Fitnes1, 0);
    EXPECT_NE(page->Mmdl.Fitnes1, first);
    EXPECT_TRUE(page->TFtBtn->isEnabled());
}

// ---- editing ---------------------------------------------------------------------

TEST_F(ZVPageTest, TheArrowsAndButtonsEditTheChosenLayer) {
    LoadWithModel({{200, 10}, {400, 10}});
    Delivered();
    UserSelects(TZVMntForm::MFtSht);
    ASSERT_EQ(page->MlyrN, 1);
    const long double fit = page->Mmdl0.Fitnes1;

    // Each arrow step changes the value by a factor of 1.02: thinner gives 10 / 1.02 = 9.8039 m,
    // and two steps back give 9.8039 × 1.02 × 1.02 = 10.2 m.
    page->ThUpDn->Step(UDBtn::Next);  // thinner
    EXPECT_FLOAT_EQ(page->Mmdl0.Th[1], 9.8039217f);
    EXPECT_EQ(Text(page->ThEdt), "   9.80m");
    // An edit makes the model differ from the record, so Fmtf clears.
    EXPECT_FALSE(page->Fmtf);
    EXPECT_EQ(page->Mmdl0.Fitnes0, fit);  // recomputed
    page->ThUpDn->Step(UDBtn::Prev);
    page->ThUpDn->Step(UDBtn::Prev);
    EXPECT_NEAR(page->Mmdl0.Th[1], 10.2f, 1e-5f);
    page->VbUpDn->Step(UDBtn::Next);  // right arrow: faster
    // Right arrow: 200 × 1.02 = 204 m/s.
    EXPECT_FLOAT_EQ(page->Mmdl0.Vb[1], 204.0f);
    EXPECT_EQ(Text(page->VbEdt), "  204.0m/s");

    // The deepest layer: no thickness arrows, no delete.
    page->LyrUpDn->Step(UDBtn::Prev);
    EXPECT_EQ(page->MlyrN, 2);
    EXPECT_EQ(Text(page->LyrEdt), " 2");
    EXPECT_EQ(page->Mmdl0.OptLyr, 2);
    const float th2 = page->Mmdl0.Th[2];
    page->ThUpDn->Step(UDBtn::Next);
    // The half-space has no thickness to change, and a delete leaves both layers.
    EXPECT_EQ(page->Mmdl0.Th[2], th2);
    Click(page->DelBtn);
    EXPECT_EQ(page->Mmdl0.Lyrlm, 2);

    // Insert into layer 1 (slower below is not the case: 400 is faster): v / 1.05.
    page->LyrUpDn->Step(UDBtn::Next);
    ASSERT_EQ(page->MlyrN, 1);
    // Inserting splits layer 1 into two layers of equal thickness, with v / 1.05 above the old 204
    // m/s; the chooser grows to -3 and stays on layer 1.
    Click(page->InsBtn);
    ASSERT_EQ(page->Mmdl0.Lyrlm, 3);
    EXPECT_FLOAT_EQ(page->Mmdl0.Vb[1], static_cast<float>(204.0L / 1.05L));
    EXPECT_FLOAT_EQ(page->Mmdl0.Vb[2], 204.0f);
    EXPECT_FLOAT_EQ(page->Mmdl0.Th[1], page->Mmdl0.Th[2]);
    EXPECT_EQ(page->LyrUpDn->Min(), -3);
    EXPECT_EQ(page->LyrUpDn->Position(), -1);
    // Delete layer 2 of 3: the old layer 3 reaches up to layer 2's top.
    page->LyrUpDn->Step(UDBtn::Prev);
    Click(page->DelBtn);
    ASSERT_EQ(page->Mmdl0.Lyrlm, 2);
    EXPECT_FLOAT_EQ(page->Mmdl0.Vb[2], 400.0f);
    EXPECT_EQ(page->MlyrN, 2);
    EXPECT_EQ(page->LyrUpDn->Min(), -2);

    // The automatic sheet shows the layer its chooser holds, clamped.
    page->AlyrN = 3;
    UserSelects(TZVMntForm::AFtSht);
    EXPECT_EQ(page->AlyrN, 2);
    EXPECT_EQ(page->ALyrUpDn->Min(), -2);
    EXPECT_EQ(page->ALyrUpDn->Position(), -2);
    EXPECT_EQ(Text(page->ALyrEdt), " 2");
    EXPECT_EQ(Text(page->AVbEdt), "  400.0m/s");
    EXPECT_EQ(page->Mmdl0.OptLyr, 2);
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(ZVPageTest, FittingStepsConvergeOnTheCurvesOwnModel) {
    // The loaded model starts off the curve's own 200/10 over 400 m/s, so there is room for the
    // steps to improve it.
    LoadWithModel({{240, 7}, {340, 10}});
    UserSelects(TZVMntForm::AFtSht);
    long double fit = page->Mmdl0.Fitnes1;
    ASSERT_LT(fit, 0.99L);
    // Each click is one fitting step over all layers; eight steps bring the model close to the
    // curve's own layers.
    for (int i = 0; i < 8; ++i) Click(page->AFtBtn);
    EXPECT_GT(page->Mmdl0.Fitnes1, 0.999L);
    EXPECT_GT(page->Mmdl0.Fitnes1, fit);
    EXPECT_NEAR(page->Mmdl0.Vb[1], 200.0f, 6.0f);
    EXPECT_NEAR(page->Mmdl0.Th[1], 10.0f, 1.0f);
    EXPECT_NEAR(page->Mmdl0.Vb[2], 400.0f, 20.0f);
    EXPECT_EQ(page->Mmdl0.OptLyr, page->AlyrN);
    EXPECT_EQ(Text(page->AVbEdt), kvd::FmtF(page->Mmdl0.Vb[1], 7, 1) + "m/s");
    EXPECT_FALSE(page->Fmtf);
    // One step on the shown layer moves only that layer.
    const float vb2 = page->Mmdl0.Vb[2];
    // Layer 1 is already the top of the chooser, so Next leaves it there.
    page->ALyrUpDn->Step(UDBtn::Next);  // stays at layer 1
    fit = page->Mmdl0.Fitnes1;
    // A step on the shown layer only: the half-space velocity stays, and the fitness before the
    // step moves to Fitnes0.
    Click(page->FtLBtn);
    EXPECT_EQ(page->Mmdl0.Vb[2], vb2);
    EXPECT_EQ(page->Mmdl0.Fitnes0, fit);
}

// ---- writing, saving, printing ------------------------------------------------------

TEST_F(ZVPageTest, WritingTheModelDerivesVpAndDensityAndHandsItBackOnce) {
    LoadWithModel({{200, 10}, {400, 10}});
    Delivered();
    UserSelects(TZVMntForm::SavSht);
    // The model still equals the one that came with the record, so there is nothing to write.
    EXPECT_FALSE(page->MTFBtn->isEnabled());  // came with the record
    UserSelects(TZVMntForm::MFtSht);
    page->VbUpDn->Step(UDBtn::Next);
    UserSelects(TZVMntForm::SavSht);
    ASSERT_TRUE(page->MTFBtn->isEnabled());
    Click(page->MTFBtn);
    EXPECT_EQ(page->Mfil.Lyrlm, 2);
    // The record's layer arrays start at 0, while the model's start at 1: Mmdl0.Vb[1] becomes
    // Mfil.Vb[0].
    EXPECT_FLOAT_EQ(page->Mfil.Vb[0], 204.0f);
    // Vp and density are derived when the model is written, instead of keeping the zeros in the
    // file.
    EXPECT_GT(page->Mfil.Va[0], 700.0f);  // derived, not the 0 the file held
    EXPECT_GT(page->Mfil.Ro[1], 1.8f);
    EXPECT_TRUE(page->Fmtf);
    EXPECT_FALSE(page->MTFBtn->isEnabled());
    EXPECT_EQ(Lines(page->FLyrCBox)[2], "  1 H   10.00m Vs   204.0m/s");
    EXPECT_EQ(Delivered(), std::vector<Posted>{kModelBack});

    // The main window asks for the curves: four rows over the band, then posted.
    kvd::FVMtxRcd M;
    // Asked by the main window for the curves: four rows over the 36 points of the band, then
    // kCurvesBack is posted and Fmdlbk set.
    page->BackVcN(M);
    EXPECT_EQ(M.Xlm, 4);
    EXPECT_EQ(M.Vlm, 36);
    EXPECT_GT(M.VrM[1][0], 0.0f);
    EXPECT_TRUE(page->Fmdlbk);
    EXPECT_EQ(Delivered(), std::vector<Posted>{kCurvesBack});

    // Sent back already: the next write posts only after the saving sheet is
    // entered again with an unwritten model.
    UserSelects(TZVMntForm::MFtSht);
    page->VbUpDn->Step(UDBtn::Prev);
    // Fmdlbk is still set, so this write posts nothing.
    page->MTFBtnClick();
    EXPECT_TRUE(Delivered().empty());
    page->VbUpDn->Step(UDBtn::Next);
    // Entering the saving sheet again clears Fmdlbk, so the next write hands the model back.
    UserSelects(TZVMntForm::SavSht);
    EXPECT_FALSE(page->Fmdlbk);
    Click(page->MTFBtn);
    EXPECT_EQ(Delivered(), std::vector<Posted>{kModelBack});
}

TEST_F(ZVPageTest, AOneLayerModelIsWrittenButNotHandedBack) {
    LoadWithModel({{300, 10}});
    Delivered();
    UserSelects(TZVMntForm::MFtSht);
    page->VbUpDn->Step(UDBtn::Next);
    // Two layers of 5 m each under one of 10 m: 306 / 1.05 above 306 m/s.
    Click(page->InsBtn);  // one layer: v / 1.05 over v, halves of 10 m
    ASSERT_EQ(page->Mmdl0.Lyrlm, 2);
    EXPECT_FLOAT_EQ(page->Mmdl0.Vb[1], static_cast<float>(306.0L / 1.05L));
    EXPECT_FLOAT_EQ(page->Mmdl0.Th[1], 5.0f);
    EXPECT_FLOAT_EQ(page->Mmdl0.Th[2], 5.0f);
    page->LyrUpDn->Step(UDBtn::Next);
    Click(page->DelBtn);
    ASSERT_EQ(page->Mmdl0.Lyrlm, 1);
    // A model never drops below one layer.
    Click(page->DelBtn);  // the one layer left stays
    EXPECT_EQ(page->Mmdl0.Lyrlm, 1);
    UserSelects(TZVMntForm::SavSht);
    Click(page->MTFBtn);
    EXPECT_EQ(page->Mfil.Lyrlm, 1);
    EXPECT_TRUE(Delivered().empty());
    kvd::FVMtxRcd M;
    // BackVcN needs at least two layers, so the matrix stays empty and nothing is posted.
    page->BackVcN(M);  // fewer than two layers: nothing
    EXPECT_EQ(M.Xlm, 0);
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(ZVPageTest, SavesTheResultAsZvfOrTextAndReadsItBack) {
    LoadWithModel({{200, 10}, {400, 10}});
    UserSelects(TZVMntForm::SavSht);
    const std::string zvf = dir.file("OUT.ZVF"), txt = dir.file("OUT.TXT");
    files.Accept(zvf);
    Click(page->SvFilBtn);
    // The title is read from the last dialog request, the one this save made.
    EXPECT_EQ(files.requests().back().title, "Save KVD( ZVF) File");
    ASSERT_TRUE(std::filesystem::exists(zvf));
    EXPECT_FALSE(std::filesystem::exists(txt));
    EXPECT_EQ(page->Mfil.ZVFlnm.str(), zvf);
    const std::string bytes = kvdtest::ReadFileBytes(zvf);
    // A fixed part plus two 4-byte floats for each of the 36 points.
    ASSERT_EQ(bytes.size(), 734u + 8u * 36u);
    EXPECT_EQ(kvdtest::GetI32(bytes, off::Lyrlm), 2);
    EXPECT_EQ(kvdtest::GetF32(bytes, off::Vb + 4), 400.0f);
    for (int i = 0; i < 36; ++i) {
        // Starting at Points, the 36 frequencies come first, then the 36 velocities.
        ASSERT_EQ(kvdtest::GetF32(bytes, off::Points + 4 * i), page->Mfil.Fq[i]);
        ASSERT_EQ(kvdtest::GetF32(bytes, off::Points + 4 * (36 + i)), page->Mfil.Vr[i]);
    }
    ZVFilRcd back;
    kvd::KVDFile.ReadZVF(back, zvf);
    ASSERT_TRUE(kvd::KVDFile.ZvfOk);
    EXPECT_EQ(back.FVlm, 36);
    // Reading back gives the record's own 0-based layer arrays.
    EXPECT_EQ(back.Vb[0], 200.0f);

    page->SvTxtBtn->setChecked(true);
    files.Accept(txt);
    Click(page->SvFilBtn);
    ASSERT_TRUE(std::filesystem::exists(txt));
    std::ifstream in(txt);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_FALSE(lines.empty());
    // Lines end in CR LF; getline removes only the LF, so each line keeps its "\r".
    EXPECT_EQ(lines.front(), "面波测深文件 : " + txt + "\r");
    // The model header is the fourth line from the end: the header, a line per layer and one more
    // line for two layers.
    EXPECT_EQ(lines[lines.size() - 4], "Inversion Model of 2 layers :\r");
    // Cancelled: nothing written.
    files.Cancel();
    std::filesystem::remove(txt);
    Click(page->SvFilBtn);
    EXPECT_FALSE(std::filesystem::exists(txt));
    EXPECT_EQ(msgs.count(), 0u);
}

TEST_F(ZVPageTest, ThePictureIsThePlotAsShown) {
    LoadWithModel({{200, 10}, {400, 10}});
    UserSelects(TZVMntForm::SavSht);
    const std::string bmp = dir.file("Z.BMP");
    files.Accept(bmp);
    Click(page->SvPicBtn);
    EXPECT_EQ(files.requests().back().title, " Save L-V Pictrue");
    const std::string b = kvdtest::ReadFileBytes(bmp);
    const kvd::Rect r = page->Mdrv->PicRct();
    ASSERT_GE(b.size(), 54u);
    // In the BMP header the width is at byte 18 and the height at byte 22, and 54 bytes cover both
    // headers.
    EXPECT_EQ(kvdtest::GetI32(b, 18), r.Width());
    EXPECT_EQ(kvdtest::GetI32(b, 22), r.Height());
    // The file is exactly the BMP bytes of the driver's plot rectangle.
    EXPECT_EQ(b, std::string(reinterpret_cast<const char*>(kvd::PlotPicture(*page->Mdrv).BmpBytes().data()),
                             kvd::PlotPicture(*page->Mdrv).BmpBytes().size()));
}

// The Qt printer with its dialog answered by the test, printing into a PDF.
class PdfPrinter : public kvd::qt::QtPrinterService {
public:
    // Installs itself as the printer service and keeps the one it replaced, which the destructor
    // puts back.
    explicit PdfPrinter(const std::string& path) : prev_(kvd::SetPrinterService(this)) {
        SetOutputFile(path);
    }
    ~PdfPrinter() override { kvd::SetPrinterService(prev_); }
    // A copy would put the earlier service back a second time.
    PdfPrinter(const PdfPrinter&) = delete;
    PdfPrinter& operator=(const PdfPrinter&) = delete;
    // Answers the print dialog without showing it.
    bool SetupDialog() override { return answer; }
    bool answer = true;

private:
    kvd::PrinterService* prev_;
};

TEST_F(ZVPageTest, PrintsThePlotIntoAPdf) {
    // The printer enlarges a small plot twelvefold.
    page->resize(420, 330);  // a small plot: the printer enlarges it twelvefold
    QApplication::processEvents();
    LoadWithModel({{200, 10}, {400, 10}});
    UserSelects(TZVMntForm::SavSht);
    const std::string pdf = dir.file("Z.PDF");
    {
        PdfPrinter prn(pdf);
        // A refused dialog prints nothing, so no file appears.
        prn.answer = false;
        Click(page->PrtPicBtn);
        EXPECT_FALSE(std::filesystem::exists(pdf));
        prn.answer = true;
        Click(page->PrtPicBtn);
    }
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string b = kvdtest::ReadFileBytes(pdf);
    // Every PDF begins with "%PDF-".
    EXPECT_EQ(b.substr(0, 5), "%PDF-");
    EXPECT_GT(b.size(), 2000u);
    EXPECT_EQ(msgs.count(), 0u);
}

TEST_F(ZVPageTest, ScaleButtonsStepTheDriverAndKeepTheTableOnTheSavingSheet) {
    LoadWithModel({{200, 10}, {400, 10}});
    UserSelects(TZVMntForm::MdlSht);
    const int vf = F().vfN, zf = F().zfN;
    // ZLB is one step down on the velocity scale and ZRB one step up; ZUB is one step down on the
    // depth scale.
    Click(page->ZLBBtn);
    EXPECT_EQ(F().vfN, vf - 1);
    Click(page->ZRBBtn);
    EXPECT_EQ(F().vfN, vf);
    Click(page->ZUBBtn);
    EXPECT_EQ(F().zfN, zf - 1);
    EXPECT_TRUE(page->Mdrv->Csr.Fcsr);  // the cursor drawn again at the new scale
    UserSelects(TZVMntForm::SavSht);
    ASSERT_TRUE(page->Fmtf);
    // On the saving sheet, with a written model, a scale step redraws the table rather than the
    // fitness lines.
    EXPECT_TRUE(TableShown());
    Click(page->SDBBtn);
    EXPECT_EQ(F().zfN, zf);
    EXPECT_TRUE(TableShown());
    // Drawing the fitness lines replaces the table, so the probe now sees a change.
    page->Mdrv->BmptoImg();
    EXPECT_FALSE(TableShown());
}

TEST_F(ZVPageTest, ResizingRedrawsTheTableOnlyOnTheFileAndSavingSheets) {
    LoadWithModel({{200, 10}, {400, 10}});
    const struct {
        int sheet;
        bool table;
    } rows[] = {{TZVMntForm::FilSht, true},
                {TZVMntForm::MFtSht, false},
                {TZVMntForm::AFtSht, false},
                {TZVMntForm::SavSht, true}};
    // The width grows by 20 on each sheet (920, 940, 960, 980), so every resize is a real change
    // of size.
    int w = 900;
    for (const auto& r : rows) {
        UserSelects(r.sheet);
        page->resize(w += 20, 620);
        QApplication::processEvents();
        // The picture follows the view's width at each resize.
        ASSERT_EQ(Pic().Width(), page->DspImg->width());
        EXPECT_EQ(TableShown(), r.table) << "sheet " << r.sheet;
    }
}

// A curve the engines made from a dispersive record, as the X-F page hands
// it over: a model built down it, checked, passed on and fitted; the window
// shows the driver's picture as it stands.
TEST_F(ZVPageTest, AModelIsBuiltAndFittedOnACurveFromARecord) {
    kvdtest::XFCurves xf;
    ASSERT_TRUE(kvdtest::MakeXFCurves(xf));
    page->JointoData(xf.C);
    ASSERT_TRUE(page->Fdata);
    const int n = page->Mfil.FVlm;
    ASSERT_GT(n, 40);
    UserSelects(TZVMntForm::MdlSht);
    // Three layers, each followed by a quarter of the points downward, spread the layers over the
    // curve.
    for (int l = 0; l < 3; ++l) {
        Click(page->MLyrBtn);
        for (int i = 0; i < n / 4; ++i) page->CsrUpDn->Step(UDBtn::Prev);
    }
    ASSERT_EQ(page->Mmdl.Lyrlm, 3);
    Click(page->MFitBtn);
    Click(page->TFtBtn);
    ASSERT_TRUE(page->Ffit);
    UserSelects(TZVMntForm::AFtSht);
    const long double start = page->Mmdl0.Fitnes1;
    for (int i = 0; i < 5; ++i) Click(page->AFtBtn);
    EXPECT_GT(page->Mmdl0.Fitnes1, 0.9L);
    EXPECT_GT(page->Mmdl0.Fitnes1, start);
    UserSelects(TZVMntForm::SavSht);
    Click(page->MTFBtn);
    EXPECT_EQ(page->Mfil.Lyrlm, 3);
    EXPECT_EQ(Delivered(), std::vector<Posted>{kModelBack});

    // The window shows the picture the driver drew, pixel for pixel.
    const QImage shown = page->grab().toImage();
    const QPoint at = page->DspImg->pos();
    int differ = 0;
    for (int y = 0; y < Pic().Height(); ++y)
        for (int x = 0; x < Pic().Width(); ++x)
            differ += (shown.pixel(at.x() + x, at.y() + y) & 0xFFFFFFu) !=
                      (kvd::qt::ToQColor(Pic().GetPixel(x, y)).rgb() & 0xFFFFFFu);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(CountColor(kvd::kZVFittedCol), 200);
}

TEST_F(ZVPageTest, TheSidePagesOpenModally) {
    kvd::TZVMntFormB b;
    kvd::TZVMntFormC c;
    page->ZVMntFormB = &b;
    page->ZVMntFormC = &c;
    // Each script answers the next modal dialog in turn: the first one is the batch page, opened
    // by LdBFBtn.
    kvd::qt::ModalScripts scripts;
    int shownB = 0, shownC = 0;
    scripts.Add([&](QDialog& d) { shownB += &d == &b; });
    scripts.Add([&](QDialog& d) { shownC += &d == &c; });
    Click(page->LdBFBtn);
    Click(page->LdCFBtn);
    EXPECT_EQ(shownB, 1);
    EXPECT_EQ(shownC, 1);
    // The comparison page opens maximized.
    EXPECT_TRUE(c.windowState() & Qt::WindowMaximized);
}

}  // namespace
