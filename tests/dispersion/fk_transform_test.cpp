// The F-K transform: sizing, kernel, layout against a long-double 2-D DFT,
// ridges of synthetic waves, far-to-near numbering, threads and guards.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dispersion/engine/FKSFFT.h"
#include "platform/core/parallel.h"
#include "tests/support/synth_records.h"

using kvd::TKVDFT2D;
using kvdtest::SynthLayout;
using kvdtest::SynthWave;
using CL = std::complex<long double>;

namespace {

// Builds an all-zero record of nch traces of tsz samples with a new header; srt, gspc and xsof
// become the sample interval, the trace spacing and the first trace's offset, so trace k lies at
// xsof + k·gspc (xsof −3 and gspc 2 give −3, −1, 1, 3).
std::unique_ptr<kvd::TrcSet> PlainRecord(int nch, int tsz, float srt, float gspc, float xsof) {
    auto P = std::make_unique<kvd::TrcSet>(nch, tsz);
    P->NewHdr();
    P->Hdr->GAMd = kvd::kGALinear;
    P->Hdr->GatMd = 1;
    P->Hdr->Srt = srt;
    P->Hdr->GSpc = gspc;
    P->Hdr->XSOf = xsof;
    return P;
}

bool SameMatrix(const TKVDFT2D& a, const TKVDFT2D& b) {
    if (a.hN != b.hN || a.flm != b.flm) return false;
    for (int f = 0; f < a.flm; ++f)
        if (std::memcmp(a.Col(f), b.Col(f), sizeof(float) * 2 * a.hN) != 0) return false;
    return true;
}

// AFRowOut fills rows 0 to hN−1 of column f with amplitudes, and the loop returns the row of the
// largest; on a tie the lowest row wins, because only a strictly larger value moves best.
int RidgeK(TKVDFT2D& T, int f) {
    std::vector<float> a(static_cast<std::size_t>(T.hN));
    T.AFRowOut(a.data(), T.hN - 1, f);
    int best = 0;
    for (int k = 1; k < T.hN; ++k)
        if (a[static_cast<std::size_t>(k)] > a[static_cast<std::size_t>(best)]) best = k;
    return best;
}

}  // namespace

// One row of the sizing table: the record's shape and the FsgN argument go in; the expected vN,
// flm and hN and the steps come out, and a step given as 0 is not checked.
struct FKSizeRow {
    const char* name;
    int Nch, Tsz, FsgN;
    float Srt, GSpc;
    int vN, flm, hN;
    float dF, maxK, dK;
};
class FKSizing : public ::testing::TestWithParam<FKSizeRow> {};

TEST_P(FKSizing, FollowsTheBandAndPaddingRules) {
    const FKSizeRow& r = GetParam();
    auto P = PlainRecord(r.Nch, r.Tsz, r.Srt, r.GSpc, 5.0f);
    P->TrcpA[0][3] = 100;
    TKVDFT2D T;
    // The table's rows fit hN as the smallest power of two of at least 8·Nch (24 traces: 192 →
    // 256, 48: 384 → 512). They fit vN as the smallest power of two of at least 2·Tsz for which
    // flm = vN·FsgN/32 reaches 256 (FsgN 1 and Tsz 1000: 8192/32 = 256).
    ASSERT_TRUE(T.JointoData(P.get(), 256, r.FsgN, 8));
    EXPECT_EQ(T.vN, r.vN);
    EXPECT_EQ(T.flm, r.flm);
    EXPECT_EQ(T.hN, r.hN);
    // hM is the base-2 exponent of hN.
    EXPECT_EQ(1 << T.hM, T.hN);
    EXPECT_EQ(T.Kbfsz, 8 * r.flm);
    EXPECT_EQ(T.Bfsz, 8 * std::max(r.vN, r.hN));
    EXPECT_EQ(T.xN, r.Nch);
    EXPECT_EQ(T.tN, r.Tsz);
    if (r.dF > 0) {
        EXPECT_FLOAT_EQ(T.dF, r.dF);
    }
    if (r.maxK > 0) {
        EXPECT_EQ(T.maxK, r.maxK);
    }
    if (r.dK > 0) {
        EXPECT_EQ(T.dK, r.dK);
    }
    // A successful join sets Fdata. Fextr stays clear until a filter run. Fkdir is true here
    // because the offsets start at 5 and grow with the trace number.
    EXPECT_TRUE(T.Fdata);
    EXPECT_FALSE(T.Fextr);
    EXPECT_TRUE(T.Fkdir);
}

// In the example row, dF = 1/(vN·Srt) = 1/(2048·0.0005) = 0.9765625 Hz, maxK = 1/GSpc = 0.5 and dK
// = maxK/hN = 0.5/256 = 0.001953125; the fsg0clamped row expects the sizes that FsgN 1 would give.
INSTANTIATE_TEST_SUITE_P(
    Table, FKSizing,
    ::testing::Values(FKSizeRow{"example", 24, 1024, 4, 0.0005f, 2.0f, 2048, 256, 256, 0.9765625f, 0.5f,
                                0.001953125f},
                      FKSizeRow{"fsg16", 24, 1024, 16, 0.0005f, 2.0f, 2048, 1024, 256, 0, 0, 0},
                      FKSizeRow{"fsg1", 24, 1000, 1, 0.0005f, 2.0f, 8192, 256, 256, 0, 0, 0},
                      FKSizeRow{"nch48", 48, 1024, 4, 0.001f, 1.0f, 2048, 256, 512, 0, 1.0f, 0},
                      FKSizeRow{"nch32", 32, 1024, 4, 0.001f, 1.0f, 2048, 256, 256, 0, 0, 0},
                      FKSizeRow{"fsg0clamped", 12, 300, 0, 0.001f, 1.0f, 8192, 256, 128, 0, 0, 0}),
    [](const auto& i) { return std::string(i.param.name); });

// A default-built object already holds the 5×5 kernel FAM. The loop checks that it is symmetric
// top to bottom and across the diagonal, that its weights sum to 1 and that its two outer rows sum
// to about 0.284.
TEST(FKTransform, KernelHasTheStatedWeights) {
    TKVDFT2D T;
    EXPECT_NEAR(T.FAM[2][2], 0.181555, 2e-6);
    EXPECT_NEAR(T.FAM[1][2], 0.108069, 2e-6);
    EXPECT_NEAR(T.FAM[1][1], 0.059328, 2e-6);
    EXPECT_NEAR(T.FAM[0][2], 0.017291, 2e-6);
    EXPECT_NEAR(T.FAM[0][1], 0.009262, 2e-6);
    EXPECT_NEAR(T.FAM[0][0], 0.001401, 2e-6);
    double sum = 0, rows01 = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            sum += T.FAM[i][j];
            if (i < 2) rows01 += T.FAM[i][j];
            EXPECT_EQ(T.FAM[i][j], T.FAM[4 - i][j]);
            EXPECT_EQ(T.FAM[i][j], T.FAM[j][i]);
        }
    EXPECT_NEAR(sum, 1.0, 1e-6);
    EXPECT_NEAR(rows01, 0.284, 1e-3);
}

// The whole layout (order by offset, offset weights, extrapolated edge
// traces, zero padding, transform signs and scales) rebuilt independently
// and transformed by a long-double 2-D DFT.
TEST(FKTransform, MatchesLongDoubleTwoDimensionalDFTOfTheLayout) {
    // The second pass joins a trace-reversed copy, yet pos is still built from P in the original
    // order, so the transform must lay out far-to-near records exactly as it lays out near-to-far
    // ones.
    for (bool reversed : {false, true}) {
        const int nch = 3, tsz = 20;
        auto P = PlainRecord(nch, tsz, 0.002f, 1.5f, 4.0f);
        std::mt19937 g(5);
        // The seed is fixed, so every run transforms the same integer samples within ±30000.
        std::uniform_int_distribution<int> u(-30000, 30000);
        for (int k = 0; k < nch; ++k)
            for (int n = 0; n < tsz; ++n) P->TrcpA[k][n] = u(g);
        auto R = reversed ? kvdtest::Reversed(*P) : nullptr;
        TKVDFT2D T;
        // Three traces of 20 samples with FsgN 16 give 64 time samples by 32 offset rows, of which
        // 32 frequency columns are kept.
        ASSERT_TRUE(T.JointoData(reversed ? R.get() : P.get(), 8, 16, 8));
        ASSERT_EQ(T.vN, 64);
        ASSERT_EQ(T.hN, 32);
        ASSERT_EQ(T.flm, 32);
        EXPECT_EQ(T.Fkdir, !reversed);

        // Positions: nearest first, weights (X0 + r dx)/X0.
        const int vN = 64, hN = 32, flm = 32;
        // hN rows of tsz samples; any row the extrapolation below does not reach stays zero, which
        // is the padding the transform is expected to use.
        std::vector<std::vector<float>> pos(hN, std::vector<float>(tsz, 0.0f));
        const long double X0 = 4.0L, dx = 1.5L;
        for (int r = 0; r < nch; ++r)
            for (int n = 0; n < tsz; ++n)
                pos[r][n] = static_cast<float>(static_cast<float>(P->TrcpA[r][n]) * ((X0 + r * dx) / X0));
        // Blends two rows with kernel rows ka and kb over five taps. The sum is kept in long
        // double, and taps that fall outside the trace are dropped.
        auto smooth = [&](const std::vector<float>& a, int ka, const std::vector<float>& b, int kb) {
            std::vector<float> o(tsz);
            for (int s = 0; s < tsz; ++s) {
                long double acc = 0;
                for (int t = -2; t <= 2; ++t)
                    if (s + t >= 0 && s + t < tsz)
                        acc += (long double)T.FAM[ka][t + 2] * a[s + t] +
                               (long double)T.FAM[kb][t + 2] * b[s + t];
                o[s] = static_cast<float>(acc);
            }
            return o;
        };
        const int half = (hN + nch) / 2;  // 17
        // Forward extrapolation fills rows 3 to 10: eight rows, which stop short of half = 17.
        // Each row comes from the two rows before it, using kernel rows 0 and 1.
        for (int r = nch; r < half && r < nch + 8; ++r) pos[r] = smooth(pos[r - 2], 0, pos[r - 1], 1);
        // Backward extrapolation runs round the circular offset axis and fills rows 31 down to 25.
        // Row 31 uses rows 1 and 0, row 30 uses rows 0 and 31, and the rest use r+2 and r+1, with
        // kernel rows 4 and 3. Rows 11 to 24 stay zero.
        for (int r = hN - 1; r >= half && r > hN - 8; --r) {
            const auto& a = r == hN - 1 ? pos[1] : (r == hN - 2 ? pos[0] : pos[r + 2]);
            const auto& b = r == hN - 1 ? pos[0] : pos[r + 1];
            pos[r] = smooth(a, 4, b, 3);
        }
        // With vN = 2^6 the time transform is scaled by 2^−(5/2) = 2^−2. With hN = 2^5 the offset
        // transform is scaled by 2^−(5−5/2) = 2^−3. Both exponents use integer division.
        const long double st = std::ldexp(1.0L, -((6 - 1) / 2));
        const long double sx = std::ldexp(1.0L, -(5 - 5 / 2));
        // First pass: each row, zero-padded to vN samples, goes through a DFT with sign −1.
        std::vector<std::vector<CL>> rows(hN);
        for (int r = 0; r < hN; ++r) {
            std::vector<CL> x(vN);
            for (int n = 0; n < tsz; ++n) x[n] = pos[r][n];
            rows[r] = kvdtest::NaiveDFT(x, -1, st);
        }
        std::vector<CL> got, want;
        // Second pass: for each kept frequency column, the hN row values go through a DFT with
        // sign +1 along offset and are set beside the object's Re and Im of the same cell.
        for (int f = 0; f < flm; ++f) {
            std::vector<CL> c(hN);
            for (int r = 0; r < hN; ++r) c[r] = rows[r][f];
            const auto K = kvdtest::NaiveDFT(c, +1, sx);
            for (int k = 0; k < hN; ++k) {
                want.push_back(K[k]);
                got.emplace_back(T.Re(k, f), T.Im(k, f));
            }
        }
        const auto e = kvdtest::Compare(got, want);
        EXPECT_LT(e.rms, 1e-6) << reversed;
        EXPECT_LT(e.max, 2e-6) << reversed;
    }
}

// The ridge of a 250 m/s wave on 2 m spacing lies at row f·hN·GSpc/c, so 30 Hz lands at
// 30·256·2/250 = 61.44. Only 6 to 60 Hz, inside the wave's 2 to 70 Hz band, is checked, within one
// row.
TEST(FKTransform, PlaneWaveRidgeLiesAtItsWavenumber) {
    SynthLayout L;  // 24 traces at 2 m, 1 ms, 1024 samples
    SynthWave w;
    w.c = [](double) { return 250.0; };
    w.fLo = 2;
    w.fHi = 70;
    auto P = kvdtest::MakeRecord(L, {w});
    TKVDFT2D T;
    ASSERT_TRUE(T.JointoData(P.get(), 256, 4, 8));
    ASSERT_EQ(T.hN, 256);
    for (int f = 0; f < T.flm; ++f) {
        const double fHz = f * T.dF;
        if (fHz < 6 || fHz > 60) continue;
        const double K = fHz * T.hN * 2.0 / 250.0;
        EXPECT_LE(std::fabs(RidgeK(T, f) - K), 1.0) << "f " << fHz;
    }
}

TEST(FKTransform, DispersiveRidgeFollowsThePhaseVelocity) {
    for (int nch : {24, 48}) {
        SynthLayout L;
        L.Nch = nch;
        L.GSpc = nch == 24 ? 2.0f : 1.0f;
        SynthWave w;
        w.c = kvdtest::DispersiveC;
        auto P = kvdtest::MakeRecord(L, {w});
        TKVDFT2D T;
        ASSERT_TRUE(T.JointoData(P.get(), 256, 4, 8));
        for (int f = 0; f < T.flm; ++f) {
            const double fHz = f * T.dF;
            if (fHz < 8 || fHz > 55) continue;
            const double K = fHz * T.hN * L.GSpc / kvdtest::DispersiveC(fHz);
            int k = RidgeK(T, f);
            double d = std::fabs(k - K);
            // Distance is taken round the circular wavenumber axis, so a ridge at row 255 and a
            // predicted 0.5 are 1.5 rows apart, not 254.5.
            d = std::min(d, std::fabs(d - T.hN));
            EXPECT_LE(d, 1.0) << "nch " << nch << " f " << fHz;
        }
    }
}

// The reversed copy holds the same positions numbered far to near. Its Fkdir is false, the end
// offsets Sgd0 and Sgd1 trade places and the matrix is identical byte for byte.
TEST(FKTransform, FarToNearNumberingGivesTheSameMatrix) {
    SynthLayout L;
    SynthWave w;
    w.c = kvdtest::DispersiveC;
    auto P = kvdtest::MakeRecord(L, {w});
    auto R = kvdtest::Reversed(*P);
    TKVDFT2D a, b;
    ASSERT_TRUE(a.JointoData(P.get(), 256, 4, 8));
    ASSERT_TRUE(b.JointoData(R.get(), 256, 4, 8));
    EXPECT_TRUE(a.Fkdir);
    EXPECT_FALSE(b.Fkdir);
    EXPECT_EQ(a.Sgd0, b.Sgd1);
    EXPECT_EQ(a.Sgd1, b.Sgd0);
    EXPECT_TRUE(SameMatrix(a, b));
}

// Both end offsets have magnitude 3, and this tie takes the far-to-near side; the one nonzero
// sample keeps the record from being empty.
TEST(FKTransform, EqualEndOffsetsCountAsFarToNear) {
    auto P = PlainRecord(4, 64, 0.001f, 2.0f, -3.0f);  // positions -3, -1, 1, 3
    P->TrcpA[1][5] = 1000;
    TKVDFT2D T;
    ASSERT_TRUE(T.JointoData(P.get(), 16, 16, 8));
    EXPECT_EQ(T.Sgd0, 3.0f);
    EXPECT_EQ(T.Sgd1, 3.0f);
    EXPECT_FALSE(T.Fkdir);
}

// Any number of threads gives the one-thread floats; a small transform
// (24 x 1024, band 4) is spread over the pool too.
struct ThreadRow {
    const char* name;
    int nch, band;
    std::vector<int> threads;
};
class FKThreads : public ::testing::TestWithParam<ThreadRow> {};

// The reference is built on one thread. Each listed count must then give identical bytes, and the
// count is set back to 0 afterwards so that later tests do not inherit it.
TEST_P(FKThreads, GiveTheOneThreadFloats) {
    const ThreadRow& row = GetParam();
    SynthLayout L;
    L.Nch = row.nch;
    SynthWave w;
    w.c = kvdtest::DispersiveC;
    auto P = kvdtest::MakeRecord(L, {w});
    kvd::SetParallelThreads(1);
    TKVDFT2D a;
    ASSERT_TRUE(a.JointoData(P.get(), 256, row.band, 8));
    for (int th : row.threads) {
        kvd::SetParallelThreads(th);
        TKVDFT2D b;
        ASSERT_TRUE(b.JointoData(P.get(), 256, row.band, 8));
        EXPECT_TRUE(SameMatrix(a, b)) << th;
    }
    kvd::SetParallelThreads(0);
}

INSTANTIATE_TEST_SUITE_P(Table, FKThreads,
                         ::testing::Values(ThreadRow{"band8_30_traces", 30, 8, {7}},
                                           ThreadRow{"small_band4", 24, 4, {2, 5, 8}}),
                         [](const auto& i) { return std::string(i.param.name); });

// hN follows the trace count: 6 traces give 64 and 40 give 512. 2000 samples with FsgN 16 give vN
// 4096 and flm 2048. Going back to the small record must shrink flm and Kbfsz again, and ClearData
// drops both Fdata and Kbfsz.
TEST(FKTransform, NewRecordsGrowAndShrinkTheMatrix) {
    auto small = PlainRecord(6, 100, 0.001f, 1.0f, 2.0f);
    auto big = PlainRecord(40, 2000, 0.001f, 1.0f, 2.0f);
    TKVDFT2D T;
    ASSERT_TRUE(T.JointoData(small.get(), 256, 16, 8));
    EXPECT_EQ(T.hN, 64);
    ASSERT_TRUE(T.JointoData(big.get(), 256, 16, 8));
    EXPECT_EQ(T.hN, 512);
    EXPECT_EQ(T.vN, 4096);
    EXPECT_EQ(T.flm, 2048);
    ASSERT_TRUE(T.JointoData(small.get(), 256, 16, 8));
    EXPECT_EQ(T.hN, 64);
    EXPECT_EQ(T.flm, 256);
    EXPECT_EQ(T.Kbfsz, 8 * 256);
    T.ClearData();
    EXPECT_FALSE(T.Fdata);
    EXPECT_EQ(T.Kbfsz, 0);
}

struct RefuseRow {
    const char* name;
    int nch;
    float xsof, gspc, srt;
};
class FKRefuses : public ::testing::TestWithParam<RefuseRow> {};
// A usable record is joined first, so a refusal must also discard that earlier matrix. Afterwards
// KBndIFFT, ExtractData and CFVFilOut must all leave the empty object alone.
TEST_P(FKRefuses, LeavesNoMatrix) {
    const RefuseRow& r = GetParam();
    auto P = PlainRecord(r.nch, 64, r.srt, r.gspc, r.xsof);
    TKVDFT2D T;
    auto ok = PlainRecord(4, 64, 0.001f, 1.0f, 1.0f);
    ASSERT_TRUE(T.JointoData(ok.get(), 16, 16, 8));
    EXPECT_FALSE(T.JointoData(P.get(), 256, 4, 8));
    EXPECT_FALSE(T.Fdata);
    EXPECT_FALSE(T.Fextr);
    EXPECT_EQ(T.Kbfsz, 0);
    EXPECT_EQ(T.hN, 0);
    EXPECT_EQ(T.flm, 0);
    // Nothing downstream may touch a matrix that is not there.
    std::vector<std::int32_t> k1(4, 0), k2(4, 0);
    T.KBndIFFT(k1, k2, 0, 3);
    EXPECT_FALSE(T.ExtractData(P.get()));
    kvd::ZVFilRcd rec;
    T.CFVFilOut(rec, 1, r.nch);
    EXPECT_EQ(rec.FVlm, 0);
    // The object still transforms the next usable record.
    EXPECT_TRUE(T.JointoData(ok.get(), 16, 16, 8));
}
const float kNaNF = std::numeric_limits<float>::quiet_NaN();
const float kInfF = std::numeric_limits<float>::infinity();
// In zero_far_to_near, eight traces starting at −7 with 1 m spacing end at offset 0. In
// zero_near_offset the first trace itself sits at 0.
INSTANTIATE_TEST_SUITE_P(Table, FKRefuses,
                         ::testing::Values(RefuseRow{"single_trace", 1, 5.0f, 1.0f, 0.001f},
                                           RefuseRow{"zero_near_offset", 8, 0.0f, 1.0f, 0.001f},
                                           RefuseRow{"zero_far_to_near", 8, -7.0f, 1.0f, 0.001f},
                                           RefuseRow{"zero_interval", 8, 5.0f, 1.0f, 0.0f},
                                           RefuseRow{"negative_interval", 8, 5.0f, 1.0f, -0.001f},
                                           RefuseRow{"nan_interval", 8, 5.0f, 1.0f, kNaNF},
                                           RefuseRow{"infinite_interval", 8, 5.0f, 1.0f, kInfF},
                                           RefuseRow{"zero_spacing", 8, 5.0f, 0.0f, 0.001f},
                                           RefuseRow{"nan_spacing", 8, 5.0f, kNaNF, 0.001f},
                                           RefuseRow{"infinite_spacing", 8, 5.0f, kInfF, 0.001f}),
                         [](const auto& i) { return std::string(i.param.name); });

// Sample intervals and spacings that are finite and above 0 but so small
// (or large) that a frequency or wavenumber step, a range or the grid's
// velocities would overflow a float: refused like 0 and NaN. One that
// still fits gives finite steps and a finite curve.
struct TinyRow {
    const char* name;
    float srt, gspc;
    bool taken;
};
class FKTinySteps : public ::testing::TestWithParam<TinyRow> {};
// Only the interval and the spacing of a synthetic record change; taken says whether JointoData
// must accept them.
TEST_P(FKTinySteps, AreRefusedUnlessEverythingDerivedIsFinite) {
    const TinyRow& r = GetParam();
    SynthLayout L;
    SynthWave w;
    w.c = kvdtest::DispersiveC;
    auto P = kvdtest::MakeRecord(L, {w});
    P->Hdr->Srt = r.srt;
    P->Hdr->GSpc = r.gspc;
    TKVDFT2D T;
    ASSERT_EQ(T.JointoData(P.get(), 256, 4, 8), r.taken);
    if (!r.taken) {
        EXPECT_FALSE(T.Fdata);
        EXPECT_EQ(T.Kbfsz, 0);
        EXPECT_EQ(T.hN, 0);
        EXPECT_EQ(T.flm, 0);
        kvd::ZVFilRcd rec;
        T.CFVFilOut(rec, 1, L.Nch);
        EXPECT_EQ(rec.FVlm, 0);
        return;
    }
    // An accepted record must give finite, positive frequency and wavenumber steps and ranges.
    for (const float v : {T.dF, T.dK, T.maxF, T.maxK}) {
        EXPECT_TRUE(std::isfinite(v)) << v;
        EXPECT_GT(v, 0.0f);
    }
    // The ridge of the known law (a frequency and a velocity scaled by the
    // same factor keep their wavenumber), filtered, and the curves.
    const double scale = L.Srt / r.srt;
    const int f0 = static_cast<int>(5.0 * scale / T.dF), f1 = static_cast<int>(60.0 * scale / T.dF);
    const kvd::FKPicks pk = kvdtest::AutoPick(T, f0, f1, [&](int f) {
        const double F = f * static_cast<double>(T.dF);
        // Each column's pick is the row of F/(c(F/scale)·scale)/dK. Scaling both frequency and
        // velocity leaves this the unscaled wavenumber.
        return static_cast<int>(std::lround(F / (kvdtest::DispersiveC(F / scale) * scale) / T.dK));
    });
    T.KBndIFFT(pk);
    ASSERT_TRUE(T.Fextr);
    kvd::ZVFilRcd C, X;
    kvd::FVMtxRcd M;
    T.CFVFilOut(C, 1, L.Nch);
    T.XFVFilOut(X, 6);
    T.MFVFilOut(M);
    // The curve must have over 40 points, and every point of both curves and of the matrix must be
    // finite.
    ASSERT_GT(C.FVlm, 40);
    for (const kvd::ZVFilRcd* R : {&C, &X})
        for (int i = 0; i < R->FVlm; ++i) {
            ASSERT_TRUE(std::isfinite(R->Fq[static_cast<std::size_t>(i)])) << i;
            ASSERT_TRUE(std::isfinite(R->Vr[static_cast<std::size_t>(i)])) << i;
        }
    for (const auto& row : M.VrM)
        for (const float v : row) ASSERT_TRUE(std::isfinite(v));
    // The middle point of the constant-offset curve, scaled back, must lie within 20 m/s of the
    // law at its own frequency.
    EXPECT_NEAR(C.Vr[static_cast<std::size_t>(C.FVlm / 2)] / scale,
                kvdtest::DispersiveC(C.Fq[static_cast<std::size_t>(C.FVlm / 2)] / scale), 20.0);
}
INSTANTIATE_TEST_SUITE_P(Table, FKTinySteps,
                         ::testing::Values(TinyRow{"interval_1e_45", 1e-45f, 2.0f, false},
                                           TinyRow{"interval_1e_38", 1e-38f, 2.0f, false},
                                           TinyRow{"interval_1e_30", 1e-30f, 2.0f, true},
                                           TinyRow{"spacing_1e_45", 0.001f, 1e-45f, false},
                                           TinyRow{"spacing_1e37", 0.001f, 1e37f, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// The matrix and staging memory are kept from one transform to the next:
// whatever ran on the object before (a larger or smaller record, another
// band, a filter run, a refused record, ClearData), every float is that of
// a fresh object on one thread.
TEST(FKTransform, RepeatedTransformsGiveTheFreshObjectsFloats) {
    // Records A (24 traces) and B (40 traces of 1500 samples) are built from the same wave; bad
    // has a zero interval and must be refused.
    SynthLayout L;
    L.Nch = 24;
    SynthWave w;
    w.c = kvdtest::DispersiveC;
    auto A = kvdtest::MakeRecord(L, {w});
    L.Nch = 40;
    L.Tsz = 1500;
    auto B = kvdtest::MakeRecord(L, {w});
    auto bad = PlainRecord(8, 64, 0.0f, 1.0f, 5.0f);
    // Each step gives the record, the band and the thread count for a join on T, and whether a
    // filter run follows; a null record means ClearData.
    struct Step {
        kvd::TrcSet* rec;
        int band, threads;
        bool filter;
    } steps[] = {{A.get(), 8, 8, false},   {A.get(), 16, 1, true}, {B.get(), 16, 8, false},
                 {A.get(), 4, 3, true},    {nullptr, 0, 8, false}, {A.get(), 8, 8, false},
                 {bad.get(), 8, 8, false}, {B.get(), 12, 8, true}, {A.get(), 8, 2, false}};
    TKVDFT2D T;
    for (const Step& st : steps) {
        if (!st.rec) {
            T.ClearData();
            continue;
        }
        kvd::SetParallelThreads(st.threads);
        // Each accepted join on the reused T is compared with a new object F built on one thread.
        const bool ok = T.JointoData(st.rec, 256, st.band, 8);
        if (st.rec == bad.get()) {
            EXPECT_FALSE(ok);
            continue;
        }
        ASSERT_TRUE(ok);
        kvd::SetParallelThreads(1);
        TKVDFT2D F;
        ASSERT_TRUE(F.JointoData(st.rec, 256, st.band, 8));
        EXPECT_TRUE(SameMatrix(T, F)) << st.band;
        if (st.filter) {
            // A filter run replaces the spectrum; the next one rebuilds it
            // from the record first.
            kvd::SetParallelThreads(st.threads);
            // The rows run from 2 to hN/4 over columns 3 to flm/2. T filters twice and F once, so
            // the second run on T must start again from the record.
            std::vector<std::int32_t> k1(static_cast<std::size_t>(T.flm), 2),
                k2(static_cast<std::size_t>(T.flm), T.hN / 4);
            T.KBndIFFT(k1, k2, 3, T.flm / 2);
            T.KBndIFFT(k1, k2, 3, T.flm / 2);
            kvd::SetParallelThreads(1);
            F.KBndIFFT(k1, k2, 3, T.flm / 2);
            EXPECT_TRUE(SameMatrix(T, F)) << st.band;
        }
    }
    kvd::SetParallelThreads(0);
}

TEST(FKTransform, MissingRecordIsRefused) {
    TKVDFT2D T;
    // A null record and a record whose header was never made with NewHdr are both refused.
    EXPECT_FALSE(T.JointoData(nullptr, 256, 4, 8));
    kvd::TrcSet noHdr(4, 16);
    EXPECT_FALSE(T.JointoData(&noHdr, 256, 4, 8));
    EXPECT_FALSE(T.Fdata);
}

// The plain inverse of both transforms gives back the offset-weighted
// traces (the kept bins stop below Nyquist, so the traces are smooth):
// position 0 as it was, the others scaled by (X0 + r dx)/X0.
TEST(FKTransform, PlainInverseReturnsTheWeightedTraces) {
    // Offsets −12 to −4 at 2 m. Position r, counted from the nearest trace, whose offset 4 is X0,
    // is trace 4 − r with weight (4 + 2r)/4, so trace 0 at 12 m is weighted 3.
    auto P = PlainRecord(5, 300, 0.001f, 2.0f, -12.0f);  // far-to-near: |-12| .. |-4|
    for (int k = 0; k < 5; ++k)
        for (int n = 0; n < 300; ++n) {
            // A Hann taper brings every trace to zero at both ends.
            const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * n / 299.0);
            P->TrcpA[k][n] = static_cast<int>(
                std::lround(hann * (20000 * std::sin(0.21 * n + k) + 7000 * std::cos(0.05 * n * (k + 1)))));
        }
    TKVDFT2D T;
    ASSERT_TRUE(T.JointoData(P.get(), 256, 16, 8));
    ASSERT_FALSE(T.Fkdir);
    kvd::TrcSet out(5, 300);
    // do2DIFFT writes the inverse straight into out's trace arrays.
    T.do2DIFFT(out.TrcpA);
    for (int r = 0; r < 5; ++r) {
        const int k = 4 - r;  // trace of position r
        const long double w = (4.0L + 2.0L * r) / 4.0L;
        for (int n = 0; n < 300; ++n) {
            // The expected value is rounded to float twice, as the weighting is, and one unit of
            // error is allowed.
            const long double want = static_cast<float>(static_cast<float>(P->TrcpA[k][n]) * w);
            ASSERT_NEAR(out.TrcpA[k][n], want, 1.0) << r << " " << n;
        }
    }
}

TEST(FKTransform, AmplitudeRowsAreTheModuliOfAColumn) {
    SynthLayout L;
    L.Nch = 12;
    SynthWave w;
    w.c = kvdtest::DispersiveC;
    auto P = kvdtest::MakeRecord(L, {w});
    TKVDFT2D T;
    ASSERT_TRUE(T.JointoData(P.get(), 256, 4, 8));
    // The buffer holds hN + 8 values, all −1, so a[hN] still being −1 shows that exactly hN values
    // were written.
    std::vector<float> a(static_cast<std::size_t>(T.hN) + 8, -1.0f);
    T.AFRowOut(a.data(), T.hN - 1, 30);
    for (int k = 0; k < T.hN; ++k) EXPECT_FLOAT_EQ(a[k], std::hypot(T.Re(k, 30), T.Im(k, 30)));
    EXPECT_EQ(a[T.hN], -1.0f);
    // Rows beyond the transform are refused; a count beyond the buffer is cut.
    std::vector<float> b(4, -1.0f);
    // Column flm is one past the last, so nothing is written and b[0] keeps its −1.
    T.AFRowOut(b.data(), 3, T.flm);
    EXPECT_EQ(b[0], -1.0f);
}
