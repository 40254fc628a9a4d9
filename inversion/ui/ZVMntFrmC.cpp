#include "inversion/ui/ZVMntFrmC.h"

namespace kvd {

TZVMntFormC* ZVMntFormC = nullptr;

TZVMntFormC::TZVMntFormC(QWidget* owner) : qt::PageDialog(owner) {}

TZVMntFormC::~TZVMntFormC() {
    if (ZVMntFormC == this) ZVMntFormC = nullptr;
}

void TZVMntFormC::ClearData() {
    if (!Fdata) return;
    Fdata = false;
}

void TZVMntFormC::FormResize() {}

}  // namespace kvd
