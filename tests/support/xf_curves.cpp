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
    const int b0 = static_cast<int>(std::ceil(2.0 / T.dF)), b1 = static_cast<int>(60.0 / T.dF);
    const kvd::FKPicks picks = AutoPick(T, b0, b1, [&](int f) {
        const double K = f * T.dF * T.hN * std::fabs(L.GSpc) / DispersiveC(f * T.dF);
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

}  // namespace kvdtest
