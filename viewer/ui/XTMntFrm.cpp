#include "viewer/ui/XTMntFrm.h"

namespace kvd {

TXTMntForm* XTMntForm = nullptr;

TXTMntForm::TXTMntForm(QWidget* owner) : qt::PageForm(owner) {}

TXTMntForm::~TXTMntForm() {
    if (XTMntForm == this) XTMntForm = nullptr;
}

void TXTMntForm::JointoData(TrcSet*) {}

void TXTMntForm::ClearData() {
    if (!Fdata) return;
    Fdata = false;
}

void TXTMntForm::FormResize() {}

void TXTMntForm::SetCmpSht(bool) {}

}  // namespace kvd
