/*
 * Runs the F-K page: the form owns a display driver (Mdrv) that draws into DspImg, and a
 * four-sheet page control whose active sheet sets the driver's view mode and decides whether
 * presses on the image pick the ridge. JointoData loads a record and ClearData drops it, and Fdata
 * gates many of the handlers in between. Picking is a press, drag and release sequence:
 * DspMouseDown sets Fmdn, DspMouseMove updates the live readout, and DspMouseUp lists the picked
 * frequencies. ExtBtnClick turns the picks into frequency-velocity lines and sets Fextr, which
 * enables the hand-over. Progress goes to the main window as FKMsg posts to Mhwnd.
 */
#include "dispersion/ui/FKMntFrm.h"

#include "dispersion/drivers/FKMntDrv.h"
#include "platform/core/dialogs.h"
#include "platform/core/numeric.h"
#include "platform/core/post.h"
#include "platform/qt/controls.h"
#include "platform/qt/convert.h"
#include "platform/qt/hold_repeat.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "platform/qt/up_down.h"
#include "records/KVDFile.h"
#include "records/QTRFile.h"

#include <vector>

namespace kvd {

namespace {

constexpr int kBtn = 24;            // scroll buttons, px
constexpr int kRowTop = 8;          // controls' top in a sheet
constexpr int kSheetBody = 44;      // height of a sheet's client area
// The left and up buttons use +8 and the right and down buttons use -8 (see dirs in
// BuildControls).
constexpr int kScrollStep = 8;      // cells per scroll step
constexpr int kListLines = 16;      // lines of an open drop-down list
constexpr int kFirstPauseMs = 300;  // before a held scroll button repeats

// The four scroll buttons of a sheet: left, right, up, down.
void AddScrollRow(QWidget* sheet, QToolButton*& l, QToolButton*& r, QToolButton*& u, QToolButton*& d) {
    // The buttons sit side by side from x = 8: left at 8, right at 32, up at 56 and down at 80,
    // each 24 px square.
    l = qt::AddArrowButton(sheet, 8, kRowTop, kBtn, kBtn, Qt::LeftArrow);
    r = qt::AddArrowButton(sheet, 8 + kBtn, kRowTop, kBtn, kBtn, Qt::RightArrow);
    u = qt::AddArrowButton(sheet, 8 + 2 * kBtn, kRowTop, kBtn, kBtn, Qt::UpArrow);
    d = qt::AddArrowButton(sheet, 8 + 3 * kBtn, kRowTop, kBtn, kBtn, Qt::DownArrow);
}

// A drop-down list of 16 lines.
QComboBox* AddDropList(QWidget* sheet, int left, int width) {
    QComboBox* c = qt::AddList(sheet, left, kRowTop, width, kBtn);
    c->setMaxVisibleItems(kListLines);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// A drop-down list that shows a free text while the ridge is picked.
void SetEditable(QComboBox* c, bool on) {
    // Returns early when nothing changes, so the mouse-move path can call this on every pick
    // without touching the box.
    if (c->isEditable() == on) return;
    c->setEditable(on);
    // Re-applies NoInsert so text shown in the edit field is not added as a list entry.
    c->setInsertPolicy(QComboBox::NoInsert);
}

QLineEdit* AddBox(QWidget* sheet, int left, int width, const std::string& text) {
    // Read-only, so the box shows only the values the page writes into it.
    QLineEdit* e = qt::AddEdit(sheet, left, kRowTop, width, kBtn, text, sheet->font(), 0x000000);
    e->setReadOnly(true);
    return e;
}

}  // namespace

TFKMntForm::TFKMntForm(QWidget* owner) : qt::PageForm(owner) {
    setWindowTitle(QStringLiteral("  频率-波数(F-K)域处理操作"));  // not shown while docked
    resize(640, 480);
    // The controls are built before Mdrv exists, and FormResize ignores any resize that arrives in
    // the meantime.
    BuildControls();

    // FormCreate
    Mhwnd = nullptr;
    // The driver draws into DspImg, so it can only be created after BuildControls.
    Mdrv = std::make_unique<TFKMntDrv>(DspImg);
    // Gain starts at 0, and its readout and colour bar are filled from the driver's initial state.
    GnUpDn->SetPosition(0);
    qt::SetEditText(GnEdt, GainMsg(Mdrv->St()));
    Mdrv->FillGnImg(*GnImg);
    Fsrh = Fmdn = false;
    ExtBtn->setEnabled(false);
    TLVBtn->setEnabled(false);
    SvPicBtn->setEnabled(false);
    VSvPicBtn->setEnabled(false);
    qt::SetEditText(CsrEdt, kNoData);
    ResetList(SrhCBox, kSrhEmpty);
    ResetList(FVCBox, kFVCEmpty);
    // The model sheet stays hidden until MdlBack brings curves.
    MPCTl->SetSheetVisible(MdlSht, false);
    Fextr = false;
    Fdata = false;
    // The zoom spinner and readout take the driver's dot size Gsz, which replaces the "2" set in
    // BuildControls.
    ZmUpDn->SetPosition(Mdrv->St().Gsz);
    qt::SetEditText(ZmEdt, FmtI(Mdrv->St().Gsz));
    // Laid out last, because PlaceControls measures the tab bar of the finished page control.
    PlaceControls();
}

TFKMntForm::~TFKMntForm() {
    // The image's handlers call into the page.
    if (DspImg) DspImg->SetHandlers({});
}

void TFKMntForm::BuildControls() {
    DspImg = new qt::ImageView(this);
    MPCTl = new qt::PageControl(this);
    rpt_ = new qt::HoldRepeater(this, kFirstPauseMs);

    // Sheets are added in the order VwSht, CntSht, ExtSht, MdlSht, and the header's sheet indices
    // depend on that order.
    QWidget* vw = MPCTl->Sheet(MPCTl->AddSheet("显示图像"));
    QWidget* cnt = MPCTl->Sheet(MPCTl->AddSheet(" 选基阶脊"));
    QWidget* ext = MPCTl->Sheet(MPCTl->AddSheet(" 提取 > 转到 距离-频率域"));
    QWidget* mdl = MPCTl->Sheet(MPCTl->AddSheet("模型相速度"));

    // View sheet: scrolling, zoom, gain with its colour bar, picture.
    AddScrollRow(vw, MLBBtn, MRBBtn, MUBBtn, MDBBtn);
    qt::AddLabel(vw, 116, kRowTop + 4, 28, 16, "缩放");
    ZmEdt = AddBox(vw, 146, 28, "2");
    ZmUpDn = new qt::UpDown(Qt::Vertical, vw);
    ZmUpDn->setGeometry(174, kRowTop, 16, kBtn);
    // Zoom is limited to 2..4, which is the range of dot sizes handed to SetDotSz.
    ZmUpDn->SetRange(2, 4);
    qt::AddLabel(vw, 204, kRowTop + 4, 28, 16, "增益");
    GnUpDn = new qt::UpDown(Qt::Vertical, vw);
    GnUpDn->setGeometry(234, kRowTop, 16, kBtn);
    GnUpDn->SetRange(-12, 12);
    GnEdt = AddBox(vw, 250, 56, "0dB");
    GnImg = new qt::ImageView(vw);
    GnImg->setGeometry(316, kRowTop + 3, 32, 19);
    Edit2 = AddBox(vw, 350, 40, "0dB");
    SvPicBtn = qt::AddButton(vw, 404, kRowTop - 2, 80, 28, "保存图像");

    // Pick sheet.
    AddScrollRow(cnt, CLBBtn, CRBBtn, CUBBtn, BitBtn1);
    CNewBtn = qt::AddButton(cnt, 112, kRowTop - 2, 64, 28, "重新画");
    SrhCBox = AddDropList(cnt, 188, 260);
    qt::AddLabel(cnt, 460, kRowTop + 4, 56, 16, "光标位置");
    CsrEdt = AddBox(cnt, 520, 220, kNoData);

    // Extraction sheet.
    ExtBtn = qt::AddButton(ext, 8, kRowTop - 2, 130, 28, "提取所画基阶数据");
    FVCBox = AddDropList(ext, 148, 280);
    TLVBtn = qt::AddButton(ext, 440, kRowTop - 2, 140, 28, "转到 X-F 叠加页面");

    // Model sheet.
    AddScrollRow(mdl, VLBBtn, VRBBtn, VUBBtn, VDBBtn);
    qt::AddLabel(mdl, 112, kRowTop + 4, 56, 16, "模型数据");
    MdlCBox = AddDropList(mdl, 172, 360);
    VSvPicBtn = qt::AddButton(mdl, 544, kRowTop - 2, 80, 28, "保存图像");

    // Hold-to-scroll: the three buttons of a direction share one step and
    // test the pointer against the view sheet's button.
    const struct {
        QToolButton *ref, *b2, *b3;
        bool cols;
        int n;
    } dirs[] = {{MLBBtn, CLBBtn, VLBBtn, true, kScrollStep},
                {MRBBtn, CRBBtn, VRBBtn, true, -kScrollStep},
                {MUBBtn, CUBBtn, VUBBtn, false, kScrollStep},
                {MDBBtn, BitBtn1, VDBBtn, false, -kScrollStep}};
    for (const auto& d : dirs) {
        // cols and n are captured by value because d refers to a local array that ends with
        // BuildControls. For example, every left button runs SftKnb(8) and every down button runs
        // SftFqc(-8).
        auto step = [this, cols = d.cols, n = d.n] {
            if (cols)
                Mdrv->SftKnb(n);
            else
                Mdrv->SftFqc(n);
        };
        for (QToolButton* b : {d.ref, d.b2, d.b3}) rpt_->Attach(b, step, d.ref);
    }

    ZmUpDn->SetOnChanging([this](int, qt::UDBtn) { return Mdrv->St().Fdata; });
    ZmUpDn->SetOnClick([this](qt::UDBtn) {
        // SetDotSz receives the spinner position (2..4), and the readout is formatted from the
        // same value.
        Mdrv->SetDotSz(ZmUpDn->Position());
        qt::SetEditText(ZmEdt, FmtI(ZmUpDn->Position()));
    });
    GnUpDn->SetOnChanging([this](int, qt::UDBtn) { return Mdrv->St().Fdata; });
    GnUpDn->SetOnClick([this](qt::UDBtn) {
        Mdrv->SetGain(GnUpDn->Position());
        qt::SetEditText(GnEdt, GainMsg(Mdrv->St()));
    });

    MPCTl->SetOnChange([this] { MPCTlChange(); });
    DspImg->SetOnResize([this] { FormResize(); });
    // Only the left button maps to 1. Any other button maps to 0, which DspMouseDown and
    // DspMouseUp ignore.
    DspImg->SetHandlers({[this](MouseButton b, unsigned, int x, int y) {
                             DspMouseDown(b == MouseButton::Left ? 1 : 0, x, y);
                         },
                         [this](unsigned, int x, int y) { DspMouseMove(x, y); },
                         [this](MouseButton b, unsigned, int x, int y) {
                             DspMouseUp(b == MouseButton::Left ? 1 : 0, x, y);
                         }});

    // Both picture buttons share SvPicBtnClick, which saves DspImg whichever sheet is active.
    for (const auto& [b, click] :
         {std::pair<QPushButton*, void (TFKMntForm::*)()>{SvPicBtn, &TFKMntForm::SvPicBtnClick},
          {VSvPicBtn, &TFKMntForm::SvPicBtnClick},
          {CNewBtn, &TFKMntForm::CNewBtnClick},
          {ExtBtn, &TFKMntForm::ExtBtnClick},
          {TLVBtn, &TFKMntForm::TLVBtnClick}})
        connect(b, &QPushButton::clicked, this, click);

    // The dialog proposes .BMP files and asks before overwriting, to match SaveBmp in
    // SvPicBtnClick.
    SvPicDlg.defaultExt = "BMP";
    SvPicDlg.filter = "Bit-Map files(*.BMP)|*.BMP|All files(*.*)|*.*";
    SvPicDlg.title = "Save Picture";
    SvPicDlg.overwritePrompt = true;
}

void TFKMntForm::PlaceControls() {
    // The page control takes the tab bar height plus 44 px. For example, a 24 px tab bar on a 480
    // px form gives ctl 68, an image 412 px high and the sheets at y 412. On a form shorter than
    // ctl, the image gets 0 height and the sheets are cut to the form height.
    const int tabs = MPCTl->tabBar()->sizeHint().height();
    const int ctl = tabs + kSheetBody;
    const int w = width(), h = height();
    const int imgH = std::max(0, h - ctl);
    DspImg->setGeometry(0, 0, w, imgH);
    MPCTl->setGeometry(0, imgH, w, std::min(ctl, h));
}

// False before BuildControls creates rpt_.
bool TFKMntForm::Frptdo() const { return rpt_ && rpt_->Active(); }

// Turns the box back into a plain list that holds only the placeholder, selected.
void TFKMntForm::ResetList(QComboBox* box, const char* empty) {
    SetEditable(box, false);
    qt::SetListItems(box, {empty});
    box->setCurrentIndex(0);
}

void TFKMntForm::ShowSheet(int sheet) {
    MPCTl->SetActiveSheet(sheet);
    // Made active by code, so the change handler did not run: presses on
    // the image pick only while the pick sheet is active.
    Fsrh = sheet == CntSht;
}

void TFKMntForm::JointoData(TrcSet* P, int FsgN) {
    // Ptst is set first and is cleared again below if the transform fails.
    Ptst = P;
    Mdrv->JointoData(P, FsgN);
    // Success is read back from the driver's state, because JointoData returns nothing.
    const bool ok = Mdrv->St().Fdata;
    GnUpDn->SetPosition(Mdrv->St().GdB);
    qt::SetEditText(GnEdt, GainMsg(Mdrv->St()));
    ResetList(SrhCBox, kSrhEmpty);
    ResetList(FVCBox, kFVCEmpty);
    qt::SetEditText(CsrEdt, ok ? "" : kNoData);
    SvPicBtn->setEnabled(ok);
    VSvPicBtn->setEnabled(ok);
    // Picks from an earlier record do not carry over, so extract and hand-over stay off until a
    // new ridge is picked.
    ExtBtn->setEnabled(false);
    TLVBtn->setEnabled(false);
    // ShowSheet also clears Fsrh, because the view sheet is not the pick sheet.
    ShowSheet(VwSht);
    Fextr = false;
    // A record the transform refuses leaves the page empty.
    Fdata = ok;
    if (!ok) {
        Ptst = nullptr;
        ShowWarning("The record cannot be transformed to the F-K domain.");
    }
}

void TFKMntForm::ClearData() {
    // Does nothing while no data is shown, so calling it twice has no further effect.
    if (!Fdata) return;
    Mdrv->ClearData();
    ResetList(SrhCBox, kSrhEmpty);
    ResetList(FVCBox, kFVCEmpty);
    // The model list is emptied outright, while the other two lists get their placeholders back.
    MdlCBox->clear();
    ExtBtn->setEnabled(false);
    TLVBtn->setEnabled(false);
    ShowSheet(VwSht);
    qt::SetEditText(CsrEdt, kNoData);
    SvPicBtn->setEnabled(false);
    VSvPicBtn->setEnabled(false);
    MPCTl->SetSheetVisible(MdlSht, false);
    Fmdn = false;
    // Restores the cursor in case the clear came during a drag (Fmdn is reset above).
    SetHandCursor(false);
    Ptst = nullptr;
    Fdata = false;
    Fextr = false;
}

void TFKMntForm::FormResize() {
    if (!Mdrv) return;  // during construction
    PlaceControls();
    Mdrv->BmptoImg();  // sizes the picture to the image
}

void TFKMntForm::ExtractData(TrcSet* P) {
    if (!P) return;
    if (!Mdrv->ExtractData(P)) return;  // nothing was written: nothing to report
    // Enables the hand-over button at once, whatever sheet is showing. MPCTlChange derives it
    // again from Fextr when the extraction sheet is entered.
    TLVBtn->setEnabled(true);
    PostMessage(Mhwnd, FKMsg, fkmsg::Extract, fkmsg::ExtractDone);
}

void TFKMntForm::MdlBack(ZVFilRcd& Rec, FVMtxRcd& M) {
    if (!Fdata) return;
    std::vector<std::string> lines;
    KVDFile.MdlInfo(Rec, lines);
    qt::SetListItems(MdlCBox, lines);
    MdlCBox->setCurrentIndex(0);
    Mdrv->SetVcMtx(&M);
    MPCTl->SetSheetVisible(MdlSht, true);
    // ShowSheet does not run MPCTlChange, so the model view mode 1 is set explicitly afterwards.
    ShowSheet(MdlSht);
    Mdrv->SetVMode(1);
}

void TFKMntForm::MPCTlChange() {
    if (!Fdata) return;
    const int s = MPCTl->ActiveSheet();
    Fsrh = s == CntSht;
    switch (s) {
        case VwSht:
        case CntSht: Mdrv->SetVMode(0); break;
        case ExtSht:
            // An MFmax below 0 is taken as "no picks", the same test ExtBtnClick uses.
            ExtBtn->setEnabled(Mdrv->St().Pk.MFmax >= 0);
            TLVBtn->setEnabled(Fextr);
            Mdrv->SetVMode(0);
            break;
        // Only the model sheet uses mode 1, and every other listed sheet goes back to 0.
        case MdlSht: Mdrv->SetVMode(1); break;
        default: break;
    }
}

// ---- picking -----------------------------------------------------------------

bool TFKMntForm::InPlot(int X, int Y) const {
    // Half-open bounds: a point at exactly Xlim or Ylim counts as outside the plot.
    const FKView& v = Mdrv->St();
    return X >= 0 && X < Xlim(v) && Y >= 0 && Y < Ylim(v);
}

void TFKMntForm::SetHandCursor(bool hand) {
    if (hand)
        DspImg->setCursor(Qt::PointingHandCursor);
    else
        DspImg->unsetCursor();
}

void TFKMntForm::DspMouseDown(int button, int X, int Y) {
    // A drag starts only on a left press inside the plot, on the pick sheet, with data loaded.
    if (!Fsrh || !Fdata || button != 1 || !InPlot(X, Y)) return;
    SetHandCursor(true);
    // The list becomes editable so that its edit text can show the live pick instead of a list
    // entry.
    SetEditable(SrhCBox, true);
    std::int32_t F = 0, K = 0;
    // SrhKsc maps the pixel to F and K, and only F feeds the readout.
    Mdrv->SrhKsc(X, Y, F, K);
    SrhCBox->setEditText(qt::ToQ(SrhMsg(Mdrv->St(), F)));
    Fmdn = true;
}

void TFKMntForm::DspMouseMove(int X, int Y) {
    if (!Fsrh) return;  // the image answers the pointer on the pick sheet only
    // During a drag, moving outside the plot only drops the hand cursor, and the last pick readout
    // stays.
    if (Fmdn) {
        if (InPlot(X, Y)) {
            SetHandCursor(true);
            std::int32_t F = 0, K = 0;
            Mdrv->SrhKsc(X, Y, F, K);
            SrhCBox->setEditText(qt::ToQ(SrhMsg(Mdrv->St(), F)));
        } else {
            SetHandCursor(false);
        }
        return;
    }
    // Without a drag, the cursor readout follows the pointer both inside and outside the plot.
    SetHandCursor(false);
    qt::SetEditText(CsrEdt, CsrMsg(Mdrv->St(), X, Y));
}

void TFKMntForm::DspMouseUp(int button, int, int) {
    // Ends only a drag that DspMouseDown started, and the release position is ignored.
    if (button != 1 || !Fmdn) return;
    Fmdn = false;
    SetHandCursor(false);
    SetEditable(SrhCBox, false);
    SrhCBox->clear();
    const FKView& v = Mdrv->St();
    // Replaces the live text with one line per frequency index from MFmin to MFmax, skipping
    // indices for which SrhMsg returns empty. If MFmax < MFmin, no lines are added.
    for (std::int32_t f = v.Pk.MFmin; f <= v.Pk.MFmax; ++f) {
        const std::string s = SrhMsg(v, f);
        if (!s.empty()) SrhCBox->addItem(qt::ToQ(s));
    }
    SrhCBox->setCurrentIndex(0);
}

// ---- buttons -----------------------------------------------------------------

void TFKMntForm::CNewBtnClick() {
    // Clears the driver's picks, then resets the state derived from them: the extraction flag,
    // both buttons and both lists.
    Mdrv->ClearMFK();
    Fextr = false;
    ExtBtn->setEnabled(false);
    TLVBtn->setEnabled(false);
    ResetList(SrhCBox, kSrhEmpty);
    ResetList(FVCBox, kFVCEmpty);
}

void TFKMntForm::ExtBtnClick() {
    if (!Fdata || Mdrv->St().Pk.MFmax < 0) return;
    // Wait is posted before GetFVC and Run after it, so the main window can bracket the
    // computation.
    PostMessage(Mhwnd, FKMsg, fkmsg::Extract, fkmsg::ExtractWait);
    Mdrv->GetFVC(1, Mdrv->MFt2D.xN);
    const FKView& v = Mdrv->St();
    FVCBox->clear();
    for (std::int32_t f = v.Pk.MFmin; f <= v.Pk.MFmax; ++f) {
        // MFVC is indexed by the same frequency index as the picks.
        const float V = v.MFVC[f];
        if (!(V > 0)) continue;  // no cross-spectrum, or outside the filtered band
        // Frequency is index times MdF, computed in long double and then narrowed. For example,
        // index 25 with MdF 0.5 gives 12.5 Hz.
        const float F = static_cast<float>(f * static_cast<long double>(v.MdF));
        FVCBox->addItem(qt::ToQ("F " + FmtF(F, 8, 2) + "Hz V " + FmtF(V, 8, 2) + "m/s"));
        // Set on each added line, so the list ends with its first entry selected.
        FVCBox->setCurrentIndex(0);
    }
    PostMessage(Mhwnd, FKMsg, fkmsg::Extract, fkmsg::ExtractRun);
    // Fextr is set even when no line passed the V > 0 test.
    Fextr = true;
}

void TFKMntForm::TLVBtnClick() {
    // The hand-over happens only after an extraction and only when a main window is known.
    if (!Fdata || !Fextr || !Mhwnd) return;
    PostMessage(Mhwnd, FKMsg, fkmsg::ToXF, 0);
}

void TFKMntForm::SvPicBtnClick() {
    if (!Fdata) return;
    if (!SvPicDlg.Execute()) return;
    // Saves DspImg's picture as BMP and reports a failed write with the file name. A cancelled
    // dialog saves nothing.
    if (!DspImg->Picture().SaveBmp(SvPicDlg.fileName))
        ShowWarning("File " + SvPicDlg.fileName + " access error");
}

}  // namespace kvd
