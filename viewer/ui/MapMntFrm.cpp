/*
 * Builds the batch page as a maximized dialog with three sheets. It loads a numbered series
 * through the open dialog into the map set and hands that map set to a TMapMntDrv, which draws it
 * into the display image. Fdata tells whether a batch is shown; after construction only JointoData
 * and ClearData change it, and the header list and up-down follow it. The driver must exist before
 * the palette key is drawn, the view controls are bound and the hold-to-repeat steps are attached,
 * because each of these reaches it through ViewDrv or a raw pointer.
 */
#include "viewer/ui/MapMntFrm.h"

#include <string>
#include <vector>

#include "platform/core/dialogs.h"
#include "platform/qt/convert.h"
#include "records/HdrStrs.h"

namespace kvd {

namespace {

// Every sheet button sits 3 px below the sheet top and is 25 px high; only its left edge, width
// and caption vary.
QPushButton* SheetButton(QWidget* sheet, int left, int width, const char* caption) {
    return qt::AddButton(sheet, left, 3, width, 25, caption);
}

}  // namespace

TMapMntForm::TMapMntForm(QWidget* owner) : TMapMntForm(DataMapSet(), owner) {}

TMapMntForm::TMapMntForm(TDataMapSet& map, QWidget* owner) : qt::PageDialog(owner), Mmap(&map) {
    setWindowTitle(qt::ToQ("显示一批面波记录"));
    // Its design size, but as a window of its own it fills the screen's
    // work area.
    resize(1249, 594);
    setWindowState(windowState() | Qt::WindowMaximized);

    // The display panel takes the design height less the sheet strip. FormResize sizes it again
    // from the real window size.
    DspPnl = qt::AddPanel(this, 0, 0, 1249, 594 - kSheetHeight);
    DspImg = new qt::ImageView(DspPnl);
    MPCtl = new qt::PageControl(this);

    QWidget* fil = MPCtl->Sheet(MPCtl->AddSheet("批面波记录"));
    LdFlBtn = SheetButton(fil, 6, 100, "调入批记录");
    BnmEdt = qt::AddEdit(fil, 112, 4, 540, 23, "", font(), 0x000000);
    BnmEdt->setReadOnly(true);
    HdrCBox = qt::AddList(fil, 658, 4, 300, 23);
    // Steps through the files of the batch. It is enabled only when the batch shown has at least
    // two files.
    HdrUpDn = new qt::UpDown(Qt::Horizontal, fil);
    HdrUpDn->setGeometry(962, 4, 33, 23);

    QWidget* vw = MPCtl->Sheet(MPCtl->AddSheet("显示批记录"));
    BuildViewCtls(vw);
    VXChBtn = SheetButton(vw, kNextLeft, 80, "Exchange");

    // The cursor sheet: its buttons where the display sheet has its own.
    QWidget* smp = MPCtl->Sheet(MPCtl->AddSheet("采样数值"));
    BuildCsrBtns(smp);
    CnmSTxt = qt::AddLabel(smp, kCsrNextLeft, 9, 200, 16, "");
    TrnLbl = qt::AddLabel(smp, 322, 9, 36, 16, "Trace");
    TrnSTxt = qt::AddLabel(smp, 360, 9, 60, 16, "1");
    TimLbl = qt::AddLabel(smp, 426, 9, 32, 16, "Time");
    TimSTxt = qt::AddLabel(smp, 460, 9, 90, 16, "0.25ms");
    SmpLbl = qt::AddLabel(smp, 556, 9, 44, 16, "Sample");
    SmpSTxt = qt::AddLabel(smp, 602, 9, 100, 16, "0");
    CXChBtn = SheetButton(smp, 708, 80, "Exchange");

    // Every change of the caption is its hint, so a long one shows whole.
    connect(BnmEdt, &QLineEdit::textChanged, BnmEdt, [this](const QString& t) { BnmEdt->setToolTip(t); });

    // Creation.
    Mhwnd = nullptr;
    MOpBDlg = new TXTOpenBthDlg(this);
    Fdata = false;
    // With no batch loaded, the caption shows the empty series name and the header list shows the
    // no-data lines.
    ClrBthName(Mbnm);
    qt::SetEditText(BnmEdt, BthCaption(Mbnm));
    ShowHeader(nullptr);
    HdrUpDn->setEnabled(false);
    // Created before everything below that reaches the driver: the palette key, the bound controls
    // and the repeater steps.
    Mdrv = std::make_unique<TMapMntDrv>(DspImg);
    // The four read-outs receive the file name, trace, time and sample at the cursor.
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
    // Only the palette button shows until ShowGain picks the button for the driver's display mode.
    BWSBtn->setVisible(false);

    connect(LdFlBtn, &QPushButton::clicked, this, [this] { LdFlBtnClick(); });
    // While no batch is shown the change is refused, so the position does not move at all.
    HdrUpDn->SetOnChanging([this](int, qt::UDBtn) { return Fdata; });
    HdrUpDn->SetOnClick([this](qt::UDBtn) { HdrUpDnClick(); });
    BindViewCtls(this);

    MRpt = new qt::HoldRepeater(this, 300);
    // The steps hold a plain pointer to the driver. The destructor releases the repeater so that
    // no step runs once the driver goes with the form.
    TMapMntDrv* d = Mdrv.get();
    MRpt->Attach(MLBBtn, [d] { d->stpLeft(); });
    MRpt->Attach(MRBBtn, [d] { d->stpRight(); });
    MRpt->Attach(MUBBtn, [d] { d->stpUp(); });
    MRpt->Attach(MDBBtn, [d] { d->stpDown(); });
    AttachCsrSteps(*MRpt);

    // The cursor is on exactly while the sample sheet is the active one.
    MPCtl->SetOnChange([this] { Mdrv->SetCsrMode(MPCtl->ActiveSheet() == SmpSht); });
    DspImg->SetOnResize([this] { Mdrv->Resize(); });
    // Lays the page out once for the size set above.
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
    // The page control keeps its 57 px strip at the bottom. A window shorter than that puts the
    // strip at the top and leaves the display 0 px high.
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

// Uses English labels, and a null header gives the no-data lines. The first line is selected so
// the closed list shows it.
void TMapMntForm::ShowHeader(const HdrRcd* H) {
    std::vector<std::string> lines;
    HdrtoStrs(H, lines, HdrLabels::English);
    qt::SetListItems(HdrCBox, lines);
    HdrCBox->setCurrentIndex(0);
}

void TMapMntForm::LdFlBtnClick() {
    // Anything but OK leaves the map set and the display untouched.
    if (MOpBDlg->ShowModal() != kMrOk) return;
    // Maps the chosen series into the current map set; any error is read back from MapErr
    // afterwards.
    Mmap->GetFilesCMap(MOpBDlg->Sbnm);
    if (Mmap->MapErr() != 0) {
        // A map set left without a batch is no longer shown, before anything
        // else can paint it.
        if (!Mmap->Fcmp() && Fdata) ClearData();
        ShowMessage(Mmap->ErrorMsg());
        return;
    }
    // On success the same map set is joined again, which resets the header up-down and redraws.
    JointoData(*Mmap);
}

void TMapMntForm::JointoData(TDataMapSet& Map) {
    Mmap = &Map;
    // Shows the first file's header, or the no-data lines when the map holds no files.
    ShowHeader(Map.CmapA().empty() ? nullptr : Map.CmapA()[0].Chdr.get());
    ExchangeOff();
    HdrUpDn->SetMin(0);
    // Positions run over the file indices: 5 files give 0 to 4. With 0 or 1 file the range is 0
    // and the control is disabled.
    HdrUpDn->SetMax(std::max(Map.Ncmp() - 1, 0));
    HdrUpDn->SetPosition(0);
    HdrUpDn->setEnabled(HdrUpDn->Max() >= 1);
    qt::SetEditText(BnmEdt, BthCaption(Map.Cbnm()));
    // The driver gets the map before ShowGain reads its gain and display mode back into the
    // controls.
    Mdrv->SetData(&Map);
    ShowGain();
    Fdata = true;
}

void TMapMntForm::ClearData() {
    if (!Fdata) return;
    // The map set itself is left alone; the page only forgets it and returns to the file sheet.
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
    // The position is checked against the current file count before it indexes CmapA, so an
    // out-of-range position changes nothing.
    const int f = HdrUpDn->Position();
    if (f >= 0 && f < Mmap->Ncmp()) ShowHeader(Mmap->CmapA()[static_cast<std::size_t>(f)].Chdr.get());
}

}  // namespace kvd
