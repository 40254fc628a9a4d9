/*
 * Builds the X-F test curves from a record with one DispersiveC wave. The record is transformed,
 * picked along the known velocity over 2..60 Hz, filtered by KBndIFFT, and then read through the
 * estimators in the order A, M, C, X. SharedXFCurves builds them only once.
 */
#include "tests/support/xf_curves.h"

#include <algorithm>
#include <cmath>

namespace kvdtest {

bool MakeXFCurves(XFCurves& out, const SynthLayout& L) {
    SynthWave w;
    w.c = DispersiveC;
    out.P = MakeRecord(L, {w});
    kvd::TKVDFT2D& T = out.T;
    if (!T.JointoData(out.P.get(), 256, 4, 8)) return false;
    // Rounding b0 up and b1 down keeps every picked row within 2..60 Hz.
    const int b0 = static_cast<int>(std::ceil(2.0 / T.dF)), b1 = static_cast<int>(60.0 / T.dF);
    const kvd::FKPicks picks = AutoPick(T, b0, b1, [&](int f) {
        const double fHz = f * static_cast<double>(T.dF);
        // The starting column is f x hN x |GSpc| / c at the row's frequency, wrapped modulo hN
        // into the row.
        const double K = fHz * T.hN * std::fabs(static_cast<double>(L.GSpc)) / DispersiveC(fHz);
        return static_cast<int>(std::nearbyint(K)) % T.hN;
    });
    if (picks.MFmax < 0) return false;
    T.KBndIFFT(picks);
    if (!T.Fextr) return false;
    const int n = T.xN;
    out.m = std::max(n / 4, 2);
    T.CFVFilOut(out.A, 1, n);
    T.MFVFilOut(out.M);
    T.CFVFilOut(out.C, 1, n);
    T.XFVFilOut(out.X, out.m);
    return true;
}

XFCurves& SharedXFCurves() {
    static XFCurves* const curves = [] {
        auto* c = new XFCurves;  // lives as long as the test program
        // Failure is marked by A.FVlm = 0. The object is never deleted.
        if (!MakeXFCurves(*c)) c->A.FVlm = 0;
        return c;
    }();
    return *curves;
}

}  // namespace kvdtest
