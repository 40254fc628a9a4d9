// The road of one record through the real main window, driven through the
// pages' controls: a spy between the pages and the window logs every page
// message as it is handled and every status write, and the log is compared
// with the window's message table and order.
#include <QApplication>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dispersion/drivers/FKMntDrv.h"
#include "dispersion/ui/FKMntFrm.h"
#include "dispersion/ui/LVMntFrm.h"
#include "inversion/ui/ZVMntFrm.h"
#include "platform/core/dialogs.h"
#include "platform/core/filedialog.h"
#include "platform/core/filesys.h"
#include "platform/core/post.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "platform/qt/status_panels.h"
#include "platform/qt/text_engine.h"
#include "platform/qt/up_down.h"
#include "shell/KVMDFrm.h"
#include "tests/support/paths.h"
#include "tests/support/qtr_builder.h"
#include "tests/support/road.h"
#include "tests/support/seg2_builder.h"
#include "tests/support/synth_records.h"
#include "viewer/ui/XTMntFrm.h"

namespace {

using kvd::TKVMForm;

// One line of the spy's log: a control's handler returned, a page message
// was handled, or a status panel was written.
struct Entry {
    enum Kind { Returned, Msg, Status } kind;
    std::string text;  // the control (Returned) or the panel's text (Status)
    std::uint32_t msg = 0;
    std::intptr_t w = 0, l = 0;
    int panel = 0, width = 0;
    bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
    switch (e.kind) {
        case Entry::Returned: *os << "returned " << e.text; break;
        case Entry::Msg: *os << "msg " << (e.msg - kvd::WM_USER) << " (" << e.w << ", " << e.l << ")"; break;
        case Entry::Status: *os << "panel " << e.panel << " \"" << e.text << "\" " << e.width << "px"; break;
    }
}

// Stands between the pages and the window: each page posts to the spy,
// which logs the message when it is delivered and hands it on.
class Spy : public kvd::MessageTarget {
public:
    explicit Spy(TKVMForm& w) : w_(w) {
        for (kvd::qt::PageForm* p : Pages()) p->Mhwnd = this;
        w_.MStBar->OnWrite = [this](int i, const std::string& t, int width) {
            log.push_back({Entry::Status, t, 0, 0, 0, i, width});
        };
    }
    ~Spy() override {
        kvd::ForgetTarget(this);
        for (kvd::qt::PageForm* p : Pages()) p->Mhwnd = &w_;
        w_.MStBar->OnWrite = {};
    }
    void HandleMessage(std::uint32_t msg, std::intptr_t w, std::intptr_t l) override {
        log.push_back({Entry::Msg, {}, msg, w, l});
        w_.HandleMessage(msg, w, l);
    }
    std::vector<Entry> Take() {
        std::vector<Entry> g;
        g.swap(log);
        return g;
    }
    std::vector<Entry> log;

private:
    std::vector<kvd::qt::PageForm*> Pages() {
        return {w_.XTMntForm, w_.FKMntForm, w_.LVMntForm, w_.ZVMntForm};
    }
    TKVMForm& w_;
};

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = kvd::GetCurrentDir();
        ASSERT_TRUE(kvd::SetCurrentDir(dir.path().string()));
        msgs.SetDefaultAnswer(kvd::MsgAnswer::Abort);
        w = std::make_unique<TKVMForm>();
        w->resize(1200, 900);
        w->show();
        QApplication::processEvents();
        spy = std::make_unique<Spy>(*w);
        road = std::make_unique<kvdtest::Road>(*w, dlgs);
        road->OnReturned = [this](const std::string& c) { spy->log.push_back({Entry::Returned, c}); };
    }
    void TearDown() override {
        kvd::DeliverPostedMessages();
        road.reset();
        spy.reset();
        w.reset();
        kvd::SetCurrentDir(saved_);
    }

    // The expected log lines.
    static Entry Ret(const std::string& c) { return {Entry::Returned, c}; }
    static Entry Msg(std::uint32_t m, std::intptr_t wp, std::intptr_t lp) {
        return {Entry::Msg, {}, m, wp, lp};
    }
    Entry Written(int i, const std::string& t) const {
        return {Entry::Status, t, 0, 0, 0, i, w->MStBar->TextWidthOf(t) + 32};
    }
    static Entry Reset(int i, const std::string& t) { return {Entry::Status, t, 0, 0, 0, i, 50}; }

    // A record of Nch traces with the known dispersion DispersiveC, as a
    // SEG-2 file in the test's folder.
    std::string DispersiveFile(const std::string& name, int nch = 24) {
        kvdtest::SynthLayout L;
        L.Nch = nch;
        kvdtest::SynthWave wave;
        wave.c = kvdtest::DispersiveC;
        auto P = kvdtest::MakeRecord(L, {wave});
        const std::string p = dir.file(name);
        EXPECT_TRUE(kvdtest::WriteSeg2Record(*P, p));
        return p;
    }
    // Band 4, the ridge picked along the known law over 2..60 Hz, extracted
    // and handed to the X-F page.
    void DispersiveToXF(const std::string& path) {
        ASSERT_TRUE(road->Load(path));
        road->HandBand(4);
        ASSERT_TRUE(w->FKMntForm->Fdata);
        road->PickAlong(2.0, 60.0, kvdtest::DispersiveC);
        road->Extract();
        road->HandToXF();
    }

    // wghs-16.dat along the whole road: band 4, the ridge picked on its
    // strongest cells over 15..37 Hz, extracted, handed to the X-F page,
    // the constant-offset curve to the Z-V page, three layers built and fitted
    // ten steps, written into the result and handed back. `snap` is told
    // the sheet each time a page has done its work.
    void RealRecordRoad(const std::function<void(int)>& snap) {
        ASSERT_TRUE(road->Load((kvdtest::Seg2DataDir() / "wghs-16.dat").string()));
        snap(TKVMForm::XTSht);
        road->HandBand(4);
        ASSERT_TRUE(w->FKMntForm->Fdata);
        road->PickRidge(road->Row(15.0) + 1, road->Row(37.0),
                        [this](int f) { return road->StrongestColumn(f); });
        snap(TKVMForm::FKSht);
        road->Extract();
        road->HandToXF();
        ASSERT_TRUE(w->LVMntForm->Fdata);
        snap(TKVMForm::LVSht);
        road->HandToZV(false);
        kvd::TZVMntForm* zv = w->ZVMntForm;
        ASSERT_TRUE(zv->Fdata);
        constexpr int kLayers = 3;
        ASSERT_TRUE(road->BuildModel(kLayers, (zv->Mfil.FVlm - 1) / (kLayers - 1)));
        fit0 = zv->Mmdl0.Fitnes1;
        road->Fit(10);
        road->WriteModel();
        snap(TKVMForm::ZVSht);
    }
    long double fit0 = 0;  // fitness of the built model before fitting

    kvdtest::TempDir dir;
    kvd::MessageRecorder msgs;
    kvd::ScriptedFileDialogs dlgs;
    std::unique_ptr<TKVMForm> w;
    std::unique_ptr<Spy> spy;
    std::unique_ptr<kvdtest::Road> road;
    std::string saved_;
};

constexpr std::uint32_t XT = kvd::XTMsg, FK = kvd::FKMsg, LV = kvd::LVMsg, ZV = kvd::ZVMsg;

TEST_F(RoadTest, LoadAndBandFollowTheMessageTable) {
    const auto bytes = kvdtest::BuildSeg2(kvdtest::Seg2Plain(12, 256, -5, 0, 2));
    const std::string p = dir.file("shot12.sg2");
    kvdtest::QtrWriteFile(p, bytes);
    ASSERT_TRUE(road->Load(p));
    road->HandBand(2);
    // Each message is handled after the handler that posted it returned.
    EXPECT_EQ(spy->Take(), (std::vector<Entry>{
                               Ret("LdFlBtn"),
                               Msg(XT, 1, 0),
                               Reset(0, "X-T..."),
                               Reset(1, "F-K..."),
                               Reset(2, "X-F..."),
                               Written(0, "X-T File:shot12.sg2"),
                               Ret("TFKBtn"),
                               Ret("FbndOkBtn"),
                               Msg(XT, 2, 2),
                               Written(1, "F-K Waiting for 2D-FFT..."),
                               Written(1, "F-K 2D-FFT done"),
                           }));
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::FKSht);
    EXPECT_TRUE(w->FKMntForm->Fdata);
    // Band 2 of 16: the bins reach an eighth of the Nyquist frequency.
    const kvd::TKVDFT2D& T = w->FKMntForm->Mdrv->MFt2D;
    EXPECT_EQ(T.flm * 8, static_cast<int>(std::nearbyint(T.maxF / T.dF)));
    EXPECT_EQ(msgs.count(), 0u);
}

TEST_F(RoadTest, AFileNameLongerThanTheHeaderKeepsIsNamedWhole) {
    // The header keeps the last 31 characters of the path; the panel names
    // the file the user chose.
    const std::string name = "line-07-shot-0001-far-offset-stack.sg2";
    ASSERT_GT(name.size(), 31u);
    ASSERT_TRUE(road->Load(DispersiveFile(name, 6)));
    EXPECT_EQ(w->MStBar->Text(0), "X-T File:" + name);
}

TEST_F(RoadTest, TheWholeRoadOfADispersiveRecord) {
    DispersiveToXF(DispersiveFile("disp24.sg2"));
    std::vector<Entry> log = spy->Take();
    // From the extract button on.
    std::size_t from = 0;
    while (from < log.size() && !(log[from] == Ret("ExtBtn"))) ++from;
    ASSERT_LT(from, log.size());
    EXPECT_EQ(std::vector<Entry>(log.begin() + static_cast<std::ptrdiff_t>(from), log.end()),
              (std::vector<Entry>{
                  Ret("ExtBtn"),
                  Msg(FK, 1, 0),
                  Written(1, "F-K Waiting for Extract data..."),
                  Msg(FK, 1, 1),
                  Msg(FK, 1, 2),
                  Written(1, "F-K Data extracted."),
                  Ret("TLVBtn"),
                  Msg(FK, 2, 0),
                  Written(2, "X-F Data loaded."),
              }));
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::LVSht);
    // The extraction went into the X-T page's extracted record.
    ASSERT_TRUE(w->Ws.Pdtst);
    long long energy = 0;
    for (int t = 0; t < w->Ws.Pdtst->Nch; ++t) energy += std::llabs(w->Ws.Pdtst->TrcpA[t][300]);
    EXPECT_GT(energy, 0);

    // The all-trace curve follows the known law inside the band.
    const kvd::ZVFilRcd& A = w->Ws.ZVRcdA;
    int inside = 0;
    for (int i = 0; i < A.FVlm; ++i) {
        const double f = A.Fq[static_cast<std::size_t>(i)];
        if (f < 8 || f > 55) continue;
        ++inside;
        EXPECT_NEAR(A.Vr[static_cast<std::size_t>(i)] / kvdtest::DispersiveC(f), 1.0, 0.01) << f << " Hz";
    }
    EXPECT_GT(inside, 80);
    // Constant offset over all traces, variable offset over 24 div 4 pairs,
    // a row per neighbouring pair.
    EXPECT_EQ(w->Ws.ZVRcdC.Tr1, 1);
    EXPECT_EQ(w->Ws.ZVRcdC.Tr2, 24);
    EXPECT_EQ(w->Ws.ZVRcdX.StkNTr, 6);
    EXPECT_EQ(w->Ws.FVMtxM.Xlm, 23);
    EXPECT_EQ(w->LVMntForm->XspUpDn->Position(), 6);

    // The X-F page's range and window arrows: the main window refills the
    // curve from the filtered transform and hands it back.
    kvd::TLVMntForm* lv = w->LVMntForm;
    lv->MPCtl->tabBar()->setCurrentIndex(kvd::TLVMntForm::StkSht);
    lv->Tr1UpDn->Step(kvd::qt::UDBtn::Next);
    kvd::DeliverPostedMessages();
    EXPECT_EQ(w->Ws.ZVRcdC.Tr1, 2);
    EXPECT_EQ(w->Ws.ZVRcdC.Tr2, 24);
    EXPECT_EQ(lv->GTr1, 2);
    lv->Tr1UpDn->Step(kvd::qt::UDBtn::Prev);
    lv->SXSBtn->click();  // the variable-offset view shows the window arrows
    lv->XspUpDn->Step(kvd::qt::UDBtn::Next);
    kvd::DeliverPostedMessages();
    EXPECT_EQ(w->Ws.ZVRcdX.StkNTr, 7);
    EXPECT_EQ(lv->GNTr, 7);
    EXPECT_EQ(spy->Take(), (std::vector<Entry>{Msg(LV, 1, kvd::MakeLParam(2, 24)),
                                               Msg(LV, 1, kvd::MakeLParam(1, 24)), Msg(LV, 2, 7)}));
    EXPECT_EQ(w->Ws.ZVRcdC.Tr1, 1);

    // The constant-offset curve to the Z-V page.
    road->HandToZV(false);
    EXPECT_EQ(spy->Take(),
              (std::vector<Entry>{Ret("TZVBtn"), Msg(LV, 3, 1), Written(3, "恒定偏移叠加深度-速度")}));
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::ZVSht);
    kvd::TZVMntForm* zv = w->ZVMntForm;
    ASSERT_TRUE(zv->Fdata);
    EXPECT_EQ(zv->Mfil.FVlm, w->Ws.ZVRcdC.FVlm);
    EXPECT_EQ(zv->Mfil.XTFlnm.str(), w->Ws.Ptst->Hdr->Flnm.Str());

    // A model down the curve, fitted a few steps.
    // Six layers from the shallowest point to the deepest, a few steps.
    constexpr int kLayers = 6;
    ASSERT_TRUE(road->BuildModel(kLayers, (zv->Mfil.FVlm - 1) / (kLayers - 1)));
    ASSERT_EQ(zv->Mmdl0.Lyrlm, kLayers);
    const long double before = zv->Mmdl0.Fitnes1;
    road->Fit(4);
    EXPECT_GT(zv->Mmdl0.Fitnes1, before + 0.2L);
    spy->Take();

    // Written into the result: the model goes back to the F-K page, which
    // draws the fundamental mode white over the spectrum.
    road->WriteModel();
    EXPECT_EQ(spy->Take(), (std::vector<Entry>{Ret("MTFBtn"), Msg(ZV, 2, 0), Msg(ZV, 3, 0)}));
    const kvd::FVMtxRcd& V = w->Ws.FVMtxV;
    ASSERT_EQ(V.Xlm, 4);
    kvd::TFKMntForm* fk = w->FKMntForm;
    EXPECT_EQ(fk->MPCTl->ActiveSheet(), kvd::TFKMntForm::MdlSht);
    const kvd::FKView& v = fk->Mdrv->St();
    EXPECT_EQ(v.PVcMtx, &V);
    int white = 0, cells = 0;
    for (int i = 0; i < V.Vlm; ++i) {
        const double F = V.VrM[0][static_cast<std::size_t>(i)], c = V.VrM[1][static_cast<std::size_t>(i)];
        if (!(c > 0)) continue;
        const int f = static_cast<int>(std::nearbyint(F / v.MdF));
        const int k = static_cast<int>(std::nearbyint(F / c / v.MdK));
        const int X = (k - v.Kst) * v.Gsz, Y = (f - v.Fst) * v.Gsz;  // the cell's frame
        if (k < v.Kst || f < v.Fst || X >= kvd::Xlim(v) || Y >= kvd::Ylim(v)) continue;
        ++cells;
        if (fk->DspImg->Picture().GetPixel(X, Y) == 0x00FFFFFFu) ++white;
    }
    EXPECT_GT(cells, 10);
    EXPECT_EQ(white, cells);

    // Saved as ZVF and read back: the file is named in panel 3, and the
    // model it holds goes back to the F-K page again.
    const std::string zvf = dir.file("road.ZVF");
    road->SaveZVF(zvf);
    ASSERT_TRUE(std::filesystem::exists(zvf));
    const kvd::ZVFilRcd saved = zv->Mfil;
    road->LoadZVF(zvf);
    EXPECT_EQ(spy->Take(),
              (std::vector<Entry>{Ret("SvFilBtn"), Ret("LdFBtn"), Msg(ZV, 1, 0),
                                  Written(3, "Z-V File:road.ZVF"), Msg(ZV, 2, 0), Msg(ZV, 3, 0)}));
    EXPECT_EQ(zv->Mfil.FVlm, saved.FVlm);
    EXPECT_EQ(zv->Mfil.Fq, saved.Fq);
    EXPECT_EQ(zv->Mfil.Vr, saved.Vr);
    ASSERT_EQ(zv->Mfil.Lyrlm, kLayers);
    for (int i = 0; i < kLayers; ++i) {
        EXPECT_EQ(zv->Mfil.Vb[i], saved.Vb[i]) << i;
        EXPECT_EQ(zv->Mfil.Th[i], saved.Th[i]) << i;
    }

    // The record-identity rule: a result of another record, or an empty
    // F-K page, gets no curves.
    const auto kept = V.VrM;
    zv->Mfil.XTFlnm.set("other.sg2");
    kvd::PostMessage(spy.get(), ZV, 2, 0);
    kvd::DeliverPostedMessages();
    EXPECT_EQ(spy->Take(), (std::vector<Entry>{Msg(ZV, 2, 0)}));
    zv->Mfil.XTFlnm = saved.XTFlnm;
    road->HandBand(4);  // a new transform: no picks, no model
    spy->Take();
    w->XTMntForm->ClearData();
    ASSERT_FALSE(fk->Fdata);
    kvd::PostMessage(spy.get(), ZV, 2, 0);
    kvd::PostMessage(spy.get(), ZV, 3, 0);
    kvd::DeliverPostedMessages();
    EXPECT_EQ(spy->Take(), (std::vector<Entry>{Msg(ZV, 2, 0), Msg(ZV, 3, 0)}));
    EXPECT_EQ(V.VrM, kept);
}

// A model written into the result goes back to the F-K page; changed and
// written again, it goes back again and the overlay, which is still
// showing, follows it.
TEST_F(RoadTest, AModelSentBackAgainIsDrawnAgain) {
    DispersiveToXF(DispersiveFile("again.sg2"));
    road->HandToZV(false);
    kvd::TZVMntForm* zv = w->ZVMntForm;
    ASSERT_TRUE(zv->Fdata);
    ASSERT_TRUE(road->BuildModel(3, (zv->Mfil.FVlm - 1) / 2));
    road->WriteModel();
    kvd::TFKMntForm* fk = w->FKMntForm;
    ASSERT_EQ(fk->MPCTl->ActiveSheet(), kvd::TFKMntForm::MdlSht);
    ASSERT_EQ(fk->Mdrv->St().Vmode, 1);
    const kvd::Bitmap first = fk->DspImg->Picture();
    const auto firstCurves = w->Ws.FVMtxV.VrM;

    road->Fit(3);
    spy->Take();
    road->WriteModel();
    EXPECT_EQ(spy->Take(), (std::vector<Entry>{Ret("MTFBtn"), Msg(ZV, 2, 0), Msg(ZV, 3, 0)}));
    ASSERT_NE(w->Ws.FVMtxV.VrM, firstCurves);
    const kvd::Bitmap shown = fk->DspImg->Picture();
    EXPECT_NE(shown, first);
    fk->Mdrv->BmptoImg();  // a fresh draw of the model sent last
    EXPECT_EQ(shown, fk->DspImg->Picture());
}

TEST_F(RoadTest, TheWholeRoadOfARealRecord) {
    KVD_REQUIRE_SEG2_DATA();
    RealRecordRoad([](int) {});
    // Phase velocities of a shallow site, on every point of the picked band.
    const kvd::ZVFilRcd& A = w->Ws.ZVRcdA;
    ASSERT_GT(A.FVlm, 40);
    for (int i = 0; i < A.FVlm; ++i) {
        const float f = A.Fq[static_cast<std::size_t>(i)], V = A.Vr[static_cast<std::size_t>(i)];
        if (f < 16 || f > 36) continue;
        EXPECT_GT(V, 50.0f) << f;
        EXPECT_LT(V, 1500.0f) << f;
    }
    EXPECT_GT(w->ZVMntForm->Mmdl0.Fitnes1, fit0);
    EXPECT_EQ(w->Ws.FVMtxV.Xlm, 4);
    EXPECT_EQ(w->FKMntForm->Mdrv->St().PVcMtx, &w->Ws.FVMtxV);
    EXPECT_EQ(msgs.count(), 0u);
}

// Not a test: with KVD_ROAD_PICTURES set to a folder, grabs the main window
// at the four processing pages of the real record's road into PNG files
// there (scripts/make_pictures.sh).
TEST_F(RoadTest, Pictures) {
    const char* out = std::getenv("KVD_ROAD_PICTURES");
    if (!out) GTEST_SKIP() << "KVD_ROAD_PICTURES not set";
    KVD_REQUIRE_SEG2_DATA();
    // The program's own fonts, in a window of a common size.
    road.reset();
    spy.reset();
    w.reset();
    kvd::qt::QtTextEngine fonts;
    kvd::TextEngine* plain = kvd::SetTextEngine(&fonts);
    w = std::make_unique<TKVMForm>();
    w->resize(1024, 720);
    w->show();
    QApplication::processEvents();
    w->FormShow();
    road = std::make_unique<kvdtest::Road>(*w, dlgs);
    const char* names[] = {"road-1-xt.png", "road-2-fk.png", "road-3-xf.png", "road-4-zv.png"};
    RealRecordRoad([&](int sheet) {
        if (sheet == TKVMForm::XTSht) {
            // The display sheet, the gain raised to -36 dB: the shot's
            // surface waves stand out from the noise.
            kvd::TXTMntForm* x = w->XTMntForm;
            x->MPCtl->tabBar()->setCurrentIndex(kvd::TXTMntForm::VwSht);
            for (int i = 0; i < 5; ++i) x->GnUpDn->Step(kvd::qt::UDBtn::Next);
        }
        w->MPCtl->SetActiveSheet(sheet);
        QApplication::processEvents();
        const std::string p = (std::filesystem::path(out) / names[sheet]).string();
        EXPECT_TRUE(w->grab().save(QString::fromStdString(p))) << p;
    });
    w.reset();
    kvd::SetTextEngine(plain);
}

// FKMsg 2 hands the variable-offset curve a window of max(n div 4, 2).
struct WindowRow {
    const char* name;
    int nch, window;
};
void PrintTo(const WindowRow& r, std::ostream* os) { *os << r.name; }
class HandOverWindow : public RoadTest, public ::testing::WithParamInterface<WindowRow> {};

TEST_P(HandOverWindow, IsAQuarterOfTheTracesAtLeastTwo) {
    DispersiveToXF(DispersiveFile("w.sg2", GetParam().nch));
    ASSERT_EQ(w->MStBar->Text(2), "X-F Data loaded.");
    EXPECT_EQ(w->Ws.ZVRcdX.StkMd, 1);
    EXPECT_EQ(w->Ws.ZVRcdX.StkNTr, GetParam().window);
    EXPECT_EQ(w->LVMntForm->XspUpDn->Position(), GetParam().window);
}

INSTANTIATE_TEST_SUITE_P(Traces, HandOverWindow,
                         ::testing::Values(WindowRow{"five", 5, 2}, WindowRow{"twelve", 12, 3}),
                         [](const auto& i) { return std::string(i.param.name); });

// Messages that arrive without the data they use: the spy sees them
// handled, and nothing else happens (no status write, no sheet change, no
// page takes data).
struct NoDataRow {
    const char* name;
    std::uint32_t msg;
    std::intptr_t w, l;
};
void PrintTo(const NoDataRow& r, std::ostream* os) { *os << r.name; }
class WithoutData : public RoadTest, public ::testing::WithParamInterface<NoDataRow> {};

TEST_P(WithoutData, ChangesNothing) {
    const NoDataRow& r = GetParam();
    kvd::PostMessage(spy.get(), r.msg, r.w, r.l);
    kvd::DeliverPostedMessages();
    EXPECT_EQ(spy->Take(), (std::vector<Entry>{Msg(r.msg, r.w, r.l)}));
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::XTSht);
    EXPECT_FALSE(w->FKMntForm->Fdata);
    EXPECT_FALSE(w->LVMntForm->Fdata);
    EXPECT_FALSE(w->ZVMntForm->Fdata);
    EXPECT_EQ(w->Ws.FVMtxV.Xlm, 0);
}

INSTANTIATE_TEST_SUITE_P(Messages, WithoutData,
                         ::testing::Values(NoDataRow{"XTBandWithoutRecord", XT, 2, 4},
                                           NoDataRow{"FKExtractWithoutRecord", FK, 1, 1},
                                           NoDataRow{"FKHandOverWithoutTransform", FK, 2, 0},
                                           NoDataRow{"LVRangeWithoutCurves", LV, 1, kvd::MakeLParam(2, 5)},
                                           NoDataRow{"LVWindowWithoutCurves", LV, 2, 3},
                                           NoDataRow{"ZVModelBackWithFKEmpty", ZV, 2, 0},
                                           NoDataRow{"ZVCurvesBackWithFKEmpty", ZV, 3, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(RoadTest, HandToZVWithAnotherArgumentOnlyBlanksPanel3) {
    w->WritePanel(3, "Z-V File:a.ZVF");
    spy->Take();
    kvd::PostMessage(spy.get(), LV, 3, 7);
    kvd::DeliverPostedMessages();
    EXPECT_EQ(spy->Take(), (std::vector<Entry>{Msg(LV, 3, 7), {Entry::Status, "", 0, 0, 0, 3, 32}}));
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::XTSht);
    EXPECT_EQ(w->MStBar->Text(3), "");
    EXPECT_EQ(w->MStBar->PanelWidth(3), 32);
}

TEST_F(RoadTest, MouseUpsBeforeTheHandOverLeaveTheEmptyXFPage) {
    // Extracted, not handed over: the X-F page is empty and its spin
    // buttons' mouse-ups arrive anyway.
    ASSERT_TRUE(road->Load(DispersiveFile("d.sg2", 12)));
    road->HandBand(4);
    road->PickAlong(5.0, 40.0, kvdtest::DispersiveC);
    road->Extract();
    ASSERT_TRUE(w->FKMntForm->Mdrv->MFt2D.Fextr);
    spy->Take();
    const kvd::ZVFilRcd before = w->Ws.ZVRcdC;
    kvd::PostMessage(spy.get(), LV, 1, kvd::MakeLParam(2, 5));
    kvd::PostMessage(spy.get(), LV, 2, 3);
    kvd::DeliverPostedMessages();
    EXPECT_EQ(spy->Take(), (std::vector<Entry>{Msg(LV, 1, kvd::MakeLParam(2, 5)), Msg(LV, 2, 3)}));
    EXPECT_FALSE(w->LVMntForm->Fdata);
    EXPECT_EQ(w->MPCtl->ActiveSheet(), TKVMForm::FKSht);
    EXPECT_EQ(w->Ws.ZVRcdC.Tr1, before.Tr1);
    EXPECT_EQ(w->Ws.ZVRcdC.FVlm, before.FVlm);
}

TEST_F(RoadTest, ATruncatedLoadLeavesThePanelsAtTheirStartTexts) {
    auto bytes = kvdtest::BuildSeg2(kvdtest::Seg2Plain(12, 256, -5, 0, 2));
    bytes.resize(bytes.size() - 600);  // the last traces' samples are missing
    const std::string p = dir.file("cut.sg2");
    kvdtest::QtrWriteFile(p, bytes);
    EXPECT_FALSE(road->Load(p));
    EXPECT_GE(msgs.count(), 1u);  // the reader says why
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w->MStBar->PanelWidth(i), 50) << i;
    EXPECT_EQ(w->MStBar->Text(0), "X-T...");
    EXPECT_EQ(w->MStBar->Text(1), "F-K...");
    EXPECT_EQ(w->MStBar->Text(2), "X-F...");
    EXPECT_FALSE(w->FKMntForm->Fdata);
    EXPECT_FALSE(w->LVMntForm->Fdata);
}

TEST_F(RoadTest, ALoadMessageWithoutARecordResetsThePanelsAndEmptiesFKAndXF) {
    ASSERT_TRUE(road->Load(DispersiveFile("d.sg2", 12)));
    road->HandBand(4);
    ASSERT_TRUE(w->FKMntForm->Fdata);
    // The X-T page forgets its record (the F-K page lets go first), then a
    // load message arrives: the three panels go back, no file is named.
    w->XTMntForm->ClearData();
    EXPECT_FALSE(w->FKMntForm->Fdata);
    spy->Take();
    kvd::PostMessage(spy.get(), XT, 1, 0);
    kvd::DeliverPostedMessages();
    EXPECT_EQ(spy->Take(), (std::vector<Entry>{Msg(XT, 1, 0), Reset(0, "X-T..."), Reset(1, "F-K..."),
                                               Reset(2, "X-F...")}));
}

}  // namespace
