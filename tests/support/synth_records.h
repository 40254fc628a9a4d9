#pragma once
// Synthetic shot records for the dispersion tests, built by direct
// summation of cosines (independent of the program's FFT), and a few
// long-double reference transforms.
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dispersion/engine/FKSFFT.h"
#include "records/QTRFile.h"

namespace kvdtest {

// A linear single-ended spread: trace k lies at XSOf + (k-1)*GSpc.
struct SynthLayout {
    int Nch = 24;         // traces
    int Tsz = 1024;       // samples per trace
    float Srt = 0.001f;   // sample interval, s
    float GSpc = 2.0f;    // spacing, m
    float XSOf = 10.0f;   // offset of trace 1, m
    double Spread = 0.5;  // amplitude falls as (nearest offset / offset)^Spread
};

// One surface wave: phase velocity c(f) (m/s) over a band with a cosine
// taper, arriving as a pulse (its spectral components start together at
// time T0 at zero offset).
struct SynthWave {
    std::function<double(double)> c;  // phase velocity at f (Hz), m/s
    double fLo = 1.0, fHi = 70.0;     // band with tapers, Hz
    double amp = 1.0;                 // relative amplitude
    double T0 = 0.05;                 // start time, s
};

// The record with the layout's header (GAMd linear). Samples are scaled so
// that the largest is about `peak`.
std::unique_ptr<kvd::TrcSet> MakeRecord(const SynthLayout& L, const std::vector<SynthWave>& waves,
                                        double peak = 1.0e6);
// The same record numbered far-to-near: traces reversed, XSOf the far
// offset and GSpc negated.
std::unique_ptr<kvd::TrcSet> Reversed(const kvd::TrcSet& P);

// c(f) = 150 + 350 exp(-f/15) m/s.
double DispersiveC(double f);

// Picks the ridge of every row fLo..fHi (bins) starting from column kStart(f)
// with the F-K display's picking steps (a run without a display).
kvd::FKPicks AutoPick(kvd::TKVDFT2D& T, int fLo, int fHi, const std::function<int(int)>& kStart);

// Naive DFT in long double: X[k] = scale * sum x[n] e^(sign*2 pi i kn/N).
std::vector<std::complex<long double>> NaiveDFT(const std::vector<std::complex<long double>>& x, int sign,
                                                long double scale);

// The same transform by a recursive radix-2 FFT in long double with exact
// twiddle angles 2*pi*k/N (N a power of 2).
std::vector<std::complex<long double>> RefFFT(const std::vector<std::complex<long double>>& x, int sign,
                                              long double scale);

// Relative RMS and relative max of the difference a - b (relative to the
// RMS and the max modulus of b).
struct ErrStat {
    double rms = 0;
    double max = 0;
};
ErrStat Compare(const std::vector<std::complex<long double>>& a,
                const std::vector<std::complex<long double>>& b);

}  // namespace kvdtest
