#include "inversion/engine/ZVSInv.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "inversion/engine/RaylKernel.h"
#include "platform/core/numeric.h"
#include "platform/core/parallel.h"

namespace kvd {
namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double kTwoPi = 2.0L * kPi;

// Regula falsi on a bracket always ends well before this; it only stops a
// run that could not otherwise end.
constexpr int kMaxFalsi = 1000;
// Columns of a mode-curve matrix; more comes only from a damaged file.
constexpr long double kMaxCols = 1000000;
// Steps one scan takes at most. A scan from Vcmin to Vcmax needs about
// 50 x Vcmax / Vcmin steps; only a layer slower than about 4 m/s needs more
// than this, and such a model is not computed (it would take minutes).
constexpr long double kMaxScan = 131072;
// Fitting points FiltoMdl makes at most.
constexpr std::int32_t kMaxPoints = 1000000;

inline bool Positive(float v) { return std::isfinite(v) && v > 0; }

// Points of a model that all three arrays hold.
int PointCount(const LyrMdlRcd& M) {
    long n = std::max<std::int32_t>(M.SFVlm, 0);
    n = std::min<long>(n, static_cast<long>(M.SFq.size()));
    n = std::min<long>(n, static_cast<long>(M.SVr.size()));
    return static_cast<int>(n);
}

}  // namespace

// ---------------------------------------------------------------- model

void ClrMdl(LyrMdlRcd& Mdl) { Mdl = LyrMdlRcd(); }

void CopyMdl(const LyrMdlRcd& Src, LyrMdlRcd& Dst) {
    if (&Src == &Dst) return;
    LyrMdlRcd t;
    t.Lyrlm = Src.Lyrlm;
    std::copy(std::begin(Src.Va), std::end(Src.Va), t.Va);
    std::copy(std::begin(Src.Vb), std::end(Src.Vb), t.Vb);
    std::copy(std::begin(Src.Ro), std::end(Src.Ro), t.Ro);
    std::copy(std::begin(Src.Th), std::end(Src.Th), t.Th);
    t.Fitnes0 = Src.Fitnes0;
    t.Fitnes1 = Src.Fitnes1;
    t.OptLyr = Src.OptLyr;
    t.SFVlm = Src.SFVlm;
    const std::size_t n = static_cast<std::size_t>(std::max<std::int32_t>(Src.SFVlm, 0));
    auto copyArr = [n](const std::vector<float>& s, std::vector<float>& d) {
        d.assign(n, 0.0f);
        std::copy_n(s.begin(), std::min(n, s.size()), d.begin());
    };
    copyArr(Src.SFq, t.SFq);
    copyArr(Src.SVr, t.SVr);
    copyArr(Src.DVc, t.DVc);
    Dst = std::move(t);
}

bool FiltoMdl(const ZVFilRcd& Rec, LyrMdlRcd& Mdl, std::int32_t N) {
    ClrMdl(Mdl);
    if (Rec.Lyrlm >= 1 && Rec.Lyrlm <= kLyrMax) {
        Mdl.Lyrlm = Rec.Lyrlm;
        for (int k = 1; k <= Rec.Lyrlm; ++k) {
            Mdl.Va[k] = Rec.Va[k - 1];
            Mdl.Vb[k] = Rec.Vb[k - 1];
            Mdl.Ro[k] = Rec.Ro[k - 1];
            Mdl.Th[k] = Rec.Th[k - 1];
        }
    }
    const int fv = Rec.FVlm;
    if (N < 2 || N > kMaxPoints || fv < 2 || Rec.Fq.size() < static_cast<std::size_t>(fv) ||
        Rec.Vr.size() < static_cast<std::size_t>(fv))
        return false;
    const std::vector<float>& Fq = Rec.Fq;
    const std::vector<float>& Vr = Rec.Vr;
    // A curve from a file may be anything: the periods must be finite and
    // the search below relies on ascending frequencies.
    if (!Positive(Fq[0])) return false;
    for (int j = 1; j < fv; ++j)
        if (!std::isfinite(Fq[j]) || !(Fq[j] > Fq[j - 1])) return false;

    const float P0 = static_cast<float>(1.0L / Fq[0]);
    const float PL = static_cast<float>(1.0L / Fq[fv - 1]);
    const float dP = static_cast<float>((static_cast<long double>(P0) - PL) / (N - 1));

    Mdl.SFVlm = N;
    Mdl.Fitnes0 = 0;
    Mdl.Fitnes1 = 0;
    Mdl.SFq.assign(N, 0.0f);
    Mdl.SVr.assign(N, 0.0f);
    Mdl.DVc.assign(N, 0.0f);
    Mdl.SFq[0] = Fq[0];
    Mdl.SVr[0] = Vr[0];
    Mdl.SFq[N - 1] = Fq[fv - 1];
    Mdl.SVr[N - 1] = Vr[fv - 1];

    int j = 0;
    for (int i = 1; i <= N - 2; ++i) {
        const float f =
            static_cast<float>(1.0L / (static_cast<long double>(P0) - static_cast<long double>(i) * dP));
        Mdl.SFq[i] = f;
        while (j < fv - 1 && Fq[j] < f) ++j;
        if (Fq[j] == f) {
            Mdl.SVr[i] = Vr[j];
        } else if (j == 0) {
            Mdl.SVr[i] = Vr[0];  // below the first point: only through rounding
        } else {
            Mdl.SVr[i] = static_cast<float>(Vr[j - 1] + (static_cast<long double>(f) - Fq[j - 1]) *
                                                            (static_cast<long double>(Vr[j]) - Vr[j - 1]) /
                                                            (static_cast<long double>(Fq[j]) - Fq[j - 1]));
        }
    }
    return true;
}

// ---------------------------------------------------------------- calculator

TFRaylCal::TFRaylCal() = default;

void TFRaylCal::LoadLayers(std::int32_t lyrlm, const float* va, const float* vb, const float* ro,
                           const float* th) {
    Usable = false;
    if (lyrlm < 1 || lyrlm > kLyrMax) {
        Nlm = 0;
        return;
    }
    Nlm = lyrlm;
    for (int k = 1; k <= Nlm; ++k) {
        Thknes[k] = th[k];
        Alpha[k] = va[k];
        Beta[k] = vb[k];
        Rho[k] = ro[k];
    }
    bool ok = true;
    for (int k = 1; k <= Nlm; ++k)
        if (!Positive(Beta[k])) ok = false;
    // A layer of no thickness passes the vector on unchanged.
    for (int k = 1; k < Nlm; ++k)
        if (!std::isfinite(Thknes[k]) || Thknes[k] < 0) ok = false;
    if (!ok) return;
    AddBtmLyr();
    SetVaRo();
    SetVcRng();
    for (int k = 1; k <= Nlm; ++k)
        if (!Positive(Alpha[k]) || !Positive(Rho[k]) || !Positive(Beta[k])) ok = false;
    if (!Positive(Vcstp) || !Positive(Erlm)) ok = false;
    if (ok && !((static_cast<long double>(Vcmax) - Vcmin) / Vcstp <= kMaxScan)) ok = false;
    Usable = ok;
}

void TFRaylCal::AddBtmLyr() {
    if (Nlm < 1) return;
    float sum = 0, top = 0;
    int kmax = 1;
    for (int k = 1; k <= Nlm; ++k) {
        if (k == Nlm) top = sum;
        sum += Thknes[k];
        if (Beta[k] > Beta[kmax]) kmax = k;
    }
    if (kmax == Nlm) return;
    // A full stack has no room below: its deepest layer is the half-space.
    if (Nlm >= kLyrMax) return;
    Thknes[Nlm] = static_cast<float>(10.0L * top);
    const float vmax = Beta[kmax];
    ++Nlm;
    Beta[Nlm] = static_cast<float>(2.0L * vmax);
    Thknes[Nlm] = 1000000.0f;
    Alpha[Nlm] = 0;
    Rho[Nlm] = 0;
}

void TFRaylCal::SetVaRo() {
    for (int k = 1; k <= Nlm; ++k) {
        const long double vs = Beta[k];
        const float q = static_cast<float>(1.9L / std::exp(std::log(vs / 2000.0L) / 3.5L));
        Alpha[k] = static_cast<float>(vs * q);
        Rho[k] = static_cast<float>(std::exp(std::log(static_cast<long double>(Alpha[k])) / 4.0L) * 0.31L);
    }
}

void TFRaylCal::SetVcRng() {
    if (Nlm < 1) return;
    float mn = Beta[1];
    for (int k = 2; k <= Nlm; ++k)
        if (Beta[k] < mn) mn = Beta[k];
    Vcmin = static_cast<float>(0.8L * mn);
    Vcstp = static_cast<float>(Vcmin / 50.3333L);
    Erlm = static_cast<float>(Vcstp / 3.0L);
}

namespace {

// Where a scan found a sign change: the trial velocity after it and the
// values on both sides.
struct Hit {
    bool found = false;
    float c = 0;
    long double Rp = 0, R = 0;
};

// Scans upward from C.Prea for a sign change of the secular value at each of
// the n angular frequencies. Every frequency steps through the same velocity
// grid, so each velocity is prepared once for all of them. `higher` also
// stops the scan above the half-space's S velocity.
void ScanGrid(const TFRaylCal& C, bool higher, int n, const float* omegas, Hit* hits) {
    for (int i = 0; i < n; ++i) hits[i] = Hit();
    if (!C.Usable || n <= 0) return;
    const float vs = C.Beta[C.Nlm];
    float c = C.Prea;
    if (!std::isfinite(c)) return;
    if (higher && c > vs) return;
    // Float steps may fall short of Vcstp by up to a half; twice the plain
    // count cannot end a scan early.
    const long double span = (static_cast<long double>(C.Vcmax) - c) / C.Vcstp;
    const long double maxSteps = std::min(kMaxScan, span > 0 ? 2.0L * (std::ceil(span) + 1.0L) : 2.0L);

    rayl::PrepPtr prep = rayl::NewPrep();
    std::vector<long double> R(n), Rn(n);
    std::vector<int> active(n);
    std::vector<float> om(n);
    rayl::Prep(C, rayl::Nudge(C, c), *prep);
    rayl::ScaledMany(C, *prep, n, omegas, R.data());
    for (int i = 0; i < n; ++i) active[i] = i;
    for (long double step = 0; step < maxSteps && !active.empty(); step += 1) {
        const float cn = c + C.Vcstp;
        if (!(cn > c)) return;  // the step no longer advances
        c = cn;
        rayl::Prep(C, rayl::Nudge(C, c), *prep);
        const bool beyond = c > C.Vcmax || (higher && c > vs);
        const int na = static_cast<int>(active.size());
        for (int a = 0; a < na; ++a) om[a] = omegas[active[a]];
        rayl::ScaledMany(C, *prep, na, om.data(), Rn.data());
        int keep = 0;
        for (int a = 0; a < na; ++a) {
            const int i = active[a];
            const long double Rp = R[i];
            R[i] = Rn[a];
            const long double pr = Rp * R[i];
            if (pr < 0) {
                if (!beyond) hits[i] = Hit{true, c, Rp, R[i]};
            } else {
                active[keep++] = i;
            }
        }
        active.resize(keep);
        if (beyond) return;
    }
}

// Regula falsi inside the bracket of a hit, at C.Omega; 0 for no hit.
// The Illinois rule keeps it from creeping towards the root from one side:
// when the same end of the bracket stays twice in a row, its stored value
// is halved. The search ends when the bracket is no wider than Erlm (or a
// value is exactly 0), so the last estimate lies within Erlm of the root.
float Falsi(const TFRaylCal& C, const Hit& h) {
    if (!h.found) return 0;
    float a = h.c - C.Vcstp;
    long double Ra = h.Rp;
    float b = h.c;
    long double Rb = h.R;
    float x = 0;
    int kept = 0;  // the end kept last time: -1 a, +1 b
    for (int it = 0; it < kMaxFalsi; ++it) {
        x = static_cast<float>(b - (static_cast<long double>(a) - b) * Rb / (Ra - Rb));
        if (std::isnan(x)) return 0;
        const long double Rx = rayl::ScaledAt(C, x);
        if (Rx == 0) break;
        if (std::isnan(Rx) || Rx * Ra > 0) {
            // x replaces a; a value of unknown sign leaves a's stored value.
            a = x;
            if (!std::isnan(Rx)) Ra = Rx;
            if (kept == 1) Rb *= 0.5L;
            kept = 1;
        } else {
            b = x;
            Rb = Rx;
            if (kept == -1) Ra *= 0.5L;
            kept = -1;
        }
        if (!(static_cast<long double>(b) - a > C.Erlm)) break;
    }
    return std::isfinite(x) ? x : 0.0f;
}

float Search(TFRaylCal& C, bool higher) {
    Hit h;
    const float om = C.Omega;
    ScanGrid(C, higher, 1, &om, &h);
    return Falsi(C, h);
}

// Fundamental mode of the loaded calculator C at the frequencies freq[idx[j]]
// (Hz), j < m, each search from Vcmin, into out[idx[j]].
void FundPoints(const TFRaylCal& C, const float* freq, const int* idx, int m, float* out) {
    if (!C.Usable) {
        for (int j = 0; j < m; ++j) out[idx[j]] = 0;
        return;
    }
    TFRaylCal c = C;
    c.Prea = c.Vcmin;
    std::vector<float> om(m);
    for (int j = 0; j < m; ++j) om[j] = static_cast<float>(kTwoPi * freq[idx[j]]);
    std::vector<Hit> hits(m);
    ScanGrid(c, false, m, om.data(), hits.data());
    for (int j = 0; j < m; ++j) {
        c.Omega = om[j];
        out[idx[j]] = Falsi(c, hits[j]);
    }
}

// Splits n points into `parts` interleaved groups (low and high frequencies
// mixed, so that the groups' scans are of similar length).
std::vector<std::vector<int>> Groups(int n, int parts) {
    parts = std::max(1, std::min(parts, n));
    std::vector<std::vector<int>> g(parts);
    for (int i = 0; i < n; ++i) g[i % parts].push_back(i);
    return g;
}

}  // namespace

float TFRaylCal::SrchVc0() { return Search(*this, false); }

float TFRaylCal::SrchVcN() { return Search(*this, true); }

void TFRaylCal::GetMdlVc0(LyrMdlRcd& Mdl) {
    LoadLayers(Mdl.Lyrlm, Mdl.Va, Mdl.Vb, Mdl.Ro, Mdl.Th);
    const long have = std::min<long>(Mdl.SFVlm, static_cast<long>(Mdl.SFq.size()));
    const int n = static_cast<int>(std::max<long>(0, have));
    if (Mdl.DVc.size() < static_cast<std::size_t>(n)) Mdl.DVc.resize(n, 0.0f);
    Prea = Vcmin;
    const auto groups = Groups(n, ParallelThreads());
    ParallelFor(static_cast<int>(groups.size()), [&](int g, int) {
        const auto& idx = groups[g];
        FundPoints(*this, Mdl.SFq.data(), idx.data(), static_cast<int>(idx.size()), Mdl.DVc.data());
    });
}

void TFRaylCal::GetFilVcN(const ZVFilRcd& Rec, FVMtxRcd& Mtx) {
    Mtx.Xlm = 4;
    Mtx.Vlm = 0;
    Mtx.VrM.assign(4, std::vector<float>());
    float va[kLyrMax + 1] = {}, vb[kLyrMax + 1] = {}, ro[kLyrMax + 1] = {}, th[kLyrMax + 1] = {};
    const int L = (Rec.Lyrlm >= 1 && Rec.Lyrlm <= kLyrMax) ? Rec.Lyrlm : 0;
    for (int k = 1; k <= L; ++k) {
        va[k] = Rec.Va[k - 1];
        vb[k] = Rec.Vb[k - 1];
        ro[k] = Rec.Ro[k - 1];
        th[k] = Rec.Th[k - 1];
    }
    LoadLayers(Rec.Lyrlm, va, vb, ro, th);

    const float dF = Rec.dF, minF = Rec.minF, maxF = Rec.maxF;
    if (!Positive(dF) || !std::isfinite(minF) || !std::isfinite(maxF) || maxF < minF) return;
    const long double span = (static_cast<long double>(maxF) - minF) / dF;
    if (!(span <= kMaxCols)) return;
    const int n = RoundI32(span) + 1;
    Mtx.Vlm = n;
    for (auto& row : Mtx.VrM) row.assign(n, 0.0f);
    float f = minF;
    for (int j = 0; j < n; ++j) {
        Mtx.VrM[0][j] = f;
        f = f + dF;
    }
    if (!Usable) return;
    Prea = Vcmin;
    // Fundamental mode: shared velocity grid; higher modes start at each
    // point's own root.
    const auto groups = Groups(n, ParallelThreads());
    ParallelFor(static_cast<int>(groups.size()), [&](int g, int) {
        const auto& idx = groups[g];
        FundPoints(*this, Mtx.VrM[0].data(), idx.data(), static_cast<int>(idx.size()), Mtx.VrM[1].data());
    });
    if (Nlm <= 1) return;
    ParallelFor(n, [&](int j, int) {
        TFRaylCal c = *this;
        c.Omega = static_cast<float>(kTwoPi * Mtx.VrM[0][j]);
        const float c0 = Mtx.VrM[1][j];
        c.Prea = static_cast<float>(2.0L * c.Erlm + c0);
        const float c1 = c.SrchVcN();
        Mtx.VrM[2][j] = c1;
        if (c1 == 0) return;
        c.Prea = static_cast<float>(2.0L * c.Erlm + c1);
        Mtx.VrM[3][j] = c.SrchVcN();
    });
}

void TFRaylCal::BackLyr(LyrMdlRcd& Mdl) const {
    const int L = std::min<std::int32_t>(Mdl.Lyrlm, kLyrMax);
    for (int k = 1; k <= L; ++k) {
        Mdl.Va[k] = Alpha[k];
        Mdl.Vb[k] = Beta[k];
        Mdl.Ro[k] = Rho[k];
        if (k < L) Mdl.Th[k] = Thknes[k];
    }
}

// ---------------------------------------------------------------- optimiser

void TVbThOpt::GetFitAs() {
    if (Pmdl == nullptr) return;
    const LyrMdlRcd& M = *Pmdl;
    const int n = PointCount(M);
    float s = 0;
    for (int i = 0; i < n; ++i) s = s + M.SVr[i];
    const float m = static_cast<float>(static_cast<long double>(s) / n);
    float soc = 0, soo = 0, scc = 0;
    for (int i = 0; i < n; ++i) {
        const long double o = static_cast<long double>(m) - M.SVr[i];
        const long double c = static_cast<long double>(m) - M.DVc[i];
        soc = static_cast<float>(soc + o * c);
        soo = static_cast<float>(soo + o * o);
        scc = static_cast<float>(scc + c * c);
    }
    FitAs = static_cast<long double>(soc) / std::sqrt(static_cast<long double>(scc) * soo);
}

void TVbThOpt::FitMdl(LyrMdlRcd& Mdl) {
    Pmdl = &Mdl;
    Mcal.GetMdlVc0(Mdl);
    GetFitAs();
    Mdl.Fitnes0 = Mdl.Fitnes1;
    Mdl.Fitnes1 = FitAs;
}

void TVbThOpt::GetACM() {
    LyrMdlRcd& M = *Pmdl;
    // One loaded calculator per varied parameter; each column is the curve
    // of its varied model, computed in point groups that share one velocity
    // grid. Every entry depends only on its own search.
    std::vector<TFRaylCal> cal(Xlm);
    std::vector<float> dxs(Xlm, 0.0f);
    for (int k = 0; k < Xlm; ++k) {
        float& p = *PXA[k];
        const float x = p;
        float dx = static_cast<float>(0.005L * x);
        // A zero parameter gives a zero row; so does one that is not a
        // number, which only the unused deepest thickness may be.
        if (!std::isfinite(dx)) dx = 0;
        dxs[k] = dx;
        if (dx == 0) continue;
        p = static_cast<float>(static_cast<long double>(x) + dx);
        cal[k].LoadLayers(M.Lyrlm, M.Va, M.Vb, M.Ro, M.Th);
        p = x;
    }
    const int threads = ParallelThreads();
    const int per = threads <= 1 ? 1 : std::max(1, (2 * threads + Xlm - 1) / Xlm);
    const auto groups = Groups(Ylm, per);
    const int ng = static_cast<int>(groups.size());
    std::vector<std::vector<float>> col(Xlm, std::vector<float>(Ylm, 0.0f));
    ParallelFor(Xlm * ng, [&](int t, int) {
        const int k = t / ng;
        if (dxs[k] == 0) return;
        const auto& idx = groups[t % ng];
        FundPoints(cal[k], M.SFq.data(), idx.data(), static_cast<int>(idx.size()), col[k].data());
    });
    for (int k = 0; k < Xlm; ++k)
        for (int i = 0; i < Ylm; ++i)
            ACM[k][i] = dxs[k] == 0
                            ? 0.0f
                            : static_cast<float>((static_cast<long double>(col[k][i]) - Y0A[i]) / dxs[k]);
    for (int k = 0; k < Xlm; ++k) {
        float g = 0;
        for (int i = 0; i < Ylm; ++i)
            g = static_cast<float>(g + (static_cast<long double>(M.SVr[i]) - Y0A[i]) * ACM[k][i]);
        GA[k] = g;
        DXA[k] = g;
        for (int l = k; l < Xlm; ++l) {
            float s = 0;
            for (int i = 0; i < Ylm; ++i)
                s = static_cast<float>(s + static_cast<long double>(ACM[k][i]) * ACM[l][i]);
            AAM0[k][l] = s;
            AAM0[l][k] = s;
        }
    }
}

void TVbThOpt::GetDXA() {
    for (int k = 0; k < Xlm; ++k) {
        for (int l = 0; l < Xlm; ++l) AAM[k][l] = AAM0[k][l];
        AAM[k][k] = static_cast<float>(static_cast<long double>(AAM0[k][k]) + Mfct);
        TA[k] = GA[k];
    }
    for (int p = 0; p + 1 < Xlm; ++p) {
        for (int r = p + 1; r < Xlm; ++r) {
            const float f = static_cast<float>(static_cast<long double>(AAM[r][p]) / AAM[p][p]);
            TA[r] = static_cast<float>(TA[r] - static_cast<long double>(f) * TA[p]);
            for (int c = p + 1; c < Xlm; ++c)
                AAM[r][c] = static_cast<float>(AAM[r][c] - static_cast<long double>(f) * AAM[p][c]);
        }
    }
    for (int r = Xlm - 1; r >= 0; --r) {
        float s = TA[r];
        for (int c = r + 1; c < Xlm; ++c)
            s = static_cast<float>(s - static_cast<long double>(AAM[r][c]) * DXA[c]);
        DXA[r] = static_cast<float>(static_cast<long double>(s) / AAM[r][r]);
    }
}

bool TVbThOpt::StepMdl() {
    if (Pmdl == nullptr || Xlm < 0 || Xlm > 128 || DXA.size() < static_cast<std::size_t>(Xlm)) return false;
    for (int k = 0; k < Xlm; ++k)
        if (PXA[k] == nullptr) return false;
    for (int k = 0; k < Xlm; ++k)
        if (!std::isfinite(DXA[k])) return false;
    float L = Lfct;
    for (int halvings = 0;; ++halvings) {
        bool small = false;
        for (int k = 0; k < Xlm; ++k) {
            if (DXA[k] == 0) continue;  // a parameter that does not move cannot get smaller
            const long double v = static_cast<long double>(*PXA[k]) + static_cast<long double>(L) * DXA[k];
            if (v < 0.001L) small = true;
        }
        if (!small) break;
        if (halvings == 60) return false;
        L = static_cast<float>(0.5L * L);
    }
    std::vector<float> old(Xlm), nw(Xlm);
    for (int k = 0; k < Xlm; ++k) {
        old[k] = *PXA[k];
        // A parameter that does not move keeps its value, whatever it is.
        if (DXA[k] == 0) {
            nw[k] = old[k];
            continue;
        }
        nw[k] = static_cast<float>(static_cast<long double>(L) * DXA[k] + old[k]);
        if (!std::isfinite(nw[k])) return false;
    }
    for (int k = 0; k < Xlm; ++k) *PXA[k] = nw[k];
    Mcal.GetMdlVc0(*Pmdl);
    GetFitAs();
    Lfct = L;
    return true;
}

void TVbThOpt::OptMdl(LyrMdlRcd& Mdl) {
    Pmdl = &Mdl;
    Lfct = 0;
    const int n = PointCount(Mdl);
    if (Mdl.DVc.size() < static_cast<std::size_t>(n)) Mdl.DVc.resize(n, 0.0f);
    // A step that cannot be taken still leaves the model evaluated: its own
    // curve (zeros where it has none) and fitness, before and after alike.
    auto refuse = [&] {
        Mcal.GetMdlVc0(Mdl);
        GetFitAs();
        Mdl.Fitnes0 = FitAs;
        Mdl.Fitnes1 = FitAs;
        Lfct = 0;
    };
    if (Mdl.Lyrlm < 1 || Mdl.Lyrlm > kLyrMax || Mdl.OptLyr < 0 || Mdl.OptLyr > Mdl.Lyrlm || n < 1) {
        refuse();
        return;
    }
    {
        TFRaylCal probe;
        probe.LoadLayers(Mdl.Lyrlm, Mdl.Va, Mdl.Vb, Mdl.Ro, Mdl.Th);
        if (!probe.Usable) {  // nothing can be computed: no step
            refuse();
            return;
        }
    }

    if (std::isnan(Mdl.Fitnes1) || Mdl.Fitnes1 == 0) {
        Mcal.GetMdlVc0(Mdl);
        GetFitAs();
        Mdl.Fitnes0 = FitAs;
    } else {
        Mdl.Fitnes0 = Mdl.Fitnes1;
    }
    Ylm = n;
    if (Mdl.OptLyr != 0) {
        Xlm = 2;
        PXA[0] = &Mdl.Vb[Mdl.OptLyr];
        PXA[1] = &Mdl.Th[Mdl.OptLyr];
    } else {
        Xlm = 2 * Mdl.Lyrlm;
        for (int k = 1; k <= Mdl.Lyrlm; ++k) {
            PXA[2 * k - 2] = &Mdl.Vb[k];
            PXA[2 * k - 1] = &Mdl.Th[k];
        }
    }
    ACM.assign(Xlm, std::vector<float>(Ylm, 0.0f));
    AAM.assign(Xlm, std::vector<float>(Xlm, 0.0f));
    AAM0.assign(Xlm, std::vector<float>(Xlm, 0.0f));
    Y0A.assign(Mdl.DVc.begin(), Mdl.DVc.begin() + Ylm);
    DXA.assign(Xlm, 0.0f);
    GA.assign(Xlm, 0.0f);
    TA.assign(Xlm, 0.0f);

    Mfct = 2.0f;
    GetACM();
    GetDXA();
    Lfct = 1.0f;
    if (StepMdl()) {
        Mdl.Fitnes1 = FitAs;
        Mcal.BackLyr(Mdl);
    } else {
        refuse();  // the layers are as they were
    }
    ACM.clear();
    AAM.clear();
    Y0A.clear();
    DXA.clear();
    GA.clear();
    TA.clear();
}

}  // namespace kvd
