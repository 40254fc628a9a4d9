#pragma once
// The Z-V page: the dispersion result handed over by the X-F page or loaded
// from a ZVF file, drawn as depth against velocity; a starting model built
// down the curve with the depth cursor, edited, fitted step by step,
// written into the result, saved as ZVF, text and BMP, printed; the
// model's mode curves computed for the F-K page. The batch and comparison
// pages open from its file sheet as modal windows.
//
// The main window calls JointoData, ClearData, FormResize and BackVcN and
// reads Mfil (XTFlnm and ZVFlnm) and Fdata. The page posts ZVMsg to Mhwnd
// (never while it is null):
//   (Loaded, 0)     after a ZVF file was loaded and taken;
//   (ModelBack, 0)  after that when the result holds a model of more than
//                   one layer, and when a model of more than one layer is
//                   written into the result and not yet sent back;
//   (CurvesBack, 0) once BackVcN has filled the matrix.
// Everything else is the shared design in inversion/ui/ZVPage.h.
#include "inversion/ui/ZVPage.h"
#include "platform/qt/page.h"

namespace kvd {

class TZVMntFormB;
class TZVMntFormC;

class TZVMntForm : public qt::PageForm, public ZVPageCore {
    Q_OBJECT
public:
    explicit TZVMntForm(QWidget* owner = nullptr);
    ~TZVMntForm() override;

    TZVMntFormB* ZVMntFormB = nullptr;  // the batch Z-V page it opens (not owned)
    TZVMntFormC* ZVMntFormC = nullptr;  // the comparison page it opens (not owned)

    // Takes a deep copy of a dispersion result (fewer than 16 points are
    // refused with a message and change nothing).
    void JointoData(ZVFilRcd& Fil);
    void ClearData() override;
    void FormResize() override;
    // The three mode curves of the result's model into M, then posts
    // (CurvesBack, 0); only with a model of at least two layers.
    void BackVcN(FVMtxRcd& M);

    void LdCFBtnClick() override;
    void LdBFBtnClick() override;

protected:
    bool& DataFlag() override { return Fdata; }
    WndHandle PageHandle() const override { return Mhwnd; }
};

}  // namespace kvd
