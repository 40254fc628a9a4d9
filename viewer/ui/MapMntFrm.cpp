#include "viewer/ui/MapMntFrm.h"

#include <string>
#include <vector>

#include "platform/core/dialogs.h"
#include "platform/qt/convert.h"
#include "records/HdrStrs.h"

namespace kvd {

namespace {

QPushButton* SheetButton(QWidget* sheet, int left, int width, const char* caption) {
    return qt::AddButton(sheet, left, 3, width, 25, caption);
}

QToolButton* ArrowButton(QWidget* sheet, int left, Qt::ArrowType arrow) {
    return qt::AddArrowButton(sheet, left, 3, 30, 25, arrow);
}

}  // namespace

TMapMntForm::TMapMntForm(QWidget* owner) : TMapMntForm(DataMapSet(), owner) {}

TMapMntForm::TMapMntForm(TDataMapSet& map, QWidget* owner) : qt::PageDialog(owner), Mmap(&map) {
    setWindowTitle(qt::ToQ("显示一批面波记录"));
    resize(1249, 594);

    DspPnl = qt::AddPanel(this, 0, 0, 1249, 594 - kSheetHeight);
    DspImg = new qt::ImageView(DspPnl);
    MPCtl = new qt::PageControl(this);

    QWidget* fil = MPCtl->Sheet(MPCtl->AddSheet("批面波记录"));
    LdFlBtn = SheetButton(fil, 4, 90, "调入批记录");
    BnmEdt = qt::AddEdit(fil, 100, 4, 560, 23, "", font(), 0x000000);
    BnmEdt->setReadOnly(true);
    HdrCBox = qt::AddList(fil, 668, 4, 300, 23);
    HdrUpDn = new qt::UpDown(Qt::Horizontal, fil);
    HdrUpDn->setGeometry(972, 4, 33, 23);

    QWidget* vw = MPCtl->Sheet(MPCtl->AddSheet("显示批记录"));
    MLBBtn = ArrowButton(vw, 4, Qt::LeftArrow);
    MRBBtn = ArrowButton(vw, 36, Qt::RightArrow);
    MUBBtn = ArrowButton(vw, 68, Qt::UpArrow);
    MDBBtn = ArrowButton(vw, 100, Qt::DownArrow);
    ZLSBtn = SheetButton(vw, 144, 30, "><");
    ZRSBtn = SheetButton(vw, 176, 30, "<>");
    ZUSBtn = SheetButton(vw, 208, 30, "⇡");
    ZDSBtn = SheetButton(vw, 240, 30, "⇣");
    ColSBtn = SheetButton(vw, 284, 40, "Color");
    BWSBtn = SheetButton(vw, 284, 40, "B/W");
    ColImg = new qt::ImageView(vw);
    ColImg->setGeometry(330, 8, 32, 16);
    GnLbl = qt::AddLabel(vw, 376, 8, 30, 16, "Gain");
    GnSTxt = qt::AddLabel(vw, 408, 8, 56, 16, " 0 dB");
    GnUpDn = new qt::UpDown(Qt::Vertical, vw);
    GnUpDn->setGeometry(466, 3, 17, 25);
    GnUpDn->SetRange(-31, 0);
    VXChBtn = SheetButton(vw, 500, 75, "Exchange");

    QWidget* smp = MPCtl->Sheet(MPCtl->AddSheet("采样数值"));
    CRBBtn = ArrowButton(smp, 4, Qt::RightArrow);
    CLBBtn = ArrowButton(smp, 36, Qt::LeftArrow);
    CDBBtn = ArrowButton(smp, 68, Qt::DownArrow);
    CUBBtn = ArrowButton(smp, 100, Qt::UpArrow);
    CnmSTxt = qt::AddLabel(smp, 144, 8, 200, 16, "");
    TrnLbl = qt::AddLabel(smp, 350, 8, 36, 16, "Trace");
    TrnSTxt = qt::AddLabel(smp, 388, 8, 60, 16, "1");
    TimLbl = qt::AddLabel(smp, 452, 8, 32, 16, "Time");
    TimSTxt = qt::AddLabel(smp, 486, 8, 90, 16, "0.25ms");
    SmpLbl = qt::AddLabel(smp, 580, 8, 44, 16, "Sample");
    SmpSTxt = qt::AddLabel(smp, 626, 8, 90, 16, "0");
    CXChBtn = SheetButton(smp, 730, 75, "Exchange");

    // Every change of the caption is its hint, so a long one shows whole.
    connect(BnmEdt, &QLineEdit::textChanged, BnmEdt, [this](const QString& t) { BnmEdt->setToolTip(t); });

    // Creation.
    Mhwnd = nullptr;
    MOpBDlg = new TXTOpenBthDlg(this);
    Fdata = false;
    ClrBthName(Mbnm);
    qt::SetEditText(BnmEdt, BthCaption(Mbnm));
    ShowHeader(nullptr);
    HdrUpDn->setEnabled(false);
    Mdrv = std::make_unique<TMapMntDrv>(DspImg);
    Mdrv->SetCsrDsc([this](const std::string& s) { qt::SetLabelText(CnmSTxt, s); },
                    [this](const std::string& s) { qt::SetLabelText(TrnSTxt, s); },
                    [this](const std::string& s) { qt::SetLabelText(TimSTxt, s); },
                    [this](const std::string& s) { qt::SetLabelText(SmpSTxt, s); });
    Mdrv->SetHandCursor = [this](bool on) {
        DspImg->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    };
    Mdrv->fillPltImg(*ColImg);
    ExchangeOff();
    MPCtl->SetActiveSheet(FilSht);
    BWSBtn->setVisible(false);

    connect(LdFlBtn, &QPushButton::clicked, this, [this] { LdFlBtnClick(); });
    HdrUpDn->SetOnChanging([this](int, qt::UDBtn) { return Fdata; });
    HdrUpDn->SetOnClick([this](qt::UDBtn) { HdrUpDnClick(); });
    connect(ZLSBtn, &QPushButton::clicked, this, [this] { ZoomClick(&TXTMntDrv::DecGap); });
    connect(ZRSBtn, &QPushButton::clicked, this, [this] { ZoomClick(&TXTMntDrv::IncGap); });
    connect(ZUSBtn, &QPushButton::clicked, this, [this] { Mdrv->IncTime(); });
    connect(ZDSBtn, &QPushButton::clicked, this, [this] { Mdrv->DecTime(); });
    connect(ColSBtn, &QPushButton::clicked, this, [this] {
        Mdrv->IncColor();
        Mdrv->fillPltImg(*ColImg);
    });
    connect(BWSBtn, &QPushButton::clicked, this, [this] {
        Mdrv->ChangeBW();
        Mdrv->fillPltImg(*ColImg);
    });
    GnUpDn->SetOnClick([this](qt::UDBtn) {
        Mdrv->SetGain(GnUpDn->Position());
        ShowGainText(GnUpDn->Position());
    });

    MRpt = new qt::HoldRepeater(this, 300);
    TMapMntDrv* d = Mdrv.get();
    MRpt->Attach(MLBBtn, [d] { d->stpLeft(); });
    MRpt->Attach(MRBBtn, [d] { d->stpRight(); });
    MRpt->Attach(MUBBtn, [d] { d->stpUp(); });
    MRpt->Attach(MDBBtn, [d] { d->stpDown(); });
    // Cursor steps across wiggle traces are paced so the eye can follow.
    const auto csrPause = [d] { return d->St.Wiggle() ? 25 : 0; };
    MRpt->Attach(
        CRBBtn, [d] { d->CsrRight(); }, nullptr, csrPause);
    MRpt->Attach(
        CLBBtn, [d] { d->CsrLeft(); }, nullptr, csrPause);
    MRpt->Attach(CDBBtn, [d] { d->CsrDown(); });
    MRpt->Attach(CUBBtn, [d] { d->CsrUp(); });

    // The cursor is on exactly while the sample sheet is the active one.
    MPCtl->SetOnChange([this] { Mdrv->SetCsrMode(MPCtl->ActiveSheet() == SmpSht); });
    DspImg->SetOnResize([this] { Mdrv->Resize(); });
    FormResize();
}

TMapMntForm::~TMapMntForm() {
    // The buttons' steps call into the driver: no step may outlive it.
    MRpt->Release();
}

int TMapMntForm::ShowModal() { return qt::ExecModal(*this); }

void TMapMntForm::FormResize() {
    if (!MPCtl) return;  // still being built
    const int w = width(), h = height();
    MPCtl->setGeometry(0, std::max(h - kSheetHeight, 0), w, kSheetHeight);
    DspPnl->setGeometry(0, 0, w, std::max(h - kSheetHeight, 0));
    DspImg->setGeometry(DspPnl->contentsRect());
}

void TMapMntForm::ExchangeOff() {
    // No batch has copy maps, so there is nothing to exchange.
    for (QPushButton* b : {VXChBtn, CXChBtn}) {
        b->setText(qt::ToQ("Exchange"));
        b->setEnabled(false);
    }
}

void TMapMntForm::ShowHeader(const HdrRcd* H) {
    std::vector<std::string> lines;
    HdrtoStrs(H, lines, HdrLabels::English);
    qt::SetListItems(HdrCBox, lines);
    HdrCBox->setCurrentIndex(0);
}

void TMapMntForm::LdFlBtnClick() {
    if (MOpBDlg->ShowModal() != kMrOk) return;
    Mmap->GetFilesCMap(MOpBDlg->Sbnm);
    if (Mmap->MapErr() != 0) {
        // A map set left without a batch is no longer shown, before anything
        // else can paint it.
        if (!Mmap->Fcmp() && Fdata) ClearData();
        ShowMessage(Mmap->ErrorMsg());
        return;
    }
    JointoData(*Mmap);
}

void TMapMntForm::JointoData(TDataMapSet& Map) {
    Mmap = &Map;
    ShowHeader(Map.CmapA().empty() ? nullptr : Map.CmapA()[0].Chdr.get());
    ExchangeOff();
    HdrUpDn->SetMin(0);
    HdrUpDn->SetMax(std::max(Map.Ncmp() - 1, 0));
    HdrUpDn->SetPosition(0);
    HdrUpDn->setEnabled(HdrUpDn->Max() >= 1);
    qt::SetEditText(BnmEdt, BthCaption(Map.Cbnm()));
    Mdrv->SetData(&Map);
    ShowGain();
    Fdata = true;
}

void TMapMntForm::ClearData() {
    if (!Fdata) return;
    ClrBthName(Mbnm);
    qt::SetEditText(BnmEdt, BthCaption(Mbnm));
    ShowHeader(nullptr);
    HdrUpDn->setEnabled(false);
    Mdrv->FreeData();
    ExchangeOff();
    Fdata = false;
    MPCtl->SetActiveSheet(FilSht);
}

void TMapMntForm::HdrUpDnClick() {
    if (!Fdata) return;
    const int f = HdrUpDn->Position();
    if (f >= 0 && f < Mmap->Ncmp()) ShowHeader(Mmap->CmapA()[static_cast<std::size_t>(f)].Chdr.get());
}

void TMapMntForm::ShowGainText(int step) {
    std::string t = " ";
    t += std::to_string(6 * step);
    t += " dB";
    qt::SetLabelText(GnSTxt, t);
}

void TMapMntForm::ShowGain() {
    Mdrv->fillPltImg(*ColImg);
    GnUpDn->SetPosition(Mdrv->GetGain());
    ShowGainText(Mdrv->GetGain());
    const bool wiggle = Mdrv->St.Wiggle();
    BWSBtn->setVisible(wiggle);
    ColSBtn->setVisible(!wiggle);
}

void TMapMntForm::ZoomClick(void (TXTMntDrv::*op)()) {
    (Mdrv.get()->*op)();
    if (Mdrv->Fnew) ShowGain();
}

}  // namespace kvd
