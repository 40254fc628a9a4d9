#pragma once
// The batch Z-V page: a numbered series of results three at a time; a
// modal window opened by the Z-V page. (Placeholder: the page interface.)
#include "platform/qt/page.h"

namespace kvd {

class TZVMntDrv;

class TZVMntFormB : public qt::PageDialog {
    Q_OBJECT
public:
    explicit TZVMntFormB(QWidget* owner = nullptr);
    ~TZVMntFormB() override;

    TZVMntDrv* Mdrv = nullptr;

    void ClearData() override;
    void FormResize() override;
};

}  // namespace kvd
