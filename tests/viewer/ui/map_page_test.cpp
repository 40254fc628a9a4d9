// The batch-of-records page driven through its controls under the offscreen
// platform: a series loaded through the numbered-file dialog, the header
// list, gain and zoom controls, the cursor sheet, failed loads, and the
// hold-to-repeat buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/core/dialogs.h"
#include "platform/core/filedialog.h"
#include "platform/core/mapped_file.h"
#include "platform/core/timer.h"
#include "platform/qt/convert.h"
#include "platform/qt/image_view.h"
#include "platform/qt/modal.h"
#include "records/DataIO.h"
#include "records/HdrStrs.h"
#include "records/QTRData.h"
#include "tests/support/paths.h"
#include "tests/support/qtr_builder.h"
#include "viewer/Workspace.h"
#include "viewer/XTMntDrv.h"
#include "viewer/ui/MapMntFrm.h"
#include "viewer/ui/XTMntFrm.h"

using namespace kvd;

namespace {

std::string Text(const QLabel* l) { return qt::FromQ(l->text()); }
std::string Text(const QLineEdit* e) { return qt::FromQ(e->text()); }

std::vector<std::string> Lines(const HdrRcd* H) {
    std::vector<std::string> l;
    HdrtoStrs(H, l, HdrLabels::English);
    return l;
}

void Mouse(QWidget* w, QEvent::Type type) {
    const QPointF at(5, 5);
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A quick click: press and release with no time between.
void Click(QWidget* w) {
    Mouse(w, QEvent::MouseButtonPress);
    Mouse(w, QEvent::MouseButtonRelease);
}

class MapPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        BQTRData() = RecordFlags{};
        startedMaximized = page.windowState() & Qt::WindowMaximized;
        page.setWindowState(Qt::WindowNoState);
        page.resize(1249, 594);
    }

    // A QTR file of nch 32-bit traces of 400 samples, sample (k, i) =
    // f * 100000 + k * 1000 + i, interval `srt`; fmCd 1 writes 16-bit.
    void Write(const std::string& name, int f, int nch, float srt = 0.001f, std::uint8_t fmCd = 2) {
        const int bps = fmCd == 1 ? 2 : 4;
        kvdtest::QtrBytes q = kvdtest::QtrCurrent(0, fmCd, static_cast<std::uint16_t>(nch), 400);
        q.F32(50, srt);
        std::vector<std::uint8_t> b = q.bytes();
        const std::size_t hdr = b.size();
        b.resize(hdr + std::size_t(nch) * 400 * bps);
        for (int k = 0; k < nch; ++k)
            for (int i = 0; i < 400; ++i) {
                const std::int32_t v = f * 100000 + k * 1000 + i;
                std::memcpy(&b[hdr + (std::size_t(k) * 400 + i) * bps], &v, bps);
            }
        kvdtest::QtrWriteFile(dir.file(name), b);
    }
    // Presses the load button: the dialog browses to `first`, counts up to
    // n files and answers OK (or Cancel).
    void Load(const std::string& first, int n, bool ok = true) {
        files.Accept(dir.file(first));
        modal.Add([this, n, ok](QDialog&) {
            TXTOpenBthDlg& d = *page.MOpBDlg;
            d.BrsBtn->click();
            for (int i = 1; i < n; ++i) d.NflUpDn->Step(qt::UDBtn::Next);
            (ok ? d.OKBtn : d.CancelBtn)->click();
        });
        page.LdFlBtn->click();
    }
    // Three real shots of one spread (24 float traces of 1500 samples at
    // 1 ms) copied as SHOT1..3.DAT and loaded as one series.
    void LoadRealShots() {
        const char* shots[] = {"wghs-10.dat", "wghs-16.dat", "wghs-26.dat"};
        for (int f = 0; f < 3; ++f)
            std::filesystem::copy_file(kvdtest::Seg2DataDir() / shots[f],
                                       dir.path() / ("SHOT" + std::to_string(f + 1) + ".DAT"));
        page.show();
        Load("SHOT1.DAT", 3);
        ASSERT_TRUE(page.Fdata) << (rec.count() ? rec.texts()[0] : std::string());
    }
    void LoadTwo() {
        Write("REC1.DAT", 1, 24);
        Write("REC2.DAT", 2, 24);
        Load("REC1.DAT", 2);
        ASSERT_TRUE(page.Fdata) << (rec.count() ? rec.texts()[0] : std::string());
    }
    void UserSheet(int s) { page.MPCtl->tabBar()->setCurrentIndex(s); }

    ManualTimers timers;
    MessageRecorder rec;
    kvdtest::TempDir dir;
    ScriptedFileDialogs files;
    qt::ModalScripts modal;
    TDataMapSet map;
    TMapMntForm page{map};
    bool startedMaximized = false;
};

}  // namespace

TEST_F(MapPageTest, StartsWithoutABatch) {
    EXPECT_EQ(page.windowTitle(), qt::ToQ("显示一批面波记录"));
    // A window of its own that fills the screen's work area (the tests
    // show it at its design size).
    EXPECT_TRUE(startedMaximized);
    EXPECT_EQ(page.size(), QSize(1249, 594));
    EXPECT_FALSE(page.Fdata);
    EXPECT_EQ(Text(page.BnmEdt), "? ... ?");
    EXPECT_EQ(page.BnmEdt->toolTip(), page.BnmEdt->text());
    EXPECT_EQ(qt::ListItems(page.HdrCBox), std::vector<std::string>{"No data file."});
    EXPECT_EQ(page.HdrCBox->currentIndex(), 0);
    EXPECT_FALSE(page.HdrUpDn->isEnabled());
    for (QPushButton* b : {page.VXChBtn, page.CXChBtn}) {
        EXPECT_EQ(b->text(), QStringLiteral("Exchange"));
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_EQ(page.MPCtl->ActiveSheet(), TMapMntForm::FilSht);
    EXPECT_EQ(page.MPCtl->tabText(1), qt::ToQ("显示批记录"));
    EXPECT_EQ(page.MPCtl->tabText(2), qt::ToQ("采样数值"));
    EXPECT_EQ(Text(page.GnSTxt), " 0 dB");
    EXPECT_EQ(Text(page.TimSTxt), "0.25ms");
    EXPECT_EQ(page.MOpBDlg->BrsDlg.filter, TXTOpenBthDlg::kFilter);
    // The image shows the batch display's plate.
    page.show();
    EXPECT_EQ(page.MPCtl->y() + page.MPCtl->height(), page.height());
    EXPECT_GT(page.DspImg->width(), 1000);
    EXPECT_EQ(page.Mdrv->St.Gwd, page.DspImg->width());
}

TEST_F(MapPageTest, LoadingASeriesShowsItsCaptionHeadersAndGain) {
    page.show();
    LoadTwo();
    EXPECT_EQ(modal.Shown(), 1);
    const std::string caption = dir.file("REC1.DAT") + " ... REC2.DAT";
    EXPECT_EQ(Text(page.BnmEdt), caption);
    EXPECT_EQ(page.BnmEdt->toolTip(), qt::ToQ(caption));
    EXPECT_EQ(qt::ListItems(page.HdrCBox), Lines(map.CmapA()[0].Chdr.get()));
    EXPECT_EQ(qt::ListItems(page.HdrCBox)[0], "File: REC1.DAT");
    EXPECT_TRUE(page.HdrUpDn->isEnabled());
    EXPECT_EQ(page.HdrUpDn->Max(), 1);
    page.HdrUpDn->Step(qt::UDBtn::Next);
    EXPECT_EQ(qt::ListItems(page.HdrCBox)[0], "File: REC2.DAT");
    EXPECT_EQ(page.HdrCBox->currentIndex(), 0);
    EXPECT_EQ(Text(page.GnSTxt), " -30 dB");
    EXPECT_EQ(page.GnUpDn->Position(), -5);
    EXPECT_EQ(page.Mdrv->St.Gnch, 49);
    for (QPushButton* b : {page.VXChBtn, page.CXChBtn}) {
        EXPECT_EQ(b->text(), QStringLiteral("Exchange"));
        EXPECT_FALSE(b->isEnabled());
    }
    // Wide enough for all traces at gap 16: the wiggle view's fill button.
    EXPECT_EQ(page.Mdrv->St.gpT, 16);
    EXPECT_FALSE(page.BWSBtn->isHidden());
    EXPECT_TRUE(page.ColSBtn->isHidden());
}

TEST_F(MapPageTest, HeaderChooserFollowsTheFileCount) {
    Write("ONE1.DAT", 1, 4);
    Load("ONE1.DAT", 1);
    ASSERT_TRUE(page.Fdata);
    EXPECT_FALSE(page.HdrUpDn->isEnabled());
    Write("T1.DAT", 1, 4);
    Write("T2.DAT", 2, 4);
    Write("T3.DAT", 3, 4);
    Load("T1.DAT", 3);
    EXPECT_TRUE(page.HdrUpDn->isEnabled());
    EXPECT_EQ(page.HdrUpDn->Min(), 0);
    EXPECT_EQ(page.HdrUpDn->Max(), 2);
    EXPECT_EQ(page.HdrUpDn->Position(), 0);
}

TEST_F(MapPageTest, GainAndZoomControls) {
    page.show();
    LoadTwo();
    page.GnUpDn->Step(qt::UDBtn::Next);
    EXPECT_EQ(page.Mdrv->GetGain(), -4);
    EXPECT_EQ(Text(page.GnSTxt), " -24 dB");
    page.ZLSBtn->click();  // gap 8: still wiggle
    EXPECT_EQ(page.Mdrv->St.gpT, 8);
    page.ZLSBtn->click();  // gap 4: density
    EXPECT_EQ(page.Mdrv->St.gpT, 4);
    EXPECT_FALSE(page.ColSBtn->isHidden());
    EXPECT_TRUE(page.BWSBtn->isHidden());
    // On the page's image the gap (columns 96..99) stays black, time lines
    // included; its neighbours do not.
    const Bitmap& pic = page.DspImg->Picture();
    for (int y : {10, 99}) {
        for (int x = 96; x < 100; ++x) EXPECT_EQ(pic.GetPixel(x, y), 0u) << x << "," << y;
        EXPECT_NE(pic.GetPixel(95, y), 0u) << y;
        EXPECT_NE(pic.GetPixel(100, y), 0u) << y;
    }
    EXPECT_EQ(Text(page.GnSTxt), std::string(" ") + std::to_string(6 * page.Mdrv->GetGain()) + " dB");
    const int col = page.Mdrv->St.colN;
    page.ColSBtn->click();
    EXPECT_EQ(page.Mdrv->St.colN, (col + 1) % 4);
    const int tsc = page.Mdrv->St.Tsc;
    page.ZDSBtn->click();  // already at one sample a row
    EXPECT_EQ(page.Mdrv->St.Tsc, tsc);
}

TEST_F(MapPageTest, TheSampleSheetRunsTheCursorOverTheGap) {
    page.show();
    LoadTwo();
    UserSheet(TMapMntForm::SmpSht);
    EXPECT_TRUE(page.Mdrv->St.Fcsr);
    EXPECT_EQ(Text(page.CnmSTxt), "REC1.DAT");
    EXPECT_EQ(Text(page.TrnSTxt), "1");
    EXPECT_EQ(Text(page.TimSTxt), "    1.00ms");
    EXPECT_EQ(Text(page.SmpSTxt), "100000");
    for (int i = 0; i < 23; ++i) Click(page.CRBBtn);  // one step a quick click
    EXPECT_EQ(Text(page.TrnSTxt), "24");
    Click(page.CRBBtn);
    EXPECT_EQ(page.Mdrv->St.CcN, 26);
    EXPECT_EQ(Text(page.CnmSTxt), "REC2.DAT");
    EXPECT_EQ(Text(page.TrnSTxt), "1");
    Click(page.CDBBtn);
    EXPECT_EQ(Text(page.SmpSTxt), "200001");
    Click(page.CLBBtn);
    EXPECT_EQ(Text(page.CnmSTxt), "REC1.DAT");
    EXPECT_EQ(Text(page.TrnSTxt), "24");
    UserSheet(TMapMntForm::VwSht);
    EXPECT_FALSE(page.Mdrv->St.Fcsr);
    UserSheet(TMapMntForm::SmpSht);
    UserSheet(TMapMntForm::FilSht);
    EXPECT_FALSE(page.Mdrv->St.Fcsr);
}

TEST_F(MapPageTest, AQuickClickMakesExactlyOneStep) {
    page.show();
    LoadTwo();
    UserSheet(TMapMntForm::VwSht);
    ASSERT_EQ(page.Mdrv->St.Stt, 1);
    kvd::ManualTimers timers;
    Click(page.MLBBtn);
    EXPECT_EQ(page.Mdrv->St.Stt, 2);
    // The first pause ends: the released button does not step again.
    timers.Advance(1000);
    EXPECT_EQ(page.Mdrv->St.Stt, 2);
    EXPECT_FALSE(page.MRpt->Active());
    Click(page.MRBBtn);
    EXPECT_EQ(page.Mdrv->St.Stt, 1);
}

TEST_F(MapPageTest, HeldButtonsStopWhenTheyCannotSeeTheirRelease) {
    page.show();
    LoadTwo();
    UserSheet(TMapMntForm::VwSht);
    // The page closed (by keyboard) while a button is held.
    Mouse(page.MLBBtn, QEvent::MouseButtonPress);
    ASSERT_TRUE(page.MRpt->Active());
    page.reject();
    EXPECT_FALSE(page.isVisible());
    EXPECT_FALSE(page.MRpt->Active());
    page.show();
    // The sheet changed under the held button.
    Mouse(page.MLBBtn, QEvent::MouseButtonPress);
    ASSERT_TRUE(page.MRpt->Active());
    UserSheet(TMapMntForm::SmpSht);
    EXPECT_FALSE(page.MRpt->Active());
    // Focus and mouse grab lost.
    for (QEvent::Type t : {QEvent::FocusOut, QEvent::UngrabMouse}) {
        Mouse(page.CRBBtn, QEvent::MouseButtonPress);
        ASSERT_TRUE(page.MRpt->Active());
        if (t == QEvent::FocusOut) {
            QFocusEvent e(t, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(page.CRBBtn, &e);
        } else {
            QEvent e(t);
            QApplication::sendEvent(page.CRBBtn, &e);
        }
        EXPECT_FALSE(page.MRpt->Active());
    }
}

TEST_F(MapPageTest, AFailedLoadKeepsTheBatchOnDisplay) {
    page.show();
    LoadTwo();
    const std::string caption = Text(page.BnmEdt);
    const std::vector<std::string> lines = qt::ListItems(page.HdrCBox);
    const Bitmap before = page.DspImg->Picture();
    Write("BAD1.DAT", 1, 24);
    Write("BAD2.DAT", 2, 24, 0.002f);
    Load("BAD1.DAT", 2);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.texts()[0], dir.file("BAD2.DAT") + " has not equal Sample Interval.");
    EXPECT_TRUE(page.Fdata);
    EXPECT_EQ(Text(page.BnmEdt), caption);
    EXPECT_EQ(qt::ListItems(page.HdrCBox), lines);
    EXPECT_EQ(page.Mdrv->St.Gnch, 49);
    page.Mdrv->Redraw();
    page.Mdrv->ShowImg();
    const Bitmap& after = page.DspImg->Picture();
    ASSERT_EQ(after.Width(), before.Width());
    for (int y = 0; y < after.Height(); y += 7)
        for (int x = 0; x < after.Width(); x += 5) ASSERT_EQ(after.GetPixel(x, y), before.GetPixel(x, y));

    // Cancel in the dialog changes nothing either.
    Load("BAD1.DAT", 1, false);
    EXPECT_EQ(rec.count(), 1u);
    EXPECT_EQ(Text(page.BnmEdt), caption);
}

// A damaged SEG-2 member is refused with one message, the map's own.
TEST_F(MapPageTest, ADamagedSeg2MemberShowsOneMessage) {
    page.show();
    LoadTwo();
    Write("DMG1.DAT", 1, 24);
    std::vector<std::uint8_t> seg2(64, 0);
    seg2[0] = 0x55;  // a SEG-2 file whose descriptor blocks are not there
    seg2[1] = 0x3A;
    seg2[4] = 4;
    seg2[6] = 1;
    kvdtest::QtrWriteFile(dir.file("DMG2.DAT"), seg2);
    Load("DMG1.DAT", 2);
    EXPECT_EQ(rec.texts(), std::vector<std::string>{dir.file("DMG2.DAT") + " disk access error."});
    EXPECT_TRUE(page.Fdata);
    EXPECT_EQ(page.Mdrv->St.Gnch, 49);
}

// Another program shortens a file of the batch on display: the page goes on
// showing what it read at load, through redraws, scrolls and the cursor.
TEST_F(MapPageTest, AFileShortenedAfterLoadingChangesNothingOnDisplay) {
    page.show();
    Write("CUT1.DAT", 1, 24);
    Write("CUT2.DAT", 2, 24);
    Write("CUT3.DAT", 3, 24);
    Load("CUT1.DAT", 3);
    ASSERT_TRUE(page.Fdata);
    UserSheet(TMapMntForm::VwSht);
    while (page.Mdrv->St.gpT > 4) page.ZLSBtn->click();
    const Bitmap before = page.DspImg->Picture();
    std::vector<std::int32_t> samples;
    for (std::int32_t v = 0; v < map.VNtrc(); ++v)
        for (std::int32_t i = 1; i <= 400; ++i) samples.push_back(map.VTSmpVal(v, i));

    std::filesystem::resize_file(dir.file("CUT2.DAT"), 100);
    page.Mdrv->Redraw();
    page.Mdrv->ShowImg();
    EXPECT_TRUE(page.DspImg->Picture() == before);
    std::size_t at = 0;
    for (std::int32_t v = 0; v < map.VNtrc(); ++v)
        for (std::int32_t i = 1; i <= 400; ++i) ASSERT_EQ(map.VTSmpVal(v, i), samples[at++]) << v << " " << i;
    // The cursor walks over every trace, reading the samples of load time.
    UserSheet(TMapMntForm::SmpSht);
    std::set<std::string> seen{Text(page.CnmSTxt) + "/" + Text(page.TrnSTxt)};
    for (int i = 0; i < 80; ++i) {
        Click(page.CRBBtn);
        const auto& st = page.Mdrv->St;
        const std::size_t k = std::size_t(st.CcN - 1) * 400 + std::size_t(st.CtN - 1);
        ASSERT_EQ(Text(page.SmpSTxt), std::to_string(samples[k])) << i;
        seen.insert(Text(page.CnmSTxt) + "/" + Text(page.TrnSTxt));
    }
    EXPECT_EQ(seen.size(), 72u);
    EXPECT_EQ(rec.count(), 0u);
}

TEST_F(MapPageTest, ALoadThatReleasedTheBatchClearsThePage) {
    page.show();
    LoadTwo();
    Write("W1.DAT", 1, 24, 0.001f, 1);  // 16-bit: converted into memory
    {
        MapFaults faults([](bool memory, const std::string&, std::size_t) { return memory; });
        Load("W1.DAT", 1);
    }
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.texts()[0], dir.file("W1.DAT") + " file mapping error(c).");
    EXPECT_FALSE(page.Fdata);
    EXPECT_FALSE(page.Mdrv->St.Fdata);
    EXPECT_EQ(Text(page.BnmEdt), "? ... ?");
    EXPECT_EQ(qt::ListItems(page.HdrCBox), std::vector<std::string>{"No data file."});
    EXPECT_FALSE(page.HdrUpDn->isEnabled());
    EXPECT_EQ(page.MPCtl->ActiveSheet(), TMapMntForm::FilSht);
    // A good load afterwards shows again.
    Load("W1.DAT", 1);
    EXPECT_TRUE(page.Fdata);
}

TEST_F(MapPageTest, ShownModallyByItsOwner) {
    modal.Add([this](QDialog& d) {
        EXPECT_EQ(&d, &page);
        EXPECT_TRUE(page.isVisible());
        page.reject();
    });
    page.ShowModal();
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(modal.Shown(), 1);
}

TEST_F(MapPageTest, TheXTPagesBatchButtonOpensItAndItKeepsItsBatch) {
    Workspace ws;
    TXTMntForm xt(ws);
    xt.MapMntForm = &page;
    xt.show();
    Write("REC1.DAT", 1, 24);
    Write("REC2.DAT", 2, 24);
    modal.Add([this](QDialog& d) {
        EXPECT_EQ(&d, &page);
        EXPECT_TRUE(page.isVisible());
        Load("REC1.DAT", 2);
        UserSheet(TMapMntForm::SmpSht);
        for (int i = 0; i < 3; ++i) Click(page.CRBBtn);
        page.reject();
    });
    xt.LdBFBtn->click();
    ASSERT_EQ(modal.Shown(), 2);  // the page, and its dialog inside it
    EXPECT_FALSE(page.isVisible());
    ASSERT_TRUE(page.Fdata);

    // The next showing goes on with the same batch, sheet and cursor.
    modal.Add([this](QDialog&) {
        EXPECT_EQ(page.MPCtl->ActiveSheet(), TMapMntForm::SmpSht);
        EXPECT_TRUE(page.Mdrv->St.Fcsr);
        EXPECT_EQ(Text(page.TrnSTxt), "4");
        EXPECT_EQ(Text(page.BnmEdt), dir.file("REC1.DAT") + " ... REC2.DAT");
        page.reject();
    });
    xt.LdBFBtn->click();
    EXPECT_EQ(modal.Shown(), 3);
}

TEST_F(MapPageTest, ThreeRealShotsShownAsOneRecord) {
    KVD_REQUIRE_SEG2_DATA();
    ASSERT_NO_FATAL_FAILURE(LoadRealShots());
    EXPECT_EQ(Text(page.BnmEdt), dir.file("SHOT1.DAT") + " ... SHOT3.DAT");
    EXPECT_EQ(qt::ListItems(page.HdrCBox)[0], "File: SHOT1.DAT");
    EXPECT_EQ(page.HdrUpDn->Max(), 2);
    page.HdrUpDn->Step(qt::UDBtn::Next);
    page.HdrUpDn->Step(qt::UDBtn::Next);
    EXPECT_EQ(qt::ListItems(page.HdrCBox)[0], "File: SHOT3.DAT");
    ASSERT_EQ(page.Mdrv->St.Gnch, 74);
    ASSERT_EQ(page.Mdrv->St.Gtsz, 1500);

    // Density view at gap 4: the gaps (traces 25 and 50) stay black from the
    // top to the last row; every real trace shows colour somewhere.
    UserSheet(TMapMntForm::VwSht);
    while (page.Mdrv->St.gpT > 4) page.ZLSBtn->click();
    ASSERT_EQ(page.Mdrv->St.gpT, 4);
    ASSERT_GE(page.Mdrv->St.Mtr, 74);
    const Bitmap& pic = page.DspImg->Picture();
    const int rows = page.Mdrv->St.Mht;
    for (int t = 1; t <= 74; ++t) {
        int lit = 0;
        for (int y = 0; y < rows; ++y) {
            if (y % 100 == 99) continue;  // time lines
            for (int x = (t - 1) * 4; x < t * 4; ++x) lit += pic.GetPixel(x, y) != 0u;
        }
        if (t == 25 || t == 50)
            EXPECT_EQ(lit, 0) << t;
        else
            EXPECT_GT(lit, 0) << t;
    }
    for (int y = 0; y < rows; ++y) ASSERT_EQ(pic.GetPixel(24 * 4, y), 0u) << y;

    // The cursor crosses both gaps from the first shot's last trace to the
    // third shot's first one, naming each file; its sample is the file's.
    UserSheet(TMapMntForm::SmpSht);
    for (int i = 0; i < 23; ++i) Click(page.CRBBtn);
    EXPECT_EQ(Text(page.CnmSTxt), "SHOT1.DAT");
    EXPECT_EQ(Text(page.TrnSTxt), "24");
    Click(page.CRBBtn);
    EXPECT_EQ(Text(page.CnmSTxt), "SHOT2.DAT");
    EXPECT_EQ(Text(page.TrnSTxt), "1");
    for (int i = 0; i < 24; ++i) Click(page.CRBBtn);
    EXPECT_EQ(page.Mdrv->St.CcN, 51);
    EXPECT_EQ(Text(page.CnmSTxt), "SHOT3.DAT");
    EXPECT_EQ(Text(page.TrnSTxt), "1");
    EXPECT_EQ(Text(page.SmpSTxt), std::to_string(map.VTSmpVal(50, page.Mdrv->St.CtN)));
}

// Each shot of the series looks on the batch page as the X-T display shows
// it alone at the same gain: column for column of its traces, row for row.
TEST_F(MapPageTest, EachRealShotLooksAsTheXTDisplayShowsIt) {
    KVD_REQUIRE_SEG2_DATA();
    ASSERT_NO_FATAL_FAILURE(LoadRealShots());
    UserSheet(TMapMntForm::VwSht);
    while (page.Mdrv->St.gpT > 4) page.ZLSBtn->click();
    while (page.GnUpDn->Position() > -6) page.GnUpDn->Step(qt::UDBtn::Prev);
    ASSERT_EQ(page.Mdrv->GetGain(), -6);  // -36 dB
    const Bitmap& batch = page.DspImg->Picture();
    const int rows = page.Mdrv->St.Mht;

    qt::ImageView view;
    view.resize(page.DspImg->size());
    TXTMntDrv xt(&view);
    xt.Resize();
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f + 1);
        std::unique_ptr<TrcSet> P;
        DataIORQNA().ReadData(P, dir.file("SHOT" + std::to_string(f + 1) + ".DAT"));
        ASSERT_TRUE(P);
        xt.SetData(P.get());
        while (xt.St.gpT > 4) xt.DecGap();
        xt.SetGain(-6);
        ASSERT_EQ(xt.St.Mht, rows);
        ASSERT_EQ(xt.St.Tsc, page.Mdrv->St.Tsc);
        const Bitmap& alone = view.Picture();
        int colours = 0, white = 0;
        for (int k = 0; k < 24; ++k)
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < rows; ++y) {
                    const ColorRef c = alone.GetPixel(k * 4 + x, y);
                    ASSERT_EQ(batch.GetPixel((f * 25 + k) * 4 + x, y), c) << k << " " << x << " " << y;
                    colours += c != 0u;
                    white += c == 0xFFFFFFu;
                }
        // A record in counts at -36 dB is mostly colour, not white.
        EXPECT_GT(colours, 24 * 4 * rows / 2);
        EXPECT_LT(white, 24 * 4 * rows / 20);
        xt.FreeData();
    }
}
