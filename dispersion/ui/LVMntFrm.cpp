#include "dispersion/ui/LVMntFrm.h"

namespace kvd {

TLVMntForm::TLVMntForm(QWidget* owner) : qt::PageForm(owner) {}

TLVMntForm::~TLVMntForm() = default;

void TLVMntForm::JointoData(ZVFilRcd&, FVMtxRcd&) {}

void TLVMntForm::JointoDataCX(ZVFilRcd&) {}

void TLVMntForm::ClearData() {
    if (!Fdata) return;
    Fdata = false;
}

void TLVMntForm::FormResize() {}

}  // namespace kvd
