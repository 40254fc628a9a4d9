#pragma once
// What the pages share, owned once by the main window: the loaded and the
// extracted record, the interference zone, and the exchange records the
// page messages fill and pass between the F-K, X-F and Z-V pages.
//
// Pages get a reference; engines and drivers take plain pointers into it for
// the length of a call or until their owner's ClearData, as their contracts
// say. The F-K and X-F pages are cleared before the X-T page replaces or
// frees Ptst.
#include <memory>

#include "records/KVDFile.h"
#include "records/QTRFile.h"
#include "viewer/CntZone.h"

namespace kvd {

struct Workspace {
    Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::unique_ptr<TrcSet> Ptst;   // the loaded record, header included; null when none
    std::unique_ptr<TrcSet> Pdtst;  // the extracted record: same geometry, mode-filtered traces
    CntZone Cnt;                    // the interference zone of the loaded record

    // Dispersion results of the loaded record (start as InitZVF leaves them).
    ZVFilRcd ZVRcdA;  // all-trace curve
    ZVFilRcd ZVRcdC;  // constant-offset curve
    ZVFilRcd ZVRcdX;  // variable-offset curve
    FVMtxRcd FVMtxM;  // phase velocity of every neighbouring trace pair
    FVMtxRcd FVMtxV;  // the model's mode curves, handed back to the F-K page
};

}  // namespace kvd
