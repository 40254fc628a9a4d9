/*
 * Gives the Z-V page its window: each entry point the main window calls hands straight to the
 * shared ZVPageCore routine, and the two file-sheet buttons open the batch and comparison pages as
 * modal windows.
 */
#include "inversion/ui/ZVMntFrm.h"

#include "inversion/ui/ZVMntFrmB.h"
#include "inversion/ui/ZVMntFrmC.h"
#include "platform/qt/modal.h"

namespace kvd {

TZVMntForm::TZVMntForm(QWidget* owner) : qt::PageForm(owner), ZVPageCore(ZVPageConfig{}) {
    resize(640, 480);
    BuildPage(this);
}

TZVMntForm::~TZVMntForm() = default;

void TZVMntForm::JointoData(ZVFilRcd& Fil) { TakeRecord(Fil); }

void TZVMntForm::ClearData() { ClearPage(); }

void TZVMntForm::FormResize() { ResizePage(); }

void TZVMntForm::BackVcN(FVMtxRcd& M) { BackCurves(M); }

void TZVMntForm::LdBFBtnClick() {
    // The batch page is not owned and may be unset; the click then does nothing.
    if (ZVMntFormB) qt::ExecModal(*ZVMntFormB);
}

void TZVMntForm::LdCFBtnClick() {
    if (!ZVMntFormC) return;
    qt::ExecModal(*ZVMntFormC);
    // Later showings fill the screen's work area.
    ZVMntFormC->setWindowState(ZVMntFormC->windowState() | Qt::WindowMaximized);
}

}  // namespace kvd
