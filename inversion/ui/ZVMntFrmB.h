#pragma once
// The batch Z-V page: a numbered series of ZVF results shown three at a
// time side by side, each panel with the layer model its file carries
// (fitted once and drawn with its layer table), and the three-file window
// moved along the series one file at a time. A modal window opened by the
// Z-V page; it posts no page messages (Mhwnd stays null).
//
// It is the Z-V page's design (ZVPageCore) configured: the English result
// module BKVDFile, two visible sheets (the file sheet and the display
// sheet with the scale buttons and the two move buttons), nothing built,
// fitted, saved or printed. Panel 0 is the core's image and driver
// (DspImg, Mdrv, model Mmdl0); panels 1 and 2 are DspImg1/Mdrv1/Mmdl1 and
// DspImg2/Mdrv2/Mmdl2. Mfil, Mmdl and the two lists describe the last
// file of the window that was taken.
//
// The series is read once when it is chosen; a file that cannot be read
// (the reader says why) is shown as missing: an empty panel with its name.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "inversion/drivers/ZVSeries.h"
#include "inversion/ui/ZVPage.h"
#include "platform/qt/page.h"

class QLineEdit;
class QToolButton;

namespace kvd {

class TOpenBthDlg;

class TZVMntFormB : public qt::PageDialog, public ZVPageCore {
    Q_OBJECT
public:
    explicit TZVMntFormB(QWidget* owner = nullptr);
    ~TZVMntFormB() override;

    static constexpr int kPanels = 3;

    // ---- state ----
    std::unique_ptr<TZVMntDrv> Mdrv1, Mdrv2;  // drivers of the second and third images
    std::vector<ZVFEntry> SzvfArr;            // every file of the series, in order
    std::int32_t stZVF = 0;                   // entry shown in the first panel
    std::int32_t cntZVF = 0;                  // panel being filled, 0..2
    std::int32_t ttZVF = 0;                   // files in the series
    LyrMdlRcd Mmdl1, Mmdl2;                   // models of the second and third panels

    // ---- controls ----
    qt::ImageView *DspImg1 = nullptr, *DspImg2 = nullptr;
    QLineEdit *Memo1 = nullptr, *Memo2 = nullptr, *Memo3 = nullptr;  // file names under the panels
    QToolButton* MLBtn = nullptr;                                    // next file (the curves move left)
    QToolButton* MRBtn = nullptr;                                    // previous file
    std::unique_ptr<TOpenBthDlg> MOpBDlg;

    // Reads the series Bn and shows its first three files.
    void GetFileSrc(const BthName& Bn);
    // Fills panel cntZVF with Fil.
    void JointoData(ZVFilRcd& Fil);
    void ClearData() override;
    void FormResize() override;

    void LdFBtnClick() override;
    void MLBtnClick();
    void MRBtnClick();

    // Panel p's image, driver, model and name box.
    qt::ImageView& PanelImg(int p) const;
    TZVMntDrv& PanelDrv(int p) const;
    LyrMdlRcd& PanelMdl(int p);
    QLineEdit* PanelMemo(int p) const;

protected:
    bool& DataFlag() override { return Fdata; }
    WndHandle PageHandle() const override { return Mhwnd; }
    void PlaceControls() override;
    void ClearPage() override;
    void ResizePage() override;
    void MPCtlChange() override;
    void ScaleBtnClick(ScaleStep s, bool saveSheet) override;

private:
    // Shows entries stZVF.. in the panels (missing ones empty with their names).
    void ShowWindow();
    // Panel p with rec; `name` goes under it; a missing file leaves it empty.
    void ShowPanel(int p, const ZVFilRcd& rec, const std::string& name, bool read);
    void EmptyPanel(int p);
    void HideMemos();
};

}  // namespace kvd
