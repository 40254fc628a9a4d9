// The F-K page on the offscreen platform, driven through its controls:
// picking by press and drag, the pick and velocity lists, the messages it
// posts, the model sheet, zoom, gain, scrolling and the saved picture.
#include "dispersion/drivers/FKMntDrv.h"
#include "dispersion/ui/FKMntFrm.h"
#include "platform/core/dialogs.h"
#include "platform/core/filedialog.h"
#include "platform/core/numeric.h"
#include "platform/core/post.h"
#include "platform/qt/controls.h"
#include "platform/qt/convert.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "platform/qt/text_engine.h"
#include "platform/qt/up_down.h"
#include "records/DataIO.h"
#include "records/KVDFile.h"
#include "tests/support/paths.h"
#include "tests/support/synth_records.h"

#include <QApplication>
#include <QPixmap>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using kvd::TFKMntForm;

struct Posted {
    std::uint32_t msg;
    std::intptr_t w, l;
    friend bool operator==(const Posted&, const Posted&) = default;
};

class Recorder : public kvd::MessageTarget {
public:
    void HandleMessage(std::uint32_t msg, std::intptr_t w, std::intptr_t l) override {
        got.push_back({msg, w, l});
    }
    std::vector<Posted> got;
};

constexpr double kV = 300.0;  // the plane wave's velocity, m/s

// A plane wave of 300 m/s; with `dc`, a level that changes along the spread
// so that the 0 Hz row has a peak to pick.
std::unique_ptr<kvd::TrcSet> PlaneWave(bool dc = false) {
    kvdtest::SynthLayout L;
    kvdtest::SynthWave w;
    w.c = [](double) { return kV; };
    auto P = kvdtest::MakeRecord(L, {w});
    if (dc)
        for (int t = 0; t < P->Nch; ++t)
            for (int s = 0; s < P->Tsz; ++s)
                P->TrcpA[t][s] += static_cast<std::int32_t>(20000 * std::cos(2 * M_PI * 5.0 * t / 24));
    return P;
}

class FKPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = std::make_unique<TFKMntForm>();
        page->resize(800, 700);
        page->show();
        QApplication::processEvents();
        page->Mhwnd = &rec;
    }
    void TearDown() override {
        page.reset();
        kvd::ForgetTarget(&rec);
    }
    const kvd::FKView& St() const { return page->Mdrv->St(); }
    void UserSelects(int sheet) { page->MPCTl->tabBar()->setCurrentIndex(sheet); }
    std::vector<Posted> Delivered() {
        kvd::DeliverPostedMessages();
        std::vector<Posted> g;
        g.swap(rec.got);
        return g;
    }
    // Pixel of cell (f, k) on the image.
    QPoint Cell(int f, int k) const { return {(k - St().Kst) * St().Gsz + 1, (f - St().Fst) * St().Gsz + 1}; }
    int RidgeColumn(int f) const {
        return static_cast<int>(std::lround(f * static_cast<double>(St().MdF) / kV / St().MdK));
    }
    // Press on row f0, drag over the rows to f1 along the ridge, release.
    void DragRidge(int f0, int f1) {
        QTest::mousePress(page->DspImg, Qt::LeftButton, {}, Cell(f0, RidgeColumn(f0)));
        for (int f = f0 + 1; f <= f1; ++f) QTest::mouseMove(page->DspImg, Cell(f, RidgeColumn(f)));
        QTest::mouseRelease(page->DspImg, Qt::LeftButton, {}, Cell(f1, RidgeColumn(f1)));
    }
    static std::vector<std::string> Lines(const QComboBox* b) { return kvd::qt::ListItems(b); }

    Recorder rec;
    std::unique_ptr<TFKMntForm> page;
};

TEST_F(FKPageTest, StartsEmptyWithItsCaptionsAndColourBar) {
    EXPECT_EQ(kvd::qt::FromQ(page->windowTitle()), "  频率-波数(F-K)域处理操作");
    const char* captions[] = {"显示图像", " 选基阶脊", " 提取 > 转到 距离-频率域", "模型相速度"};
    ASSERT_EQ(page->MPCTl->SheetCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kvd::qt::FromQ(page->MPCTl->tabText(i)), captions[i]);
    EXPECT_FALSE(page->MPCTl->SheetVisible(TFKMntForm::MdlSht));
    EXPECT_EQ(Lines(page->SrhCBox), std::vector<std::string>{" 还没有勾画基阶脊."});
    EXPECT_EQ(Lines(page->FVCBox), std::vector<std::string>{" 还没有提取基阶脊数据."});
    EXPECT_EQ(kvd::qt::EditText(page->CsrEdt), " No data.");
    EXPECT_EQ(kvd::qt::EditText(page->GnEdt), " -64dB");
    EXPECT_EQ(kvd::qt::EditText(page->Edit2), "0dB");
    EXPECT_EQ(kvd::qt::EditText(page->ZmEdt), "2");
    EXPECT_EQ(kvd::qt::FromQ(page->ExtBtn->text()), "提取所画基阶数据");
    EXPECT_EQ(kvd::qt::FromQ(page->TLVBtn->text()), "转到 X-F 叠加页面");
    EXPECT_EQ(kvd::qt::FromQ(page->CNewBtn->text()), "重新画");
    EXPECT_EQ(kvd::qt::FromQ(page->SvPicBtn->text()), "保存图像");
    for (const QWidget* b : {static_cast<QWidget*>(page->ExtBtn), static_cast<QWidget*>(page->TLVBtn),
                             static_cast<QWidget*>(page->SvPicBtn)})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(page->Fdata);
    // The empty image and the colour bar (every eighth ramp colour).
    const kvd::Bitmap& pic = page->DspImg->Picture();
    ASSERT_EQ(pic.Width(), page->DspImg->width());
    EXPECT_EQ(pic.GetPixel(pic.Width() / 2, pic.Height() / 2), kvd::kFKEmpty);
    const kvd::Bitmap& bar = page->GnImg->Picture();
    ASSERT_EQ(bar.Width(), 32);
    ASSERT_EQ(bar.Height(), 19);
    for (int x = 0; x < 32; ++x) EXPECT_EQ(bar.GetPixel(x, 10), kvd::FKPal().PalCol[x * 8]) << x;
    // Zoom and gain stay while there is nothing to show.
    page->ZmUpDn->Step(kvd::qt::UDBtn::Next);
    page->GnUpDn->Step(kvd::qt::UDBtn::Next);
    EXPECT_EQ(page->ZmUpDn->Position(), 2);
    EXPECT_EQ(page->GnUpDn->Position(), 0);
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(FKPageTest, DragPicksTheRidgeOfAPlaneWave) {
    auto P = PlaneWave();
    page->JointoData(P.get(), 4);
    ASSERT_TRUE(page->Fdata);
    EXPECT_TRUE(page->SvPicBtn->isEnabled());
    EXPECT_EQ(page->MPCTl->ActiveSheet(), TFKMntForm::VwSht);
    EXPECT_EQ(kvd::qt::EditText(page->GnEdt), kvd::GainMsg(St()));
    EXPECT_EQ(kvd::qt::EditText(page->CsrEdt), "");
    UserSelects(TFKMntForm::CntSht);
    EXPECT_TRUE(page->Fsrh);

    const int f0 = static_cast<int>(std::ceil(6.0 / St().MdF)), f1 = static_cast<int>(60.0 / St().MdF);
    QTest::mousePress(page->DspImg, Qt::LeftButton, {}, Cell(f0, RidgeColumn(f0)));
    EXPECT_TRUE(page->Fmdn);
    EXPECT_TRUE(page->SrhCBox->isEditable());
    EXPECT_EQ(kvd::qt::FromQ(page->SrhCBox->currentText()), kvd::SrhMsg(St(), f0));
    for (int f = f0 + 1; f <= f1; ++f) QTest::mouseMove(page->DspImg, Cell(f, RidgeColumn(f)));
    QTest::mouseRelease(page->DspImg, Qt::LeftButton, {}, Cell(f1, RidgeColumn(f1)));
    EXPECT_FALSE(page->Fmdn);
    EXPECT_FALSE(page->SrhCBox->isEditable());

    ASSERT_EQ(St().Pk.MFmin, f0);
    ASSERT_EQ(St().Pk.MFmax, f1);
    std::vector<std::string> want;
    for (int f = f0; f <= f1; ++f) {
        const double k = f * static_cast<double>(St().MdF) / kV / St().MdK;
        ASSERT_TRUE(kvd::RowPicked(St().Pk, f)) << f;
        EXPECT_LE(std::fabs(St().Pk.MFK0[f] - k), 1.0) << f;
        want.push_back(kvd::SrhMsg(St(), f));
    }
    EXPECT_EQ(Lines(page->SrhCBox), want);
    EXPECT_EQ(page->SrhCBox->currentIndex(), 0);

    // A second drag adds rows; the list holds the earlier ones too.
    DragRidge(f1 + 5, f1 + 6);
    EXPECT_EQ(page->SrhCBox->count(), f1 - f0 + 1 + 2);
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(FKPageTest, PressOnAnotherSheetPicksNothing) {
    auto P = PlaneWave();
    page->JointoData(P.get(), 4);
    const std::string csr = kvd::qt::EditText(page->CsrEdt);
    const int f = 40;
    QTest::mousePress(page->DspImg, Qt::LeftButton, {}, Cell(f, RidgeColumn(f)));
    QTest::mouseRelease(page->DspImg, Qt::LeftButton, {}, Cell(f, RidgeColumn(f)));
    EXPECT_EQ(St().Pk.MFmax, kvd::kNoPick);
    EXPECT_EQ(kvd::qt::EditText(page->CsrEdt), csr);
    EXPECT_EQ(Lines(page->SrhCBox), std::vector<std::string>{TFKMntForm::kSrhEmpty});

    // The pick sheet, then the model sheet made active by the main window.
    UserSelects(TFKMntForm::CntSht);
    kvd::ZVFilRcd R;
    kvd::FVMtxRcd M;
    page->MdlBack(R, M);
    ASSERT_EQ(page->MPCTl->ActiveSheet(), TFKMntForm::MdlSht);
    DragRidge(f, f + 2);
    EXPECT_EQ(St().Pk.MFmax, kvd::kNoPick);

    // The cursor box follows the pointer only on the pick sheet.
    QTest::mouseMove(page->DspImg, Cell(f, 0));
    EXPECT_EQ(kvd::qt::EditText(page->CsrEdt), csr);
    UserSelects(TFKMntForm::VwSht);
    QTest::mouseMove(page->DspImg, Cell(f + 1, 3));
    EXPECT_EQ(kvd::qt::EditText(page->CsrEdt), csr);
    UserSelects(TFKMntForm::CntSht);
    QTest::mouseMove(page->DspImg, Cell(f, 0));
    EXPECT_EQ(kvd::qt::EditText(page->CsrEdt), kvd::CsrMsg(St(), 1, f * St().Gsz + 1));
    ASSERT_NE(kvd::qt::EditText(page->CsrEdt), csr);
    UserSelects(TFKMntForm::ExtSht);
    QTest::mouseMove(page->DspImg, Cell(f + 1, 3));
    EXPECT_EQ(kvd::qt::EditText(page->CsrEdt), kvd::CsrMsg(St(), 1, f * St().Gsz + 1));
}

TEST_F(FKPageTest, ExtractionPostsTheMainWindowsMessages) {
    auto P = PlaneWave();
    auto E = std::make_unique<kvd::TrcSet>(P->Nch, P->Tsz);
    E->NewHdr();
    page->JointoData(P.get(), 4);

    // Without picks the extract button is off and the click posts nothing.
    UserSelects(TFKMntForm::ExtSht);
    EXPECT_FALSE(page->ExtBtn->isEnabled());
    page->ExtBtnClick();
    EXPECT_TRUE(Delivered().empty());

    UserSelects(TFKMntForm::CntSht);
    const int f0 = 20, f1 = 100;
    DragRidge(f0, f1);
    UserSelects(TFKMntForm::ExtSht);
    ASSERT_TRUE(page->ExtBtn->isEnabled());
    EXPECT_FALSE(page->TLVBtn->isEnabled());
    QTest::mouseClick(page->ExtBtn, Qt::LeftButton);
    // FKMsg = WM_USER+118; (1, 0) before the list, (1, 1) after it.
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{1142, 1, 0}, {1142, 1, 1}}));
    EXPECT_TRUE(page->Fextr);
    // One line per picked row with a velocity, in the row's order.
    std::vector<std::string> want;
    for (int f = f0; f <= f1; ++f) {
        const float V = St().MFVC[f];
        if (V > 0)
            want.push_back("F " + kvd::FmtF(f * static_cast<long double>(St().MdF), 8, 2) + "Hz V " +
                           kvd::FmtF(V, 8, 2) + "m/s");
    }
    EXPECT_EQ(Lines(page->FVCBox), want);
    EXPECT_NEAR(St().MFVC[60], kV, 15.0);

    // The main window answers (1, 1) with ExtractData on the extracted record.
    page->ExtractData(nullptr);
    EXPECT_TRUE(Delivered().empty());
    page->ExtractData(E.get());
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{1142, 1, 2}}));
    long long energy = 0;
    for (int t = 0; t < E->Nch; ++t) energy += std::llabs(E->TrcpA[t][300]);
    EXPECT_GT(energy, 0);
    ASSERT_TRUE(page->TLVBtn->isEnabled());
    QTest::mouseClick(page->TLVBtn, Qt::LeftButton);
    EXPECT_EQ(Delivered(), (std::vector<Posted>{{1142, 2, 0}}));

    // "重新画": the picks go, the hand-over waits for the next extraction.
    UserSelects(TFKMntForm::CntSht);
    QTest::mouseClick(page->CNewBtn, Qt::LeftButton);
    EXPECT_EQ(St().Pk.MFmax, kvd::kNoPick);
    EXPECT_EQ(Lines(page->SrhCBox), std::vector<std::string>{TFKMntForm::kSrhEmpty});
    EXPECT_EQ(Lines(page->FVCBox), std::vector<std::string>{TFKMntForm::kFVCEmpty});
    UserSelects(TFKMntForm::ExtSht);
    EXPECT_FALSE(page->TLVBtn->isEnabled());
    EXPECT_FALSE(page->ExtBtn->isEnabled());
    page->TLVBtnClick();
    page->ExtBtnClick();
    EXPECT_TRUE(Delivered().empty());
    // Nothing to extract: nothing written, nothing reported.
    page->ExtractData(E.get());
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(FKPageTest, VelocityListLeavesOutRowsWithoutVelocity) {
    auto P = PlaneWave(true);
    page->JointoData(P.get(), 4);
    UserSelects(TFKMntForm::CntSht);
    // Row 0 (0 Hz, no velocity) has its peak where the level's pattern
    // along the spread puts it: 5 cycles over 24 traces.
    QTest::mousePress(page->DspImg, Qt::LeftButton, {}, Cell(0, 5 * St().Klm / 24));
    for (int f = 1; f <= 30; ++f) QTest::mouseMove(page->DspImg, Cell(f, RidgeColumn(f)));
    QTest::mouseRelease(page->DspImg, Qt::LeftButton, {}, Cell(30, RidgeColumn(30)));
    ASSERT_TRUE(kvd::RowPicked(St().Pk, 0));
    ASSERT_EQ(St().Pk.MFmin, 0);
    UserSelects(TFKMntForm::ExtSht);
    QTest::mouseClick(page->ExtBtn, Qt::LeftButton);
    EXPECT_EQ(St().MFVC[0], 0.0f);
    int withV = 0;
    for (int f = 0; f <= St().Pk.MFmax; ++f) withV += St().MFVC[f] > 0;
    ASSERT_GT(withV, 20);
    EXPECT_EQ(page->FVCBox->count(), withV);
    for (const std::string& l : Lines(page->FVCBox)) EXPECT_NE(l.rfind("F     0.00Hz", 0), 0u) << l;
}

TEST_F(FKPageTest, ModelSheetAndClearData) {
    auto P = PlaneWave();
    kvd::ZVFilRcd R;
    kvd::InitZVF(R);
    R.Lyrlm = 2;
    R.Vb[0] = 200;
    R.Vb[1] = 400;
    R.Th[0] = 5;
    kvd::FVMtxRcd M;
    M.Xlm = 3;
    M.Vlm = 1;
    M.VrM = {{20.0f}, {300.0f}, {0.0f}};

    page->MdlBack(R, M);  // no spectrum: nothing
    EXPECT_FALSE(page->MPCTl->SheetVisible(TFKMntForm::MdlSht));

    page->JointoData(P.get(), 4);
    UserSelects(TFKMntForm::CntSht);
    DragRidge(30, 40);
    page->MdlBack(R, M);
    std::vector<std::string> lines;
    kvd::KVDFile.MdlInfo(R, lines);
    EXPECT_EQ(Lines(page->MdlCBox), lines);
    EXPECT_EQ(page->MdlCBox->currentIndex(), 0);
    EXPECT_TRUE(page->MPCTl->SheetVisible(TFKMntForm::MdlSht));
    EXPECT_EQ(page->MPCTl->ActiveSheet(), TFKMntForm::MdlSht);
    EXPECT_EQ(St().Vmode, 1);
    // The fundamental mode's cell at 20 Hz, 300 m/s is framed in white.
    const int f = static_cast<int>(std::lround(20.0 / St().MdF));
    const int k = static_cast<int>(std::lround(20.0 / 300.0 / St().MdK));
    const QPoint c = Cell(f, k);
    EXPECT_EQ(page->DspImg->Picture().GetPixel(c.x() - 1, c.y() - 1), kvd::kWhite);
    UserSelects(TFKMntForm::VwSht);
    EXPECT_EQ(St().Vmode, 0);
    UserSelects(TFKMntForm::MdlSht);
    EXPECT_EQ(St().Vmode, 1);

    page->ClearData();
    EXPECT_FALSE(page->Fdata);
    EXPECT_FALSE(page->MPCTl->SheetVisible(TFKMntForm::MdlSht));
    EXPECT_EQ(page->MPCTl->ActiveSheet(), TFKMntForm::VwSht);
    EXPECT_EQ(kvd::qt::EditText(page->CsrEdt), " No data.");
    EXPECT_EQ(Lines(page->SrhCBox), std::vector<std::string>{TFKMntForm::kSrhEmpty});
    EXPECT_FALSE(page->SvPicBtn->isEnabled());
    EXPECT_FALSE(page->ExtBtn->isEnabled());
    EXPECT_EQ(page->DspImg->Picture().GetPixel(10, 10), kvd::kFKEmpty);
    // The transform lets go of the record.
    EXPECT_EQ(page->Mdrv->MFt2D.Ptst, nullptr);
    EXPECT_FALSE(page->Mdrv->MFt2D.Fdata);
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(FKPageTest, ZoomGainAndHoldToScrollButtons) {
    auto P = PlaneWave();
    page->JointoData(P.get(), 4);
    page->ZmUpDn->Step(kvd::qt::UDBtn::Next);
    page->ZmUpDn->Step(kvd::qt::UDBtn::Next);
    EXPECT_EQ(St().Gsz, 4);
    EXPECT_EQ(kvd::qt::EditText(page->ZmEdt), "4");
    for (int i = 0; i < 6; ++i) page->GnUpDn->Step(kvd::qt::UDBtn::Next);
    EXPECT_EQ(St().GdB, 6);
    EXPECT_EQ(kvd::qt::EditText(page->GnEdt), kvd::GainMsg(St()));

    // A click is one step of eight cells; the three buttons of a direction
    // do the same.
    QTest::mouseClick(page->MLBBtn, Qt::LeftButton);
    EXPECT_EQ(St().Kst, 8);
    QTest::mouseClick(page->VLBBtn, Qt::LeftButton);
    EXPECT_EQ(St().Kst, 16);
    QTest::mouseClick(page->CRBBtn, Qt::LeftButton);
    EXPECT_EQ(St().Kst, 8);
    QTest::mouseClick(page->MUBBtn, Qt::LeftButton);
    EXPECT_EQ(St().Fst, 8);
    QTest::mouseClick(page->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(St().Fst, 0);
    EXPECT_FALSE(page->Frptdo());

    // A new spectrum keeps the zoom and resets the gain.
    page->JointoData(P.get(), 4);
    EXPECT_EQ(St().Gsz, 4);
    EXPECT_EQ(St().GdB, 0);
    EXPECT_EQ(page->GnUpDn->Position(), 0);
}

TEST_F(FKPageTest, SavesThePictureAsABitmap) {
    kvdtest::TempDir dir;
    kvd::ScriptedFileDialogs dialogs;
    auto P = PlaneWave();
    page->JointoData(P.get(), 4);
    dialogs.Accept(dir.file("fk.bmp"));
    QTest::mouseClick(page->SvPicBtn, Qt::LeftButton);
    ASSERT_EQ(dialogs.requests().size(), 1u);
    const kvd::FileDialogRequest& r = dialogs.requests()[0];
    EXPECT_EQ(r.kind, kvd::FileDialogKind::Save);
    EXPECT_EQ(r.title, "Save Picture");
    EXPECT_EQ(r.defaultExt, "BMP");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].name, "Bit-Map files(*.BMP)");
    std::ifstream in(dir.file("fk.bmp"), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, page->DspImg->Picture().BmpBytes());

    // A file that cannot be written is reported.
    kvd::MessageRecorder msgs;
    dialogs.Accept(dir.file("no/such/folder/fk.bmp"));
    page->SvPicBtnClick();
    ASSERT_EQ(msgs.count(), 1u);
    EXPECT_NE(msgs.entries()[0].text.find("fk.bmp"), std::string::npos);
}

TEST_F(FKPageTest, RefusedRecordLeavesThePageEmpty) {
    kvdtest::SynthLayout L;
    L.Nch = 1;
    auto P = kvdtest::MakeRecord(L, {});
    kvd::MessageRecorder msgs;
    page->JointoData(P.get(), 4);
    EXPECT_FALSE(page->Fdata);
    EXPECT_EQ(msgs.count(), 1u);
    EXPECT_FALSE(page->SvPicBtn->isEnabled());
    EXPECT_EQ(page->DspImg->Picture().GetPixel(10, 10), kvd::kFKEmpty);
}

// A real shot record (24 geophones at 2 m, source 20 m before the first):
// the dispersive ridge from 15 to 40 Hz, picked by dragging through the
// rows along the strongest positive wavenumber of each row (below 15 Hz the
// waves are longer than the spread resolves). With KVD_FK_GRAB set the page
// is saved there as a picture, its texts in real fonts.
TEST_F(FKPageTest, RealRecordRidgeByMouse) {
    KVD_REQUIRE_SEG2_DATA();
    std::unique_ptr<kvd::TrcSet> P;
    kvd::DataIORQNA().ReadData(P, (kvdtest::Seg2DataDir() / "wghs-16.dat").string());
    ASSERT_TRUE(P);
    kvd::qt::QtTextEngine fonts;
    // The page measures its scales on the engine it is made with; it goes
    // before the engine does.
    struct Restore {
        kvd::TextEngine* plain;
        std::unique_ptr<TFKMntForm>& page;
        ~Restore() {
            page.reset();
            kvd::SetTextEngine(plain);
        }
    } restore{kvd::SetTextEngine(&fonts), page};
    page = std::make_unique<TFKMntForm>();
    page->resize(1200, 800);
    page->show();
    QApplication::processEvents();
    page->JointoData(P.get(), 4);
    ASSERT_TRUE(page->Fdata);
    UserSelects(TFKMntForm::CntSht);
    const kvd::FKView& v = St();
    const int f0 = static_cast<int>(std::ceil(15.0 / v.MdF)), f1 = static_cast<int>(40.0 / v.MdF);
    auto strongest = [&](int f) {
        int best = 1;
        for (int k = 1; k < v.Klm / 2; ++k)
            if (v.AFK[f * v.Klm + k] > v.AFK[f * v.Klm + best]) best = k;
        return best;
    };
    QTest::mousePress(page->DspImg, Qt::LeftButton, {}, Cell(f0, strongest(f0)));
    for (int f = f0 + 1; f <= f1; ++f) QTest::mouseMove(page->DspImg, Cell(f, strongest(f)));
    QTest::mouseRelease(page->DspImg, Qt::LeftButton, {}, Cell(f1, strongest(f1)));
    QTest::mouseMove(page->DspImg, Cell(f1 + 20, strongest(f1)));
    if (const char* grab = std::getenv("KVD_FK_GRAB")) page->grab().save(QString::fromUtf8(grab));
    for (int f = f0; f <= f1; ++f) {
        ASSERT_TRUE(kvd::RowPicked(v.Pk, f)) << f;
        EXPECT_EQ(v.Pk.MFK0[f], strongest(f)) << f;
    }
    EXPECT_EQ(page->SrhCBox->count(), f1 - f0 + 1);
}

// wghs-16.dat at zoom 2 in an image of 1200 x 700: only part of the rows
// is shown, and a press on the plot's closing pixel row picks the last row
// shown (the one it closes), which then enters the pick list.
TEST_F(FKPageTest, PressOnTheClosingRowPicksTheLastRowShown) {
    KVD_REQUIRE_SEG2_DATA();
    std::unique_ptr<kvd::TrcSet> P;
    kvd::DataIORQNA().ReadData(P, (kvdtest::Seg2DataDir() / "wghs-16.dat").string());
    ASSERT_TRUE(P);
    page->resize(1200, 700 + page->height() - page->DspImg->height());
    QApplication::processEvents();
    ASSERT_EQ(page->DspImg->width(), 1200);
    ASSERT_EQ(page->DspImg->height(), 700);
    page->JointoData(P.get(), 4);
    ASSERT_TRUE(page->Fdata);
    UserSelects(TFKMntForm::CntSht);
    const kvd::FKView& v = St();
    ASSERT_EQ(v.Gsz, 2);
    const int fb = kvd::Fbtm(v);
    ASSERT_LT(fb, v.Flm - 1);  // rows below are not shown
    // The strongest positive wavenumber of the last row shown.
    int k = 1;
    for (int j = 1; j < v.Klm / 2; ++j)
        if (v.AFK[fb * v.Klm + j] > v.AFK[fb * v.Klm + k]) k = j;
    const QPoint at(Cell(fb, k).x(), kvd::Ylim(v) - 1);
    QTest::mousePress(page->DspImg, Qt::LeftButton, {}, at);
    QTest::mouseRelease(page->DspImg, Qt::LeftButton, {}, at);
    EXPECT_EQ(v.Pk.MFmin, fb);
    EXPECT_EQ(v.Pk.MFmax, fb);
    EXPECT_EQ(v.Pk.MFK0[fb], k);
    EXPECT_EQ(Lines(page->SrhCBox), std::vector<std::string>{kvd::SrhMsg(v, fb)});
    // The cursor box names the same row there.
    QTest::mouseMove(page->DspImg, at);
    EXPECT_EQ(kvd::qt::EditText(page->CsrEdt), kvd::CsrMsg(v, at.x(), at.y() - 1));
}

}  // namespace
