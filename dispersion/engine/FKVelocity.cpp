// Phase-velocity estimators of the mode-filtered wavefield: the phase
// advance of the summed cross-spectrum of neighbouring positions over one
// trace spacing gives the velocity of each frequency bin.
#include <algorithm>
#include <cmath>

#include "dispersion/engine/FKSFFT.h"
#include "platform/core/numeric.h"
#include "platform/core/parallel.h"

namespace kvd {

namespace {
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Velocity of bin f from a summed cross-spectrum (sre, sim); T is the phase
// at or below which the phase is lifted by 2*pi.
float BinVelocity(float sre, float sim, std::int32_t f, long double C, long double T) {
    // atan2 gives a phase in (-pi, pi]. Lifting every phase at or below T (0 or more) makes it
    // positive, so the velocity is not negative. A zero sum has no phase and yields 0.
    const long double A =
        std::sqrt(static_cast<long double>(sre) * sre + static_cast<long double>(sim) * sim);
    if (A == 0) return 0.0f;
    long double phi = std::atan2(-sim / A, sre / A);
    if (T >= phi) phi += 2 * kPi;
    return static_cast<float>(f * C / phi);
}

void FillCurve(ZVFilRcd& Rec, const std::vector<float>& V, std::int32_t Fmin, float dF) {
    const std::int32_t n = static_cast<std::int32_t>(V.size());
    Rec.FVlm = n;
    Rec.Fq.assign(static_cast<std::size_t>(n), 0.0f);
    Rec.Vr = V;
    // minV is the least nonzero velocity and starts at 100000, so a curve of only zeros reports
    // minV 100000 and maxV 0.
    float minV = 100000.0f, maxV = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) {
        Rec.Fq[static_cast<std::size_t>(i)] = static_cast<float>(static_cast<long double>(Fmin + i) * dF);
        const float v = V[static_cast<std::size_t>(i)];
        if (v != 0 && v < minV) minV = v;
        if (v > maxV) maxV = v;
    }
    Rec.minV = minV;
    Rec.maxV = maxV;
}
}  // namespace

template <class Use, class Upper>
void TKVDFT2D::PairVelocities(std::vector<float>& V, Use use, Upper upperHalf) {
    const std::int32_t n = Fmax - Fmin + 1;
    V.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
    if (n <= 0) return;
    // C turns a phase advance over one trace spacing into velocity. The spacing is 1/(hN*dK), the
    // wavenumber phi/(2*pi*spacing) and the frequency f*dF, so v = f*dF*2*pi/(phi*hN*dK) =
    // f*C/phi.
    const long double C = 2 * kPi * dF / (static_cast<long double>(hN) * dK);
    // Upper-half bins lift phases up to 6*pi/hN instead of 0; with hN = 64 that is about 0.29 rad.
    const long double Tup = 6 * kPi / hN;
    // Each thread takes at least max(16, 65536/xN) bins; with xN = 24 that is 2730.
    ParallelRanges(n, std::max(16, 65536 / std::max(xN, 1)), [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t ii = b; ii < e; ++ii) {
            const std::int32_t i = static_cast<std::int32_t>(ii);
            const std::int32_t f = Fmin + i;
            const float* col = Col(f);
            // Each bin's sums start at zero and advance in a fixed pair order, so results do not
            // depend on how the bins are split among threads.
            float sre = 0.0f, sim = 0.0f;
            // Pairs in order of increasing offset, sums kept in floats.
            for (std::int32_t p = 1; p < xN; ++p) {
                if (!use(i, p)) continue;
                const long double ar = fft::Cx(col, p)[0], ai = fft::Cx(col, p)[1];
                const long double br = fft::Cx(col, p - 1)[0], bi = fft::Cx(col, p - 1)[1];
                // This accumulates position p times the conjugate of position p-1; BinVelocity
                // takes minus its angle as the phase.
                sre = static_cast<float>(sre + (ar * br + ai * bi));
                sim = static_cast<float>(sim + (ai * br - ar * bi));
            }
            V[static_cast<std::size_t>(i)] = BinVelocity(sre, sim, f, C, upperHalf(i) ? Tup : 0.0L);
        }
    });
}

void TKVDFT2D::VDataOut(std::span<float> Out, std::int32_t Tr1, std::int32_t Tr2) {
    if (!Fdata || !Fextr || Kbfsz <= 0) return;
    Tr1 = std::clamp(Tr1, 1, xN);
    Tr2 = std::clamp(Tr2, 1, xN);
    // Trace numbers become positions: Tr maps to Tr-1 when numbered near-to-far and to xN-Tr
    // otherwise. For example, xN = 24, far-to-near, Tr1 = 3 and Tr2 = 10 give positions 14..21,
    // pairs 15..21.
    const std::int32_t a = Fkdir ? Tr1 - 1 : xN - Tr2;
    const std::int32_t b = Fkdir ? Tr2 - 1 : xN - Tr1;
    const std::int32_t mid = (Fmin + Fmax) / 2;
    std::vector<float> V;
    // Pairs a+1..b join neighbouring positions a..b. When Tr1 > Tr2 after clamping, no pair
    // qualifies and every velocity is 0.
    PairVelocities(
        V, [&](std::int32_t, std::int32_t p) { return p >= a + 1 && p <= b; },
        [&](std::int32_t i) { return Fmin + i > mid; });
    // Only the first min(Out.size(), flm) entries are written, and bins outside Fmin..Fmax get 0;
    // without a filter run Out is left untouched.
    const std::size_t lim = std::min(Out.size(), static_cast<std::size_t>(flm));
    for (std::size_t f = 0; f < lim; ++f) {
        const std::int32_t i = static_cast<std::int32_t>(f) - Fmin;
        Out[f] = (i >= 0 && i < static_cast<std::int32_t>(V.size())) ? V[static_cast<std::size_t>(i)] : 0.0f;
    }
}

void TKVDFT2D::SetFilBas(ZVFilRcd& Rec) {
    InitZVF(Rec);
    Rec.Fqlm = flm;
    Rec.dF = dF;
    Rec.Trlm = xN;
    Rec.Tr1 = 1;
    Rec.Tr2 = xN;
    // Header fields are copied only when the record and its header exist; otherwise they keep the
    // values InitZVF gave them.
    if (Ptst && Ptst->Hdr) {
        const HdrRcd* H = Ptst->Hdr;
        Rec.XTFlnm.set(H->Flnm.Str());
        Rec.Ofs = H->XSOf;
        Rec.Gsp = H->GSpc;
        Rec.Srt = H->Srt;
        Rec.Slc = H->XSLc;
    }
    if (Fextr) {
        Rec.Fq1 = Fmin;
        Rec.Fq2 = Fmax;
        Rec.minF = static_cast<float>(static_cast<long double>(Fmin) * dF);
        Rec.maxF = static_cast<float>(static_cast<long double>(Fmax) * dF);
    }
}

void TKVDFT2D::CFVFilOut(ZVFilRcd& Rec, std::int32_t Tr1, std::int32_t Tr2) {
    SetFilBas(Rec);
    // Without a filter run, Rec holds only the fields SetFilBas set.
    if (!Fdata || !Fextr || Kbfsz <= 0) return;
    // A trace number outside the record would read positions that do not
    // exist.
    Tr1 = std::clamp(Tr1, 1, xN);
    Tr2 = std::clamp(Tr2, 1, xN);
    const std::int32_t a = Fkdir ? Tr1 - 1 : xN - Tr2;
    const std::int32_t b = Fkdir ? Tr2 - 1 : xN - Tr1;
    const std::int32_t n = Fmax - Fmin + 1;
    std::vector<float> V;
    PairVelocities(
        V, [&](std::int32_t, std::int32_t p) { return p >= a + 1 && p <= b; },
        [&](std::int32_t i) { return i > n / 2; });
    FillCurve(Rec, V, Fmin, dF);
    Rec.Tr1 = Tr1;
    Rec.Tr2 = Tr2;
    Rec.StkNTr = Tr2 - Tr1 + 1;
    Rec.StkMd = 0;
}

std::vector<std::int32_t> TKVDFT2D::XFWindowStarts(std::int32_t Fmin, std::int32_t Fmax, std::int32_t xN,
                                                   std::int32_t Ns) {
    const std::int32_t n = Fmax - Fmin + 1;
    std::vector<std::int32_t> St(static_cast<std::size_t>(std::max(n, 0)), 1);
    const float a = static_cast<float>(Fmin), b = static_cast<float>(Fmax);
    // Start c puts the window's last pair at xN-1, the last pair there is.
    const float c = static_cast<float>(xN - Ns + 1);
    // A hyperbola from c at Fmin to 1 at Fmax; degenerate bands give
    // non-finite quotients, which round to 0 and are raised to 1.
    const float R = static_cast<float>(static_cast<long double>(c) * a / b);
    const float F0 = static_cast<float>((static_cast<long double>(R) - 1) * a /
                                        (static_cast<long double>(R) - static_cast<long double>(a) / b));
    const float K = static_cast<float>(static_cast<long double>(b) - F0);
    // For example, Fmin = 10, Fmax = 40, xN = 24 and Ns = 8 give c = 17, R = 4.25, F0 = 8.125 and
    // K = 31.875. Bin 10 then starts at 17, bin 20 at 3 (2.68 rounded) and bin 40 at 1.
    for (std::int32_t i = 0; i < n; ++i) {
        const long double q = static_cast<long double>(K) / (static_cast<long double>(i) + a - F0);
        std::int32_t s = RoundI32(q);
        if (s < 1) s = 1;
        St[static_cast<std::size_t>(i)] = s;
    }
    return St;
}

void TKVDFT2D::XFVFilOut(ZVFilRcd& Rec, std::int32_t Ns) {
    SetFilBas(Rec);
    if (!Fdata || !Fextr || Kbfsz <= 0) return;
    const std::vector<std::int32_t> St = XFWindowStarts(Fmin, Fmax, xN, Ns);
    const std::int32_t n = Fmax - Fmin + 1;
    std::vector<float> V;
    PairVelocities(
        V,
        [&](std::int32_t i, std::int32_t p) {
            // Bin i's window holds the Ns pairs St[i]..St[i]+Ns-1, which are positions
            // St[i]-1..St[i]+Ns-1 in order of offset.
            const std::int64_t s = St[static_cast<std::size_t>(i)];
            return s <= p && p <= s + Ns - 1;
        },
        [&](std::int32_t i) { return i > n / 2; });
    FillCurve(Rec, V, Fmin, dF);
    // StkMd 1 marks the variable-offset curve (CFVFilOut sets 0). Tr1 and Tr2 keep SetFilBas's
    // 1..xN.
    Rec.StkNTr = Ns;
    Rec.StkMd = 1;
}

void TKVDFT2D::MFVFilOut(FVMtxRcd& M) {
    if (!Fdata || !Fextr || Kbfsz <= 0) return;
    const std::int32_t n = std::max(Fmax - Fmin + 1, 0);
    // Row p-1 holds pair (p-1, p) and column i holds bin Fmin+i. Nothing is summed, so each entry
    // comes from one product.
    M.Xlm = xN - 1;
    M.Vlm = n;
    M.VrM.assign(static_cast<std::size_t>(M.Xlm), std::vector<float>(static_cast<std::size_t>(n), 0.0f));
    const long double C = 2 * kPi * dF / (static_cast<long double>(hN) * dK);
    // Each thread takes at least max(4, 8192/xN) bins; with xN = 24 that is 341.
    ParallelRanges(n, std::max(4, 8192 / std::max(xN, 1)), [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t ii = b; ii < e; ++ii) {
            const std::int32_t i = static_cast<std::int32_t>(ii);
            const std::int32_t f = Fmin + i;
            const float* col = Col(f);
            for (std::int32_t p = 1; p < xN; ++p) {
                const long double ar = fft::Cx(col, p)[0], ai = fft::Cx(col, p)[1];
                const long double br = fft::Cx(col, p - 1)[0], bi = fft::Cx(col, p - 1)[1];
                // Each product is rounded to float before its magnitude and phase are taken.
                const float sre = static_cast<float>(ar * br + ai * bi);
                const float sim = static_cast<float>(ai * br - ar * bi);
                float v = 0.0f;
                const long double A =
                    std::sqrt(static_cast<long double>(sre) * sre + static_cast<long double>(sim) * sim);
                if (A != 0) {
                    long double phi = std::atan2(-sim / A, sre / A);
                    // Only negative phases are lifted here; a phase of exactly
                    // 0 gives an infinite velocity (NaN at bin 0).
                    if (phi < 0) phi += 2 * kPi;
                    v = static_cast<float>(f * C / phi);
                }
                M.VrM[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(i)] = v;
            }
        }
    });
}

}  // namespace kvd
