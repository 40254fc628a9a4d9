/*
 * Runs a plot page: the form owns a driver (Mdrv) that draws into DspImg, and a three-sheet page
 * control with overview, stack and save sheets. JointoData loads a record and enables the
 * overview. JointoDataCX then delivers constant-offset (StkMd 0) and variable-offset (StkMd 1)
 * stack records, unlocks the stack and save controls, and keeps a pointer to each record for
 * saving. The active sheet together with its toggle button chooses the driver's view mode 0–3. The
 * trace-range and window spinners post LVMsg requests to Mhwnd, and ClearData returns the page to
 * EmptyLook.
 */
#include "dispersion/ui/LVMntFrm.h"

#include <algorithm>
#include <vector>

#include "dispersion/drivers/VelPlotSave.h"
#include "platform/core/post.h"
#include "platform/qt/controls.h"
#include "platform/qt/convert.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "platform/qt/up_down.h"
#include "records/KVDFile.h"

namespace kvd {

namespace {

constexpr int kSheetsHeight = 72;  // the page control below the image
constexpr int kRow = 6;            // top of the controls on a sheet
constexpr int kBtnH = 24;

// The four zoom buttons of a sheet: velocity scale down and up, depth
// scale down and up.
struct ZoomRow {
    QToolButton *l, *r, *u, *d;
};
ZoomRow AddZoomRow(QWidget* sheet) {
    auto arrow = [sheet](int left, Qt::ArrowType a) {
        return qt::AddArrowButton(sheet, left, kRow, 24, kBtnH, a);
    };
    // The buttons sit at x 4, 28, 60 and 84, each 24 wide, so an 8 px gap separates the velocity
    // pair from the depth pair.
    return {arrow(4, Qt::LeftArrow), arrow(28, Qt::RightArrow), arrow(60, Qt::UpArrow),
            arrow(84, Qt::DownArrow)};
}

// A push button on a sheet's row; a toggle stays down until pressed again.
QPushButton* Button(QWidget* sheet, const char* caption, int left, int width, bool toggle = false) {
    QPushButton* b = qt::AddButton(sheet, left, kRow, width, kBtnH, caption);
    b->setCheckable(toggle);
    return b;
}

// Fills the box with the record's description lines from KVDFile and selects the first line.
void FillList(QComboBox* box, const ZVFilRcd& Rec) {
    std::vector<std::string> lines;
    KVDFile.ZVFInfo(Rec, lines);
    qt::SetListItems(box, lines);
    box->setCurrentIndex(0);
}

std::string Num(std::int32_t v) { return std::to_string(v); }

// head + number + tail (built by append: GCC warns wrongly on literal + string).
std::string Cap(const char* head, std::int32_t v, const char* tail) {
    return std::string(head).append(Num(v)).append(tail);
}

// " a 至 b 道": the constant-offset range as the stack sheet shows it.
std::string RangeText(std::int32_t tr1, std::int32_t tr2) {
    return std::string(" ").append(Num(tr1)).append(" 至 ").append(Num(tr2)).append(" 道");
}

}  // namespace

TLVMntForm::TLVMntForm(QWidget* owner) : qt::PageForm(owner) {
    setWindowTitle(qt::ToQ("半波长-速度处理操作"));
    DspImg = new qt::ImageView(this);
    MPCtl = new qt::PageControl(this);

    // Overview sheet.
    MPCtl->AddSheet("整体观察");
    QWidget* ovr = MPCtl->Sheet(OvrSht);
    const ZoomRow oz = AddZoomRow(ovr);
    ZLBBtn = oz.l, ZRBBtn = oz.r, ZUBBtn = oz.u, ZDBBtn = oz.d;
    OXSBtn = Button(ovr, "所有道叠加", 120, 200, true);
    OvrCBox = qt::AddList(ovr, 330, kRow, 420, kBtnH);

    // Stack sheet.
    MPCtl->AddSheet("叠加");
    QWidget* stk = MPCtl->Sheet(StkSht);
    const ZoomRow sz = AddZoomRow(stk);
    SLBBtn = sz.l, SRBBtn = sz.r, SUBBtn = sz.u, SDBBtn = sz.d;
    SXSBtn = Button(stk, "", 120, 200, true);
    StkEdt = qt::AddEdit(stk, 330, kRow, 130, kBtnH, "", font(), 0x000000);
    StkEdt->setReadOnly(true);
    Tr1UpDn = new qt::UpDown(Qt::Vertical, stk);
    Tr1UpDn->setGeometry(462, kRow, 17, kBtnH);
    Tr2UpDn = new qt::UpDown(Qt::Vertical, stk);
    Tr2UpDn->setGeometry(481, kRow, 17, kBtnH);
    // XspUpDn takes the place of Tr1UpDn at x 462, and ShowStack shows either the range pair or
    // the window spinner, never both.
    XspUpDn = new qt::UpDown(Qt::Vertical, stk);
    XspUpDn->setGeometry(462, kRow, 17, kBtnH);
    SCCBox = qt::AddList(stk, 510, kRow, 420, kBtnH);
    // SCCBox and SXCBox share one spot as well, and ShowStack shows the constant list or the
    // variable list.
    SXCBox = qt::AddList(stk, 510, kRow, 420, kBtnH);

    // Save sheet.
    MPCtl->AddSheet("保存---转深度--速度页面");
    QWidget* sav = MPCtl->Sheet(SavSht);
    SvXSBtn = Button(sav, "", 4, 200, true);
    SavBtn = Button(sav, "保存文件", 214, 90);
    SvGBox = qt::AddGroup(sav, 312, 0, 130, kBtnH + 10, "");
    SvKVDBtn = qt::AddRadio(SvGBox, 8, 9, 55, 18, "ZVF");
    SvTxtBtn = qt::AddRadio(SvGBox, 66, 9, 60, 18, "TEXT");
    SvKVDBtn->setChecked(true);
    SvPicBtn = Button(sav, "保存图像", 452, 90);
    TZVBtn = Button(sav, "转深度-速度反演页面", 552, 190);

    // Set up once here and reused by SavBtnClick and SvPicBtnClick.
    SetPlotSaveDialogs(SavDlg, SvTDlg, SvPicDlg);

    // FormCreate.
    Mhwnd = nullptr;
    Mdrv = std::make_unique<TLVMntDrv>(DspImg);
    // EmptyLook touches controls on every sheet, so it runs only after all of them are built.
    EmptyLook();
    Fdata = false;

    MPCtl->SetOnChange([this] { MPCtlChange(); });
    // The overview and stack buttons for the same direction run the same driver call.
    for (QToolButton* b : {ZLBBtn, SLBBtn})
        connect(b, &QToolButton::clicked, this, [this] { Mdrv->DecVscl(); });
    for (QToolButton* b : {ZRBBtn, SRBBtn})
        connect(b, &QToolButton::clicked, this, [this] { Mdrv->IncVscl(); });
    for (QToolButton* b : {ZUBBtn, SUBBtn})
        connect(b, &QToolButton::clicked, this, [this] { Mdrv->DecZscl(); });
    for (QToolButton* b : {ZDBBtn, SDBBtn})
        connect(b, &QToolButton::clicked, this, [this] { Mdrv->IncZscl(); });
    connect(OXSBtn, &QPushButton::clicked, this, [this] { OXSBtnClick(); });
    connect(SXSBtn, &QPushButton::clicked, this, [this] { SXSBtnClick(); });
    connect(SvXSBtn, &QPushButton::clicked, this, [this] { SvXSBtnClick(); });
    // The Tr1 and Xsp spinners post on a click that changes the value and again on release, while
    // Tr2 posts only on a click.
    Tr1UpDn->SetOnClick([this](qt::UDBtn) { Tr1UpDnClick(); });
    Tr1UpDn->SetOnMouseUp([this] { Tr1UpDnMouseUp(); });
    Tr2UpDn->SetOnClick([this](qt::UDBtn) { Tr2UpDnClick(); });
    XspUpDn->SetOnClick([this](qt::UDBtn) { XspUpDnClick(); });
    XspUpDn->SetOnMouseUp([this] { XspUpDnMouseUp(); });
    connect(SavBtn, &QPushButton::clicked, this, [this] { SavBtnClick(); });
    connect(SvPicBtn, &QPushButton::clicked, this, [this] { SvPicBtnClick(); });
    connect(TZVBtn, &QPushButton::clicked, this, [this] { TZVBtnClick(); });
}

TLVMntForm::~TLVMntForm() = default;

void TLVMntForm::EmptyLook() {
    for (QPushButton* b : {OXSBtn, SXSBtn, SvXSBtn}) {
        b->setEnabled(false);
        b->setChecked(false);
        b->setText(qt::ToQ("No data"));
    }
    // The spinners, range box and lists stay hidden until JointoData and JointoDataCX show them.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Tr1UpDn, Tr2UpDn, XspUpDn, StkEdt, OvrCBox, SCCBox, SXCBox})
        w->hide();
    for (QPushButton* b : {SavBtn, TZVBtn, SvPicBtn}) b->setEnabled(false);
}

// Clamps to 1..GNch, and a GNch of 0 or below makes the upper bound 1. For example, with GNch 24,
// 0 becomes 1 and 30 becomes 24.
std::int32_t TLVMntForm::ClampTr(std::int32_t t) const { return std::clamp(t, 1, std::max(GNch, 1)); }

// ---- the page interface ------------------------------------------------------

void TLVMntForm::JointoData(ZVFilRcd& Rec, FVMtxRcd& M) {
    // GNch is the record's trace count, and every clamp and range bound that follows uses it.
    GNch = Rec.Trlm;
    Anm = Cap("叠加所有道数 ", GNch, " 道");
    Snm = Cap("分开 1 到 ", GNch, " 道");
    OXSBtn->setChecked(false);
    OXSBtn->setText(qt::ToQ(Anm));
    OXSBtn->setEnabled(true);
    OvrCBox->show();
    // The window spinner allows 2..GNch-2, so 24 traces give 2..22.
    XspUpDn->SetRange(2, GNch - 2);
    // The overview starts with all traces stacked: toggle off, mode 0 and the overview sheet
    // active.
    Mdrv->Lv.Vmode = 0;
    MPCtl->SetActiveSheet(OvrSht);
    Mdrv->JointoData(Rec, M);
    FillList(OvrCBox, Rec);
    SvPicBtn->setEnabled(true);
    Fdata = true;
}

void TLVMntForm::JointoDataCX(ZVFilRcd& Rec) {
    // Only a pointer to each stack record is kept, so the record must stay alive until ClearData
    // or until a newer record of the same mode arrives.
    Mdrv->JointoDataCX(Rec);
    if (Rec.StkMd == 0) recC_ = &Rec;
    if (Rec.StkMd == 1) recX_ = &Rec;
    if (MPCtl->ActiveSheet() == OvrSht) {
        // The first calls after a hand-over unlock the stack and save controls.
        SXSBtn->setEnabled(true);
        SXSBtn->setChecked(false);
        Tr1UpDn->show();
        Tr2UpDn->show();
        StkEdt->show();
        XspUpDn->hide();
        SvXSBtn->setEnabled(true);
        SvXSBtn->setChecked(false);
        SCCBox->show();
        SXCBox->show();
        SavBtn->setEnabled(true);
        TZVBtn->setEnabled(true);
    }
    // The picture is redrawn here only while the stack sheet is active.
    if (MPCtl->ActiveSheet() == StkSht) {
        Mdrv->DatatoBmp();
        Mdrv->BmptoImg();
    }
    // For a constant stack, the range is clamped to 1..GNch and the captions change only while the
    // variable toggle is off.
    if (Rec.StkMd == 0) {
        GTr1 = ClampTr(Rec.Tr1);
        GTr2 = ClampTr(Rec.Tr2);
        Cnm = std::string("恒定偏移叠加").append(RangeText(GTr1, GTr2));
        if (!SXSBtn->isChecked()) {
            SXSBtn->setText(qt::ToQ(Cnm));
            SvXSBtn->setText(qt::ToQ(Cnm));
            qt::SetEditText(StkEdt, RangeText(GTr1, GTr2));
        }
        // The two spinners exclude each other. For example, range 3..10 of 24 traces lets Tr1 take
        // 1..9 and Tr2 take 4..24.
        Tr1UpDn->SetRange(1, GTr2 - 1);
        Tr1UpDn->SetPosition(GTr1);
        Tr2UpDn->SetRange(GTr1 + 1, GNch);
        Tr2UpDn->SetPosition(GTr2);
        FillList(SCCBox, Rec);
    } else if (Rec.StkMd == 1) {
        // For a variable stack, the trace count StkNTr becomes the caption and the window
        // spinner's position.
        GNTr = Rec.StkNTr;
        Xnm = Cap("变偏移叠加 ", GNTr, " 道");
        if (SXSBtn->isChecked()) {
            SXSBtn->setText(qt::ToQ(Xnm));
            SvXSBtn->setText(qt::ToQ(Xnm));
            qt::SetEditText(StkEdt, Cap(" ", GNTr, " 道"));
        }
        XspUpDn->SetPosition(GNTr);
        FillList(SXCBox, Rec);
    }
}

void TLVMntForm::ClearData() {
    if (!Fdata) return;
    Mdrv->ClearData();
    for (QComboBox* c : {OvrCBox, SCCBox, SXCBox}) c->clear();
    EmptyLook();
    MPCtl->SetActiveSheet(OvrSht);
    // Forgets the stack records, so SavBtnClick then finds none.
    recC_ = recX_ = nullptr;
    Fdata = false;
}

void TLVMntForm::FormResize() {
    // The image fills the page above the sheets.
    const int h = std::max(height() - kSheetsHeight, 0);
    DspImg->setGeometry(0, 0, width(), h);
    MPCtl->setGeometry(0, h, width(), kSheetsHeight);
    Mdrv->BmptoImg();  // sizes the picture to the image
}

// ---- display mode --------------------------------------------------------------

void TLVMntForm::ShowStack(bool variable) {
    Tr1UpDn->setVisible(!variable);
    Tr2UpDn->setVisible(!variable);
    XspUpDn->setVisible(variable);
    if (variable)
        qt::SetEditText(StkEdt, Cap(" ", GNTr, " 道"));
    else
        qt::SetEditText(StkEdt, RangeText(GTr1, GTr2));
    SXCBox->setVisible(variable);
    SCCBox->setVisible(!variable);
}

void TLVMntForm::MPCtlChange() {
    if (!Fdata) return;
    switch (MPCtl->ActiveSheet()) {
        // The overview uses mode 0 or 1 according to OXSBtn, while the stack and save sheets use 2
        // (constant) or 3 (variable) according to their own toggle.
        case OvrSht: Mdrv->ChangeVmode(OXSBtn->isChecked() ? 1 : 0); break;
        case StkSht:
            ShowStack(SXSBtn->isChecked());
            Mdrv->ChangeVmode(SXSBtn->isChecked() ? 3 : 2);
            break;
        case SavSht: Mdrv->ChangeVmode(SvXSBtn->isChecked() ? 3 : 2); break;
        default: break;
    }
}

void TLVMntForm::OXSBtnClick() {
    if (!Fdata) return;
    const bool pairs = OXSBtn->isChecked();
    // When checked, the caption switches to Snm and the driver shows mode 1.
    OXSBtn->setText(qt::ToQ(pairs ? Snm : Anm));
    Mdrv->ChangeVmode(pairs ? 1 : 0);
}

void TLVMntForm::SetVariable(bool variable) {
    // Keeps the stack and save toggles in step, so a press on either sheet sets both and the save
    // sheet saves what the stack sheet shows.
    SXSBtn->setChecked(variable);
    SvXSBtn->setChecked(variable);
    const std::string& cap = variable ? Xnm : Cnm;
    SXSBtn->setText(qt::ToQ(cap));
    SvXSBtn->setText(qt::ToQ(cap));
    ShowStack(variable);
    Mdrv->ChangeVmode(variable ? 3 : 2);
}

void TLVMntForm::SXSBtnClick() {
    if (Fdata) SetVariable(SXSBtn->isChecked());
}

void TLVMntForm::SvXSBtnClick() {
    if (Fdata) SetVariable(SvXSBtn->isChecked());
}

// ---- range and window ------------------------------------------------------------

void TLVMntForm::PostRange(std::int32_t tr1, std::int32_t tr2) {
    // Both ends are clamped to 1..GNch before MakeLParam packs them into one parameter.
    PostMessage(Mhwnd, LVMsg, lvmsg::TraceRange,
                MakeLParam(static_cast<unsigned>(ClampTr(tr1)), static_cast<unsigned>(ClampTr(tr2))));
}

void TLVMntForm::Tr1UpDnClick() {
    // Tr2's minimum follows Tr1 at once so the two cannot cross, and the post is skipped when the
    // position is the one already shown.
    Tr2UpDn->SetMin(Tr1UpDn->Position() + 1);
    if (Fdata && Mhwnd && Tr1UpDn->Position() != GTr1) PostRange(Tr1UpDn->Position(), GTr2);
}

// The releases post even when the position is the shown one (the main window
// recomputes the curve), but never without curves: there is nothing to
// recompute then.
void TLVMntForm::Tr1UpDnMouseUp() {
    Tr2UpDn->SetMin(Tr1UpDn->Position() + 1);
    if (Fdata) PostRange(Tr1UpDn->Position(), GTr2);
}

void TLVMntForm::Tr2UpDnClick() {
    // Tr1's maximum follows Tr2 at once so the range stays at least one trace wide.
    Tr1UpDn->SetMax(Tr2UpDn->Position() - 1);
    if (Fdata && Mhwnd && Tr2UpDn->Position() != GTr2) PostRange(GTr1, Tr2UpDn->Position());
}

void TLVMntForm::XspUpDnClick() {
    if (Fdata && Mhwnd && XspUpDn->Position() != GNTr)
        PostMessage(Mhwnd, LVMsg, lvmsg::Window, XspUpDn->Position());
}

void TLVMntForm::XspUpDnMouseUp() {
    if (Fdata) PostMessage(Mhwnd, LVMsg, lvmsg::Window, XspUpDn->Position());
}

// ---- saving and the hand-over ------------------------------------------------------

void TLVMntForm::SavBtnClick() {
    if (!Fdata) return;
    // Saves the record that matches the save toggle, recX_ for variable or recC_ for constant, and
    // nothing if that stack has not arrived.
    ZVFilRcd* rec = SvXSBtn->isChecked() ? recX_ : recC_;
    if (!rec) return;
    SaveCurve(KVDFile, *rec, SvTxtBtn->isChecked() ? CurveFormat::Text : CurveFormat::ZVF, SavDlg, SvTDlg);
}

void TLVMntForm::SvPicBtnClick() {
    if (Fdata) SavePlotPicture(*Mdrv, SvPicDlg);
}

void TLVMntForm::TZVBtnClick() {
    if (Fdata && Mhwnd)
        PostMessage(Mhwnd, LVMsg, lvmsg::ToZV, SvXSBtn->isChecked() ? lvmsg::Variable : lvmsg::Constant);
}

}  // namespace kvd
