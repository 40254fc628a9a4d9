#pragma once
// The secular function split for the engine's own searches: the part that
// depends only on the trial velocity (Prep) and the part that depends on the
// frequency (Value). Scanning many frequencies over one velocity grid
// prepares each velocity once; every value is the one RaylFun gives.
#include <memory>

#include "inversion/engine/ZVSInv.h"

namespace kvd::rayl {

struct CPrep;
struct PrepDeleter {
    void operator()(CPrep* p) const;
};
using PrepPtr = std::unique_ptr<CPrep, PrepDeleter>;

// A scratch of its own (about 60 KB).
PrepPtr NewPrep();

// Scratch of the calling thread (one per thread, reused).
CPrep& ThreadPrep();

// The trial velocity actually evaluated: moved up by one float step while it
// equals some layer's P or S velocity.
float Nudge(const TFRaylCal& C, float c);

// Prepares the frequency-independent terms of velocity c (already nudged).
void Prep(const TFRaylCal& C, float c, CPrep& P);

// Secular value at angular frequency omega, re-evaluated with the growth
// divided out when the plain value is not finite; im gets the imaginary part.
long double Value(const TFRaylCal& C, const CPrep& P, float omega, long double& im);

// Value for n frequencies at once (the imaginary parts are not needed):
// R[j] is exactly Value(C, P, omega[j]).
void ValueMany(const TFRaylCal& C, const CPrep& P, int n, const float* omega, long double* R);

// The scaled form: the secular value times a positive factor (each layer's
// exponential growth divided out, the vector kept near 1 by powers of 2).
// It has the plain value's sign and roots, and keeps its sign where the
// plain value loses it to cancellation, so the root searches use it at
// every trial velocity.
long double Scaled(const TFRaylCal& C, const CPrep& P, float omega);
void ScaledMany(const TFRaylCal& C, const CPrep& P, int n, const float* omega, long double* R);
// The scaled form at trial velocity c (nudged) and C.Omega, on the calling
// thread's scratch.
long double ScaledAt(const TFRaylCal& C, float c);

}  // namespace kvd::rayl
