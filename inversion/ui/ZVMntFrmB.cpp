#include "inversion/ui/ZVMntFrmB.h"

#include <algorithm>

#include "openbth/OpenBth.h"
#include "platform/core/busy.h"
#include "platform/core/dialogs.h"
#include "platform/qt/controls.h"
#include "platform/qt/fonts.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "platform/qt/up_down.h"

namespace kvd {

namespace {

constexpr int kGap = 8;     // around and between the panels
constexpr int kMemoH = 22;  // name box under a panel

ZVPageConfig BatchConfig() {
    ZVPageConfig c;
    c.Files = &BKVDFile;
    c.Texts.Caption = "显示一批频散曲线";
    c.Texts.Sheets = {" 批频散曲线", " 显示批频散曲线", " Manual Fit", " Auto Fit", " Save / Print"};
    c.Texts.LdFBtn = "调入批 ZVF文件";
    c.Texts.MNewBtn = "New";
    c.Texts.MLyrBtn = "Set Layer";
    c.Texts.MFitBtn = "Check Fit";
    c.Texts.TFtBtn = "Model to Fit";
    c.ShowFitSheets = false;
    return c;
}

}  // namespace

TZVMntFormB::TZVMntFormB(QWidget* owner) : qt::PageDialog(owner), ZVPageCore(BatchConfig()) {
    // As a window of its own it fills the screen's work area.
    setWindowState(windowState() | Qt::WindowMaximized);
    DspImg1 = new qt::ImageView(this);
    DspImg2 = new qt::ImageView(this);
    for (QLineEdit** m : {&Memo1, &Memo2, &Memo3}) {
        *m = qt::AddEdit(this, 0, 0, 100, kMemoH, "", qt::FormFont(), 0x000000);
        (*m)->setReadOnly(true);
        (*m)->hide();
    }
    BuildPage(this);
    MOpBDlg = std::make_unique<TOpenBthDlg>(this);

    // Only the file and display sheets; no model is built here.
    MPCtl->SetSheetVisible(SavSht, false);
    for (QWidget* w : std::initializer_list<QWidget*>{LdCFBtn, LdBFBtn, MNewBtn, CsrLbl, CsrEdt, CsrUpDn,
                                                      MLyrBtn, MFitBtn, TFtBtn})
        w->hide();
    QWidget* mdl = MPCtl->Sheet(MdlSht);
    MLBtn = qt::AddArrowButton(mdl, 120, ZLBBtn->y(), ZLBBtn->width(), ZLBBtn->height(), Qt::LeftArrow);
    MRBtn = qt::AddArrowButton(mdl, 120 + ZLBBtn->width(), ZLBBtn->y(), ZLBBtn->width(), ZLBBtn->height(),
                               Qt::RightArrow);
    QObject::connect(MLBtn, &QToolButton::clicked, this, [this] { MLBtnClick(); });
    QObject::connect(MRBtn, &QToolButton::clicked, this, [this] { MRBtnClick(); });
    DspImg1->SetOnResize([this] { ResizePage(); });
    DspImg2->SetOnResize([this] { ResizePage(); });
    Mdrv1 = std::make_unique<TZVMntDrv>(DspImg1);
    Mdrv2 = std::make_unique<TZVMntDrv>(DspImg2);
    ClearPage();
    PlaceControls();
}

TZVMntFormB::~TZVMntFormB() {
    // The images' handlers call into the page: they go first.
    delete DspImg1;
    delete DspImg2;
}

qt::ImageView& TZVMntFormB::PanelImg(int p) const { return p == 0 ? *DspImg : p == 1 ? *DspImg1 : *DspImg2; }

TZVMntDrv& TZVMntFormB::PanelDrv(int p) const { return p == 0 ? *Mdrv : p == 1 ? *Mdrv1 : *Mdrv2; }

LyrMdlRcd& TZVMntFormB::PanelMdl(int p) { return p == 0 ? Mmdl0 : p == 1 ? Mmdl1 : Mmdl2; }

QLineEdit* TZVMntFormB::PanelMemo(int p) const { return p == 0 ? Memo1 : p == 1 ? Memo2 : Memo3; }

// ---- layout -----------------------------------------------------------------------

void TZVMntFormB::PlaceControls() {
    if (!MPCtl || !DspImg1 || !DspImg2 || !Memo3) return;
    const int w = width();
    const int dspH = PlaceSheets();  // the display panel above the sheets
    const int pw = std::max(0, (w - (kPanels + 1) * kGap) / kPanels);
    const int ph = std::max(0, dspH - 2 * kGap - kMemoH - 4);
    for (int p = 0; p < kPanels; ++p) {
        const int left = kGap + p * (pw + kGap);
        PanelImg(p).setGeometry(left, kGap, pw, ph);
        PanelMemo(p)->setGeometry(left, kGap + ph + 4, pw, kMemoH);
    }
}

void TZVMntFormB::ResizePage() {
    if (!Mdrv || !Mdrv1 || !Mdrv2) return;  // during construction
    PlaceControls();
    for (int p = 0; p < kPanels; ++p) {
        TZVMntDrv& d = PanelDrv(p);
        d.BmptoImg();
        d.PutMdlHV();  // a panel's model is always shown with its table
    }
}

void TZVMntFormB::FormResize() { ResizePage(); }

// ---- emptying -----------------------------------------------------------------------

void TZVMntFormB::ClearPage() {
    ZVPageCore::ClearPage();
    for (int p = 0; p < kPanels; ++p) {
        if (p > 0 && !Mdrv1) break;  // during construction
        EmptyPanel(p);
    }
}

void TZVMntFormB::ClearData() { ClearPage(); }

void TZVMntFormB::EmptyPanel(int p) {
    TZVMntDrv& d = PanelDrv(p);
    d.ClearData();
    d.SetModel(nullptr, AfCol);
    d.BmptoImg();
    PanelMdl(p).Lyrlm = 0;
}

void TZVMntFormB::HideMemos() {
    for (int p = 0; p < kPanels; ++p) PanelMemo(p)->hide();
}

// ---- loading ------------------------------------------------------------------------

void TZVMntFormB::LdFBtnClick() {
    HideMemos();
    ClearData();
    stZVF = cntZVF = ttZVF = 0;
    SzvfArr.clear();
    if (MOpBDlg->ShowModal() != kMrOk) return;
    GetFileSrc(MOpBDlg->Sbnm);
}

void TZVMntFormB::GetFileSrc(const BthName& Bn) {
    if (Bn.BthN <= 0) return;
    {
        BusyCursor busy;
        SzvfArr = ReadEntries(BKVDFile, SeriesNames(Bn));
    }
    ttZVF = static_cast<std::int32_t>(SzvfArr.size());
    stZVF = 0;
    cntZVF = 0;
    // Shown whatever the last read gave: files that could not be read are
    // shown as missing in their place.
    ShowWindow();
}

void TZVMntFormB::ShowWindow() {
    const int m = std::min<std::int32_t>(kPanels, ttZVF - stZVF);
    for (int p = 0; p < kPanels; ++p) {
        if (p >= m) {
            EmptyPanel(p);
            PanelMemo(p)->hide();
            continue;
        }
        cntZVF = p;
        const ZVFEntry& e = SzvfArr[static_cast<std::size_t>(stZVF) + static_cast<std::size_t>(p)];
        ShowPanel(p, e.Rec, e.Name, e.Read);
    }
}

void TZVMntFormB::JointoData(ZVFilRcd& Fil) {
    ShowPanel(std::clamp<std::int32_t>(cntZVF, 0, kPanels - 1), Fil, Fil.ZVFlnm.str(), true);
}

void TZVMntFormB::ShowPanel(int p, const ZVFilRcd& rec, const std::string& name, bool read) {
    QLineEdit* memo = PanelMemo(p);
    qt::SetEditText(memo, name);
    memo->show();
    EmptyPanel(p);  // never the panel's previous file
    if (!read) return;
    switch (CheckCurve(rec)) {
        case ZVFCurve::TooFew:
            ShowMessage(TooFewText(rec));
            // The curve alone, without its model.
            if (rec.FVlm > 0) PanelDrv(p).JointoData(rec);
            return;
        case ZVFCurve::Bad: ShowMessage(BadCurveText(rec)); return;
        case ZVFCurve::Ok: break;
    }
    TZVMntDrv& d = PanelDrv(p);
    d.JointoData(rec);
    // A model the calculator cannot work on is left out, as on the Z-V page.
    const bool dropped = rec.Lyrlm != 0 && !ModelUsable(rec);
    if (rec.Lyrlm >= 1 && !dropped) {
        LyrMdlRcd& m = PanelMdl(p);
        FiltoMdl(rec, m, FitPointCount(rec));
        ShowRecordModel(d, m);
    }
    // The lists and the working record follow the last file taken.
    CopyZVF(rec, Mfil);
    if (dropped) Mfil.Lyrlm = 0;
    FillLists(Mfil);
    FiltoMdl(Mfil, Mmdl, FitPointCount(Mfil));
    Fdata = true;
    if (dropped) ShowMessage(BadModelText(rec));
}

// ---- moving the window --------------------------------------------------------------

void TZVMntFormB::MLBtnClick() {
    cntZVF = 0;
    if (ttZVF > kPanels && stZVF + kPanels < ttZVF) {
        ++stZVF;
        ShowWindow();
    } else {
        ShowMessage("没有需要移动的频散曲线！");
    }
}

void TZVMntFormB::MRBtnClick() {
    cntZVF = 0;
    if (ttZVF > kPanels && stZVF >= 1) {
        --stZVF;
        ShowWindow();
    } else {
        ShowMessage("没有需要移动的频散曲线！");
    }
}

// ---- display --------------------------------------------------------------------------

void TZVMntFormB::MPCtlChange() {
    // The panels stay as they are; each model keeps its table.
    if (!Fdata) return;
    for (int p = 0; p < kPanels; ++p) PanelDrv(p).PutMdlHV();
}

void TZVMntFormB::ScaleBtnClick(ScaleStep s, bool /*saveSheet*/) {
    // Each panel steps from its own scale.
    for (int p = 0; p < kPanels; ++p) {
        TZVMntDrv& d = PanelDrv(p);
        d.Step(s);
        d.PutMdlHV();
    }
}

}  // namespace kvd
