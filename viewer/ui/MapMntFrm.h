#pragma once
// The batch-of-records page: a numbered series of record files, chosen in
// the numbered-file dialog and mapped by the data map set, shown as one long
// record with the X-T page's display controls (scrolling, trace spacing,
// time zoom, palette, gain) and a sample cursor that names the file.
//
// A modal window: the X-T page opens it with ShowModal(). It keeps its batch,
// sheet and display state between showings and posts no page messages. A
// failed load keeps the batch on display unless the map set had already
// released it.
#include <memory>

#include "openbth/OpenBth.h"
#include "platform/qt/controls.h"
#include "platform/qt/hold_repeat.h"
#include "platform/qt/image_view.h"
#include "platform/qt/page.h"
#include "platform/qt/page_control.h"
#include "platform/qt/up_down.h"
#include "records/BthName.h"
#include "records/QTRMap.h"
#include "viewer/MapMntDrv.h"
#include "viewer/ui/MntViewCtls.h"

namespace kvd {

class TMapMntForm : public qt::PageDialog, public TMntViewCtls {
    Q_OBJECT
public:
    // Shows the batches of `map` (the program's map set by default), which
    // outlives the page.
    explicit TMapMntForm(QWidget* owner = nullptr);
    explicit TMapMntForm(TDataMapSet& map, QWidget* owner = nullptr);
    ~TMapMntForm() override;

    // Shows the page modally until the user closes it.
    int ShowModal();

    // Shows the batch loaded in Map.
    void JointoData(TDataMapSet& Map);
    void ClearData() override;  // forgets the batch shown
    void FormResize() override;

    static constexpr int kSheetHeight = 57;
    enum Sheets { FilSht = 0, VwSht = 1, SmpSht = 2 };

    std::unique_ptr<TMapMntDrv> Mdrv;
    TDataMapSet* Mmap;  // the map set shown (not owned)
    BthName Mbnm;       // the empty series shown while nothing is loaded
    TXTOpenBthDlg* MOpBDlg = nullptr;

    // ---- controls (tests drive them) ----
    QFrame* DspPnl = nullptr;
    qt::ImageView* DspImg = nullptr;
    qt::PageControl* MPCtl = nullptr;
    // "批面波记录"
    QPushButton* LdFlBtn;
    QLineEdit* BnmEdt;
    QComboBox* HdrCBox;
    qt::UpDown* HdrUpDn;
    // "显示批记录" (and the display controls of TMntViewCtls)
    QPushButton* VXChBtn = nullptr;
    // "采样数值" (and the cursor buttons of TMntViewCtls)
    QLabel* CnmSTxt;
    QLabel *TrnLbl, *TimLbl, *SmpLbl;
    QLabel *TrnSTxt, *TimSTxt, *SmpSTxt;
    QPushButton* CXChBtn;
    // The hold-to-repeat buttons with their 300 ms first pause.
    qt::HoldRepeater* MRpt = nullptr;

protected:
    TXTMntDrv& ViewDrv() override { return *Mdrv; }

private:
    void LdFlBtnClick();
    void HdrUpDnClick();
    void ShowHeader(const HdrRcd* H);
    void ExchangeOff();
};

}  // namespace kvd
