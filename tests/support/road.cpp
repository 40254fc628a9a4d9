/*
 * Drives the main window the way a user would: each step selects the main tab and the page's own
 * sheet, clicks one stage's buttons, then calls Returned, which runs the optional OnReturned hook
 * and delivers posted messages so the next step sees that stage's result. The steps follow a
 * record through the pages: load on the X-T page, band hand-over to F-K, a ridge picked on the F-K
 * image and extraction, hand-over to the LV page and then to the ZV page for model building,
 * fitting and saving. WriteSeg2Record turns a trace set back into a SEG-2 file for Load.
 */
#include "tests/support/road.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <cmath>
#include <sstream>

#include "dispersion/drivers/FKMntDrv.h"
#include "dispersion/ui/FKMntFrm.h"
#include "dispersion/ui/LVMntFrm.h"
#include "inversion/ui/ZVMntFrm.h"
#include "platform/core/post.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "platform/qt/up_down.h"
#include "shell/KVMDFrm.h"
#include "tests/support/qtr_builder.h"
#include "tests/support/seg2_builder.h"
#include "viewer/ui/XTMntFrm.h"

namespace kvdtest {

bool WriteSeg2Record(const kvd::TrcSet& P, const std::string& path) {
    // A record without header, channels or samples is refused before any bytes are built, so no
    // file is written.
    if (!P.Hdr || P.Nch < 1 || P.Tsz < 1) return false;
    const kvd::HdrRcd& H = *P.Hdr;
    Seg2Def d = Seg2Plain(P.Nch, static_cast<std::uint32_t>(P.Tsz), 0.0f, H.XSOf, H.GSpc);
    std::ostringstream srt;
    // Nine significant digits bring any float back unchanged when read, so an interval such as
    // 1e-38 keeps its exact value.
    srt.precision(9);
    srt << "SAMPLE_INTERVAL " << H.Srt;
    for (int k = 0; k < P.Nch; ++k) {
        Seg2TraceDef& t = d.traces[static_cast<std::size_t>(k)];
        for (std::string& s : t.strings)
            if (s.rfind("SAMPLE_INTERVAL", 0) == 0) s = srt.str();
        t.data = Seg2Data32(std::vector<std::int32_t>(P.TrcpA[k], P.TrcpA[k] + P.Tsz));
    }
    return QtrWriteFile(path, BuildSeg2(d));
}

Road::Road(kvd::TKVMForm& w, kvd::ScriptedFileDialogs& dlgs) : w_(w), dlgs_(dlgs) {}

void Road::Returned(const std::string& what) {
    // The hook runs before delivery, so it sees the state the click left before any posted message
    // is handled.
    if (OnReturned) OnReturned(what);
    kvd::DeliverPostedMessages();
}

void Road::UserSelects(int sheetOfPage, int pageSheet) {
    // The main window's tab first (the user's click runs its handler), then
    // the page's own sheet.
    w_.MPCtl->tabBar()->setCurrentIndex(sheetOfPage);
    kvd::qt::PageControl* pc = nullptr;
    switch (sheetOfPage) {
        case kvd::TKVMForm::XTSht: pc = w_.XTMntForm->MPCtl; break;
        case kvd::TKVMForm::FKSht: pc = w_.FKMntForm->MPCTl; break;
        case kvd::TKVMForm::LVSht: pc = w_.LVMntForm->MPCtl; break;
        case kvd::TKVMForm::ZVSht: pc = w_.ZVMntForm->MPCtl; break;
        default: break;
    }
    // A negative pageSheet leaves the page's sheet as it is; an unknown main sheet only switches
    // the tab.
    if (pc && pageSheet >= 0) pc->tabBar()->setCurrentIndex(pageSheet);
    // Lets the tab change handlers run before the caller clicks anything.
    QApplication::processEvents();
}

bool Road::Load(const std::string& path) {
    UserSelects(kvd::TKVMForm::XTSht, kvd::TXTMntForm::FilSht);
    dlgs_.Accept(path);
    QTest::mouseClick(w_.XTMntForm->LdFlBtn, Qt::LeftButton);
    Returned("LdFlBtn");
    return w_.XTMntForm->Fdata;
}

void Road::HandBand(int band) {
    kvd::TXTMntForm* x = w_.XTMntForm;
    UserSelects(kvd::TKVMForm::XTSht, kvd::TXTMntForm::TFKSht);
    QTest::mouseClick(x->TFKBtn, Qt::LeftButton);
    Returned("TFKBtn");
    x->FbndUpDn->SetPosition(band);
    QTest::mouseClick(x->FbndOkBtn, Qt::LeftButton);
    Returned("FbndOkBtn");
}

int Road::Row(double F) const {
    const kvd::FKView& v = w_.FKMntForm->Mdrv->St();
    // With MdF 0.5, F 5.2 gives floor(10.4), row 10.
    return static_cast<int>(std::floor(F / v.MdF));
}

int Road::VelocityColumn(int f, double c) const {
    const kvd::FKView& v = w_.FKMntForm->Mdrv->St();
    // Wavenumber f*MdF/c in MdK steps, rounded: f 10, MdF 0.5, c 100 and MdK 0.01 give column 5.
    return static_cast<int>(std::nearbyint(f * static_cast<double>(v.MdF) / c / v.MdK));
}

int Road::StrongestColumn(int f) const {
    const kvd::FKView& v = w_.FKMntForm->Mdrv->St();
    // The search starts at column 1 and stays below Klm/2, so column 0 and the upper half are
    // never chosen; with Klm/2 at most 1 the answer is 1.
    int best = 1;
    for (int k = 1; k < v.Klm / 2; ++k)
        if (v.AFK[static_cast<std::size_t>(f) * v.Klm + k] >
            v.AFK[static_cast<std::size_t>(f) * v.Klm + best])
            best = k;
    return best;
}

void Road::PickRidge(int f0, int f1, const std::function<int(int)>& col) {
    kvd::TFKMntForm* fk = w_.FKMntForm;
    UserSelects(kvd::TKVMForm::FKSht, kvd::TFKMntForm::CntSht);
    const kvd::FKView& v = fk->Mdrv->St();
    // Cells are Gsz pixels, counted from Kst and Fst; the +1 puts the point just inside the cell's
    // corner.
    auto cell = [&](int f) { return QPoint((col(f) - v.Kst) * v.Gsz + 1, (f - v.Fst) * v.Gsz + 1); };
    QTest::mousePress(fk->DspImg, Qt::LeftButton, {}, cell(f0));
    // The drag passes through every row between f0 and f1, one move each.
    for (int f = f0 + 1; f <= f1; ++f) QTest::mouseMove(fk->DspImg, cell(f));
    QTest::mouseRelease(fk->DspImg, Qt::LeftButton, {}, cell(f1));
    Returned("DspImg");
}

void Road::PickAlong(double F0, double F1, const std::function<double(double)>& c) {
    const double dF = w_.FKMntForm->Mdrv->St().MdF;
    // Row(F0)+1 starts one row above F0's row: F0 5.0 with dF 0.5 starts at row 11, that is 5.5;
    // each row f is handed c at frequency f*dF.
    PickRidge(Row(F0) + 1, Row(F1), [&](int f) { return VelocityColumn(f, c(f * dF)); });
}

void Road::Extract() {
    UserSelects(kvd::TKVMForm::FKSht, kvd::TFKMntForm::ExtSht);
    QTest::mouseClick(w_.FKMntForm->ExtBtn, Qt::LeftButton);
    Returned("ExtBtn");
}

void Road::HandToXF() {
    UserSelects(kvd::TKVMForm::FKSht, kvd::TFKMntForm::ExtSht);
    QTest::mouseClick(w_.FKMntForm->TLVBtn, Qt::LeftButton);
    Returned("TLVBtn");
}

void Road::HandToZV(bool variable) {
    kvd::TLVMntForm* lv = w_.LVMntForm;
    UserSelects(kvd::TKVMForm::LVSht, kvd::TLVMntForm::SavSht);
    // Clicked only when its state differs, so it ends up matching variable.
    if (lv->SvXSBtn->isChecked() != variable) QTest::mouseClick(lv->SvXSBtn, Qt::LeftButton);
    QTest::mouseClick(lv->TZVBtn, Qt::LeftButton);
    Returned("TZVBtn");
}

bool Road::BuildModel(int layers, int step) {
    kvd::TZVMntForm* zv = w_.ZVMntForm;
    UserSelects(kvd::TKVMForm::ZVSht, kvd::TZVMntForm::MdlSht);
    for (int i = 0; i < layers; ++i) {
        if (i > 0)
            for (int j = 1; j < step; ++j) zv->CsrUpDn->Step(kvd::qt::UDBtn::Prev);
        // A point no deeper than the last layer's base is refused: the user
        // moves on down until the button takes one.
        for (;;) {
            const int n = zv->Mmdl.Lyrlm;
            QTest::mouseClick(zv->MLyrBtn, Qt::LeftButton);
            // Stops once a layer was added or the cursor is at position 0 or below, so a refused
            // point at the top cannot loop forever.
            if (zv->Mmdl.Lyrlm > n || zv->CsrUpDn->Position() <= 0) break;
            zv->CsrUpDn->Step(kvd::qt::UDBtn::Prev);
        }
    }
    QTest::mouseClick(zv->MFitBtn, Qt::LeftButton);
    QTest::mouseClick(zv->TFtBtn, Qt::LeftButton);
    Returned("TFtBtn");
    return zv->Ffit;
}

void Road::Fit(int steps) {
    kvd::TZVMntForm* zv = w_.ZVMntForm;
    UserSelects(kvd::TKVMForm::ZVSht, kvd::TZVMntForm::AFtSht);
    // Posted messages are delivered once, after all the clicks.
    for (int i = 0; i < steps; ++i) QTest::mouseClick(zv->AFtBtn, Qt::LeftButton);
    Returned("AFtBtn");
}

void Road::WriteModel() {
    UserSelects(kvd::TKVMForm::ZVSht, kvd::TZVMntForm::SavSht);
    QTest::mouseClick(w_.ZVMntForm->MTFBtn, Qt::LeftButton);
    Returned("MTFBtn");
}

void Road::SaveZVF(const std::string& path) {
    kvd::TZVMntForm* zv = w_.ZVMntForm;
    UserSelects(kvd::TKVMForm::ZVSht, kvd::TZVMntForm::SavSht);
    zv->SvKVDBtn->click();
    // The answer is queued before the click, since the click opens the scripted dialog that takes
    // it.
    dlgs_.Accept(path);
    QTest::mouseClick(zv->SvFilBtn, Qt::LeftButton);
    Returned("SvFilBtn");
}

void Road::LoadZVF(const std::string& path) {
    UserSelects(kvd::TKVMForm::ZVSht, kvd::TZVMntForm::FilSht);
    dlgs_.Accept(path);
    QTest::mouseClick(w_.ZVMntForm->LdFBtn, Qt::LeftButton);
    Returned("LdFBtn");
}

}  // namespace kvdtest
