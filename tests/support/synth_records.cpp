/*
 * Builds synthetic shot records by adding cosines directly. For each wave, and each 0.05 Hz step
 * of its band, every trace gets a cosine delayed by its offset divided by the phase velocity. The
 * summed record is then scaled to integer samples. Reversed renumbers a record far-to-near, and
 * AutoPick runs the ridge picking over the rows of a transform that is already prepared. NaiveDFT
 * and RefFFT are long-double reference transforms, and Compare measures the relative error between
 * two of their outputs.
 */
#include "tests/support/synth_records.h"

#include "dispersion/engine/FKRidge.h"

#include <algorithm>
#include <cmath>

namespace kvdtest {

namespace {
constexpr long double kPiL = 3.141592653589793238462643383279502884L;

// The taper width is min(5, band/4). For the band 1..70 Hz, the weight rises over 1..6 Hz and
// falls over 65..70 Hz. It is 0 at the band edges, so the caller skips those steps.
double Taper(double f, double lo, double hi) {
    const double tw = std::min(5.0, (hi - lo) / 4);
    if (f < lo || f > hi) return 0;
    if (f < lo + tw) return 0.5 - 0.5 * std::cos(M_PI * (f - lo) / tw);
    if (f > hi - tw) return 0.5 - 0.5 * std::cos(M_PI * (hi - f) / tw);
    return 1;
}
}  // namespace

double DispersiveC(double f) { return 150.0 + 350.0 * std::exp(-f / 15.0); }

std::unique_ptr<kvd::TrcSet> MakeRecord(const SynthLayout& L, const std::vector<SynthWave>& waves,
                                        double peak) {
    auto P = std::make_unique<kvd::TrcSet>(L.Nch, L.Tsz);
    P->NewHdr();
    kvd::HdrRcd* H = P->Hdr;
    H->GAMd = kvd::kGALinear;
    H->GatMd = 1;
    H->GSpc = L.GSpc;
    H->XSOf = L.XSOf;
    H->Srt = L.Srt;
    H->Flnm.SetTail("/data/synth/record.sg2");

    std::vector<double> s(static_cast<std::size_t>(L.Nch) * L.Tsz, 0.0);
    const double df = 0.05;
    // xmin is the smallest absolute offset, used as the reference for spreading. With the default
    // layout it is 10 m, and the trace at 56 m gets (10/56)^0.5, about 0.42, of the amplitude.
    long double xmin = 1e30L;
    for (int k = 0; k < L.Nch; ++k)
        xmin = std::min(xmin,
                        std::fabs(static_cast<long double>(L.XSOf) + k * static_cast<long double>(L.GSpc)));
    for (const SynthWave& w : waves) {
        // The 1e-9 lets the last step count as fHi when the repeated additions of df land slightly
        // above it.
        for (double f = w.fLo; f <= w.fHi + 1e-9; f += df) {
            const double a = w.amp * Taper(f, w.fLo, w.fHi);
            if (a == 0) continue;
            const long double c = w.c(f);
            const long double om = 2 * kPiL * f;
            // step turns the phase by om x Srt per sample, so the sample loop multiplies instead
            // of calling cos each time. Long double keeps the drift over Tsz multiplications
            // small.
            const std::complex<long double> step(std::cos(om * L.Srt), std::sin(om * L.Srt));
            for (int k = 0; k < L.Nch; ++k) {
                const long double x =
                    std::fabs(static_cast<long double>(L.XSOf) + k * static_cast<long double>(L.GSpc));
                // Phase at sample 0: om * (0 - T0) - om * x / c.
                const long double ph0 = -om * w.T0 - om * x / c;
                std::complex<long double> z(std::cos(ph0), std::sin(ph0));
                double* tr = &s[static_cast<std::size_t>(k) * L.Tsz];
                // A trace at zero offset keeps the full amplitude, which avoids dividing by zero.
                const double ak =
                    x > 0 ? a * static_cast<double>(std::pow(xmin / x, static_cast<long double>(L.Spread)))
                          : a;
                for (int n = 0; n < L.Tsz; ++n) {
                    tr[n] += ak * static_cast<double>(z.real());
                    z *= step;
                }
            }
        }
    }
    double mx = 0;
    for (double v : s) mx = std::max(mx, std::fabs(v));
    // Scales the largest magnitude to peak. A record with no energy gets scale 0 and all-zero
    // samples.
    const double scale = mx > 0 ? peak / mx : 0;
    for (int k = 0; k < L.Nch; ++k)
        for (int n = 0; n < L.Tsz; ++n)
            P->TrcpA[k][n] =
                static_cast<std::int32_t>(std::nearbyint(s[static_cast<std::size_t>(k) * L.Tsz + n] * scale));
    return P;
}

// Trace k of R is trace Nch-1-k of P. XSOf becomes what TrcXPos gives for trace number Nch, and
// the spacing is negated.
std::unique_ptr<kvd::TrcSet> Reversed(const kvd::TrcSet& P) {
    auto R = std::make_unique<kvd::TrcSet>(P.Nch, P.Tsz);
    R->NewHdr();
    R->Hdr->GAMd = P.Hdr->GAMd;
    R->Hdr->GatMd = P.Hdr->GatMd;
    R->Hdr->Srt = P.Hdr->Srt;
    R->Hdr->GSpc = -P.Hdr->GSpc;
    R->Hdr->XSOf = kvd::TrcXPos(P.Hdr, static_cast<std::uint16_t>(P.Nch));
    R->Hdr->XSLc = P.Hdr->XSLc;
    R->Hdr->Flnm = P.Hdr->Flnm;
    for (int k = 0; k < P.Nch; ++k) std::copy_n(P.TrcpA[P.Nch - 1 - k], P.Tsz, R->TrcpA[k]);
    return R;
}

// Rows are clipped to 0..flm-1. Each row's amplitudes are read into an hN-float buffer, and the
// row is picked from kStart(f), clamped into 0..hN-1.
kvd::FKPicks AutoPick(kvd::TKVDFT2D& T, int fLo, int fHi, const std::function<int(int)>& kStart) {
    kvd::FKPicks p;
    kvd::ResetPicks(p, T.flm);
    const int Klm = T.hN;
    std::vector<float> a(static_cast<std::size_t>(Klm));
    for (int f = std::max(fLo, 0); f <= std::min(fHi, T.flm - 1); ++f) {
        T.AFRowOut(a.data(), Klm - 1, f);
        kvd::PickRow(p, a, f, std::clamp(kStart(f), 0, Klm - 1));
    }
    return p;
}

std::vector<std::complex<long double>> NaiveDFT(const std::vector<std::complex<long double>>& x, int sign,
                                                long double scale) {
    const std::size_t N = x.size();
    std::vector<std::complex<long double>> X(N);
    for (std::size_t k = 0; k < N; ++k) {
        std::complex<long double> acc = 0;
        for (std::size_t n = 0; n < N; ++n) {
            // Reducing k x n modulo N before scaling keeps each angle within one turn, which keeps
            // cos and sin accurate for large N. An empty input gives an empty output.
            const long double th = sign * 2 * kPiL * static_cast<long double>((k * n) % N) / N;
            acc += x[n] * std::complex<long double>(std::cos(th), std::sin(th));
        }
        X[k] = acc * scale;
    }
    return X;
}

namespace {
// Decimation in time. The even samples (stride doubled) are transformed into the first half of out
// and the odd samples into the second half. Butterflies with the twiddle e^(sign 2 pi i k/N) then
// combine them. The halving assumes N is a power of 2.
void RefRec(std::complex<long double>* x, std::size_t N, std::size_t stride, std::complex<long double>* out,
            int sign) {
    if (N == 1) {
        out[0] = x[0];
        return;
    }
    RefRec(x, N / 2, 2 * stride, out, sign);
    RefRec(x + stride, N / 2, 2 * stride, out + N / 2, sign);
    for (std::size_t k = 0; k < N / 2; ++k) {
        const long double th = sign * 2 * kPiL * static_cast<long double>(k) / N;
        const std::complex<long double> t =
            out[k + N / 2] * std::complex<long double>(std::cos(th), std::sin(th));
        const std::complex<long double> e = out[k];
        out[k] = e + t;
        out[k + N / 2] = e - t;
    }
}
}  // namespace

std::vector<std::complex<long double>> RefFFT(const std::vector<std::complex<long double>>& x, int sign,
                                              long double scale) {
    std::vector<std::complex<long double>> in = x, out(x.size());
    if (x.empty()) return out;
    RefRec(in.data(), x.size(), 1, out.data(), sign);
    for (auto& v : out) v *= scale;
    return out;
}

// Only the shared length is compared. If b is all zero, the figures are absolute instead of
// relative. For example, a = {1.1} and b = {1} give rms = max = 0.1.
ErrStat Compare(const std::vector<std::complex<long double>>& a,
                const std::vector<std::complex<long double>>& b) {
    long double se = 0, sb = 0, me = 0, mb = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const long double e = std::abs(a[i] - b[i]);
        se += e * e;
        sb += std::norm(b[i]);
        me = std::max(me, e);
        mb = std::max(mb, std::abs(b[i]));
    }
    ErrStat s;
    s.rms = sb > 0 ? static_cast<double>(std::sqrt(se / sb)) : static_cast<double>(std::sqrt(se));
    s.max = mb > 0 ? static_cast<double>(me / mb) : static_cast<double>(me);
    return s;
}

}  // namespace kvdtest
