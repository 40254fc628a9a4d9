#pragma once
// The X-F page: the dispersion curves of the loaded record against half
// wavelength, the constant-offset trace range and the variable-offset
// window, saving the chosen curve (ZVF or text) and the plot (BMP), and the
// hand-over of the chosen curve to the Z-V page.
//
// The main window hands the curves in (JointoData with the all-trace curve
// and the pair matrix, then JointoDataCX with the constant- and the
// variable-offset curve) and recomputes those two whenever the page posts a
// new range or window (LVMsg). The records handed to JointoDataCX are the
// main window's exchange records: the page keeps a reference to them for
// saving until ClearData.
#include <memory>
#include <string>

#include "dispersion/drivers/LVMntDrv.h"
#include "platform/core/filedialog.h"
#include "platform/qt/page.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kvd {

namespace qt {
class ImageView;
class PageControl;
class UpDown;
}  // namespace qt

class TLVMntForm : public qt::PageForm {
    Q_OBJECT
public:
    explicit TLVMntForm(QWidget* owner = nullptr);
    ~TLVMntForm() override;

    // ---- the page interface ----
    void JointoData(ZVFilRcd& Rec, FVMtxRcd& M);  // all-trace curve and trace pairs
    void JointoDataCX(ZVFilRcd& Rec);             // constant- (StkMd 0) or variable-offset (1) curve
    void ClearData() override;
    void FormResize() override;
    std::unique_ptr<TLVMntDrv> Mdrv;  // the plot driver

    // Sheets of MPCtl.
    static constexpr int OvrSht = 0;
    static constexpr int StkSht = 1;
    static constexpr int SavSht = 2;

    // ---- controls ----
    qt::ImageView* DspImg;
    qt::PageControl* MPCtl;
    // overview sheet
    QToolButton *ZLBBtn, *ZRBBtn, *ZUBBtn, *ZDBBtn;  // velocity scale down/up, depth scale down/up
    QPushButton* OXSBtn;                             // toggle: trace pairs (down) or all traces
    QComboBox* OvrCBox;                              // description of the all-trace curve
    // stack sheet
    QToolButton *SLBBtn, *SRBBtn, *SUBBtn, *SDBBtn;
    QPushButton* SXSBtn;  // toggle: variable offset (down) or constant offset
    qt::UpDown* Tr1UpDn;  // first trace of the constant-offset range
    qt::UpDown* Tr2UpDn;  // last trace
    qt::UpDown* XspUpDn;  // window of the variable offset, trace pairs
    QLineEdit* StkEdt;    // the range or window as text
    QComboBox* SCCBox;    // description of the constant-offset curve
    QComboBox* SXCBox;    // description of the variable-offset curve
    // save sheet
    QPushButton* SvXSBtn;  // toggle: as SXSBtn
    QPushButton* SavBtn;
    QGroupBox* SvGBox;
    QRadioButton* SvKVDBtn;
    QRadioButton* SvTxtBtn;
    QPushButton* SvPicBtn;
    QPushButton* TZVBtn;
    FileDialog SavDlg{FileDialogKind::Save};
    FileDialog SvTDlg{FileDialogKind::Save};
    FileDialog SvPicDlg{FileDialogKind::Save};

    // ---- state ----
    std::string Anm;                  // caption of the all-trace curve
    std::string Snm;                  // caption of the pair curves
    std::string Cnm;                  // caption of the constant-offset curve
    std::string Xnm;                  // caption of the variable-offset curve
    std::int32_t GNch = 0;            // traces of the record
    std::int32_t GTr1 = 0, GTr2 = 0;  // constant-offset trace range
    std::int32_t GNTr = 0;            // variable-offset window, trace pairs

    // ---- handlers (what the controls do) ----
    void MPCtlChange();
    void OXSBtnClick();
    void SXSBtnClick();
    void SvXSBtnClick();
    void Tr1UpDnClick();
    void Tr1UpDnMouseUp();
    void Tr2UpDnClick();
    void XspUpDnClick();
    void XspUpDnMouseUp();
    void SavBtnClick();
    void SvPicBtnClick();
    void TZVBtnClick();

private:
    void EmptyLook();
    // Stack controls for the variable-offset (true) or constant-offset view.
    void ShowStack(bool variable);
    // Both toggles to `variable`, captions, lists, up-downs and mode.
    void SetVariable(bool variable);
    void PostRange(std::int32_t tr1, std::int32_t tr2);
    std::int32_t ClampTr(std::int32_t t) const;

    ZVFilRcd* recC_ = nullptr;  // the constant-offset record handed in (not owned)
    ZVFilRcd* recX_ = nullptr;  // the variable-offset record handed in (not owned)
};

}  // namespace kvd
