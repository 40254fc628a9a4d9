#pragma once
// The X-F page: dispersion curves against half wavelength.
// (Placeholder: the page interface only.)
#include "platform/qt/page.h"

namespace kvd {

class TLVMntDrv;
struct ZVFilRcd;
struct FVMtxRcd;

class TLVMntForm : public qt::PageForm {
    Q_OBJECT
public:
    explicit TLVMntForm(QWidget* owner = nullptr);
    ~TLVMntForm() override;

    TLVMntDrv* Mdrv = nullptr;

    void JointoData(ZVFilRcd& Rec, FVMtxRcd& M);  // all-trace curve and trace pairs
    void JointoDataCX(ZVFilRcd& Rec);             // constant- or variable-offset curve
    void ClearData() override;
    void FormResize() override;
};

}  // namespace kvd
