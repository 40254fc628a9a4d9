#include "inversion/ui/ZVMntFrm.h"

namespace kvd {

TZVMntForm::TZVMntForm(QWidget* owner) : qt::PageForm(owner) {}

TZVMntForm::~TZVMntForm() = default;

void TZVMntForm::JointoData(ZVFilRcd&) {}

void TZVMntForm::ClearData() {
    if (!Fdata) return;
    Fdata = false;
}

void TZVMntForm::FormResize() {}

void TZVMntForm::BackVcN(FVMtxRcd&) {}

}  // namespace kvd
