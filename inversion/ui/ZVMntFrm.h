#pragma once
// The Z-V page: depth-velocity inversion of one dispersion curve.
// (Placeholder: the page interface only.)
#include "platform/qt/page.h"
#include "records/KVDFile.h"

namespace kvd {

class TZVMntDrv;
class TZVMntFormB;
class TZVMntFormC;

class TZVMntForm : public qt::PageForm {
    Q_OBJECT
public:
    explicit TZVMntForm(QWidget* owner = nullptr);
    ~TZVMntForm() override;

    TZVMntDrv* Mdrv = nullptr;
    TZVMntFormB* ZVMntFormB = nullptr;  // the batch Z-V page it opens (not owned)
    TZVMntFormC* ZVMntFormC = nullptr;  // the comparison page it opens (not owned)
    ZVFilRcd Mfil{};                    // the loaded result and its model

    void JointoData(ZVFilRcd& Fil);
    void ClearData() override;
    void FormResize() override;
    void BackVcN(FVMtxRcd& M);  // the model's curves for the F-K page
};

}  // namespace kvd
