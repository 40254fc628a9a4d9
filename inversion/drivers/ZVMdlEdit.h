#pragma once
// What the Z-V pages do to a layer model and a result record, apart from
// drawing: the checks a record passes before a page takes it, the layers
// built by walking the depth cursor down the curve, the edits of the model
// being fitted, and the model written into the result.
//
// Layer k of a model (LyrMdlRcd) is element [k], 1-based; layer k of a
// result (ZVFilRcd) is element [k - 1]. Units: m, m/s, Hz. Every stored
// value is rounded to a 32-bit float.
#include <cstdint>
#include <string>

#include "inversion/engine/ZVSInv.h"
#include "records/KVDFile.h"

namespace kvd {

inline constexpr std::int32_t kZVMinPoints = 16;     // fewest curve points a page takes
inline constexpr std::int32_t kZVFitPoints = 32;     // most fitting points
inline constexpr std::int32_t kZVMaxBuilt = 30;      // layers of a built or edited model
inline constexpr float kZVRatio = 1.02f;             // thickness and velocity arrows (TVRt)
inline constexpr long double kZVMaxColumns = 65536;  // frequency columns of the model curves

// ---- records a page takes ----

enum class ZVFCurve {
    Ok,
    TooFew,  // fewer than 16 points
    Bad,     // a frequency not finite or not above the one before (the first above 0), a velocity not finite
};
ZVFCurve CheckCurve(const ZVFilRcd& R);
// The band the model curves are computed over: dF finite and > 0, minF
// and maxF finite, maxF >= minF, and at most kZVMaxColumns columns.
bool BandUsable(const ZVFilRcd& R);
// A model that can be fitted and shown: 1..32 layers, every Vb finite and
// > 0, every thickness above the deepest finite and > 0, and a usable band.
bool ModelUsable(const ZVFilRcd& R);
// The texts a page shows when it refuses a record or its model.
std::string TooFewText(const ZVFilRcd& R);    // "File " + ZVFlnm + " FV data too few !"
std::string BadCurveText(const ZVFilRcd& R);  // "File " + ZVFlnm + " FV data error !"
std::string BadModelText(const ZVFilRcd& R);  // "File " + ZVFlnm + " layer model error, model not loaded !"

// Fitting points of a page: min(32, FVlm).
std::int32_t FitPointCount(const ZVFilRcd& R);

// ---- building a model down the curve ----

// Base of the last built layer and the curve point that ended it.
struct ZVBuilt {
    float Mzn = 0;   // depth of the base, m
    float Mhdv = 0;  // z / V of that point, s
    float Mhmv = 0;  // z * V of that point, m^2/s
};

// 1.03 x 0.93^(n - 1), each product rounded to a 32-bit float.
float LayerFactor(std::int32_t n);
// Adds a layer that ends at the depth z = 0.5 V / f of the curve point
// (f, V): thickness z - Mzn and the velocity that the change of z / V (or,
// where z / V does not grow, of z V) over the layer gives, times
// LayerFactor; the new layer becomes the marked one (OptLyr); the fitness
// values are left to the next check (FitMdl). False, and nothing changes,
// when z is not below Mzn or the model has 30 layers.
bool AddBuiltLayer(LyrMdlRcd& M, ZVBuilt& B, float f, float V);

// ---- editing the model being fitted (L is the chosen layer) ----

// Thickness of L divided (thinner) or multiplied by `ratio`; false for the
// deepest layer, whose thickness no curve uses.
bool ScaleThickness(LyrMdlRcd& M, std::int32_t L, bool thinner, float ratio = kZVRatio);
// Velocity of L multiplied (faster) or divided by `ratio`.
bool ScaleVelocity(LyrMdlRcd& M, std::int32_t L, bool faster, float ratio = kZVRatio);
// Splits L into two halves of its thickness: the lower keeps the layer's
// values, the upper (still layer L) moves its velocity by 1.05 towards the
// layer above (the top layer: away from the layer below; a lone layer:
// slower). False at 30 layers.
bool InsertLayer(LyrMdlRcd& M, std::int32_t L);
// Merges L into the layer below, which keeps its values and reaches up to
// L's top. False with one layer or with the deepest layer chosen.
bool DeleteLayer(LyrMdlRcd& M, std::int32_t L);

// Writes the layers of M into R (Lyrlm, Va, Vb, Ro, Th), the P velocities
// and densities first derived from Vb as the calculator derives them (into
// M too), so that the file carries consistent values.
void WriteModel(LyrMdlRcd& M, ZVFilRcd& R);

}  // namespace kvd
