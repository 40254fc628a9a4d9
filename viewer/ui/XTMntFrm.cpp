#include "viewer/ui/XTMntFrm.h"

#include "viewer/Workspace.h"

namespace kvd {

TXTMntForm::TXTMntForm(Workspace& ws, QWidget* owner) : qt::PageForm(owner), ws_(ws) {}

TXTMntForm::~TXTMntForm() = default;

void TXTMntForm::ClearData() {
    if (!Fdata) return;
    Fdata = false;
}

void TXTMntForm::FormResize() {}

void TXTMntForm::SetCmpSht(bool) {}

}  // namespace kvd
