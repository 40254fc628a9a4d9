#pragma once
// The design the three Z-V pages share: one dispersion result drawn as
// depth against velocity, a starting layer model built by walking a depth
// cursor down the curve, the model edited layer by layer and fitted step by
// step, written into the result, saved as ZVF, text and BMP, printed, and
// its three mode curves computed for the F-K page.
//
// ZVPageCore holds the fields, the controls and the handlers; a page is a
// window class (a docked qt::PageForm or a modal qt::PageDialog) that also
// derives from it, calls BuildPage from its constructor and answers
// DataFlag (its Fdata) and PageHandle (its Mhwnd). What differs between
// the pages is configuration (ZVPageConfig: the result module and its
// language, captions, whether the fitting sheets are ever shown, the
// driver made for the image) or an override (the load button, the window's
// layout); the batch and comparison pages hide the controls they do not
// offer and add their own.
//
// Sheets of MPCtl, in this order: FilSht (file), MdlSht (building the
// model), MFtSht (manual fitting), AFtSht (automatic fitting), SavSht
// (saving and printing). Layer numbers are 1-based, curve points 0-based.
// The layer choosers hold the negative layer number (minimum -Lyrlm,
// maximum -1), so that the upper arrow goes to the layer above.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "inversion/drivers/ZVMdlEdit.h"
#include "inversion/drivers/ZVMntDrv.h"
#include "inversion/engine/ZVSInv.h"
#include "platform/core/filedialog.h"
#include "platform/core/post.h"
#include "records/KVDFile.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace kvd {

class ImageControl;

namespace qt {
class ImageView;
class PageControl;
class UpDown;
enum class UDBtn;
}  // namespace qt

// Captions that differ between the pages (the Z-V page's by default).
struct ZVPageTexts {
    std::string Caption = "深度-速度处理操作（调入ZVF处理、调入一批ZVF、调入需要比较的ZVF）";
    std::array<std::string, 5> Sheets = {"文件操作", "建立模型", "手动拟合", "自动拟合", "存盘/打印"};
    std::string LdFBtn = "调入 ZVF文件处理";
    std::string MNewBtn = "重新建立";
    std::string MLyrBtn = "模型建立";
    std::string MFitBtn = "检查拟合度";
    std::string TFtBtn = "转模型拟合";
};

struct ZVPageConfig {
    ZVFModule* Files = &KVDFile;  // reads, writes and describes the results
    ZVPageTexts Texts;
    bool ShowFitSheets = true;  // a model to fit shows the manual and automatic sheets
};

class ZVPageCore {
public:
    static constexpr int FilSht = 0;
    static constexpr int MdlSht = 1;
    static constexpr int MFtSht = 2;
    static constexpr int AFtSht = 3;
    static constexpr int SavSht = 4;

    virtual ~ZVPageCore();
    ZVPageCore(const ZVPageCore&) = delete;
    ZVPageCore& operator=(const ZVPageCore&) = delete;

    // ---- state ----
    ZVBuilt Mhnd;                   // Mzn, Mhdv, Mhmv: the base of the last built layer
    float TVRt = kZVRatio;          // ratio of the thickness and velocity arrows
    bool Fmdl = false;              // the building sheet is active: the cursor follows mouse and arrows
    bool Fmvcsr = false;            // the depth cursor is being dragged
    bool Ffit = false;              // a model to fit is in Mmdl0 (the fitting sheets are shown)
    bool Fmtf = false;              // the fitted model is written into Mfil and its table shown
    bool Fmdlbk = false;            // the model's curves were sent for the F-K page
    std::int32_t MlyrN = 1;         // layer chosen on the manual sheet
    std::int32_t AlyrN = 1;         // layer shown on the automatic sheet
    ColorRef AfCol = kZVFittedCol;  // colour of the model being fitted

    std::unique_ptr<TZVMntDrv> Mdrv;  // plot driver of DspImg
    std::unique_ptr<TVbThOpt> Mopt;   // optimiser; its calculator Mcal computes the mode curves
    ZVFilRcd Mfil;                    // the working result
    LyrMdlRcd Mmdl;                   // the model built by hand (green)
    LyrMdlRcd Mmdl0;                  // the model being fitted (AfCol)

    // ---- controls ----
    qt::ImageView* DspImg = nullptr;
    qt::PageControl* MPCtl = nullptr;
    // file sheet
    QPushButton* LdFBtn = nullptr;
    QComboBox* FilCBox = nullptr;   // description lines of the result
    QComboBox* FLyrCBox = nullptr;  // its model lines
    QPushButton* LdCFBtn = nullptr;
    QPushButton* LdBFBtn = nullptr;
    // building sheet
    QToolButton *ZLBBtn = nullptr, *ZRBBtn = nullptr, *ZUBBtn = nullptr, *ZDBBtn = nullptr;
    QPushButton* MNewBtn = nullptr;
    QLabel* CsrLbl = nullptr;
    QLineEdit* CsrEdt = nullptr;
    qt::UpDown* CsrUpDn = nullptr;
    QPushButton *MLyrBtn = nullptr, *MFitBtn = nullptr, *TFtBtn = nullptr;
    // manual sheet
    QToolButton *MLBBtn = nullptr, *MRBBtn = nullptr, *MUBBtn = nullptr, *MDBBtn = nullptr;
    QLineEdit *LyrEdt = nullptr, *ThEdt = nullptr, *VbEdt = nullptr;
    qt::UpDown *LyrUpDn = nullptr, *ThUpDn = nullptr, *VbUpDn = nullptr;
    QPushButton *InsBtn = nullptr, *DelBtn = nullptr;
    // automatic sheet
    QToolButton *ALBBtn = nullptr, *ARBBtn = nullptr, *AUBBtn = nullptr, *ADBBtn = nullptr;
    QLineEdit *ALyrEdt = nullptr, *AThEdt = nullptr, *AVbEdt = nullptr;
    qt::UpDown* ALyrUpDn = nullptr;
    QPushButton *FtLBtn = nullptr, *AFtBtn = nullptr;
    // saving sheet
    QToolButton *SLBBtn = nullptr, *SRBBtn = nullptr, *SUBBtn = nullptr, *SDBBtn = nullptr;
    QPushButton *MTFBtn = nullptr, *SvFilBtn = nullptr;
    QGroupBox* SvGBox = nullptr;
    QRadioButton *SvKVDBtn = nullptr, *SvTxtBtn = nullptr;
    QPushButton *SvPicBtn = nullptr, *PrtPicBtn = nullptr;

    FileDialog LdFDlg{FileDialogKind::Open};
    FileDialog SvFDlg{FileDialogKind::Save};
    FileDialog SvTDlg{FileDialogKind::Save};
    FileDialog SvPicDlg{FileDialogKind::Save};

    // ---- the page interface (the window classes forward to these) ----

    // Takes a deep copy of Fil: refuses (with a message, the page unchanged)
    // fewer than 16 points or a curve without depths; a model that cannot be
    // computed is left out with a message. A model that comes with the
    // record is fitted once and shown with its table. True when taken.
    bool TakeRecord(const ZVFilRcd& Fil);
    // Empties the page; a page with more images clears those too.
    virtual void ClearPage();
    // Places the controls, repaints the plot (with a shown cursor and, on
    // the file and saving sheets, a written model's table); a page with
    // more images repaints each.
    virtual void ResizePage();
    // The record's model curves over its band into M, then (Curves back)
    // posted; only with a model of at least two layers and a usable band.
    void BackCurves(FVMtxRcd& M);

    // ---- handlers (what a click runs) ----
    // The pages that build no model override the load button, the sheet
    // change and the scale buttons; the rest is shared as it stands.
    virtual void LdFBtnClick();
    virtual void LdCFBtnClick() {}
    virtual void LdBFBtnClick() {}
    virtual void MPCtlChange();
    void MNewBtnClick();
    void MLyrBtnClick();
    void MFitBtnClick();
    void TFtBtnClick();
    void CsrUpDnClick();
    void LyrChosen();  // MlyrN from LyrUpDn
    void ThUpDnClick(qt::UDBtn b);
    void VbUpDnClick(qt::UDBtn b);
    void InsBtnClick();
    void DelBtnClick();
    void ALyrChosen();  // AlyrN from ALyrUpDn
    void AFtBtnClick();
    void FtLBtnClick();
    void MTFBtnClick();
    void SvFilBtnClick();
    void SvPicBtnClick();
    void PrtPicBtnClick();
    // A scale button: the step; on the saving sheet also the table when written.
    virtual void ScaleBtnClick(ScaleStep s, bool saveSheet);

    // ---- shared steps ----
    void InitMdl();
    void FreeMdl();
    void InitFit();
    void FreeFit();
    void PutCsrTxt();
    void PutAFtTxt();
    // Fits a model that came with a record (layers and points in `mdl`)
    // once and shows it on `drv` in AfCol, no layer marked, with its layer
    // table.
    void ShowRecordModel(TZVMntDrv& drv, LyrMdlRcd& mdl);
    // The description and model lines of `rec` into the two lists.
    void FillLists(const ZVFilRcd& rec);

    const ZVPageConfig& Config() const { return cfg_; }

protected:
    explicit ZVPageCore(ZVPageConfig cfg);

    // Builds the controls on `host` and the driver (MakeDriver), then
    // empties the page (ClearPage) and places the controls (PlaceControls).
    // Called once from the window's constructor: overrides of those two run
    // before the window's own extra images and drivers exist.
    void BuildPage(QWidget* host);
    // The driver of the page's image.
    virtual std::unique_ptr<TZVMntDrv> MakeDriver(ImageControl* img);
    // The image above the sheets, filling the host.
    virtual void PlaceControls();
    // Places the sheets along the host's bottom; the height left above
    // them. A page that lays its display out itself sets each widget's
    // geometry once per layout: a resize of the image runs the layout
    // again, and a widget moved twice would make it run without end.
    int PlaceSheets();

    virtual bool& DataFlag() = 0;              // the window's Fdata
    virtual WndHandle PageHandle() const = 0;  // the window's Mhwnd

    QWidget* Host() const { return host_; }

private:
    void BuildSheets();
    void DspMouseDown(MouseButton b, int X, int Y);
    void DspMouseMove(int X, int Y);
    void DspMouseUp(MouseButton b, int X, int Y);
    void Refit();                       // the common tail of an edit
    void FitStep(std::int32_t optLyr);  // one step on layer optLyr (0: all)
    void PutLyrTxt();
    void ResetLayerChooser();  // the chooser, its arrows and boxes at layer MlyrN

    ZVPageConfig cfg_;
    QWidget* host_ = nullptr;
};

}  // namespace kvd
