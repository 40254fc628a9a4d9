#include "inversion/ui/ZVMntFrmC.h"

namespace kvd {

TZVMntFormC::TZVMntFormC(QWidget* owner) : qt::PageDialog(owner) {}

TZVMntFormC::~TZVMntFormC() = default;

void TZVMntFormC::ClearData() {
    if (!Fdata) return;
    Fdata = false;
}

void TZVMntFormC::FormResize() {}

}  // namespace kvd
