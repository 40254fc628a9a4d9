#include "viewer/ui/MapMntFrm.h"

namespace kvd {

TMapMntForm* MapMntForm = nullptr;

TMapMntForm::TMapMntForm(QWidget* owner) : qt::PageDialog(owner) {}

TMapMntForm::~TMapMntForm() {
    if (MapMntForm == this) MapMntForm = nullptr;
}

void TMapMntForm::ClearData() {
    if (!Fdata) return;
    Fdata = false;
}

void TMapMntForm::FormResize() {}

}  // namespace kvd
