#pragma once
// The comparison page: 2 to 5 results overlaid; a
// modal window opened by the Z-V page. (Placeholder: the page interface.)
#include "platform/qt/page.h"

namespace kvd {

class TZVCmpDrv;

class TZVMntFormC : public qt::PageDialog {
    Q_OBJECT
public:
    explicit TZVMntFormC(QWidget* owner = nullptr);
    ~TZVMntFormC() override;

    TZVCmpDrv* Mdrv = nullptr;

    void ClearData() override;
    void FormResize() override;
};

}  // namespace kvd
