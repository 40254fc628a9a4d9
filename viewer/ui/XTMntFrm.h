#pragma once
// The X-T page: the loaded shot record, its display and its spectra.
// (Placeholder: the page interface only; loading and display come later.)
#include "platform/qt/page.h"

namespace kvd {

class TMapMntForm;
class TXTMntDrv;
struct Workspace;

class TXTMntForm : public qt::PageForm {
    Q_OBJECT
public:
    // `ws` holds the records the page loads, extracts and marks; it outlives
    // the page.
    explicit TXTMntForm(Workspace& ws, QWidget* owner = nullptr);
    ~TXTMntForm() override;

    TXTMntDrv* Mdrv = nullptr;
    TMapMntForm* MapMntForm = nullptr;  // the batch-of-records page it opens (not owned)

    void ClearData() override;
    void FormResize() override;
    void SetCmpSht(bool F);  // shows or hides the comparison sheet

private:
    Workspace& ws_;
};

}  // namespace kvd
