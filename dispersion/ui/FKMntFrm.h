#pragma once
// The F-K page: the F-K spectrum of the record the X-T page hands over, in
// dB colours, with zoom, gain and scrolling; the fundamental-mode ridge
// picked by pressing and dragging over it; the picks extracted back to the
// X-T page and handed on to the X-F page; the model's mode curves drawn over
// the spectrum when they come back from the Z-V page.
//
// The main window calls JointoData, ClearData, ExtractData, MdlBack and
// FormResize, reads Fdata and computes the dispersion curves on the
// transform Mdrv->MFt2D. The page posts FKMsg to Mhwnd:
//   (Extract, ExtractWait) and (Extract, ExtractRun) from the extract button,
//   (Extract, ExtractDone) once ExtractData has written the traces,
//   (ToXF, 0) from the hand-over button.
#include "platform/core/filedialog.h"
#include "platform/qt/page.h"

#include <cstdint>
#include <memory>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kvd {

class TrcSet;
class TFKMntDrv;
struct ZVFilRcd;
struct FVMtxRcd;

namespace qt {
class HoldRepeater;
class ImageView;
class PageControl;
class UpDown;
}  // namespace qt

class TFKMntForm : public qt::PageForm {
    Q_OBJECT
public:
    explicit TFKMntForm(QWidget* owner = nullptr);
    ~TFKMntForm() override;

    // Sheets of MPCTl, in this order.
    static constexpr int VwSht = 0;   // "显示图像": view, zoom, gain, picture
    static constexpr int CntSht = 1;  // " 选基阶脊": ridge picking
    static constexpr int ExtSht = 2;  // " 提取 > 转到 距离-频率域": extraction, hand-over
    static constexpr int MdlSht = 3;  // "模型相速度": model curves (shown after MdlBack)

    std::unique_ptr<TFKMntDrv> Mdrv;  // the display driver and its transform MFt2D

    // Transforms record P up to band FsgN (1..16) and shows the spectrum.
    // P stays the X-T page's; the page uses it until ClearData.
    void JointoData(TrcSet* P, int FsgN);
    void ClearData() override;
    void FormResize() override;
    // Writes the mode-filtered traces into P (the X-T page's extracted
    // record) and posts (Extract, ExtractDone); nothing without P, picks or
    // a spectrum.
    void ExtractData(TrcSet* P);
    // Lists the model of Rec and draws the mode curves of M (which must
    // outlive their display) over the spectrum.
    void MdlBack(ZVFilRcd& Rec, FVMtxRcd& M);

    // The buttons' handlers (what a click runs).
    void CNewBtnClick();
    void ExtBtnClick();
    void TLVBtnClick();
    void SvPicBtnClick();

    // ---- controls ----
    qt::ImageView* DspImg = nullptr;
    qt::PageControl* MPCTl = nullptr;
    // view sheet
    QToolButton *MLBBtn = nullptr, *MRBBtn = nullptr, *MUBBtn = nullptr, *MDBBtn = nullptr;
    QLineEdit* ZmEdt = nullptr;
    qt::UpDown* ZmUpDn = nullptr;
    qt::UpDown* GnUpDn = nullptr;
    QLineEdit* GnEdt = nullptr;
    qt::ImageView* GnImg = nullptr;  // the colour bar, 32 x 19
    QLineEdit* Edit2 = nullptr;
    QPushButton* SvPicBtn = nullptr;
    // pick sheet
    QToolButton *CLBBtn = nullptr, *CRBBtn = nullptr, *CUBBtn = nullptr, *BitBtn1 = nullptr;
    QPushButton* CNewBtn = nullptr;
    QComboBox* SrhCBox = nullptr;
    QLineEdit* CsrEdt = nullptr;
    // extraction sheet
    QPushButton* ExtBtn = nullptr;
    QComboBox* FVCBox = nullptr;
    QPushButton* TLVBtn = nullptr;
    // model sheet
    QToolButton *VLBBtn = nullptr, *VRBBtn = nullptr, *VUBBtn = nullptr, *VDBBtn = nullptr;
    QComboBox* MdlCBox = nullptr;
    QPushButton* VSvPicBtn = nullptr;
    FileDialog SvPicDlg{FileDialogKind::Save};

    // ---- state ----
    bool Fsrh = false;       // presses on the image pick the ridge (the pick sheet is active)
    bool Fmdn = false;       // the button is held down on the image while picking
    bool Fextr = false;      // the picks have been extracted
    TrcSet* Ptst = nullptr;  // the record shown (the X-T page's, not owned)

    bool Frptdo() const;  // a hold-to-scroll button is held

    static constexpr const char* kSrhEmpty = " 还没有勾画基阶脊.";
    static constexpr const char* kFVCEmpty = " 还没有提取基阶脊数据.";
    static constexpr const char* kNoData = " No data.";

private:
    void BuildControls();
    void PlaceControls();
    void MPCTlChange();
    void ShowSheet(int sheet);  // by code: no change handler
    void ResetList(QComboBox* box, const char* empty);
    void DspMouseDown(int button, int X, int Y);
    void DspMouseMove(int X, int Y);
    void DspMouseUp(int button, int X, int Y);
    bool InPlot(int X, int Y) const;
    void SetHandCursor(bool hand);

    qt::HoldRepeater* rpt_ = nullptr;
};

}  // namespace kvd
