#include "inversion/ui/ZVMntFrmB.h"

namespace kvd {

TZVMntFormB::TZVMntFormB(QWidget* owner) : qt::PageDialog(owner) {}

TZVMntFormB::~TZVMntFormB() = default;

void TZVMntFormB::ClearData() {
    if (!Fdata) return;
    Fdata = false;
}

void TZVMntFormB::FormResize() {}

}  // namespace kvd
