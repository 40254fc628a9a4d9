#pragma once
// The X-T page: loads one shot record (SEG-2), checks that it is a
// single-ended common-shot linear spread with equal, non-zero trace spacing
// (the user may correct the header), keeps it with an untouched copy for
// undo and an empty extracted record, lists its header, shows it as density
// or wiggle traces with trace spectra, marks and cuts interference, compares
// the extracted record with the loaded one, saves the extracted record and
// the picture, and hands the record and a band to the F-K page.
//
// The loaded and the extracted record and the interference zone live in the
// workspace (Ws.Ptst, Ws.Pdtst, Ws.Cnt); the undo copy stays here. Page
// messages to the main window: xtmsg::Loaded after a load and after every
// change of a record handed to the F-K page (cut, undo, correction);
// xtmsg::Band with the band 1..16 from the band panel.
//
// Waits: the layout and correction panels wait in loops that process
// messages; meanwhile the load, batch-load and correction buttons are
// disabled, and leaving the file sheet ends a layout wait as Abort (another
// page of the main window in front does not end it).
#include <functional>
#include <memory>
#include <string>

#include "platform/core/filedialog.h"
#include "platform/qt/page.h"
#include "records/QTRFile.h"
#include "viewer/ui/MntViewCtls.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kvd {

class TMapMntForm;
class TMntCont;
class TXFSpc;
class TXTMntDrv;
struct Workspace;

namespace qt {
class HoldRepeater;
class ImageView;
class PageControl;
class UpDown;
}  // namespace qt

class TXTMntForm : public qt::PageForm, public TMntViewCtls {
    Q_OBJECT
public:
    // `ws` holds the records the page loads, extracts and marks; it outlives
    // the page.
    explicit TXTMntForm(Workspace& ws, QWidget* owner = nullptr);
    ~TXTMntForm() override;

    // ---- the page interface ----
    std::unique_ptr<TXTMntDrv> Mdrv;    // the display driver on DspImg
    TMapMntForm* MapMntForm = nullptr;  // the batch-of-records page it opens (not owned)
    // Runs before the loaded record is freed or replaced: the pages that may
    // hold it (F-K, X-F) let go first. Installed by the main window.
    std::function<void()> ReleaseRecord;

    // Takes a record read whole (at least one trace and one sample, a
    // sample interval > 0, its header inside) as the loaded record.
    void JointoData(std::unique_ptr<TrcSet> P);
    // Forgets the record and resets the page (nothing without a record).
    void ClearData() override;
    void FormResize() override;
    // Shows (after an extraction) or hides the comparison sheet.
    void SetCmpSht(bool F);
    // The layout check with the user's correction; writes H. False when the
    // user declines or the wait ends without OK.
    bool LayoutOk(HdrRcd* H);

    // ---- sheets of MPCtl ----
    static constexpr int FilSht = 0;
    static constexpr int VwSht = 1;
    static constexpr int CsrSht = 2;
    static constexpr int CntSht = 3;
    static constexpr int CmpSht = 4;
    static constexpr int TFKSht = 5;

    // ---- controls ----
    QFrame* DspPnl = nullptr;
    qt::ImageView* DspImg = nullptr;
    qt::PageControl* MPCtl = nullptr;
    // FilSht
    QPushButton* LdFlBtn = nullptr;
    QComboBox* HdrCBox = nullptr;
    QPushButton* CDstBtn = nullptr;
    QPushButton* LdBFBtn = nullptr;
    // VwSht (and the display controls of TMntViewCtls)
    QPushButton* SvPicBtn = nullptr;
    // CsrSht (and the cursor buttons of TMntViewCtls)
    QLabel *TrnSTxt = nullptr, *TimSTxt = nullptr, *SmpSTxt = nullptr;
    // CntSht
    QToolButton *CMLBtn = nullptr, *CMRBtn = nullptr, *CMUBtn = nullptr, *CMDBtn = nullptr;
    QPushButton *CntNewBtn = nullptr, *MutBtn = nullptr, *UnMtBtn = nullptr;
    // CmpSht
    QToolButton *DMLBtn = nullptr, *DMRBtn = nullptr, *DMUBtn = nullptr, *DMDBtn = nullptr;
    QToolButton* CmpBtn = nullptr;
    QPushButton* SvXBtn = nullptr;
    QGroupBox* SvXGBox = nullptr;
    QRadioButton *QTRBtn = nullptr, *SEG2Btn = nullptr;
    // TFKSht
    QLineEdit* STrEdt = nullptr;
    qt::UpDown* STrUpDn = nullptr;
    QPushButton* TFKBtn = nullptr;
    QLabel* FbndMsg = nullptr;
    // The layout panel
    QFrame* LOtPnl = nullptr;
    QCheckBox *CSTCBx = nullptr, *CTSCBx = nullptr;
    QLineEdit *OfsEdt = nullptr, *GspEdt = nullptr;
    QPushButton* LOtOkBtn = nullptr;
    // The correction panel
    QFrame* DstPnl = nullptr;
    QLineEdit *DOfsEdt = nullptr, *DSpcEdt = nullptr;
    QPushButton *DstOkBtn = nullptr, *DstCcBtn = nullptr;
    // The band panel
    QFrame* FbndPnl = nullptr;
    QLineEdit* FbndEdt = nullptr;
    qt::UpDown* FbndUpDn = nullptr;
    QPushButton *FbndOkBtn = nullptr, *FbndCcBtn = nullptr;
    // The spectrum panel
    QFrame* SpcPnl = nullptr;
    qt::ImageView* SpcImg = nullptr;
    QFrame* SCrPnl = nullptr;
    QLineEdit *SCrEdt = nullptr, *SBdEdt = nullptr;
    qt::UpDown *SCrUpDn = nullptr, *SBdUpDn = nullptr;
    // The move and cursor buttons' hold-to-repeat (its wait timer is WaitT).
    qt::HoldRepeater* Rpt = nullptr;

    // Dialogs (their fields persist between showings).
    FileDialog LdFlDlg{FileDialogKind::Open};
    FileDialog SvXDlg{FileDialogKind::Save};
    FileDialog SvPicDlg{FileDialogKind::Save};

    // ---- state ----
    std::unique_ptr<TMntCont> Mcnt;  // the interference marking on the display
    std::unique_ptr<TXFSpc> Mspc;    // the trace spectra and their panel
    std::unique_ptr<TrcSet> Pctst;   // untouched traces of the loaded record, for undo (no header)
    bool Fmute = false;              // a cut was applied since the record was loaded or restored
    bool Fextr = false;              // the extracted record holds the F-K page's extraction
    bool Flyot = false;              // the layout panel's OK was pressed
    bool Fspcok = false;             // the spectra shown belong to the current samples
    bool FspcOrg = true;             // the spectra held were computed from untouched samples
    bool Fdstok = false;             // the correction panel's OK was pressed
    bool Fdstcc = false;             // the correction panel's Cancel was pressed
    bool Fband = false;              // the record was handed to the F-K page and not changed since
    float maxF = 0;                  // Nyquist frequency 0.5 / Srt, Hz
    float segF = 0;                  // band step maxF / 16, Hz
    int FsgN = 1;                    // the chosen band, 1..16
    int Fwaits = 0;                  // panels waiting (the load buttons are disabled meanwhile)
    std::string LdFlnm;              // full path the loaded record was read from ("" without one)

    // ---- handlers (the controls call them; tests may too) ----
    void MPCtlChange();
    void LdFlBtnClick();
    void LOtOkBtnClick();
    void CDstBtnClick();
    void LdBFBtnClick();
    void CntNewBtnClick();
    void MutBtnClick();
    void UnMtBtnClick();
    void CmpBtnClick();
    void TFKBtnClick();
    void FbndUpDnClick();
    void FbndOkBtnClick();
    void FbndCcBtnClick();
    void SvXBtnClick();
    void SvPicBtnClick();

protected:
    TXTMntDrv& ViewDrv() override { return *Mdrv; }

private:
    void BuildControls();
    void PlaceControls();  // the display above the page control
    void PlacePanels();
    void SetSpcControls();  // trace, cursor and band up-downs from the spectra
    void RecordChanged();   // samples or geometry of a handed record changed
    void WaitBegin();
    void WaitEnd();
    std::string BandText(int n) const;  // n x segF in 8 characters with 2 decimals, "Hz"

    Workspace& Ws;
};

}  // namespace kvd
