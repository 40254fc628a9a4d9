#pragma once
// The comparison page: the dispersion curves of 2 to 5 ZVF results
// overlaid in one depth-velocity plot, slot j in its colour (blue, red,
// black, silver, yellow), the file names under the plot in the same
// colours; zoom, the plot saved as a picture and printed. A modal window
// opened by the Z-V page; it posts no page messages (Mhwnd stays null).
//
// It is the Z-V page's design (ZVPageCore) configured: the English result
// module CBKVDFile, the comparison plot driver (inversion/drivers/
// ZVCmpDrv.h, whose Cmp fields CmpZVFlm, CmpZVFN and FCmpNew this page
// writes), no model built or fitted, no result saved.
//
// A slot whose file could not be read, or that holds no points, is left
// out of the overlay (the driver empties it). The overlay is drawn when the
// last slot was read and the first slot has at least 16 points; a load that
// draws nothing empties the plot rather than leave the previous comparison
// under the new names.
#include <array>
#include <string>
#include <vector>

#include "inversion/drivers/ZVSeries.h"
#include "inversion/ui/ZVPage.h"
#include "platform/qt/page.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kvd {

class TZVCmpDrv;

class TZVMntFormC : public qt::PageDialog, public ZVPageCore {
    Q_OBJECT
public:
    explicit TZVMntFormC(QWidget* owner = nullptr);
    ~TZVMntFormC() override;

    // ---- state ----
    std::vector<ZVFilRcd> MfilArr;       // working copies of the compared records, in slot order
    std::vector<ZVFEntry> SzvfArr;       // the records as read, in slot order
    std::vector<std::string> SzvfNmArr;  // the file chosen for each slot (kept between loads)

    // ---- controls ----
    QWidget* Panel1 = nullptr;         // under the plot: the slots' names
    std::array<QLabel*, 5> SlotLbl{};  // Label2 .. Label6, slots 0..4
    QLabel* Label1 = nullptr;          // "输入文件数："
    QLineEdit* Edit1 = nullptr;        // number of files
    QPushButton* LdFCBtn = nullptr;    // choose and load the files

    TZVCmpDrv& CmpDrv() const;

    // Overlays the loaded slots; Fil is the first slot's record.
    void JointoData(ZVFilRcd& Fil);
    void ClearData() override;
    void FormResize() override;

    // The comparison's own load button (the Z-V page's LdFBtn is hidden here).
    void LdFCBtnClick();  // NOLINT(bugprone-virtual-near-miss)

protected:
    bool& DataFlag() override { return Fdata; }
    WndHandle PageHandle() const override { return Mhwnd; }
    std::unique_ptr<TZVMntDrv> MakeDriver(ImageControl* img) override;
    void PlaceControls() override;
    void MPCtlChange() override {}  // nothing to build or fit: a sheet change shows nothing new
    void ScaleBtnClick(ScaleStep s, bool saveSheet) override;
};

}  // namespace kvd
