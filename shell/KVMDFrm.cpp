/*
 * Main window that holds the X-T, F-K, X-F, Z-V and help pages as sheets, above a status bar of
 * six panels, and routes the pages' messages. A record loaded on X-T feeds the F-K transform,
 * whose filtered curves feed the X-F page, whose curves feed the Z-V page, and a Z-V result can go
 * back to F-K. HandleMessage dispatches by page; each handler picks its case by wparam and unpacks
 * its arguments from lparam. The window also swaps the current directory between Dir0, the
 * start-up one where help looks for its file, and Dir1, the one the work pages use.
 */
#include "shell/KVMDFrm.h"

#include "dispersion/drivers/FKMntDrv.h"
#include "dispersion/drivers/LVMntDrv.h"
#include "dispersion/engine/FKSFFT.h"
#include "dispersion/ui/FKMntFrm.h"
#include "dispersion/ui/LVMntFrm.h"
#include "inversion/ui/ZVMntFrm.h"
#include "platform/core/dialogs.h"
#include "platform/core/filesys.h"
#include "platform/core/text.h"
#include "platform/qt/page_control.h"
#include "platform/qt/status_panels.h"
#include "records/KVDFile.h"
#include "records/QTRFile.h"
#include "shell/HlpFrm.h"
#include "viewer/ui/XTMntFrm.h"

#include "inversion/ui/ZVMntFrmB.h"
#include "inversion/ui/ZVMntFrmC.h"
#include "viewer/ui/MapMntFrm.h"

#include <algorithm>

namespace kvd {

namespace {

constexpr int kPanelWidth = 50;
// Each panel's text before its page has anything to say.
constexpr const char* kPanelStart[] = {"X-T...", "F-K...", "X-F...", "Z-V...", "Help...", "..."};
constexpr int kPanelExtra = 32;      // page messages: text width + 32
constexpr int kHelpPanelExtra = 24;  // the help panel at start-up: + 24

}  // namespace

std::string ChangeDirMessage(const std::string& dir) {
    return "Cannot change the current directory to " + dir;
}

TKVMForm::TKVMForm(QWidget* parent) : qt::MainForm(parent) {
    SetCaption(" KVD--面波测深（单点）处理系统");
    resize(537, 352);
    MPCtl = Pages();
    MStBar = Panels();
    // Panel i starts with kPanelStart[i], and ResetPanel puts that text back.
    for (const char* t : kPanelStart) MStBar->AddPanel(t, kPanelWidth);

    // FormCreate
    Maximize();
    // Both directories start as the start-up one.
    Dir0 = GetCurrentDir();
    Dir1 = Dir0;
    CreatePages();

    // The handler is attached after CreatePages, so CreatePages' activation of the X-T sheet meets
    // no handler.
    MPCtl->SetOnChange([this] { MPCtlChange(); });
}

TKVMForm::~TKVMForm() { ForgetTarget(this); }

// Works on pages that CreatePages made, so it can only be called once the constructor has run.
void TKVMForm::SetModalPages(TMapMntForm* map, TZVMntFormB* zvb, TZVMntFormC* zvc) {
    XTMntForm->MapMntForm = map;
    ZVMntForm->ZVMntFormB = zvb;
    ZVMntForm->ZVMntFormC = zvc;
}

void TKVMForm::CreatePages() {
    XTMntForm = new TXTMntForm(Ws, this);
    MPCtl->AddSheet(XTMntForm, "原始数据页面");
    XTMntForm->Mhwnd = this;
    // The F-K and X-F pages may hold the loaded record: they let go before
    // the X-T page frees or replaces it.
    XTMntForm->ReleaseRecord = [this] {
        FKMntForm->ClearData();
        LVMntForm->ClearData();
    };

    FKMntForm = new TFKMntForm(this);
    MPCtl->AddSheet(FKMntForm, " F-K 域基阶提取页面");
    FKMntForm->Mhwnd = this;

    LVMntForm = new TLVMntForm(this);
    MPCtl->AddSheet(LVMntForm, " X-F域 叠加页面");
    LVMntForm->Mhwnd = this;

    ZVMntForm = new TZVMntForm(this);
    MPCtl->AddSheet(ZVMntForm, " 深度--速度反演页面 ");
    ZVMntForm->Mhwnd = this;

    HlpForm = new THlpForm(this);
    MPCtl->AddSheet(HlpForm, "帮助页面");
    HlpForm->Mhwnd = this;

    // Panel 4 tells whether the help page found its start file.
    MStBar->SetFitted(4, HlpForm->Fdata ? "Help in use." : "No Help File.", kHelpPanelExtra);
    Refresh();
    MPCtl->SetActiveSheet(XTSht);
}

void TKVMForm::FormShow() {
    // Each page is resized while its sheet is active, with X-T last so that it is the sheet left
    // showing.
    const std::pair<int, qt::PageForm*> pages[] = {
        {ZVSht, ZVMntForm}, {LVSht, LVMntForm}, {FKSht, FKMntForm}, {XTSht, XTMntForm}};
    for (const auto& [sheet, page] : pages) {
        MPCtl->SetActiveSheet(sheet);
        if (page) page->FormResize();
    }
}

bool TKVMForm::ChangeDir(const std::string& dir) {
    if (SetCurrentDir(dir)) return true;
    ShowMessage(ChangeDirMessage(dir));
    return false;
}

void TKVMForm::FormKeyDown(int key) {
    if (key != kVkF1) return;
    // Only F1 on one of the four work pages opens help, and n tells help which page asked: 1 for
    // X-T up to 4 for Z-V.
    const int active = MPCtl->ActiveSheet();
    int n = 0;
    switch (active) {
        case XTSht: n = 1; break;
        case FKSht: n = 2; break;
        case LVSht: n = 3; break;
        case ZVSht: n = 4; break;
        default: return;  // the help sheet (or none): nothing
    }
    // A directory removed under us has no name to keep: Dir1 stays.
    const std::string cur = GetCurrentDir();
    if (!cur.empty()) Dir1 = cur;
    // If the start-up directory cannot be entered, help is not opened.
    if (!ChangeDir(Dir0)) return;
    MPCtl->SetActiveSheet(HlpSht);
    // Given after the sheet switch, so n is the last value the guide receives.
    if (HlpForm) HlpForm->PutGuide(n);
}

void TKVMForm::MPCtlChange() {
    // Entering help keeps the work directory in Dir1 and moves to Dir0. Every other sheet goes
    // back to Dir1, which changes only on the way into help, so switching between work pages also
    // resets the current directory to Dir1.
    if (MPCtl->ActiveSheet() == HlpSht) {
        const std::string cur = GetCurrentDir();
        if (!cur.empty()) Dir1 = cur;
        if (!ChangeDir(Dir0)) return;
        if (HlpForm) HlpForm->PutGuide(0);
    } else {
        ChangeDir(Dir1);
    }
}

void TKVMForm::WritePanel(int i, const std::string& text) {
    MStBar->SetFitted(i, text, kPanelExtra);
    Refresh();
}

// i must index kPanelStart, so it runs from 0 to 5.
void TKVMForm::ResetPanel(int i) { MStBar->SetPanel(i, kPanelStart[i], kPanelWidth); }

void TKVMForm::HandleMessage(std::uint32_t msg, std::intptr_t wparam, std::intptr_t lparam) {
    switch (msg) {
        case XTMsg: XTMsgdo(wparam, lparam); break;
        case FKMsg: FKMsgdo(wparam, lparam); break;
        case LVMsg: LVMsgdo(wparam, lparam); break;
        case ZVMsg: ZVMsgdo(wparam, lparam); break;
        case HlpMsg: HlpMsgdo(wparam, lparam); break;
        default: break;
    }
}

void TKVMForm::XTMsgdo(std::intptr_t wparam, std::intptr_t lparam) {
    switch (wparam) {
        case xtmsg::Loaded:
            // A new record makes the F-K and X-F data stale, so both pages drop it and panels 0 to
            // 2 return to their start text.
            FKMntForm->ClearData();
            LVMntForm->ClearData();
            for (int i : {0, 1, 2}) ResetPanel(i);
            if (XTMntForm->Fdata && Ws.Ptst) {
                // The header keeps only the end of the path; the page keeps it whole.
                std::string path = XTMntForm->LdFlnm;
                // Falls back to the header's name tail when the page kept no path.
                if (path.empty() && Ws.Ptst->Hdr) path = Ws.Ptst->Hdr->Flnm.Str();
                WritePanel(0, "X-T File:" + FileNamePart(path));
            }
            break;
        case xtmsg::Band:
            if (!Ws.Ptst) break;
            FKMntForm->ClearData();
            LVMntForm->ClearData();
            WritePanel(1, "F-K Waiting for 2D-FFT...");
            // The F-K page is emptied first and then joined to the record, with the low half of
            // lparam.
            FKMntForm->JointoData(Ws.Ptst.get(), static_cast<int>(LParamLo(lparam)));
            MPCtl->SetActiveSheet(FKSht);
            // A record the transform refused leaves the F-K page empty: the
            // panel goes back to its start text instead of saying done.
            if (FKMntForm->Fdata)
                WritePanel(1, "F-K 2D-FFT done");
            else
                ResetPanel(1);
            break;
        default: break;
    }
}

void TKVMForm::FKMsgdo(std::intptr_t wparam, std::intptr_t lparam) {
    switch (wparam) {
        case fkmsg::Extract:
            // The low half of lparam gives the extraction step: wait, run on the stored data, or
            // done.
            switch (LParamLo(lparam)) {
                case fkmsg::ExtractWait: WritePanel(1, "F-K Waiting for Extract data..."); break;
                case fkmsg::ExtractRun:
                    if (Ws.Pdtst) FKMntForm->ExtractData(Ws.Pdtst.get());
                    break;
                case fkmsg::ExtractDone:
                    XTMntForm->SetCmpSht(true);
                    WritePanel(1, "F-K Data extracted.");
                    break;
                default: break;
            }
            break;
        case fkmsg::ToXF: {
            TKVDFT2D* T = FilteredTransform();
            if (!T) break;
            const std::int32_t n = T->xN;
            // Window for the variable-offset curve: a quarter of the traces, at least 2. So 24
            // traces give 6, and 5 give 2.
            const std::int32_t m = std::max<std::int32_t>(n / 4, 2);
            // Curves A and C both start over the full range 1..n; C is later redone for a range
            // chosen on the X-F page.
            T->CFVFilOut(Ws.ZVRcdA, 1, n);
            T->MFVFilOut(Ws.FVMtxM);
            T->CFVFilOut(Ws.ZVRcdC, 1, n);
            T->XFVFilOut(Ws.ZVRcdX, m);
            MPCtl->SetActiveSheet(LVSht);
            // The X-F page is joined after the sheet switch, to the curves just computed.
            LVMntForm->JointoData(Ws.ZVRcdA, Ws.FVMtxM);
            LVMntForm->JointoDataCX(Ws.ZVRcdC);
            LVMntForm->JointoDataCX(Ws.ZVRcdX);
            WritePanel(2, "X-F Data loaded.");
            break;
        }
        default: break;
    }
}

TKVDFT2D* TKVMForm::FilteredTransform() {
    // The curves need the record the F-K page transformed and a filter run
    // on it; the F-K page forgets both when the X-T page lets the record go.
    if (!Ws.Ptst || !FKMntForm->Fdata || !FKMntForm->Mdrv) return nullptr;
    // Fextr marks a filter run on this transform; without it there are no curves to give.
    TKVDFT2D& T = FKMntForm->Mdrv->MFt2D;
    return T.Fextr ? &T : nullptr;
}

void TKVMForm::LVMsgdo(std::intptr_t wparam, std::intptr_t lparam) {
    switch (wparam) {
        case lvmsg::TraceRange: {
            // The spin buttons' mouse-up posts without the page's own tests:
            // an empty X-F page stays as it is.
            TKVDFT2D* T = LVMntForm->Fdata ? FilteredTransform() : nullptr;
            if (!T) break;
            // The low and high halves of lparam give the two range bounds, and the page is then
            // redrawn, bitmap before image.
            T->CFVFilOut(Ws.ZVRcdC, static_cast<std::int32_t>(LParamLo(lparam)),
                         static_cast<std::int32_t>(LParamHi(lparam)));
            LVMntForm->JointoDataCX(Ws.ZVRcdC);
            LVMntForm->Mdrv->DatatoBmp();
            LVMntForm->Mdrv->BmptoImg();
            break;
        }
        case lvmsg::Window: {
            TKVDFT2D* T = LVMntForm->Fdata ? FilteredTransform() : nullptr;
            if (!T) break;
            // The low half of lparam is the window, as m is in the F-K case.
            T->XFVFilOut(Ws.ZVRcdX, static_cast<std::int32_t>(LParamLo(lparam)));
            LVMntForm->JointoDataCX(Ws.ZVRcdX);
            break;
        }
        case lvmsg::ToZV: {
            std::string text;
            // Constant-offset curves go as ZVRcdC and variable-offset ones as ZVRcdX; any other
            // value switches no sheet and writes an empty panel 3.
            if (LParamLo(lparam) == lvmsg::Constant) {
                MPCtl->SetActiveSheet(ZVSht);
                ZVMntForm->JointoData(Ws.ZVRcdC);
                text = "恒定偏移叠加深度-速度";
            } else if (LParamLo(lparam) == lvmsg::Variable) {
                MPCtl->SetActiveSheet(ZVSht);
                ZVMntForm->JointoData(Ws.ZVRcdX);
                text = "变偏移叠加深度-速度";
            }
            WritePanel(3, text);
            break;
        }
        default: break;
    }
}

void TKVMForm::ZVMsgdo(std::intptr_t wparam, std::intptr_t) {
    // The record-identity rule: a model goes back to the F-K page only when
    // its result was computed from the record loaded now.
    auto sameRecord = [this] {
        // Compares the record name kept with the Z-V result against the loaded header's name; with
        // no F-K data or no record, nothing goes back.
        return FKMntForm->Fdata && Ws.Ptst && Ws.Ptst->Hdr &&
               ZVMntForm->Mfil.XTFlnm.str() == Ws.Ptst->Hdr->Flnm.Str();
    };
    switch (wparam) {
        case zvmsg::Loaded: WritePanel(3, "Z-V File:" + FileNamePart(ZVMntForm->Mfil.ZVFlnm.str())); break;
        case zvmsg::ModelBack:
            if (sameRecord()) ZVMntForm->BackVcN(Ws.FVMtxV);
            break;
        case zvmsg::CurvesBack:
            if (sameRecord()) FKMntForm->MdlBack(ZVMntForm->Mfil, Ws.FVMtxV);
            break;
        default: break;
    }
}

void TKVMForm::HlpMsgdo(std::intptr_t wparam, std::intptr_t) {
    int sheet;
    switch (wparam) {
        // Uses the same numbering as FormKeyDown's n: help returns to the page that asked, then to
        // the work directory.
        case 1: sheet = XTSht; break;
        case 2: sheet = FKSht; break;
        case 3: sheet = LVSht; break;
        case 4: sheet = ZVSht; break;
        default: return;
    }
    MPCtl->SetActiveSheet(sheet);
    ChangeDir(Dir1);
}

}  // namespace kvd
