#include "dispersion/ui/FKMntFrm.h"

namespace kvd {

TFKMntForm::TFKMntForm(QWidget* owner) : qt::PageForm(owner) {}

TFKMntForm::~TFKMntForm() = default;

void TFKMntForm::JointoData(TrcSet*, int) {}

void TFKMntForm::ClearData() {
    if (!Fdata) return;
    Fdata = false;
}

void TFKMntForm::FormResize() {}

void TFKMntForm::ExtractData(TrcSet*) {}

void TFKMntForm::MdlBack(ZVFilRcd&, FVMtxRcd&) {}

}  // namespace kvd
