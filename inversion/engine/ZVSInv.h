#pragma once
// Inversion engine: the layer model LyrMdlRcd, the Rayleigh-wave dispersion
// calculator TFRaylCal and the layer-model optimiser TVbThOpt.
//
// Units: velocities m/s, thicknesses and depths m, densities t/m^3,
// frequencies Hz, angular frequency rad/s.
//
// Layer arrays here are 1-based: layer k (1 = top) is element [k]; element
// [0] is unused. (The result record ZVFilRcd keeps layer k at [k-1].)
//
// Numbers: "extended" is long double; every stored result is rounded to the
// width of its field. Floating point never traps; NaN tests are explicit.
//
// Threads: GetMdlVc0, GetFilVcN and OptMdl spread their points (and the
// Jacobian's columns) over the engine's threads (platform/core/parallel.h), each with its
// own copy of the calculator; the results are bit-identical to one thread.
// One object is used by one caller at a time.
#include <cstdint>
#include <vector>

#include "records/KVDFile.h"

namespace kvd {

inline constexpr int kLyrMax = 32;  // layers a model and the stack hold

// A layer model with its fitting points.
struct LyrMdlRcd {
    std::int32_t Lyrlm = 0;      // number of layers, 0 = no model, at most 32
    float Va[kLyrMax + 1] = {};  // P-wave velocity, m/s, [1..Lyrlm]
    float Vb[kLyrMax + 1] = {};  // S-wave velocity, m/s, [1..Lyrlm]
    float Ro[kLyrMax + 1] = {};  // density, t/m^3, [1..Lyrlm]
    float Th[kLyrMax + 1] = {};  // thickness, m, [1..Lyrlm] (the deepest is not used)
    long double Fitnes0 = 0;     // fitness before the last evaluation or step
    long double Fitnes1 = 0;     // fitness after it; 0 = not evaluated yet
    std::int32_t OptLyr = 0;     // layer the optimiser varies: 0 = all, k = layer k
    std::int32_t SFVlm = 0;      // number of fitting points
    std::vector<float> SFq;      // fitting frequencies, Hz, ascending, [0..SFVlm-1]
    std::vector<float> SVr;      // observed phase velocity, m/s, [0..SFVlm-1]
    std::vector<float> DVc;      // model fundamental-mode velocity, m/s, [0..SFVlm-1]
};
using PLyrMdlRcd = LyrMdlRcd*;

// Empties a model: every field zero, the point arrays released.
void ClrMdl(LyrMdlRcd& Mdl);

// Rebuilds Mdl from a result: its layers (when Rec.Lyrlm is 1..32) and N
// fitting points evenly spaced in period between the curve's end points,
// the velocities interpolated linearly in frequency. Returns false (and
// leaves the model with its layers but no points) when the curve cannot be
// resampled: N < 2, fewer than 2 points, frequencies not positive, not
// finite or not strictly ascending.
bool FiltoMdl(const ZVFilRcd& Rec, LyrMdlRcd& Mdl, std::int32_t N);

// Makes Dst an independent copy of Src.
void CopyMdl(const LyrMdlRcd& Src, LyrMdlRcd& Dst);

// Rayleigh-wave dispersion calculator (Knopoff's secular function, roots by
// an upward scan and regula falsi).
//
// A model is usable when Lyrlm is 1..32, every Vb is finite and > 0 and
// every thickness above the deepest layer is finite and >= 0 (a layer of no
// thickness changes no curve), and a scan from Vcmin to Vcmax takes at most
// 131072 steps (least Vb above about 4 m/s); any other model gives no roots
// (velocities 0). Each scan is bounded by a step count fixed before it
// starts and stops when the trial velocity no longer advances.
//
// Roots: the scan steps up from Prea by Vcstp until the secular value
// changes sign; the Illinois form of regula falsi then narrows that bracket
// until it is no wider than Erlm, so every root returned lies within Erlm
// of a true root of the secular function. The searches evaluate its scaled
// form (see RaylFun), whose sign survives where the plain value's is lost
// to cancellation. A higher mode is the next sign change the scan meets
// above the previous root (+ 2 Erlm): where several roots crowd within one
// scan step (a thick slow layer at high frequency), pairs of them cancel
// and the numbering follows the scan, not the physical mode order.
class TFRaylCal {
public:
    TFRaylCal();

    // ---- the layer stack, 1-based; layer Nlm is the half-space ----
    std::int32_t Nlm = 0;            // layers in the stack, 0..32
    float Thknes[kLyrMax + 1] = {};  // thickness, m (not used for layer Nlm)
    float Alpha[kLyrMax + 1] = {};   // P-wave velocity, m/s
    float Beta[kLyrMax + 1] = {};    // S-wave velocity, m/s
    float Rho[kLyrMax + 1] = {};     // density, t/m^3
    bool Usable = false;             // the loaded model passed the checks above

    // ---- search settings ----
    float Omega = 0;      // angular frequency 2 pi f, rad/s
    float Prea = 0;       // velocity at which the next search starts, m/s
    float Vcmin = 0;      // 0.8 x the least S-wave velocity of the stack, m/s
    float Vcstp = 0;      // scan step, Vcmin / 50.3333, m/s
    float Erlm = 0;       // root tolerance, Vcstp / 3, m/s
    float Vcmax = 10000;  // highest velocity a search reaches, m/s
    float ImgFrl = 0;     // imaginary part of the last secular value
    float SeaH = 0;       // water depth; always 0

    // Loads a model into the stack (layers copied, AddBtmLyr, SetVaRo,
    // SetVcRng) and checks it. vb/th/va/ro are 1-based arrays.
    void LoadLayers(std::int32_t lyrlm, const float* va, const float* vb, const float* ro, const float* th);

    // Appends a half-space twice as fast as the fastest layer when the
    // deepest layer is not the fastest (the deepest then gets 10 x its top
    // depth as thickness). A full 32-layer stack gets nothing appended: its
    // layer 32 serves as the half-space.
    void AddBtmLyr();
    // P-wave velocity and density of layers 1..Nlm from their S velocity.
    void SetVaRo();
    // Vcmin, Vcstp, Erlm from the stack.
    void SetVcRng();

    // Secular value R(c) at the current Omega (extended); sets ImgFrl. A
    // trial velocity equal to some layer's P or S velocity is moved up by
    // one float step first. When the plain evaluation overflows, the value
    // is the scaled form: the plain one times each layer's exponential
    // growth factor exp(-Re(ra + rb) k d) (positive factors: sign and roots
    // unchanged).
    long double RaylFun(float c);

    // Fundamental mode from Prea upward at Omega; 0 when none below Vcmax
    // (or when the stack is not Usable). A regula falsi estimate that is not
    // a number also gives 0.
    float SrchVc0();
    // Next mode from Prea upward; 0 when none below the half-space's S
    // velocity (and Vcmax), or when Prea is already above it.
    float SrchVcN();

    // Fills Mdl.DVc[0..SFVlm-1] with the fundamental mode at Mdl.SFq.
    void GetMdlVc0(LyrMdlRcd& Mdl);
    // Frequencies and three mode curves of Rec's layer model over Rec's
    // band into Mtx (4 rows). An unusable band (dF not > 0, maxF < minF,
    // not finite, more than 1000000 columns) gives 4 empty rows.
    void GetFilVcN(const ZVFilRcd& Rec, FVMtxRcd& Mtx);
    // Writes the stack back: Va, Vb, Ro of layers 1..Mdl.Lyrlm and Th of
    // all but the deepest.
    void BackLyr(LyrMdlRcd& Mdl) const;

    // Evaluation without the fast real path (whole complex formula for
    // every velocity): for checking that both give the same roots.
    bool ForceComplex = false;
};

// Layer-model optimiser: fitness and damped Gauss-Newton steps on Vb and Th.
class TVbThOpt {
public:
    TFRaylCal Mcal;                        // the calculator
    PLyrMdlRcd Pmdl = nullptr;             // model of the current call (not owned)
    std::int32_t Xlm = 0;                  // number of varied parameters
    std::int32_t Ylm = 0;                  // number of fitting points
    std::vector<std::vector<float>> ACM;   // Jacobian [Xlm][Ylm], m/s per unit parameter
    std::vector<std::vector<float>> AAM;   // damped normal matrix, reduced in place
    std::vector<std::vector<float>> AAM0;  // normal matrix [Xlm][Xlm]
    std::vector<float> Y0A;                // computed velocities of the unvaried model
    std::vector<float> DXA;                // the step
    std::vector<float> GA;                 // gradient
    std::vector<float> TA;                 // right-hand side during the elimination
    float* PXA[128] = {};                  // the varied parameters (Vb or Th elements of *Pmdl)
    float Mfct = 2.0f;                     // damping added to the diagonal
    float Lfct = 1.0f;                     // step factor used; 0 = step refused
    long double FitAs = 0;                 // fitness of the last evaluated model

    // Evaluates Mdl: DVc, Fitnes0 := old Fitnes1, Fitnes1 := fitness.
    void FitMdl(LyrMdlRcd& Mdl);
    // One damped step on all layers (OptLyr 0) or on layer OptLyr. A step
    // that cannot be taken (OptLyr outside 0..Lyrlm, Lyrlm outside 1..32, no
    // points, a model that cannot be computed, a step that is not finite or
    // cannot be shortened to keep every parameter >= 0.001 within 60
    // halvings) is refused: layers unchanged, DVc the unchanged model's
    // curve (zeros where it has none), Fitnes0 = Fitnes1 = its fitness,
    // Lfct := 0.
    void OptMdl(LyrMdlRcd& Mdl);

    // The parts of a step, on Pmdl, PXA[0..Xlm-1] and the work arrays as
    // OptMdl sets them up (public so that each rule can be checked alone).
    void GetFitAs();  // fitness of Pmdl's DVc into FitAs
    void GetACM();    // Jacobian, gradient, normal matrix
    void GetDXA();    // damped solve for the step
    // Shortens the step by halves from Lfct until every moving parameter
    // stays >= 0.001, applies it and evaluates; false (nothing applied) for
    // a non-finite step or after 60 halvings.
    bool StepMdl();
};

}  // namespace kvd
