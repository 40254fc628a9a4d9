// The mode filter and the extraction of mode-filtered traces.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "dispersion/engine/FKSFFT.h"
#include "platform/core/parallel.h"
#include "tests/support/synth_records.h"

using kvd::TKVDFT2D;
using kvdtest::SynthLayout;
using kvdtest::SynthWave;
using CL = std::complex<long double>;

namespace {

// Holds only when both sizes agree and every column matches byte for byte.
bool SameColumns(const TKVDFT2D& a, const TKVDFT2D& b) {
    if (a.hN != b.hN || a.flm != b.flm) return false;
    for (int f = 0; f < a.flm; ++f)
        if (std::memcmp(a.Col(f), b.Col(f), sizeof(float) * 2 * a.hN) != 0) return false;
    return true;
}

// True when all 2·hN floats of column f compare equal to 0.0, which −0.0 also does.
bool ColumnZero(const TKVDFT2D& T, int f) {
    for (int r = 0; r < 2 * T.hN; ++r)
        if (T.Col(f)[r] != 0.0f) return false;
    return true;
}

// Rows f1 to f2 get k1 in MFK0 and MFK1 and k2 in MFK2. Every other row holds −255, the value
// these tests use for an unpicked row, with MFK2 at 0.
kvd::FKPicks Band(const TKVDFT2D& T, int f1, int f2, int k1, int k2) {
    kvd::FKPicks p;
    p.MFK0.assign(static_cast<std::size_t>(T.flm), -255);
    p.MFK1.assign(static_cast<std::size_t>(T.flm), -255);
    p.MFK2.assign(static_cast<std::size_t>(T.flm), 0);
    for (int f = f1; f <= f2; ++f) {
        p.MFK0[f] = k1;
        p.MFK1[f] = k1;
        p.MFK2[f] = k2;
    }
    p.MFmin = f1;
    p.MFmax = f2;
    return p;
}

// A dispersive wave plus a 1000 m/s wave at half amplitude for the filter to remove.
std::unique_ptr<kvd::TrcSet> Dispersive(int nch = 24) {
    SynthLayout L;
    L.Nch = nch;
    SynthWave w;
    w.c = kvdtest::DispersiveC;
    SynthWave w2;  // a faster wave for the filter to remove
    w2.c = [](double) { return 1000.0; };
    w2.amp = 0.5;
    return kvdtest::MakeRecord(L, {w, w2});
}

// The same shape with a new header and zero samples, used as the target of ExtractData.
std::unique_ptr<kvd::TrcSet> EmptyLike(const kvd::TrcSet& P) {
    auto E = std::make_unique<kvd::TrcSet>(P.Nch, P.Tsz);
    E->NewHdr();
    return E;
}

}  // namespace

TEST(ModeFilter, OnlyColumnsNearThePickedRowsRemain) {
    auto P = Dispersive();
    TKVDFT2D T;
    ASSERT_TRUE(T.JointoData(P.get(), 256, 4, 8));
    T.KBndIFFT(Band(T, 40, 60, 5, 30));
    EXPECT_TRUE(T.Fextr);
    EXPECT_EQ(T.Fmin, 40);
    EXPECT_EQ(T.Fmax, 60);
    // Band 40 to 60: smoothing reaches two columns past each end, so columns 38 to 62 are nonzero
    // and all others are zero.
    for (int f = 0; f < T.flm; ++f) {
        if (f < 38 || f > 62)
            EXPECT_TRUE(ColumnZero(T, f)) << f;
        else
            EXPECT_FALSE(ColumnZero(T, f)) << f;
    }
}

// A second run starts again from the record's transform, so both the columns and the extracted
// traces equal those of a single run with the second picks.
TEST(ModeFilter, RunningTwiceEqualsRunningOnceWithTheSecondPicks) {
    auto P = Dispersive();
    TKVDFT2D a, b;
    ASSERT_TRUE(a.JointoData(P.get(), 256, 4, 8));
    ASSERT_TRUE(b.JointoData(P.get(), 256, 4, 8));
    a.KBndIFFT(Band(a, 10, 90, 3, 40));
    a.KBndIFFT(Band(a, 20, 70, 250, 12));
    b.KBndIFFT(Band(b, 20, 70, 250, 12));
    EXPECT_TRUE(SameColumns(a, b));
    auto Ea = EmptyLike(*P), Eb = EmptyLike(*P);
    a.ExtractData(Ea.get());
    b.ExtractData(Eb.get());
    // Compares Tsz samples of four bytes each, trace by trace.
    for (int k = 0; k < P->Nch; ++k) ASSERT_EQ(std::memcmp(Ea->TrcpA[k], Eb->TrcpA[k], 4 * P->Tsz), 0) << k;
}

TEST(ModeFilter, UnpickedRowInheritsTheBandBelow) {
    auto P = Dispersive();
    TKVDFT2D a, b;
    ASSERT_TRUE(a.JointoData(P.get(), 256, 4, 8));
    ASSERT_TRUE(b.JointoData(P.get(), 256, 4, 8));
    kvd::FKPicks sparse = Band(a, 30, 50, 10, 40);
    // Rows 36 to 44 are made unpicked.
    for (int f = 36; f <= 44; ++f) sparse.MFK0[f] = sparse.MFK1[f] = -255;
    // Rows 45 to 50 get their own band, so an exact match proves that rows 36 to 44 took the band
    // of row 35 (10 to 40), the nearest picked row below.
    for (int f = 45; f <= 50; ++f) sparse.MFK1[f] = 20, sparse.MFK2[f] = 60;
    kvd::FKPicks full = sparse;
    for (int f = 36; f <= 44; ++f) full.MFK0[f] = full.MFK1[f] = 10, full.MFK2[f] = 40;
    a.KBndIFFT(sparse);
    b.KBndIFFT(full);
    EXPECT_TRUE(SameColumns(a, b));
}

// Equal ends, 17 and 17, must act exactly like picking rows 0 to hN − 1.
TEST(ModeFilter, EqualBandEndsCoverTheWholeAxis) {
    auto P = Dispersive();
    TKVDFT2D a, b;
    ASSERT_TRUE(a.JointoData(P.get(), 256, 4, 8));
    ASSERT_TRUE(b.JointoData(P.get(), 256, 4, 8));
    a.KBndIFFT(Band(a, 20, 80, 17, 17));
    b.KBndIFFT(Band(b, 20, 80, 0, b.hN - 1));
    EXPECT_TRUE(SameColumns(a, b));
}

// With the whole axis picked the filter passes every wavenumber: each
// extracted trace is its input trace with the picked frequencies weighted by
// the kernel's row sums (1 inside, a taper over the two bins at each end).
// The smoothing runs round the circular wavenumber axis, so no wavenumber is
// lost at the axis ends.
TEST(ModeFilter, WholeAxisPicksReturnTheInputBandPassed) {
    auto P = Dispersive();
    TKVDFT2D T;
    ASSERT_TRUE(T.JointoData(P.get(), 256, 4, 8));
    const int F1 = 10, F2 = 150;
    T.KBndIFFT(Band(T, F1, F2, 5, 5));
    auto E = EmptyLike(*P);
    T.ExtractData(E.get());
    long double rows[5] = {};
    for (int r = 0; r < 5; ++r)
        for (int t = 0; t < 5; ++t) rows[r] += T.FAM[r][t];
    const int vN = T.vN;
    // W[f] sums the kernel row sums of the rows r whose target column f + r − 2 lies in F1..F2.
    // Inside F1+2..F2−2 all five count, adding to 1; at f = F1 − 2 only row 4 counts.
    std::vector<long double> W(static_cast<std::size_t>(vN / 2 + 1), 0);
    for (int f = std::max(F1 - 2, 0); f <= F2 + 2 && f < T.flm; ++f)
        for (int r = 0; r < 5; ++r)
            if (f + r - 2 >= F1 && f + r - 2 <= F2) W[f] += rows[r];
    std::vector<CL> got, want;
    for (int k = 0; k < P->Nch; ++k) {
        std::vector<CL> x(vN);
        for (int n = 0; n < P->Tsz; ++n) x[n] = P->TrcpA[k][n];
        // Reference path: forward FFT of each zero-padded trace, weighting of bins 0 to vN/2, a
        // conjugate-symmetric fill of the rest, then an inverse scaled by 1/vN.
        auto X = kvdtest::RefFFT(x, -1, 1);
        for (int f = 0; f <= vN / 2; ++f) X[f] *= W[f];
        for (int f = vN / 2 + 1; f < vN; ++f) X[f] = std::conj(X[vN - f]);
        const auto y = kvdtest::RefFFT(X, +1, 1.0L / vN);
        for (int n = 0; n < P->Tsz; ++n) {
            got.emplace_back(E->TrcpA[k][n], 0);
            want.emplace_back(y[n].real(), 0);
        }
    }
    const auto e = kvdtest::Compare(got, want);
    EXPECT_LT(e.rms, 1e-5);
    EXPECT_LT(e.max, 1e-5);
}

// Two superposed waves: picks on the slow dispersive mode keep it and drop
// the 1000 m/s wave where the two lie apart in wavenumber.
TEST(ModeFilter, ExtractionKeepsThePickedModeAndDropsTheFastWave) {
    SynthLayout L;
    SynthWave slow;
    slow.c = kvdtest::DispersiveC;
    SynthWave fast;
    fast.c = [](double) { return 1000.0; };
    fast.amp = 0.5;
    auto Pmix = kvdtest::MakeRecord(L, {slow, fast}, 1.0e6);
    auto Ponly = kvdtest::MakeRecord(L, {slow}, 1.0e6);
    TKVDFT2D Tm, To;
    ASSERT_TRUE(Tm.JointoData(Pmix.get(), 256, 4, 8));
    ASSERT_TRUE(To.JointoData(Ponly.get(), 256, 4, 8));
    // b0 is the first column at or above 15 Hz, and b1 the last at or below 50 Hz.
    const int b0 = static_cast<int>(std::ceil(15 / Tm.dF)), b1 = static_cast<int>(50 / Tm.dF);
    auto picks = kvdtest::AutoPick(Tm, b0, b1, [&](int f) {
        // The pick is the slow wave's row f·dF·hN·2/c, wrapped into the axis by % hN.
        return static_cast<int>(std::lround(f * Tm.dF * Tm.hN * 2.0 / kvdtest::DispersiveC(f * Tm.dF))) %
               Tm.hN;
    });
    Tm.KBndIFFT(picks);
    To.KBndIFFT(picks);
    auto Em = EmptyLike(*Pmix), Eo = EmptyLike(*Ponly);
    Tm.ExtractData(Em.get());
    To.ExtractData(Eo.get());
    // The samples are scaled to the same peak: find the slow wave's share of
    // the mixed record by least squares, then measure what is left over in
    // the inner band, before and after the filter.
    auto spectra = [&](const kvd::TrcSet& E) {
        std::vector<std::vector<CL>> S;
        std::vector<CL> a(Tm.vN);
        for (int k = 0; k < E.Nch; ++k) {
            for (int n = 0; n < E.Tsz; ++n) a[n] = E.TrcpA[k][n];
            S.push_back(kvdtest::RefFFT(a, -1, 1));
        }
        return S;
    };
    auto residual = [&](const std::vector<std::vector<CL>>& A, const std::vector<std::vector<CL>>& B) {
        long double num = 0, den = 0;
        for (std::size_t k = 0; k < A.size(); ++k)
            for (int f = b0 + 4; f <= b1 - 4; ++f) {
                num += std::real(A[k][f] * std::conj(B[k][f]));
                den += std::norm(B[k][f]);
            }
        // g is the least-squares gain of B onto A over columns b0+4 to b1−4. The residual is the
        // rms of A − gB relative to gB, so differences in peak scaling cancel.
        const long double g = num / den;
        long double res = 0, tot = 0;
        for (std::size_t k = 0; k < A.size(); ++k)
            for (int f = b0 + 4; f <= b1 - 4; ++f) {
                res += std::norm(A[k][f] - g * B[k][f]);
                tot += std::norm(g * B[k][f]);
            }
        return static_cast<double>(std::sqrt(res / tot));
    };
    const double before = residual(spectra(*Pmix), spectra(*Ponly));
    const double after = residual(spectra(*Em), spectra(*Eo));
    // Before filtering, the fast wave leaves over 30 % residual; after it, less than 3 % must
    // remain.
    EXPECT_GT(before, 0.3);
    EXPECT_LT(after, 0.03);
}

TEST(ModeFilter, FarToNearRecordGetsTheMirroredTraces) {
    auto P = Dispersive();
    auto R = kvdtest::Reversed(*P);
    TKVDFT2D a, b;
    ASSERT_TRUE(a.JointoData(P.get(), 256, 4, 8));
    ASSERT_TRUE(b.JointoData(R.get(), 256, 4, 8));
    // The picks are built from a and reused for b, which has the same flm and hN.
    const auto picks = Band(a, 15, 100, 240, 60);
    a.KBndIFFT(picks);
    b.KBndIFFT(picks);
    EXPECT_TRUE(SameColumns(a, b));
    auto Ea = EmptyLike(*P), Eb = EmptyLike(*R);
    a.ExtractData(Ea.get());
    b.ExtractData(Eb.get());
    // Trace k of one extraction must equal, byte for byte, trace Nch − 1 − k of the other.
    for (int k = 0; k < P->Nch; ++k)
        ASSERT_EQ(std::memcmp(Ea->TrcpA[k], Eb->TrcpA[P->Nch - 1 - k], 4 * P->Tsz), 0) << k;
}

// 40 traces, filtered and extracted on 1 and then 6 threads; the count is set back to 0 before
// comparing.
TEST(ModeFilter, ResultsDoNotDependOnTheThreadCount) {
    auto P = Dispersive(40);
    kvd::SetParallelThreads(1);
    TKVDFT2D a;
    ASSERT_TRUE(a.JointoData(P.get(), 256, 4, 8));
    a.KBndIFFT(Band(a, 12, 200, 500, 30));
    auto Ea = EmptyLike(*P);
    a.ExtractData(Ea.get());
    kvd::SetParallelThreads(6);
    TKVDFT2D b;
    ASSERT_TRUE(b.JointoData(P.get(), 256, 4, 8));
    b.KBndIFFT(Band(b, 12, 200, 500, 30));
    auto Eb = EmptyLike(*P);
    b.ExtractData(Eb.get());
    kvd::SetParallelThreads(0);
    EXPECT_TRUE(SameColumns(a, b));
    for (int k = 0; k < P->Nch; ++k) ASSERT_EQ(std::memcmp(Ea->TrcpA[k], Eb->TrcpA[k], 4 * P->Tsz), 0) << k;
}

TEST(ModeFilter, ExtractionNeedsAFilterRunAndAMatchingRecord) {
    auto P = Dispersive();
    TKVDFT2D T;
    ASSERT_TRUE(T.JointoData(P.get(), 256, 4, 8));
    auto E = EmptyLike(*P);
    E->TrcpA[3][7] = 42;
    // With no filter run yet, extraction is refused and the target keeps its sentinel 42.
    EXPECT_FALSE(T.ExtractData(E.get()));  // no filter run yet
    EXPECT_EQ(E->TrcpA[3][7], 42);
    T.KBndIFFT(Band(T, 20, 40, 0, 50));
    EXPECT_FALSE(T.ExtractData(nullptr));  // no extracted record: nothing happens
    // One sample short, or one trace short, is refused, and the target is left untouched.
    kvd::TrcSet shorter(P->Nch, P->Tsz - 1);
    shorter.TrcpA[3][7] = 42;
    EXPECT_FALSE(T.ExtractData(&shorter));
    EXPECT_EQ(shorter.TrcpA[3][7], 42);
    kvd::TrcSet fewer(P->Nch - 1, P->Tsz);
    fewer.TrcpA[3][7] = 42;
    EXPECT_FALSE(T.ExtractData(&fewer));
    EXPECT_EQ(fewer.TrcpA[3][7], 42);
    EXPECT_TRUE(T.ExtractData(E.get()));
}

TEST(ModeFilter, OutOfRangePicksStayInsideTheAxis) {
    auto P = Dispersive();
    TKVDFT2D T;
    ASSERT_TRUE(T.JointoData(P.get(), 256, 4, 8));
    // Rows far beyond the axis (100000 and −7) must still leave a completed filter run.
    kvd::FKPicks p = Band(T, 5, 30, 100000, -7);
    T.KBndIFFT(p);
    EXPECT_TRUE(T.Fextr);
    // Short pick arrays: rows beyond them count as unpicked.
    std::vector<std::int32_t> k1(20, 3), k2(20, 9);
    // Only 20 pick entries for columns 0 to 200: Fmax stops at 19, the last column the arrays
    // cover.
    T.KBndIFFT(k1, k2, 0, 200);
    EXPECT_EQ(T.Fmax, 19);
}
