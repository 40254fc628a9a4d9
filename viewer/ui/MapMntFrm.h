#pragma once
// The batch-of-records page: a numbered series of record files seen as one
// long record; a modal window opened by the X-T page.
// (Placeholder: the page interface only.)
#include "platform/qt/page.h"

namespace kvd {

class TMapMntDrv;

class TMapMntForm : public qt::PageDialog {
    Q_OBJECT
public:
    explicit TMapMntForm(QWidget* owner = nullptr);
    ~TMapMntForm() override;

    TMapMntDrv* Mdrv = nullptr;

    void ClearData() override;
    void FormResize() override;
};

}  // namespace kvd
