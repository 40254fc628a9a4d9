/*
 * Runs a Z-V page: it builds a five-sheet control (file, model building, manual fit, automatic
 * fit, saving) under an image view, wires every control to a handler and steers a plot driver
 * (Mdrv) through the page's work. That work is loading a ZVF record, picking curve points with a
 * cursor to build a layer model (Mmdl), copying it into the model to fit (Mmdl0), adjusting it by
 * hand or by optimisation, writing it back into the record and saving or printing. Flags carry the
 * state between handlers: DataFlag() means a record is loaded, Fmdl that the building sheet is
 * active, Fmvcsr that the cursor is being dragged, Ffit that Mmdl0 holds a model, Fmtf that it has
 * been written into the record and Fmdlbk that curves were sent back. BuildPage must run before
 * any handler, since it creates the controls and the driver. Subclasses change the layout, the
 * driver, the sheet-change and scale handling through virtual methods.
 */
#include "inversion/ui/ZVPage.h"

#include "dispersion/drivers/VelPlotSave.h"
#include "platform/core/busy.h"
#include "platform/core/dialogs.h"
#include "platform/core/numeric.h"
#include "platform/qt/controls.h"
#include "platform/qt/convert.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "platform/qt/up_down.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kvd {

namespace {

constexpr int kBtn = 24;        // scale buttons, edit boxes, lists: height
constexpr int kRowTop = 8;      // controls' top in a sheet
// Added to the tab bar's height in PlaceSheets to give the page control's full height.
constexpr int kSheetBody = 44;  // height of a sheet's client area
constexpr int kListLines = 16;  // lines of an open drop-down list

// The four scale buttons of a sheet: left, right, up, down.
void AddScaleRow(QWidget* sheet, QToolButton*& l, QToolButton*& r, QToolButton*& u, QToolButton*& d) {
    // The four buttons abut from x = 8, so a row ends at 8 + 4·24 = 104; the next control on those
    // sheets starts at 112.
    l = qt::AddArrowButton(sheet, 8, kRowTop, kBtn, kBtn, Qt::LeftArrow);
    r = qt::AddArrowButton(sheet, 8 + kBtn, kRowTop, kBtn, kBtn, Qt::RightArrow);
    u = qt::AddArrowButton(sheet, 8 + 2 * kBtn, kRowTop, kBtn, kBtn, Qt::UpArrow);
    d = qt::AddArrowButton(sheet, 8 + 3 * kBtn, kRowTop, kBtn, kBtn, Qt::DownArrow);
}

QPushButton* AddBtn(QWidget* sheet, int left, int width, const std::string& caption) {
    // Two pixels higher and four taller than a 24-px box, so the button's middle (6 + 14 = 20)
    // lines up with a box's middle (8 + 12 = 20).
    return qt::AddButton(sheet, left, kRowTop - 2, width, kBtn + 4, caption);
}

QLineEdit* AddBox(QWidget* sheet, int left, int width) {
    QLineEdit* e = qt::AddEdit(sheet, left, kRowTop, width, kBtn, "", sheet->font(), 0x000000);
    // Read-only: these boxes change only through code, driven by the up-down arrows or the cursor.
    e->setReadOnly(true);
    return e;
}

QComboBox* AddDropList(QWidget* sheet, int left, int width) {
    QComboBox* c = qt::AddList(sheet, left, kRowTop, width, kBtn);
    c->setMaxVisibleItems(kListLines);
    return c;
}

void AddCaption(QWidget* sheet, int left, int width, const std::string& text) {
    qt::AddLabel(sheet, left, kRowTop + 4, width, 16, text);
}

qt::UpDown* AddUpDown(QWidget* sheet, int left, Qt::Orientation o, int lo, int hi, int pos) {
    auto* u = new qt::UpDown(o, sheet);
    // A vertical up-down is 16 px wide and a horizontal one 32 px; both are one row high.
    u->setGeometry(left, kRowTop, o == Qt::Vertical ? 16 : 32, kBtn);
    u->SetRange(lo, hi);
    u->SetPosition(pos);
    return u;
}

// A text behind one blank (appended: GCC 12 warns falsely on " " + a temporary).
std::string Spaced(const std::string& t) {
    std::string r(1, ' ');
    r += t;
    return r;
}

// Thickness is shown in metres and velocity in m/s, each as a fixed-width number from FmtF.
std::string ThText(float th) { return FmtF(th, 7, 2) + "m"; }
std::string VbText(float vb) { return FmtF(vb, 7, 1) + "m/s"; }

}  // namespace

// Mopt exists from construction, so the fitting calls never meet an empty optimiser once a page is
// built.
ZVPageCore::ZVPageCore(ZVPageConfig cfg) : Mopt(std::make_unique<TVbThOpt>()), cfg_(std::move(cfg)) {}

ZVPageCore::~ZVPageCore() {
    // The controls call into this object: they go before it does.
    delete MPCtl;
    delete DspImg;
}

std::unique_ptr<TZVMntDrv> ZVPageCore::MakeDriver(ImageControl* img) {
    return std::make_unique<TZVMntDrv>(img);
}

void ZVPageCore::BuildPage(QWidget* host) {
    // host_ is set first because BuildSheets uses it as the connection context and PlaceSheets
    // measures it.
    host_ = host;
    host->setWindowTitle(qt::ToQ(cfg_.Texts.Caption));
    DspImg = new qt::ImageView(host);
    MPCtl = new qt::PageControl(host);
    BuildSheets();

    LdFDlg.filter = kZVFFilter;
    LdFDlg.title = "Load KVD(ZVF) File";
    SetPlotSaveDialogs(SvFDlg, SvTDlg, SvPicDlg);

    // FormCreate
    Mdrv = MakeDriver(DspImg);
    // ClearPage branches on DataFlag(), so the flag is set before the first clear; with it false,
    // no driver data is freed.
    DataFlag() = false;
    ClearPage();
    PlaceControls();
}

void ZVPageCore::BuildSheets() {
    const ZVPageTexts& tx = cfg_.Texts;
    // Each sheet takes its caption from Texts.Sheets at the same index that later names the sheet
    // (FilSht … SavSht).
    QWidget* fil = MPCtl->Sheet(MPCtl->AddSheet(tx.Sheets[FilSht]));
    QWidget* mdl = MPCtl->Sheet(MPCtl->AddSheet(tx.Sheets[MdlSht]));
    QWidget* mft = MPCtl->Sheet(MPCtl->AddSheet(tx.Sheets[MFtSht]));
    QWidget* aft = MPCtl->Sheet(MPCtl->AddSheet(tx.Sheets[AFtSht]));
    QWidget* sav = MPCtl->Sheet(MPCtl->AddSheet(tx.Sheets[SavSht]));

    // File sheet.
    LdFBtn = AddBtn(fil, 8, 120, tx.LdFBtn);
    FilCBox = AddDropList(fil, 136, 250);
    FLyrCBox = AddDropList(fil, 394, 250);
    LdCFBtn = AddBtn(fil, 656, 120, "调入比较ZVF文件");
    LdBFBtn = AddBtn(fil, 784, 110, "调入批 ZVF文件");

    // Building sheet.
    AddScaleRow(mdl, ZLBBtn, ZRBBtn, ZUBBtn, ZDBBtn);
    MNewBtn = AddBtn(mdl, 112, 72, tx.MNewBtn);
    CsrLbl = qt::AddLabel(mdl, 192, kRowTop + 4, 64, 16, "Set Lr / Vr");
    CsrEdt = AddBox(mdl, 258, 170);
    CsrUpDn = AddUpDown(mdl, 428, Qt::Vertical, 0, 0, 0);
    MLyrBtn = AddBtn(mdl, 452, 80, tx.MLyrBtn);
    MFitBtn = AddBtn(mdl, 540, 90, tx.MFitBtn);
    TFtBtn = AddBtn(mdl, 638, 90, tx.TFtBtn);

    // Manual fitting sheet.
    AddScaleRow(mft, MLBBtn, MRBBtn, MUBBtn, MDBBtn);
    AddCaption(mft, 112, 56, "调层参数");
    LyrEdt = AddBox(mft, 170, 36);
    // Positions are negated layer numbers: LyrChosen reads layer L from position -L. The range
    // -10..-1 holds until ResetLayerChooser sets it from the model's layer count.
    LyrUpDn = AddUpDown(mft, 206, Qt::Vertical, -10, -1, -1);
    AddCaption(mft, 234, 12, "H");
    ThEdt = AddBox(mft, 248, 80);
    // Only which arrow was pressed matters to ThUpDnClick; ResetLayerChooser puts the position
    // back to 0.
    ThUpDn = AddUpDown(mft, 328, Qt::Vertical, -1000, 1000, 0);
    AddCaption(mft, 354, 20, "Vs ");
    VbEdt = AddBox(mft, 376, 90);
    VbUpDn = AddUpDown(mft, 466, Qt::Horizontal, -1000, 1000, 0);
    InsBtn = AddBtn(mft, 508, 80, "增加地层");
    DelBtn = AddBtn(mft, 596, 80, "删除地层");

    // Automatic fitting sheet.
    AddScaleRow(aft, ALBBtn, ARBBtn, AUBBtn, ADBBtn);
    AddCaption(aft, 112, 56, "显示地层");
    ALyrEdt = AddBox(aft, 170, 36);
    ALyrUpDn = AddUpDown(aft, 206, Qt::Vertical, -100, -1, -1);
    AddCaption(aft, 234, 12, "H");
    AThEdt = AddBox(aft, 248, 80);
    AddCaption(aft, 338, 18, "Vs");
    AVbEdt = AddBox(aft, 358, 90);
    FtLBtn = AddBtn(aft, 460, 110, "仅拟合显示地层");
    AFtBtn = AddBtn(aft, 578, 100, "拟合所有地层");

    // Saving sheet.
    AddScaleRow(sav, SLBBtn, SRBBtn, SUBBtn, SDBBtn);
    MTFBtn = AddBtn(sav, 112, 150, "模型参数上传到ZVF中");
    SvFilBtn = AddBtn(sav, 272, 72, "保存文件");
    // The group box fills the sheet body less 4 px (40 px), so it sits inside a sheet that is 44
    // px tall.
    SvGBox = qt::AddGroup(sav, 352, 0, 130, kSheetBody - 4, "");
    SvKVDBtn = qt::AddRadio(SvGBox, 10, 14, 50, 20, "ZVF");
    SvTxtBtn = qt::AddRadio(SvGBox, 64, 14, 60, 20, "TEXT");
    SvKVDBtn->setChecked(true);
    SvPicBtn = AddBtn(sav, 492, 80, "保存图像");
    PrtPicBtn = AddBtn(sav, 580, 80, "打印图像");

    // ---- wiring ----
    QWidget* ctx = host_;
    // With the host as context object, Qt drops every one of these connections when the host
    // widget is destroyed.
    auto click = [ctx](QPushButton* b, auto f) { QObject::connect(b, &QPushButton::clicked, ctx, f); };
    click(LdFBtn, [this] { LdFBtnClick(); });
    click(LdCFBtn, [this] { LdCFBtnClick(); });
    click(LdBFBtn, [this] { LdBFBtnClick(); });
    click(MNewBtn, [this] { MNewBtnClick(); });
    click(MLyrBtn, [this] { MLyrBtnClick(); });
    click(MFitBtn, [this] { MFitBtnClick(); });
    click(TFtBtn, [this] { TFtBtnClick(); });
    click(InsBtn, [this] { InsBtnClick(); });
    click(DelBtn, [this] { DelBtnClick(); });
    click(FtLBtn, [this] { FtLBtnClick(); });
    click(AFtBtn, [this] { AFtBtnClick(); });
    click(MTFBtn, [this] { MTFBtnClick(); });
    click(SvFilBtn, [this] { SvFilBtnClick(); });
    click(SvPicBtn, [this] { SvPicBtnClick(); });
    click(PrtPicBtn, [this] { PrtPicBtnClick(); });

    // Only the saving sheet's row passes save = true, so scaling there redraws a written model's
    // H-V labels.
    const struct {
        QToolButton* b[4];
        bool save;
    } rows[] = {{{ZLBBtn, ZRBBtn, ZUBBtn, ZDBBtn}, false},
                {{MLBBtn, MRBBtn, MUBBtn, MDBBtn}, false},
                {{ALBBtn, ARBBtn, AUBBtn, ADBBtn}, false},
                {{SLBBtn, SRBBtn, SUBBtn, SDBBtn}, true}};
    // In button order, left and right step V down and up, and up and down step Z down and up.
    const ScaleStep steps[4] = {ScaleStep::DecV, ScaleStep::IncV, ScaleStep::DecZ, ScaleStep::IncZ};
    for (const auto& row : rows)
        for (int i = 0; i < 4; ++i)
            QObject::connect(row.b[i], &QToolButton::clicked, ctx,
                             [this, s = steps[i], save = row.save] { ScaleBtnClick(s, save); });

    // The changing handler answers DataFlag() && Fmdl, so the cursor arrows work only with a
    // record loaded and the building sheet active.
    CsrUpDn->SetOnChanging([this](int, qt::UDBtn) { return DataFlag() && Fmdl; });
    CsrUpDn->SetOnClick([this](qt::UDBtn) { CsrUpDnClick(); });
    auto editing = [this](int, qt::UDBtn) { return DataFlag() && Ffit; };
    LyrUpDn->SetOnChanging(editing);
    LyrUpDn->SetOnClick([this](qt::UDBtn) {
        // A click that leaves the chosen layer unchanged redraws nothing; the mouse-up handler
        // below re-applies any valid choice.
        if (LyrUpDn->Position() != -MlyrN) LyrChosen();
    });
    LyrUpDn->SetOnMouseUp([this] {
        if (DataFlag() && Ffit && LyrUpDn->Position() < 0) LyrChosen();
    });
    ThUpDn->SetOnChanging(editing);
    ThUpDn->SetOnClick([this](qt::UDBtn b) { ThUpDnClick(b); });
    VbUpDn->SetOnChanging(editing);
    VbUpDn->SetOnClick([this](qt::UDBtn b) { VbUpDnClick(b); });
    ALyrUpDn->SetOnChanging(editing);
    ALyrUpDn->SetOnClick([this](qt::UDBtn) {
        if (ALyrUpDn->Position() != -AlyrN) ALyrChosen();
    });
    ALyrUpDn->SetOnMouseUp([this] {
        if (DataFlag() && Ffit && ALyrUpDn->Position() < 0) ALyrChosen();
    });

    MPCtl->SetOnChange([this] { MPCtlChange(); });
    // Resizing the image view lays out the page again and repaints the plot through ResizePage.
    DspImg->SetOnResize([this] { ResizePage(); });
    DspImg->SetHandlers({[this](MouseButton b, unsigned, int x, int y) { DspMouseDown(b, x, y); },
                         [this](unsigned, int x, int y) { DspMouseMove(x, y); },
                         [this](MouseButton b, unsigned, int x, int y) { DspMouseUp(b, x, y); }});
}

int ZVPageCore::PlaceSheets() {
    // The page control is pinned to the bottom of the host and the plot gets what is above it. For
    // example, with a 720-px host and a 24-px tab bar, ctl = 68 and the plot is 652 px tall. On a
    // host shorter than ctl, the plot gets 0 px and the control shrinks to the host's height.
    const int ctl = MPCtl->tabBar()->sizeHint().height() + kSheetBody;
    const int h = host_->height();
    const int above = std::max(0, h - ctl);
    MPCtl->setGeometry(0, above, host_->width(), std::min(ctl, h));
    return above;
}

void ZVPageCore::PlaceControls() {
    if (!host_ || !MPCtl) return;
    DspImg->setGeometry(0, 0, host_->width(), PlaceSheets());
}

// ---- taking and emptying ---------------------------------------------------------

void ZVPageCore::FillLists(const ZVFilRcd& rec) {
    std::vector<std::string> lines;
    cfg_.Files->ZVFInfo(rec, lines);
    qt::SetListItems(FilCBox, lines);
    FilCBox->setCurrentIndex(0);
    cfg_.Files->MdlInfo(rec, lines);
    qt::SetListItems(FLyrCBox, lines);
    // The layer list selects its second line when the record carries layers and that line exists,
    // otherwise its first line.
    FLyrCBox->setCurrentIndex(rec.Lyrlm != 0 && FLyrCBox->count() > 1 ? 1 : 0);
}

bool ZVPageCore::TakeRecord(const ZVFilRcd& Fil) {
    // A curve that is too short or bad is refused with a message before anything is cleared, so
    // the page keeps its previous record.
    switch (CheckCurve(Fil)) {
        case ZVFCurve::TooFew: ShowMessage(TooFewText(Fil)); return false;
        case ZVFCurve::Bad: ShowMessage(BadCurveText(Fil)); return false;
        case ZVFCurve::Ok: break;
    }
    ClearPage();
    CopyZVF(Fil, Mfil);
    // A model the calculator cannot work on (or whose band it cannot
    // compute) is left out rather than fitted.
    const bool dropped = Mfil.Lyrlm != 0 && !ModelUsable(Mfil);
    // Zeroing Lyrlm keeps the record's unusable model out of the fit; the message is shown only at
    // the end, once the curve is on the page.
    if (dropped) Mfil.Lyrlm = 0;
    FillLists(Mfil);
    Mdrv->JointoData(Mfil);

    // Mmdl only carries the record's model here: it is copied into Mmdl0, and InitMdl then empties
    // it, so the building sheet starts from nothing.
    FiltoMdl(Mfil, Mmdl, FitPointCount(Mfil));
    AfCol = kZVFittedCol;
    if (Mmdl.Lyrlm >= 1) {
        CopyMdl(Mmdl, Mmdl0);
        InitFit();
        ShowRecordModel(*Mdrv, Mmdl0);
        Fmtf = true;  // it came with the record: it counts as written
        Fmdlbk = false;
    } else {
        FreeFit();
    }
    InitMdl();
    PutAFtTxt();
    // Set last, so the text refreshes that run during the load (PutCsrTxt in FreeFit) still see no
    // data and leave their boxes empty.
    DataFlag() = true;
    if (dropped) ShowMessage(BadModelText(Fil));
    return true;
}

void ZVPageCore::ShowRecordModel(TZVMntDrv& drv, LyrMdlRcd& mdl) {
    {
        BusyCursor busy;
        // The fit is run first so the driver draws the model with its computed values; OptLyr 0
        // marks no single layer.
        Mopt->FitMdl(mdl);
    }
    mdl.OptLyr = 0;
    drv.SetModel(&mdl, AfCol);
    drv.PutMdlHV();
}

void ZVPageCore::ClearPage() {
    // With data loaded, the driver's plot is emptied as well; without data, the lists and flags
    // are still reset so the controls start empty.
    if (DataFlag()) {
        FreeMdl();
        FreeFit();
        Mdrv->ClearData();
        ClrZVF(Mfil);
        FillLists(Mfil);
        DataFlag() = false;
    } else {
        ClrZVF(Mfil);
        FillLists(Mfil);
        FreeMdl();
        FreeFit();
        Fmdlbk = false;
    }
}

void ZVPageCore::ResizePage() {
    // Resize events can arrive before BuildPage has made the driver.
    if (!Mdrv) return;  // during construction
    PlaceControls();
    Mdrv->BmptoImg();
    Mdrv->RedrawCsr();
    const int s = MPCtl->ActiveSheet();
    // The written model's H-V labels belong on the file and saving sheets only, as in MPCtlChange.
    if ((s == FilSht || s == SavSht) && Fmtf) Mdrv->PutMdlHV();
}

void ZVPageCore::BackCurves(FVMtxRcd& M) {
    // The curves are computed only for a loaded record whose model has at least two layers and
    // whose band is usable.
    if (!DataFlag() || Mfil.Lyrlm < 2 || !BandUsable(Mfil)) return;
    {
        BusyCursor busy;
        Mopt->Mcal.GetFilVcN(Mfil, M);
    }
    PostMessage(PageHandle(), ZVMsg, zvmsg::CurvesBack, 0);
    // Once curves have been sent back, MTFBtnClick stops posting ModelBack.
    Fmdlbk = true;
}

void ZVPageCore::LdFBtnClick() {
    ZVFilRcd L;
    InitZVF(L);
    // A cancelled dialog leaves the page unchanged.
    if (!LdFDlg.Execute()) return;
    cfg_.Files->ReadZVF(L, LdFDlg.fileName);
    // Only a result the page took is announced.
    if (cfg_.Files->ZvfOk && TakeRecord(L) && DataFlag()) {
        PostMessage(PageHandle(), ZVMsg, zvmsg::Loaded, 0);
        // ModelBack is posted only when the taken record holds more than one layer.
        if (Mfil.Lyrlm > 1) PostMessage(PageHandle(), ZVMsg, zvmsg::ModelBack, 0);
    }
    ClrZVF(L);
}

// ---- sheets -------------------------------------------------------------------------

void ZVPageCore::MPCtlChange() {
    // With no record loaded, a sheet change leaves the plot as it is.
    if (!DataFlag()) return;
    const int s = MPCtl->ActiveSheet();
    // Erased before any repaint below wipes it.
    Mdrv->ClrCsr();
    if (s == FilSht && Ffit) {
        Mmdl0.OptLyr = 0;
        Mdrv->SetModel(&Mmdl0, AfCol);
        if (Fmtf) Mdrv->PutMdlHV();
    }
    // Leaving the building sheet stops cursor picking and dragging; entering it shows the building
    // model in its own colour.
    if (s != MdlSht) {
        Fmvcsr = false;
        Fmdl = false;
    } else {
        Mdrv->SetModel(&Mmdl, kZVBuiltCol);
        Mdrv->PutCsr();
        PutCsrTxt();
        MNewBtnClick();  // entering the sheet always begins a new model
        Fmdl = true;
        Fmvcsr = false;
    }
    if (s == MFtSht && Ffit) {
        // The manual sheet marks the layer being edited.
        Mmdl0.OptLyr = MlyrN;
        Mdrv->SetModel(&Mmdl0, AfCol);
    }
    if (s == AFtSht && Ffit) {
        // Layers may have been added or deleted on the manual sheet since the last visit. For
        // example, with 5 layers and AlyrN = 5, deleting one leaves 4 layers; the range becomes
        // -4..-1 and AlyrN becomes 4.
        if (ALyrUpDn->Min() != -Mmdl0.Lyrlm) ALyrUpDn->SetMin(-Mmdl0.Lyrlm);
        if (AlyrN > Mmdl0.Lyrlm) {
            AlyrN = Mmdl0.Lyrlm;
            ALyrUpDn->SetPosition(-AlyrN);
        }
        PutAFtTxt();
        Mmdl0.OptLyr = AlyrN;
        Mdrv->SetModel(&Mmdl0, AfCol);
    }
    if (s == SavSht) {
        if (Ffit) {
            Mmdl0.OptLyr = 0;
            Mdrv->SetModel(&Mmdl0, AfCol);
            // The write button is enabled only while a fitted model has not yet been written into
            // the record.
            if (Fmtf) {
                Mdrv->PutMdlHV();
                MTFBtn->setEnabled(false);
            } else {
                Fmdlbk = false;
                MTFBtn->setEnabled(true);
            }
        } else {
            MTFBtn->setEnabled(false);
        }
    }
}

// ---- building a model -----------------------------------------------------------------

void ZVPageCore::InitMdl() {
    Mmdl.Lyrlm = 0;
    Mmdl.Fitnes0 = 0;
    Mmdl.Fitnes1 = 0;
    Mmdl.OptLyr = 0;
    // The cursor starts at the last curve point. With FVlm = 40, Max, CsrI and Csrlm are all 39;
    // with no points they are all 0.
    CsrUpDn->SetMax(std::max(Mfil.FVlm - 1, 0));
    CsrUpDn->SetPosition(CsrUpDn->Max());
    Mdrv->Csr.CsrI = CsrUpDn->Position();
    Mdrv->Csr.Csrlm = Mdrv->Csr.CsrI;
    PutCsrTxt();
    Mhnd = ZVBuilt{};
    TFtBtn->setEnabled(false);
    Fmvcsr = false;
    Fmdl = false;
}

void ZVPageCore::FreeMdl() {
    Mmdl.Lyrlm = 0;
    qt::SetEditText(CsrEdt, "");
    TFtBtn->setEnabled(false);
    Fmdl = false;
}

void ZVPageCore::MNewBtnClick() {
    if (!DataFlag()) return;
    // With no layers picked yet, only the cursor is put back to the last point; otherwise the
    // model is emptied and the plot redrawn without it.
    if (Mmdl.Lyrlm < 1) {
        CsrUpDn->SetMax(std::max(Mfil.FVlm - 1, 0));
        CsrUpDn->SetPosition(CsrUpDn->Max());
        Mdrv->ClrCsr();
        Mdrv->Csr.CsrI = CsrUpDn->Position();
        Mdrv->PutCsr();
        PutCsrTxt();
        Mhnd = ZVBuilt{};
    } else {
        InitMdl();
        Mdrv->ClrCsr();
        Mdrv->BmptoImg();
        Mdrv->PutCsr();
    }
    Fmdl = true;
    Fmvcsr = false;
}

void ZVPageCore::PutCsrTxt() {
    const int k = CsrUpDn->Position();
    if (!DataFlag() || k < 0 || k >= Mfil.FVlm) {
        qt::SetEditText(CsrEdt, "");
        return;
    }
    const float V = Mfil.Vr[static_cast<std::size_t>(k)];
    // The depth is half the wavelength V/f, computed in long double. For example, V = 200 m/s at f
    // = 10 Hz gives 10 m.
    const float z = static_cast<float>(0.5L * V / Mfil.Fq[static_cast<std::size_t>(k)]);
    qt::SetEditText(CsrEdt, Spaced(FmtF(z, 7, 2) + "m / " + FmtF(V, 7, 1) + "m/s"));
}

void ZVPageCore::CsrUpDnClick() {
    if (!DataFlag()) return;
    Mdrv->ClrCsr();
    Mdrv->Csr.CsrI = CsrUpDn->Position();
    Mdrv->PutCsr();
    PutCsrTxt();
}

void ZVPageCore::DspMouseDown(MouseButton b, int X, int Y) {
    if (!Fmdl || b != MouseButton::Left) return;
    // The driver decides whether the press caught the cursor and sets Fmvcsr to match.
    Mdrv->CsrMosDn(X, Y, Fmvcsr);
    if (Fmvcsr) DspImg->setCursor(Qt::SizeVerCursor);
}

void ZVPageCore::DspMouseMove(int X, int Y) {
    if (!Fmdl) return;
    if (Fmvcsr) {
        // The driver can end the drag itself by clearing Fmvcsr, and the pointer shape follows.
        Mdrv->CsrMosMv(X, Y, Fmvcsr);
        if (!Fmvcsr) DspImg->unsetCursor();
    } else if (Mdrv->XYonCsr(X, Y)) {
        DspImg->setCursor(Qt::PointingHandCursor);
    } else {
        DspImg->unsetCursor();
    }
}

void ZVPageCore::DspMouseUp(MouseButton b, int X, int Y) {
    if (!Fmdl || !Fmvcsr || b != MouseButton::Left) return;
    bool moved = false;
    Mdrv->CsrMosUp(X, Y, moved);
    if (moved) {
        // The up-down is synchronised from the driver only when the cursor actually moved to
        // another point.
        CsrUpDn->SetPosition(Mdrv->Csr.CsrI);
        PutCsrTxt();
    }
    Fmvcsr = false;
    DspImg->unsetCursor();
}

void ZVPageCore::MLyrBtnClick() {
    if (!DataFlag() || !Mdrv->Csr.Fcsr) return;
    int k = CsrUpDn->Position();
    if (k < 0 || k >= Mfil.FVlm) return;
    const auto i = static_cast<std::size_t>(k);
    // The layer is built from the cursor point's frequency and velocity; a refusal leaves
    // everything unchanged.
    if (!AddBuiltLayer(Mmdl, Mhnd, Mfil.Fq[i], Mfil.Vr[i])) return;
    TFtBtn->setEnabled(false);  // the fit must be checked again
    // After a layer is added, the cursor steps one point down and its maximum drops to that point,
    // so later layers come only from lower indices. For example, a layer at k = 39 sets Max and
    // CsrI to 38; at k = 0 the cursor stays where it is.
    if (k > 0) {
        --k;
        CsrUpDn->SetMax(k);
        CsrUpDn->SetPosition(k);
        PutCsrTxt();
    }
    Mdrv->ClrCsr();
    Mdrv->BmptoImg();
    Mdrv->Csr.CsrI = k;
    Mdrv->Csr.Csrlm = k;
    Mdrv->PutCsr();
}

void ZVPageCore::MFitBtnClick() {
    if (!DataFlag() || Mmdl.Lyrlm < 1) return;
    BusyCursor busy;
    // A fit of the building model enables the transfer button; adding a layer disables it again.
    Mopt->FitMdl(Mmdl);
    Mmdl.OptLyr = 0;
    Mdrv->ClrCsr();
    Mdrv->BmptoImg();
    Mdrv->PutCsr();
    TFtBtn->setEnabled(true);
}

void ZVPageCore::TFtBtnClick() {
    // A layer added since the check keeps the button disabled.
    if (!DataFlag() || Mmdl.Lyrlm <= 0 || Mmdl.Fitnes1 == 0 || !TFtBtn->isEnabled()) return;
    CopyMdl(Mmdl, Mmdl0);
    InitFit();
    MPCtl->SetActiveSheet(MFtSht);
    // Called directly so the manual sheet is set up for the copied model.
    MPCtlChange();
}

// ---- the model to fit --------------------------------------------------------------

void ZVPageCore::InitFit() {
    // The layer chosen on both fit sheets and the step ratio are reset to layer 1 and kZVRatio for
    // the new model.
    if (Mmdl0.Lyrlm <= 0) return;
    MlyrN = 1;
    ResetLayerChooser();
    Mmdl0.OptLyr = MlyrN;
    TVRt = kZVRatio;
    AlyrN = 1;
    ALyrUpDn->SetRange(-Mmdl0.Lyrlm, -1);
    ALyrUpDn->SetPosition(-AlyrN);
    if (cfg_.ShowFitSheets) {
        MPCtl->SetSheetVisible(MFtSht, true);
        MPCtl->SetSheetVisible(AFtSht, true);
    }
    MTFBtn->setEnabled(true);
    // A new model counts as unwritten; TakeRecord sets Fmtf back to true for a model that came
    // with the record.
    Fmtf = false;
    Ffit = true;
}

void ZVPageCore::FreeFit() {
    MPCtl->SetSheetVisible(MFtSht, false);
    MPCtl->SetSheetVisible(AFtSht, false);
    MTFBtn->setEnabled(false);
    qt::SetEditText(LyrEdt, "");
    qt::SetEditText(ThEdt, "");
    qt::SetEditText(VbEdt, "");
    Ffit = false;
    PutCsrTxt();
    PutAFtTxt();
    Fmtf = false;
}

void ZVPageCore::PutLyrTxt() {
    qt::SetEditText(LyrEdt, Spaced(FmtI(MlyrN)));
    qt::SetEditText(ThEdt, ThText(Mmdl0.Th[MlyrN]));
    qt::SetEditText(VbEdt, VbText(Mmdl0.Vb[MlyrN]));
}

void ZVPageCore::PutAFtTxt() {
    // Th and Vb are indexed by layer number, so AlyrN must lie in 1..kLyrMax before they are read.
    if (!Ffit || AlyrN < 1 || AlyrN > kLyrMax) {
        qt::SetEditText(ALyrEdt, "");
        qt::SetEditText(AThEdt, "");
        qt::SetEditText(AVbEdt, "");
        return;
    }
    qt::SetEditText(ALyrEdt, Spaced(FmtI(AlyrN)));
    qt::SetEditText(AThEdt, ThText(Mmdl0.Th[AlyrN]));
    qt::SetEditText(AVbEdt, VbText(Mmdl0.Vb[AlyrN]));
}

void ZVPageCore::Refit() {
    {
        BusyCursor busy;
        // Every manual edit is followed by a fit of the whole model and a redraw, and leaves the
        // model unwritten.
        Mopt->FitMdl(Mmdl0);
        Mdrv->BmptoImg();
    }
    Fmtf = false;
}

void ZVPageCore::LyrChosen() {
    const int L = -LyrUpDn->Position();
    if (L < 1 || L > Mmdl0.Lyrlm) return;
    MlyrN = L;
    PutLyrTxt();
    Mmdl0.OptLyr = MlyrN;
    Mdrv->BmptoImg();
}

void ZVPageCore::ThUpDnClick(qt::UDBtn b) {
    if (!DataFlag() || !Ffit) return;
    // The upper arrow makes the layer thinner: its base moves up.
    if (!ScaleThickness(Mmdl0, MlyrN, b == qt::UDBtn::Next, TVRt)) return;
    Refit();
    qt::SetEditText(ThEdt, ThText(Mmdl0.Th[MlyrN]));
}

void ZVPageCore::VbUpDnClick(qt::UDBtn b) {
    if (!DataFlag() || !Ffit) return;
    if (!ScaleVelocity(Mmdl0, MlyrN, b == qt::UDBtn::Next, TVRt)) return;
    Refit();
    qt::SetEditText(VbEdt, VbText(Mmdl0.Vb[MlyrN]));
}

void ZVPageCore::ResetLayerChooser() {
    LyrUpDn->SetRange(-Mmdl0.Lyrlm, -1);
    LyrUpDn->SetPosition(-MlyrN);
    ThUpDn->SetPosition(0);
    VbUpDn->SetPosition(0);
    PutLyrTxt();
}

void ZVPageCore::InsBtnClick() {
    // Inserting or deleting a layer changes the layer count, so the chooser's range is reset
    // before the refit.
    if (!DataFlag() || !Ffit || !InsertLayer(Mmdl0, MlyrN)) return;
    ResetLayerChooser();
    Refit();
}

void ZVPageCore::DelBtnClick() {
    if (!DataFlag() || !Ffit || !DeleteLayer(Mmdl0, MlyrN)) return;
    ResetLayerChooser();
    Refit();
}

void ZVPageCore::ALyrChosen() {
    const int L = -ALyrUpDn->Position();
    if (L < 1 || L > Mmdl0.Lyrlm) return;
    AlyrN = L;
    PutAFtTxt();
    Mmdl0.OptLyr = AlyrN;
    Mdrv->BmptoImg();
}

void ZVPageCore::FitStep(std::int32_t optLyr) {
    if (!DataFlag() || !Ffit) return;
    {
        BusyCursor busy;
        // optLyr 0 optimises all layers and AlyrN optimises only the shown one; afterwards OptLyr
        // is put back so the plot still marks the shown layer.
        Mmdl0.OptLyr = optLyr;
        Mopt->OptMdl(Mmdl0);
        Mmdl0.OptLyr = AlyrN;  // the plot marks the shown layer
        Mdrv->BmptoImg();
        PutAFtTxt();
    }
    Fmtf = false;
}

void ZVPageCore::AFtBtnClick() { FitStep(0); }

void ZVPageCore::FtLBtnClick() { FitStep(AlyrN); }

// ---- writing, saving, printing ------------------------------------------------------

void ZVPageCore::MTFBtnClick() {
    if (!DataFlag() || !Ffit || Mmdl0.Lyrlm < 1) return;
    // The model is written into the record, then the record's layer list is refreshed to show it
    // and the plot shows its H-V labels.
    WriteModel(Mmdl0, Mfil);
    std::vector<std::string> lines;
    cfg_.Files->MdlInfo(Mfil, lines);
    qt::SetListItems(FLyrCBox, lines);
    FLyrCBox->setCurrentIndex(FLyrCBox->count() > 1 ? 1 : 0);
    Mdrv->PutMdlHV();
    Fmtf = true;
    // ModelBack is posted only for a model with more than one layer, and only if curves have not
    // already been sent back.
    if (Mfil.Lyrlm > 1 && !Fmdlbk) PostMessage(PageHandle(), ZVMsg, zvmsg::ModelBack, 0);
    MTFBtn->setEnabled(false);
}

void ZVPageCore::SvFilBtnClick() {
    if (!DataFlag()) return;
    // The radio buttons choose between text output and ZVF output.
    SaveCurve(*cfg_.Files, Mfil, SvTxtBtn->isChecked() ? CurveFormat::Text : CurveFormat::ZVF, SvFDlg,
              SvTDlg);
}

void ZVPageCore::SvPicBtnClick() {
    if (DataFlag()) SavePlotPicture(*Mdrv, SvPicDlg);
}

void ZVPageCore::PrtPicBtnClick() {
    if (!DataFlag()) return;
    PrintPlot(*Mdrv, "KVD Z-V");
}

void ZVPageCore::ScaleBtnClick(ScaleStep s, bool saveSheet) {
    Mdrv->Step(s);
    // On the saving sheet, a written model's H-V labels are redrawn after each scale step.
    if (saveSheet && Fmtf) Mdrv->PutMdlHV();
}

}  // namespace kvd
