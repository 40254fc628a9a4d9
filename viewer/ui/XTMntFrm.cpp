/*
 * Runs the X-T page. It loads one record file, checks its layout and lets the user edit it if
 * needed, and keeps the record in the workspace beside an untouched undo copy and a zero-filled
 * extracted record. The display, cursor, cut, comparison and spectrum tools all work on that
 * record, and MPCtlChange decides which tool is live as the sheets change. Cutting and restoring
 * mark the spectra and any F-K band stale; a new record or band is announced by posting XTMsg to
 * Mhwnd. The layout and correction panels wait in nested event loops counted by Fwaits, which keep
 * the load buttons off until the last wait ends.
 */
#include "viewer/ui/XTMntFrm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/dialogs.h"
#include "platform/core/numeric.h"
#include "platform/core/post.h"
#include "platform/core/text.h"
#include "platform/core/waitloop.h"
#include "platform/qt/controls.h"
#include "platform/qt/convert.h"
#include "platform/qt/fonts.h"
#include "platform/qt/hold_repeat.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page_control.h"
#include "platform/qt/up_down.h"
#include "records/DataIO.h"
#include "records/HdrStrs.h"
#include "records/QTRData.h"
#include "viewer/Workspace.h"
#include "viewer/XFSpc.h"
#include "viewer/XTMntCont.h"
#include "viewer/XTMntDrv.h"
#include "viewer/ui/MapMntFrm.h"

namespace kvd {

namespace {

constexpr int kSheetBody = 34;  // a sheet's client area under its tab, px
constexpr const char* kRefused = "数据不符合要求. 调入失败 !";
constexpr const char* kCmpUp = "原始数据";
constexpr const char* kOneTrace = "记录只有一道. F-K 变换至少需要两道 !";

// The number typed into an offset or spacing edit: the whole text (blanks
// around it allowed) must be a finite number.
bool EditNumber(const QLineEdit* e, float& v) {
    // The text is parsed as a double and then narrowed. "1e40" parses but becomes infinite as a
    // float and is refused, as is empty or non-numeric text. v changes only on success.
    bool ok = false;
    const double d = e->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return false;
    const float f = static_cast<float>(d);
    if (!std::isfinite(f)) return false;
    v = f;
    return true;
}

// Width 8, 2 decimals, leading blanks removed.
QString EditValue(float v) {
    std::string s = FmtF(v, 8, 2);
    // "    3.50" becomes "3.50"; a text of blanks only would be erased whole.
    s.erase(0, s.find_first_not_of(' '));
    return qt::ToQ(s);
}

// The header lines of H (nullptr: the no-data line) into the list, the
// first line selected.
void FillHdrLines(QComboBox* box, const HdrRcd* H) {
    std::vector<std::string> lines;
    // Uses Chinese labels, unlike the batch page, which uses English ones.
    HdrtoStrs(H, lines, HdrLabels::Chinese);
    qt::SetListItems(box, lines);
    box->setCurrentIndex(0);
}

// A record the page can show and transform: traces and samples, and a
// sample interval whose Nyquist frequency is a number.
bool RecordUsable(std::int32_t nch, std::int32_t tsz, float srt) {
    // The last test refuses intervals so small that 0.5 / srt overflows to infinity, so the
    // Nyquist frequency fits a float. NaN and non-positive intervals fail the earlier tests.
    return nch >= 1 && tsz >= 1 && std::isfinite(srt) && srt > 0 && std::isfinite(0.5f / srt);
}

// " " + the trace number.
QString TraceText(int n) {
    std::string t = " ";
    return qt::ToQ(t + FmtI(n));
}

QToolButton* ArrowButton(QWidget* parent, int left, Qt::ArrowType a) {
    return qt::AddArrowButton(parent, left, 3, 25, 25, a);
}

QToolButton* GlyphButton(QWidget* parent, int left, int width, const char* text) {
    QToolButton* b = qt::AddArrowButton(parent, left, 3, width, 25, Qt::NoArrow);
    b->setText(qt::ToQ(text));
    return b;
}

QPushButton* Button(QWidget* parent, int left, int top, int width, const char* text) {
    return qt::AddButton(parent, left, top, width, 25, text);
}

QLabel* Label(QWidget* parent, int left, int top, const char* text, int width = 0) {
    QLabel* l = qt::AddLabel(parent, left, top, std::max(width, 1), 16, text);
    // A width of 0 or less makes the label size itself to its text.
    if (width <= 0) l->adjustSize();
    return l;
}

// Raised, filling its own background, and hidden until a handler shows it; PlacePanels moves it
// into place.
QFrame* Panel(QWidget* parent, int width, int height) {
    auto* p = new QFrame(parent);
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setLineWidth(2);
    p->setAutoFillBackground(true);
    p->resize(width, height);
    p->hide();
    return p;
}

}  // namespace

TXTMntForm::TXTMntForm(Workspace& ws, QWidget* owner) : qt::PageForm(owner), Ws(ws) {
    // FormCreate
    Mhwnd = nullptr;
    // The controls come first, because the driver draws into DspImg and the tools use the image
    // views built here.
    BuildControls();
    FillHdrLines(HdrCBox, nullptr);
    Mdrv = std::make_unique<TXTMntDrv>(DspImg);
    // The driver and the cut tool share the workspace's cut zone.
    Mdrv->SetZone(&Ws.Cnt);
    Mcnt = std::make_unique<TMntCont>(*Mdrv, Ws.Cnt);
    // Three read-outs here, one fewer than the batch page, whose cursor also names the file.
    Mdrv->SetCsrDsc([this](const std::string& s) { TrnSTxt->setText(qt::ToQ(s)); },
                    [this](const std::string& s) { TimSTxt->setText(qt::ToQ(s)); },
                    [this](const std::string& s) { SmpSTxt->setText(qt::ToQ(s)); });
    Mdrv->SetHandCursor = [this](bool hand) {
        DspImg->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    };
    // Maps each of the cut tool's cursor kinds onto a Qt cursor shape.
    Mcnt->SetCursor = [this](MarkCursor c) {
        switch (c) {
            case MarkCursor::Cross: DspImg->setCursor(Qt::CrossCursor); break;
            case MarkCursor::SizeNS: DspImg->setCursor(Qt::SizeVerCursor); break;
            case MarkCursor::Hand: DspImg->setCursor(Qt::PointingHandCursor); break;
            case MarkCursor::Default: DspImg->setCursor(Qt::ArrowCursor); break;
        }
    };
    Mdrv->fillPltImg(*ColImg);
    // The spectrum tool draws into SpcImg and reports its cursor and band texts to the two edits
    // on the black bar.
    Mspc = std::make_unique<TXFSpc>(
        SpcImg, [this](const std::string& s) { SCrEdt->setText(qt::ToQ(s)); },
        [this](const std::string& s) { SBdEdt->setText(qt::ToQ(s)); });

    // Sets the same no-record state that ClearData leaves, directly, because ClearData does
    // nothing unless Fdata is set.
    CmpBtn->setEnabled(false);
    TFKBtn->setEnabled(false);
    CDstBtn->setEnabled(false);
    SetCmpSht(false);
    LOtPnl->hide();
    FbndPnl->hide();
    FbndMsg->hide();
    SpcPnl->hide();
    SvPicBtn->setEnabled(false);
    Fdata = false;
    MPCtl->SetActiveSheet(FilSht);
}

TXTMntForm::~TXTMntForm() {
    // The tools hold the image's handlers and the driver's bitmaps: they go
    // first; the records stay in the workspace.
    Mcnt.reset();
    Mspc.reset();
    Mdrv.reset();
}

void TXTMntForm::BuildControls() {
    const QFont font = qt::FormFont();
    // The display fills the page above the page control (PlaceControls).
    DspPnl = new QFrame(this);
    DspPnl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    DspPnl->setLineWidth(1);
    DspImg = new qt::ImageView(DspPnl);
    MPCtl = new qt::PageControl(this);
    // The sheets are looked up below by their index, so these captions must stay in the order the
    // sheet constants expect.
    for (const char* c :
         {" 面波记录", " 显示波形", "光标位置", " 剔除干扰", "原始/提取记录比较", " 转到 F-K域"})
        MPCtl->AddSheet(c);

    // The file sheet.
    QWidget* s = MPCtl->Sheet(FilSht);
    LdFlBtn = Button(s, 6, 3, 100, "调入面波记录");
    HdrCBox = qt::AddList(s, 112, 4, 300, 22);
    CDstBtn = Button(s, 418, 3, 80, "修正参数");
    LdBFBtn = Button(s, 504, 3, 110, "调入批面波记录");

    // The display sheet.
    s = MPCtl->Sheet(VwSht);
    BuildViewCtls(s);
    // Placed where the shared display controls end.
    SvPicBtn = Button(s, kNextLeft, 3, 80, "保存图像");

    // The cursor sheet.
    s = MPCtl->Sheet(CsrSht);
    BuildCsrBtns(s);
    Label(s, 120, 9, "道号");
    TrnSTxt = Label(s, 150, 9, "1", 60);
    Label(s, 216, 9, "时间");
    TimSTxt = Label(s, 246, 9, "0.25ms", 90);
    Label(s, 342, 9, "数值");
    SmpSTxt = Label(s, 372, 9, "0", 100);

    // The cut sheet.
    s = MPCtl->Sheet(CntSht);
    CMLBtn = ArrowButton(s, 6, Qt::LeftArrow);
    CMRBtn = ArrowButton(s, 31, Qt::RightArrow);
    CMUBtn = ArrowButton(s, 56, Qt::UpArrow);
    CMDBtn = ArrowButton(s, 81, Qt::DownArrow);
    CntNewBtn = Button(s, 116, 3, 80, "重新选取");
    MutBtn = Button(s, 202, 3, 80, "切除干扰");
    UnMtBtn = Button(s, 288, 3, 80, "取消切除");

    // The comparison sheet.
    s = MPCtl->Sheet(CmpSht);
    DMLBtn = ArrowButton(s, 6, Qt::LeftArrow);
    DMRBtn = ArrowButton(s, 31, Qt::RightArrow);
    DMUBtn = ArrowButton(s, 56, Qt::UpArrow);
    DMDBtn = ArrowButton(s, 81, Qt::DownArrow);
    CmpBtn = GlyphButton(s, 116, 170, kCmpUp);
    // Checked means the display shows the extracted record; unchecked means it shows the original.
    CmpBtn->setCheckable(true);
    SvXBtn = Button(s, 292, 3, 100, "保存提取数据");
    // The group makes the two radios exclusive. The checked one picks the writer in SvXBtnClick.
    SvXGBox = qt::AddGroup(s, 398, 0, 140, 31, "");
    QTRBtn = qt::AddRadio(SvXGBox, 8, 7, 55, 20, "QTR");
    SEG2Btn = qt::AddRadio(SvXGBox, 66, 7, 65, 20, "SEG 2");
    QTRBtn->setChecked(true);

    // The sheet towards the F-K page.
    s = MPCtl->Sheet(TFKSht);
    Label(s, 6, 9, "某道频谱");
    STrEdt = qt::AddEdit(s, 64, 5, 40, 21, " 1", font, 0x000000);
    STrEdt->setReadOnly(true);
    STrUpDn = new qt::UpDown(Qt::Vertical, s);
    STrUpDn->setGeometry(104, 5, 17, 21);
    // One trace until SetSpcControls widens the range to the record's trace count.
    STrUpDn->SetRange(1, 1);
    TFKBtn = Button(s, 132, 3, 100, "设置频带宽度");
    FbndMsg = Label(s, 242, 9, "无 F-K 数据", 220);

    // The layout panel.
    LOtPnl = Panel(this, 189, 189);
    Label(LOtPnl, 10, 8, "合法模式--单边、等道间距");
    Label(LOtPnl, 10, 26, "输入排列参数");
    CSTCBx = qt::AddCheck(LOtPnl, 10, 46, 170, 20, "单边激发共炮记录");
    CTSCBx = qt::AddCheck(LOtPnl, 10, 68, 170, 20, "等道间距");
    Label(LOtPnl, 10, 99, "偏移距(+/-m)");
    OfsEdt = qt::AddEdit(LOtPnl, 96, 95, 82, 21, "0.00", font, 0x000000);
    Label(LOtPnl, 10, 127, "道间距(+/-m)");
    GspEdt = qt::AddEdit(LOtPnl, 96, 123, 82, 21, "0.00", font, 0x000000);
    LOtOkBtn = Button(LOtPnl, 57, 155, 75, "Ok");

    // The correction panel.
    DstPnl = Panel(this, 189, 125);
    Label(DstPnl, 10, 8, "修正排列参数");
    Label(DstPnl, 10, 35, "偏移距(+/-m)");
    DOfsEdt = qt::AddEdit(DstPnl, 96, 31, 82, 21, "0.00", font, 0x000000);
    Label(DstPnl, 10, 63, "道间距(+/-m)");
    DSpcEdt = qt::AddEdit(DstPnl, 96, 59, 82, 21, "0.00", font, 0x000000);
    DstOkBtn = Button(DstPnl, 14, 91, 75, "Ok");
    DstCcBtn = Button(DstPnl, 100, 91, 75, "Cancel");

    // The band panel.
    FbndPnl = Panel(this, 189, 101);
    Label(FbndPnl, 10, 8, "设置频率带宽");
    Label(FbndPnl, 10, 39, "最高到");
    FbndEdt = qt::AddEdit(FbndPnl, 56, 35, 100, 21, "2000.00Hz", font, 0x000000);
    FbndEdt->setReadOnly(true);
    FbndUpDn = new qt::UpDown(Qt::Vertical, FbndPnl);
    FbndUpDn->setGeometry(156, 35, 17, 21);
    // Sixteen band steps, each one sixteenth of the Nyquist frequency (see BandText).
    FbndUpDn->SetRange(1, 16);
    FbndUpDn->SetPosition(1);
    FbndOkBtn = Button(FbndPnl, 14, 67, 75, "Ok");
    FbndCcBtn = Button(FbndPnl, 100, 67, 75, "Cancel");

    // The spectrum panel: the graph above a black bar of read-outs.
    SpcPnl = Panel(this, 264, 234);
    // Only the top is set here. PlacePanels keeps that height and moves the panel to the right
    // edge.
    SpcPnl->move(0, 8);
    SpcImg = new qt::ImageView(SpcPnl);
    SpcImg->setGeometry(4, 4, 256, 200);
    SCrPnl = new QFrame(SpcPnl);
    SCrPnl->setGeometry(4, 205, 256, 25);
    SCrPnl->setAutoFillBackground(true);
    QPalette bp = SCrPnl->palette();
    bp.setColor(QPalette::Window, Qt::black);
    SCrPnl->setPalette(bp);
    SCrEdt = qt::AddEdit(SCrPnl, 0, 2, 92, 21, "", font, 0x00FFFF);
    SCrUpDn = new qt::UpDown(Qt::Horizontal, SCrPnl);
    SCrUpDn->setGeometry(92, 2, 34, 21);
    SBdEdt = qt::AddEdit(SCrPnl, 130, 2, 109, 21, "", font, 0xFFFFFF);
    SBdUpDn = new qt::UpDown(Qt::Vertical, SCrPnl);
    SBdUpDn->setGeometry(239, 2, 17, 21);
    for (QLineEdit* e : {SCrEdt, SBdEdt}) {
        e->setReadOnly(true);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, Qt::black);
        e->setPalette(p);
    }

    // ---- wiring ----
    MPCtl->SetOnChange([this] { MPCtlChange(); });
    connect(LdFlBtn, &QPushButton::clicked, this, [this] { LdFlBtnClick(); });
    connect(LOtOkBtn, &QPushButton::clicked, this, [this] { LOtOkBtnClick(); });
    connect(CDstBtn, &QPushButton::clicked, this, [this] { CDstBtnClick(); });
    // Ok and Cancel only raise flags, which the wait loop in CDstBtnClick reads.
    connect(DstOkBtn, &QPushButton::clicked, this, [this] { Fdstok = true; });
    connect(DstCcBtn, &QPushButton::clicked, this, [this] { Fdstcc = true; });
    connect(LdBFBtn, &QPushButton::clicked, this, [this] { LdBFBtnClick(); });
    // These edits accept number keys only; EditNumber still checks the whole text.
    for (QLineEdit* e : {OfsEdt, GspEdt, DOfsEdt, DSpcEdt}) qt::NumberKeysOnly(e);

    BindViewCtls(this);
    connect(SvPicBtn, &QPushButton::clicked, this, [this] { SvPicBtnClick(); });

    // Hold-to-repeat: a family of buttons on three sheets shares one step;
    // "inside" is measured on the display sheet's button of the family.
    Rpt = new qt::HoldRepeater(this, 300);
    const std::pair<std::vector<QToolButton*>, std::function<void()>> moves[] = {
        {{MLBBtn, CMLBtn, DMLBtn}, [this] { Mdrv->stpLeft(); }},
        {{MRBBtn, CMRBtn, DMRBtn}, [this] { Mdrv->stpRight(); }},
        {{MUBBtn, CMUBtn, DMUBtn}, [this] { Mdrv->stpUp(); }},
        {{MDBBtn, CMDBtn, DMDBtn}, [this] { Mdrv->stpDown(); }},
    };
    for (const auto& [family, step] : moves)
        for (QToolButton* b : family) Rpt->Attach(b, step, family.front());
    AttachCsrSteps(*Rpt);

    connect(CntNewBtn, &QPushButton::clicked, this, [this] { CntNewBtnClick(); });
    connect(MutBtn, &QPushButton::clicked, this, [this] { MutBtnClick(); });
    connect(UnMtBtn, &QPushButton::clicked, this, [this] { UnMtBtnClick(); });
    connect(CmpBtn, &QToolButton::clicked, this, [this] { CmpBtnClick(); });
    connect(SvXBtn, &QPushButton::clicked, this, [this] { SvXBtnClick(); });
    connect(TFKBtn, &QPushButton::clicked, this, [this] { TFKBtnClick(); });
    FbndUpDn->SetOnClick([this](qt::UDBtn) { FbndUpDnClick(); });
    connect(FbndOkBtn, &QPushButton::clicked, this, [this] { FbndOkBtnClick(); });
    connect(FbndCcBtn, &QPushButton::clicked, this, [this] { FbndCcBtnClick(); });

    // The spectrum up-downs do not move at all while no record is loaded.
    auto withRecord = [this](int, qt::UDBtn) { return Fdata; };
    SCrUpDn->SetOnChanging(withRecord);
    SBdUpDn->SetOnChanging(withRecord);
    STrUpDn->SetOnChanging(withRecord);
    // The position is the cursor's column in the graph image.
    SCrUpDn->SetOnClick([this](qt::UDBtn) { Mspc->Cursor(SCrUpDn->Position()); });
    SBdUpDn->SetOnClick([this](qt::UDBtn) {
        Mspc->Band(SBdUpDn->Position());
        // The cursor keeps its frequency, so its column moved.
        SCrUpDn->SetPosition(Mspc->St().CsrI);
    });
    STrUpDn->SetOnClick([this](qt::UDBtn) {
        // A click that leaves the trace number unchanged does nothing.
        if (!Fdata || STrUpDn->Position() == Mspc->St().TrcI) return;
        Mspc->Trace(STrUpDn->Position());
        STrEdt->setText(TraceText(STrUpDn->Position()));
    });
    // On mouse release the spectrum is computed for the current trace even when the trace is
    // unchanged.
    STrUpDn->SetOnMouseUp([this] {
        if (!Fdata) return;
        Mspc->Trace(STrUpDn->Position());
        STrEdt->setText(TraceText(STrUpDn->Position()));
    });
}

// ---- the page interface -------------------------------------------------------

void TXTMntForm::FormResize() {
    // Resizes that arrive before the driver exists are ignored.
    if (!Mdrv) return;  // during construction
    // The image is sized before the driver resizes to it, and the panels are placed after,
    // following the page control's new top.
    PlaceControls();
    Mdrv->Resize();
    PlacePanels();
}

void TXTMntForm::PlaceControls() {
    // The strip is the tab bar plus a 34 px body. With a 24 px tab bar and a 600 px page it is 58
    // px, and the image gets 542.
    const int ctl = MPCtl->tabBar()->sizeHint().height() + kSheetBody;
    const int w = width(), h = height();
    const int imgH = std::max(0, h - ctl);
    DspPnl->setGeometry(0, 0, w, imgH);
    const int b = DspPnl->frameWidth();
    // The image sits inside the sunken frame, inset by the frame width on every side and never
    // given a negative size.
    DspImg->setGeometry(b, b, std::max(0, w - 2 * b), std::max(0, imgH - 2 * b));
    MPCtl->setGeometry(0, imgH, w, std::min(ctl, h));
}

void TXTMntForm::PlacePanels() {
    // Just above the page control, under the control that opens each panel.
    const int top = MPCtl->y();
    auto leftOf = [this](QWidget* w) { return w->mapTo(this, QPoint(0, 0)).x(); };
    LOtPnl->move(leftOf(HdrCBox), top - LOtPnl->height() - 2);
    DstPnl->move(leftOf(CDstBtn), top - DstPnl->height() - 2);
    FbndPnl->move(leftOf(TFKBtn), top - FbndPnl->height() - 2);
    // Right-aligned 12 px from the page edge, at the height it already has.
    SpcPnl->move(width() - SpcPnl->width() - 12, SpcPnl->y());
}

void TXTMntForm::ClearData() {
    if (!Fdata) return;
    // The pages that may hold the record let go before it is freed.
    if (ReleaseRecord) ReleaseRecord();
    // The cut tool and the driver let go of the record before the workspace records are freed.
    Mcnt->SetEnabled(false);
    Mdrv->FreeData();
    Ws.Ptst.reset();
    Pctst.reset();
    Ws.Pdtst.reset();
    // The cut zone returns to mode 0 with no traces.
    Ws.Cnt.CntMode = 0;
    Ws.Cnt.SetTrcs(0);
    qt::SetListItems(HdrCBox, {"没有数据."});
    HdrCBox->setCurrentIndex(0);
    CmpBtn->setEnabled(false);
    TFKBtn->setEnabled(false);
    CDstBtn->setEnabled(false);
    SvPicBtn->setEnabled(false);
    SetCmpSht(false);
    LOtPnl->hide();
    FbndPnl->hide();
    FbndMsg->hide();
    SpcPnl->hide();
    // The spectrum tool and the band state are reset too, and the page ends on the file sheet.
    Mspc->ClearData();
    STrEdt->clear();
    Fband = false;
    LdFlnm.clear();
    Fdata = false;
    MPCtl->SetActiveSheet(FilSht);
}

void TXTMntForm::JointoData(std::unique_ptr<TrcSet> P) {
    // A null, failed or unusable record is refused silently and destroyed with P, and the current
    // record stays.
    if (!P || !P->OK || !P->Hdr || !RecordUsable(P->Nch, P->Tsz, P->Hdr->Srt)) return;
    Mcnt->SetEnabled(false);
    // A record already in place is released and its drawing freed before the pointer is replaced.
    if (Ws.Ptst) {
        // Taken without a clear: whoever shows the old record lets go first.
        if (ReleaseRecord) ReleaseRecord();
        Mdrv->FreeData();
    }
    Ws.Ptst = std::move(P);
    // The old undo and extracted records are freed before the new ones are allocated.
    Pctst.reset();
    Ws.Pdtst.reset();
    TrcSet& R = *Ws.Ptst;

    // The untouched copy for undo; without memory the page goes on without.
    Pctst = std::make_unique<TrcSet>(R.Nch, R.Tsz);
    // Each trace copies Tmsz bytes. If the copy cannot be allocated, UnMtBtnClick finds no undo
    // copy and does nothing.
    if (Pctst->OK) {
        for (int k = 0; k < R.Nch; ++k)
            std::memcpy(Pctst->TrcpA[k], R.TrcpA[k], static_cast<std::size_t>(R.Tmsz));
    } else {
        Pctst.reset();
    }
    Ws.Cnt.CntMode = 0;
    // The cut zone is sized to the new trace count and cleared, and nothing counts as cut yet.
    Ws.Cnt.SetTrcs(R.Nch);
    Mcnt->Clear();
    Fmute = false;

    // The extracted record: same size, the header copied, samples zero.
    Ws.Pdtst = std::make_unique<TrcSet>(R.Nch, R.Tsz);
    if (Ws.Pdtst->OK) {
        Ws.Pdtst->Hdr = CopyHdr(R.Hdr);
        // Without a header copy there is no extracted record, and the comparison button stays
        // disabled.
        if (!Ws.Pdtst->Hdr) Ws.Pdtst.reset();
    } else {
        Ws.Pdtst.reset();
    }

    CmpBtn->setChecked(false);
    CmpBtn->setText(qt::ToQ(kCmpUp));
    CmpBtn->setEnabled(Ws.Pdtst != nullptr);
    Fextr = false;
    FillHdrLines(HdrCBox, R.Hdr);
    Mdrv->SetData(&R);
    ShowGain();
    TFKBtn->setEnabled(true);
    // Correction stays off while a wait loop runs; WaitEnd enables it again.
    CDstBtn->setEnabled(Fwaits == 0);
    SetCmpSht(false);

    // The Nyquist frequency is computed in long double, then split into 16 band steps: Srt =
    // 0.00025 gives maxF = 2000 and segF = 125.
    maxF = static_cast<float>(0.5L / R.Hdr->Srt);
    segF = maxF / 16;
    // The band starts at one step, and there is no F-K data until FbndOkBtnClick.
    FsgN = 1;
    FbndMsg->setText(qt::ToQ("没有F-K域数据"));
    FbndMsg->show();
    FbndUpDn->SetPosition(FsgN);
    FbndEdt->setText(qt::ToQ(BandText(FsgN)));

    Mspc->ClearData();
    Mspc->JointoData(&R);
    SetSpcControls();
    // The spectra are current and were computed from untouched samples.
    Fspcok = true;
    FspcOrg = true;
    Fband = false;
    SvPicBtn->setEnabled(true);
    // Set last, so the handlers that test Fdata treat the record as loaded only from here on.
    Fdata = true;
}

// Copies the spectrum tool's trace, cursor and band into the up-downs. The trace range is 1 to the
// trace count (at least 1), and the cursor range covers the graph's columns.
void TXTMntForm::SetSpcControls() {
    const XFSpcState& S = Mspc->St();
    STrUpDn->SetRange(1, std::max(Ws.Ptst ? Ws.Ptst->Nch : 1, 1));
    STrUpDn->SetPosition(S.TrcI);
    STrEdt->setText(TraceText(STrUpDn->Position()));
    SCrUpDn->SetRange(0, SpcImg->width() - 1);
    SCrUpDn->SetPosition(S.CsrI);
    SBdUpDn->SetRange(1, S.Bndlm);
    SBdUpDn->SetPosition(S.Bstp);
}

void TXTMntForm::SetCmpSht(bool F) {
    if (F) {
        if (!Fdata || !Ws.Pdtst) return;  // nothing to compare
        if (!MPCtl->SheetVisible(CmpSht)) {
            // The sheet is made active and MPCtlChange runs directly so the tool modes follow.
            // Then the button is checked and the extracted traces are shown.
            MPCtl->SetActiveSheet(CmpSht);
            MPCtlChange();
            CmpBtn->setChecked(true);
            Fextr = true;
            CmpBtnClick();
        } else if (CmpBtn->isChecked()) {
            CmpBtnClick();
        }
    } else if (MPCtl->SheetVisible(CmpSht)) {
        // The active sheet moves away before the comparison sheet is hidden, and clearing Fextr
        // makes SvXBtnClick refuse.
        if (MPCtl->ActiveSheet() == CmpSht) MPCtl->SetActiveSheet(VwSht);
        MPCtl->SetSheetVisible(CmpSht, false);
        MPCtlChange();
        Fextr = false;
    }
}

void TXTMntForm::MPCtlChange() {
    const int a = MPCtl->ActiveSheet();
    if (a != FilSht && !LOtPnl->isHidden()) LOtPnl->hide();  // a waiting load ends as Abort
    // The cut tool is live only on the cut sheet; the branches below switch it off everywhere
    // else.
    if (a == VwSht) Mcnt->SetEnabled(false);
    if (a == CsrSht) {
        Mcnt->SetEnabled(false);
        // Cursor mode is on exactly while the cursor sheet is active.
        Mdrv->SetCsrMode(true);
    } else {
        Mdrv->SetCsrMode(false);
    }
    if (a == TFKSht && Fdata) {
        // Spectra marked stale by a cut are recomputed when the sheet is first shown. FspcOrg
        // records whether they came from uncut samples.
        if (!Fspcok) {
            Mspc->JointoData(Ws.Ptst.get());
            SetSpcControls();
            Fspcok = true;
            FspcOrg = !Fmute;
        }
        SpcPnl->show();
        SpcPnl->raise();
    } else {
        SpcPnl->hide();
    }
    if (Fdata && a == CntSht) {
        // Cutting works on the original record, so a comparison that shows the extracted traces is
        // switched back first.
        if (CmpBtn->isChecked()) {
            Mdrv->ResetMTrc(Ws.Ptst->TrcpA);
            CmpBtn->setChecked(false);
            CmpBtn->setText(qt::ToQ(kCmpUp));
        }
        Ws.Cnt.CntMode = 1;
        Mcnt->Resize();
        Mcnt->SetEnabled(true);
    } else {
        Mcnt->SetEnabled(false);
    }
}

// ---- loading ------------------------------------------------------------------

void TXTMntForm::WaitBegin() {
    // Waits nest. If a second wait starts inside the first, the buttons come back only when the
    // count returns to 0.
    ++Fwaits;
    LdFlBtn->setEnabled(false);
    LdBFBtn->setEnabled(false);
    CDstBtn->setEnabled(false);
}

void TXTMntForm::WaitEnd() {
    if (--Fwaits > 0) return;
    LdFlBtn->setEnabled(true);
    LdBFBtn->setEnabled(true);
    // Correction is enabled again only when a record is shown.
    CDstBtn->setEnabled(Fdata);
}

void TXTMntForm::LdFlBtnClick() {
    // No new load starts while a panel is waiting.
    if (Fwaits > 0) return;
    LdFlDlg.title = " Load  X-T data file ";
    LdFlDlg.filter = "SEG-2 files(*.SG2)|*.SG2|QTR files(*.DAT)|*.DAT|All files(*.*)|*.*";
    if (!LdFlDlg.Execute()) return;
    const std::string name = LdFlDlg.fileName;
    FmtIO& io = DataIORQNA();
    PHdrRcd h = nullptr;
    io.ReadHeader(h, name);
    // H owns the header read into h and frees it on every return below.
    HdrArea H(h);
    if (!io.Flags().FileOk || !H) return;
    if (io.FType == kFtSIR10) {
        // Its traces cannot be loaded: the dispatcher says so.
        std::unique_ptr<TrcSet> none;
        io.ReadData(none, name);
        return;
    }
    // File types numbered past kFtMcSEIS are refused without a message.
    if (io.FType > kFtMcSEIS) return;
    bool ok = RecordUsable(H->Nch, H->Tsz, H->Srt);
    if (ok) {
        WaitBegin();
        // The layout check may edit H in place. It runs as a wait, so the load buttons are off
        // meanwhile.
        ok = LayoutOk(H.get());
        WaitEnd();
    }
    if (!ok) {
        // A program closing while the layout panel waits says nothing more.
        if (!ApplicationQuitting()) ShowMessage(kRefused);
        return;
    }
    // Read into a record of its own: a file that cannot be loaded leaves the
    // current record, its cut and its extraction as they are.
    std::unique_ptr<TrcSet> P;
    io.ReadData(P, name);
    // A failed read returns and leaves the current record untouched.
    if (!io.Flags().FileOk || !P) return;
    // The data must match the header that was checked; otherwise the load is refused.
    if (P->Nch != H->Nch || P->Tsz != H->Tsz || !P->OK) {
        ShowMessage(kRefused);
        return;
    }
    // The layout edits replace what the file said.
    if (PHdrRcd edited = CopyHdr(H.get())) {
        FreeHdr(P->Hdr);
        P->Hdr = edited;
    }
    // The current record goes only now that the new one is complete. LdFlnm is set afterwards
    // because ClearData clears it.
    ClearData();
    JointoData(std::move(P));
    LdFlnm = name;
    PostMessage(Mhwnd, XTMsg, xtmsg::Loaded, 0);
    SetCmpSht(false);
}

bool TXTMntForm::LayoutOk(HdrRcd* H) {
    if (!H) return false;
    // Repeats until the header passes all four tests or the user gives up. Edits made on the panel
    // are tested again on the next pass.
    for (;;) {
        PlacePanels();
        CSTCBx->setChecked(H->GatMd == 1);
        CTSCBx->setChecked(H->GAMd == kGALinear);
        OfsEdt->setText(EditValue(H->XSOf));
        GspEdt->setText(EditValue(H->GSpc));
        const bool notShot = H->GatMd != 1;
        const bool notEqual = H->GAMd != kGALinear;
        const bool zero = H->GSpc == 0;
        // Positions of opposite signs (or one of 0) lie on both sides of the
        // source; a NaN position counts as not single-ended.
        const long double x1 = TrcXPos(H, 1), xN = TrcXPos(H, H->Nch);
        // The side test runs only for equal spacing. A product of 0 or below means a trace lies on
        // the source or on both sides of it.
        const bool notSingle = !notEqual && !(x1 * xN > 0);
        if (!notShot && !notEqual && !zero && !notSingle) return true;
        std::string msg = "面波数据必须是单边激发、线型排列.   " + FileNamePart(H->Flnm.Str());
        if (notShot) msg += " 共炮点数据?";
        if (notEqual) msg += " 等道间距?";
        if (zero) msg += " 道间距 = 0?";
        if (notSingle) msg += " 单边激发?";
        msg += "  数据不符合要求，修改数据头吗?";
        // Declining refuses the load without showing the panel.
        if (!AskYesAbort(msg)) return false;
        LOtPnl->show();
        LOtPnl->raise();
        Flyot = false;
        // Ends on OK, when the panel went (the user left the file sheet) or
        // when the program closes; only OK takes the edits. The panel is
        // not hidden but only out of sight while another page is in front.
        WaitWhile([this] { return !Flyot && !LOtPnl->isHidden(); });
        if (!Flyot) {
            LOtPnl->hide();
            return false;
        }
        H->GatMd = CSTCBx->isChecked() ? 1 : 0;
        H->GAMd = CTSCBx->isChecked() ? kGALinear : 0;
        float v;
        // Text that does not parse leaves the header value as it was, without a message.
        if (EditNumber(OfsEdt, v) && v != H->XSOf) H->XSOf = v;
        if (EditNumber(GspEdt, v) && v != H->GSpc) H->GSpc = v;
    }
}

void TXTMntForm::LOtOkBtnClick() {
    // Hiding the panel and setting Flyot together end LayoutOk's wait as OK. A second click on the
    // hidden panel does nothing.
    if (LOtPnl->isHidden()) return;
    LOtPnl->hide();
    Flyot = true;
}

void TXTMntForm::CDstBtnClick() {
    // Refused while the panel is already up or another wait runs, which also keeps the loop below
    // from nesting inside itself.
    if (!Fdata || !Ws.Ptst || !Ws.Ptst->Hdr || DstPnl->isVisible() || Fwaits > 0) return;
    HdrRcd* H = Ws.Ptst->Hdr;
    const int nch = H->Nch;
    DOfsEdt->setText(EditValue(H->XSOf));
    DSpcEdt->setText(EditValue(H->GSpc));
    PlacePanels();
    DstPnl->show();
    DstPnl->raise();
    // Counted as a wait, so the load and correction buttons stay off until the panel closes.
    WaitBegin();
    for (;;) {
        // Both flags are reset before each wait, so only a click made during that wait ends it.
        Fdstok = false;
        Fdstcc = false;
        WaitWhile([this] { return !Fdstok && !Fdstcc; });
        if (!Fdstok) break;  // Cancel, or the program closes
        float x1, sp;
        if (!EditNumber(DOfsEdt, x1) || !EditNumber(DSpcEdt, sp)) {
            ShowMessage("Input format error !");
            continue;
        }
        // The last trace's position comes from the first position and the spacing. 24 traces with
        // x1 = -5 and sp = 2 give xN = 41, a product below 0, so the input is refused; x1 = 5
        // gives 51 and passes.
        const long double xN = static_cast<long double>(nch - 1) * sp + x1;
        const bool notSingle = !(x1 * xN > 0);
        const bool zero = sp == 0;
        if (!notSingle && !zero) {
            // Only a real change is written, into both the record's header and the extracted
            // record's header, and it marks any F-K band stale.
            if (x1 != H->XSOf || sp != H->GSpc) {
                H->XSOf = x1;
                H->GSpc = sp;
                // What the F-K page computes from is what gets saved.
                if (Ws.Pdtst && Ws.Pdtst->Hdr) {
                    Ws.Pdtst->Hdr->XSOf = x1;
                    Ws.Pdtst->Hdr->GSpc = sp;
                }
                FillHdrLines(HdrCBox, H);
                RecordChanged();
            }
            break;
        }
        std::string msg = "输入数据不符合要求.";
        if (notSingle) msg += " 没有单边激发?";
        if (zero) msg += " 道间距 = 0?";
        msg += " 重新做?";
        if (!AskYesAbort(msg)) break;
        // A retry starts again from the header's current values.
        DOfsEdt->setText(EditValue(H->XSOf));
        DSpcEdt->setText(EditValue(H->GSpc));
    }
    DstPnl->hide();
    WaitEnd();
}

void TXTMntForm::LdBFBtnClick() {
    // Opens the batch page modally, but only when no wait runs and a batch page has been set.
    if (Fwaits > 0 || !MapMntForm) return;
    MapMntForm->ShowModal();
}

// ---- cut, comparison, band, saving ---------------------------------------------

void TXTMntForm::RecordChanged() {
    // The F-K and X-F pages were computed from the record as it was.
    if (!Fband) return;
    // Only when a band was set: the band flag clears and Loaded is posted as after a fresh load.
    Fband = false;
    FbndMsg->setText(qt::ToQ("没有F-K域数据"));
    PostMessage(Mhwnd, XTMsg, xtmsg::Loaded, 0);
}

void TXTMntForm::CntNewBtnClick() { Mcnt->Clear(); }

void TXTMntForm::MutBtnClick() {
    const CntZone& z = Ws.Cnt;
    // Needs the cut sheet's mode, a chosen first trace and a valid band.
    if (!Fdata || !Ws.Ptst || z.CntMode != 1 || z.CntTrc1 == 0 || !z.BandOk()) return;
    TrcSet& R = *Ws.Ptst;
    // Trace numbers start at 1 and are capped at Nch, and CntTop and CntBtm are indexed by that
    // number. Sample numbers also start at 1 and are clamped to 1..Tsz.
    for (int k = z.CntTrc1; k <= std::min(z.CntTrc2, R.Nch); ++k) {
        const int top = std::max(z.CntTop[k], 1), btm = std::min(z.CntBtm[k], R.Tsz);
        std::int32_t* tr = R.TrcpA[k - 1];
        for (int j = top; j <= btm; ++j) {
            std::int32_t& v = tr[j - 1];
            // Example: top 10 and bottom 14 halve samples 10 and 14 (-7 becomes -3) and zero
            // samples 11 to 13. With top equal to bottom the one sample is halved, and a repeated
            // cut halves the edges again.
            v = (j == top || j == btm) ? v / 2 : 0;  // the edges halved, truncating towards zero
        }
    }
    // The driver redraws from the changed samples, and the spectra and any band become stale.
    Mdrv->RcvImg();
    Fmute = true;
    Fspcok = false;
    RecordChanged();
}

void TXTMntForm::UnMtBtnClick() {
    // Restores every trace from the undo copy, but only after a cut and only when the copy exists.
    if (!Fdata || !Fmute || !Pctst || !Ws.Ptst) return;
    TrcSet& R = *Ws.Ptst;
    for (int k = 0; k < R.Nch; ++k)
        std::memcpy(R.TrcpA[k], Pctst->TrcpA[k], static_cast<std::size_t>(R.Tmsz));
    Mdrv->RcvImg();
    Fmute = false;
    // Spectra computed from untouched samples are right again; spectra of
    // cut samples are not.
    Fspcok = FspcOrg;
    RecordChanged();
}

void TXTMntForm::CmpBtnClick() {
    // The button's state picks the traces the driver shows: the extracted record when checked, the
    // original when unchecked.
    if (CmpBtn->isChecked()) {
        CmpBtn->setText(qt::ToQ("没有提取基阶计算的数据"));
        if (Fdata && Ws.Pdtst) Mdrv->ResetMTrc(Ws.Pdtst->TrcpA);
    } else {
        CmpBtn->setText(qt::ToQ("没有原始数据"));
        if (Fdata && Ws.Ptst) Mdrv->ResetMTrc(Ws.Ptst->TrcpA);
    }
}

std::string TXTMntForm::BandText(int n) const {
    // n steps of segF, formatted at width 8 with 2 decimals: n = 3 with segF = 125 gives "
    // 375.00Hz".
    return FmtF(static_cast<long double>(n) * segF, 8, 2) + "Hz";
}

void TXTMntForm::TFKBtnClick() {
    if (!Fdata) return;
    PlacePanels();
    // The panel opens on the last accepted band, not on a value left over from a cancelled edit.
    FbndUpDn->SetPosition(FsgN);
    FbndEdt->setText(qt::ToQ(BandText(FbndUpDn->Position())));
    FbndPnl->show();
    FbndPnl->raise();
}

void TXTMntForm::FbndUpDnClick() { FbndEdt->setText(qt::ToQ(BandText(FbndUpDn->Position()))); }

void TXTMntForm::FbndOkBtnClick() {
    if (!Fdata || !Ws.Ptst) return;
    FbndPnl->hide();
    // The panel is hidden and the page repainted before any message box appears.
    repaint();
    // The F-K transform needs two traces at least.
    if (Ws.Ptst->Nch < 2) {
        ShowMessage(kOneTrace);
        return;
    }
    // Accepted only with at least two traces. The band step is sent to the receiver as the message
    // parameter.
    FsgN = FbndUpDn->Position();
    FbndMsg->setText(qt::ToQ("高频到" + BandText(FsgN)));
    Fband = true;
    PostMessage(Mhwnd, XTMsg, xtmsg::Band, FsgN);
}

void TXTMntForm::FbndCcBtnClick() { FbndPnl->hide(); }

void TXTMntForm::SvXBtnClick() {
    // Saving needs the comparison sheet shown (Fextr) and an extracted record.
    if (!Fdata || !Fextr || !Ws.Pdtst) return;
    SvXDlg.title = "Save Extracted data";
    SvXDlg.filter = "QTR files(*.DAT)|*.DAT|SEG-2 files(*.SG2)|*.SG2|All files(*.*)|*.*";
    // Filter 1 is QTR and filter 2 is SEG-2, matching the checked radio. The writer is chosen by
    // the radio, not by the filter picked in the dialog.
    SvXDlg.filterIndex = QTRBtn->isChecked() ? 1 : 2;
    if (!SvXDlg.Execute()) return;
    // The writers ask before overwriting, once for each save.
    QTRData().OvrAll = false;
    if (QTRBtn->isChecked())
        WriteQTR(Ws.Pdtst.get(), SvXDlg.fileName);
    else
        DataIORQNA().SaveSEG2(Ws.Pdtst.get(), SvXDlg.fileName);
}

void TXTMntForm::SvPicBtnClick() {
    if (!Fdata) return;
    SvPicDlg.title = "Save Picture";
    SvPicDlg.filter = "Bit-Map files(*.BMP)|*.BMP|All files(*.*)|*.*";
    SvPicDlg.defaultExt = "BMP";
    SvPicDlg.overwritePrompt = true;
    if (!SvPicDlg.Execute()) return;
    // Saves the display image's picture as it currently is, and warns when the file cannot be
    // written.
    if (!DspImg->Picture().SaveBmp(SvPicDlg.fileName))
        ShowWarning("File " + SvPicDlg.fileName + " access error");
}

}  // namespace kvd
