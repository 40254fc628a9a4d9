#include "viewer/ui/MapMntFrm.h"

namespace kvd {

TMapMntForm::TMapMntForm(QWidget* owner) : qt::PageDialog(owner) {}

TMapMntForm::~TMapMntForm() = default;

void TMapMntForm::ClearData() {
    if (!Fdata) return;
    Fdata = false;
}

void TMapMntForm::FormResize() {}

}  // namespace kvd
