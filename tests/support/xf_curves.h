#pragma once
// The curves the main window hands to the X-F page, made with the real
// engine from a synthetic dispersive record: transform, ridge picks along
// the known velocity, mode filter, then the estimators in the main window's
// order.
#include <memory>

#include "dispersion/engine/FKSFFT.h"
#include "records/KVDFile.h"
#include "tests/support/synth_records.h"

namespace kvdtest {

struct XFCurves {
    std::unique_ptr<kvd::TrcSet> P;  // the record
    kvd::TKVDFT2D T;                 // its filtered transform
    kvd::ZVFilRcd A, C, X;           // all traces, constant offset 1..Nch, variable offset
    kvd::FVMtxRcd M;                 // trace pairs
    int m = 2;                       // window of X: max(Nch div 4, 2)
};

// Builds the curves for `L` (band 4 of 16, picks over 2..60 Hz along
// DispersiveC); false when the transform or filter fails.
bool MakeXFCurves(XFCurves& out, const SynthLayout& L = SynthLayout{});

// The curves of the default layout, made once per test program (A.FVlm is
// 0 when they could not be made).
XFCurves& SharedXFCurves();

}  // namespace kvdtest
