#include "inversion/drivers/ZVMdlEdit.h"

#include <algorithm>
#include <cmath>

namespace kvd {

namespace {

// NaN, infinities, zero and negatives all fail.
inline bool Positive(float v) { return std::isfinite(v) && v > 0; }

// Curve points both arrays hold.
std::size_t Points(const ZVFilRcd& R) {
    // A negative FVlm counts as 0, and the smallest of the three sizes keeps indexing of both
    // arrays in range.
    return std::min({static_cast<std::size_t>(std::max(R.FVlm, 0)), R.Fq.size(), R.Vr.size()});
}

void CopyLayer(LyrMdlRcd& M, int to, int from) {
    M.Va[to] = M.Va[from];
    M.Vb[to] = M.Vb[from];
    M.Ro[to] = M.Ro[from];
    M.Th[to] = M.Th[from];
}

}  // namespace

// ---- records a page takes --------------------------------------------------

ZVFCurve CheckCurve(const ZVFilRcd& R) {
    if (R.FVlm < kZVMinPoints) return ZVFCurve::TooFew;
    const std::size_t n = Points(R);
    // An FVlm larger than either array gives Bad instead of reading past its end.
    if (n != static_cast<std::size_t>(R.FVlm)) return ZVFCurve::Bad;
    // A point at 0 Hz (or below) has no depth; the resampling needs
    // ascending frequencies.
    if (!Positive(R.Fq[0])) return ZVFCurve::Bad;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(R.Vr[i]) || !std::isfinite(R.Fq[i])) return ZVFCurve::Bad;
        // The negated test also rejects NaN and equal neighbours: frequencies 5, 5 give Bad.
        if (i > 0 && !(R.Fq[i] > R.Fq[i - 1])) return ZVFCurve::Bad;
    }
    return ZVFCurve::Ok;
}

bool BandUsable(const ZVFilRcd& R) {
    if (!Positive(R.dF) || !std::isfinite(R.minF) || !std::isfinite(R.maxF) || !(R.maxF >= R.minF))
        return false;
    // Worked in long double so that a tiny dF cannot overflow the count; minF 1, maxF 100, dF 0.5
    // gives 199 columns.
    const long double cols = (static_cast<long double>(R.maxF) - R.minF) / R.dF + 1;
    return cols <= kZVMaxColumns;
}

bool ModelUsable(const ZVFilRcd& R) {
    if (R.Lyrlm < 1 || R.Lyrlm > kZVFMaxLayers) return false;
    for (int k = 1; k <= R.Lyrlm; ++k) {
        // The deepest layer's thickness is never checked, since the loop tests Th only for k below
        // Lyrlm.
        if (!Positive(R.Vb[k - 1])) return false;
        if (k < R.Lyrlm && !Positive(R.Th[k - 1])) return false;
    }
    return BandUsable(R);
}

std::string TooFewText(const ZVFilRcd& R) { return "File " + R.ZVFlnm.str() + " FV data too few !"; }
std::string BadCurveText(const ZVFilRcd& R) { return "File " + R.ZVFlnm.str() + " FV data error !"; }
std::string BadModelText(const ZVFilRcd& R) {
    return "File " + R.ZVFlnm.str() + " layer model error, model not loaded !";
}

std::int32_t FitPointCount(const ZVFilRcd& R) { return std::min(kZVFitPoints, R.FVlm); }

// ---- building ----------------------------------------------------------------

float LayerFactor(std::int32_t n) {
    float f = 1.03f;
    // For n = 3 the factor is 1.03 × 0.93 = 0.9579, then × 0.93 ≈ 0.8908.
    for (std::int32_t i = 1; i < n; ++i) f = static_cast<float>(f * 0.93L);
    return f;
}

bool AddBuiltLayer(LyrMdlRcd& M, ZVBuilt& B, float f, float V) {
    // A point at f 10 Hz and V 200 m/s gives z = 10 m.
    const float z = static_cast<float>(0.5L * V / f);
    // Also refuses a depth that is not a number.
    if (!(z > B.Mzn) || M.Lyrlm >= kZVMaxBuilt || M.Lyrlm < 0) return false;
    const long double zl = z;
    const float r = static_cast<float>(zl / V);
    float Vs;
    // From an empty build (Mzn 0, Mhdv 0) that point gives r = 0.05 and Vs = 10 / 0.05 = 200; with
    // Lyrlm 0 the new layer is 1, and LayerFactor(1) makes Vb[1] = 206.
    if (r > B.Mhdv)
        Vs = static_cast<float>((zl - B.Mzn) / (static_cast<long double>(r) - B.Mhdv));
    else
        Vs = static_cast<float>((zl * V - B.Mhmv) / (zl - B.Mzn));
    const std::int32_t n = M.Lyrlm + 1;
    M.Lyrlm = n;
    M.Vb[n] = static_cast<float>(static_cast<long double>(Vs) * LayerFactor(n));
    M.Th[n] = static_cast<float>(zl - B.Mzn);
    M.OptLyr = n;
    // The fitness stays until the next check, which shows it as Fitness0.
    B.Mzn = z;
    B.Mhdv = r;
    B.Mhmv = static_cast<float>(zl * V);
    return true;
}

// ---- editing -------------------------------------------------------------------

bool ScaleThickness(LyrMdlRcd& M, std::int32_t L, bool thinner, float ratio) {
    // L must lie above the deepest layer, and a Lyrlm beyond kLyrMax is refused.
    if (L < 1 || L >= M.Lyrlm || M.Lyrlm > kLyrMax) return false;
    const long double t = M.Th[L];
    M.Th[L] = static_cast<float>(thinner ? t / ratio : t * ratio);
    return true;
}

bool ScaleVelocity(LyrMdlRcd& M, std::int32_t L, bool faster, float ratio) {
    if (L < 1 || L > M.Lyrlm || M.Lyrlm > kLyrMax) return false;
    const long double v = M.Vb[L];
    M.Vb[L] = static_cast<float>(faster ? v * ratio : v / ratio);
    return true;
}

bool InsertLayer(LyrMdlRcd& M, std::int32_t L) {
    const std::int32_t n = M.Lyrlm;
    // With n below 30 the copied layer n + 1 stays inside the arrays.
    if (n >= kZVMaxBuilt || L < 1 || L > n) return false;
    const float v = M.Vb[L];
    const float h = static_cast<float>(0.5L * M.Th[L]);
    const float up = static_cast<float>(v * 1.05L), down = static_cast<float>(v / 1.05L);
    float u;
    // When L is 2, the layer above has Vb 300 and v is 250, u is 262.5, the faster value.
    if (n == 1)
        u = down;
    else if (L == 1)
        u = M.Vb[2] <= v ? up : down;
    else
        u = M.Vb[L - 1] >= v ? up : down;
    // The copy runs from the deepest layer upward, so no layer is overwritten before it has been
    // moved.
    for (std::int32_t i = n; i >= L + 1; --i) CopyLayer(M, i + 1, i);
    CopyLayer(M, L + 1, L);  // Va, Vb = v, Ro of the old layer
    M.Th[L + 1] = h;
    M.Vb[L] = u;
    M.Th[L] = h;
    M.Lyrlm = n + 1;
    return true;
}

bool DeleteLayer(LyrMdlRcd& M, std::int32_t L) {
    const std::int32_t n = M.Lyrlm;
    if (n <= 1 || n > kLyrMax || L < 1 || L >= n) return false;
    // The thickness is summed before the shift, and the loop skips Th[L] so the sum stays.
    M.Th[L] = static_cast<float>(static_cast<long double>(M.Th[L]) + M.Th[L + 1]);
    for (std::int32_t i = L; i <= n - 1; ++i) {
        M.Va[i] = M.Va[i + 1];
        M.Vb[i] = M.Vb[i + 1];
        M.Ro[i] = M.Ro[i + 1];
        if (i > L) M.Th[i] = M.Th[i + 1];
    }
    M.Lyrlm = n - 1;
    return true;
}

void WriteModel(LyrMdlRcd& M, ZVFilRcd& R) {
    // Clamped to the record's layer range, so a Lyrlm outside it cannot overrun the record arrays.
    const std::int32_t n = std::clamp(M.Lyrlm, 0, kZVFMaxLayers);
    TFRaylCal cal;
    cal.Nlm = n;
    for (std::int32_t k = 1; k <= n; ++k) cal.Beta[k] = M.Vb[k];
    // The P velocities and densities are derived from the Beta values set just above.
    cal.SetVaRo();
    R.Lyrlm = n;
    for (std::int32_t k = 1; k <= n; ++k) {
        M.Va[k] = cal.Alpha[k];
        M.Ro[k] = cal.Rho[k];
        R.Va[k - 1] = M.Va[k];
        R.Vb[k - 1] = M.Vb[k];
        R.Ro[k - 1] = M.Ro[k];
        R.Th[k - 1] = M.Th[k];
    }
}

}  // namespace kvd
