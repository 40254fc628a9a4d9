#pragma once
// The X-T page: the loaded shot record, its display and its spectra.
// (Placeholder: the page interface only; loading and display come later.)
#include "platform/qt/page.h"

namespace kvd {

class TrcSet;
class TXTMntDrv;

class TXTMntForm : public qt::PageForm {
    Q_OBJECT
public:
    explicit TXTMntForm(QWidget* owner = nullptr);
    ~TXTMntForm() override;

    TrcSet* Ptst = nullptr;   // the loaded record (owned)
    TrcSet* Pdtst = nullptr;  // the extracted record, same geometry (owned)
    TXTMntDrv* Mdrv = nullptr;

    void JointoData(TrcSet* P);  // called by the page itself after a load
    void ClearData() override;
    void FormResize() override;
    void SetCmpSht(bool F);  // shows or hides the comparison sheet
};

extern TXTMntForm* XTMntForm;

}  // namespace kvd
