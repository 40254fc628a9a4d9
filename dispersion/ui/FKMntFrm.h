#pragma once
// The F-K page: the 2-D transform of the record and the fundamental-mode
// pick. (Placeholder: the page interface only.)
#include "platform/qt/page.h"

namespace kvd {

class TrcSet;
class TFKMntDrv;
struct ZVFilRcd;
struct FVMtxRcd;

class TFKMntForm : public qt::PageForm {
    Q_OBJECT
public:
    explicit TFKMntForm(QWidget* owner = nullptr);
    ~TFKMntForm() override;

    TFKMntDrv* Mdrv = nullptr;

    // Transforms record P up to band FsgN (1..16); P stays the X-T page's.
    void JointoData(TrcSet* P, int FsgN);
    void ClearData() override;
    void FormResize() override;
    void ExtractData(TrcSet* P);               // writes the mode-filtered traces into P
    void MdlBack(ZVFilRcd& Rec, FVMtxRcd& M);  // overlays a model's curves
};

}  // namespace kvd
