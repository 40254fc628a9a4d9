#include "inversion/ui/ZVMntFrmB.h"

namespace kvd {

TZVMntFormB* ZVMntFormB = nullptr;

TZVMntFormB::TZVMntFormB(QWidget* owner) : qt::PageDialog(owner) {}

TZVMntFormB::~TZVMntFormB() {
    if (ZVMntFormB == this) ZVMntFormB = nullptr;
}

void TZVMntFormB::ClearData() {
    if (!Fdata) return;
    Fdata = false;
}

void TZVMntFormB::FormResize() {}

}  // namespace kvd
