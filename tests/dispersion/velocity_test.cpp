// Phase-velocity estimators on synthetic records of known dispersion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "dispersion/engine/FKSFFT.h"
#include "platform/core/parallel.h"
#include "tests/support/synth_records.h"

using kvd::TKVDFT2D;
using kvdtest::SynthLayout;
using kvdtest::SynthWave;

namespace {

// Bundles a synthetic record, its 2-D transform and the ridge picked on it, so that several
// estimators can be run on one filtered transform.
struct Filtered {
    std::unique_ptr<kvd::TrcSet> P;
    TKVDFT2D T;
    kvd::FKPicks picks;
};

// Transforms the record and filters it to the ridge picked from the
// expected column of c(f) over fLo..fHi Hz.
void Prepare(Filtered& F, const SynthLayout& L, const std::vector<SynthWave>& waves,
             const std::function<double(double)>& c, double fLo = 2, double fHi = 60) {
    F.P = kvdtest::MakeRecord(L, waves);
    // Joining must succeed before dF and hN are read below.
    ASSERT_TRUE(F.T.JointoData(F.P.get(), 256, 4, 8));
    TKVDFT2D& T = F.T;
    // b0 rounds fLo up and b1 truncates fHi, so the pick band stays inside fLo..fHi. For example,
    // dF 0.5 with 2..60 Hz gives bins 4..120.
    const int b0 = static_cast<int>(std::ceil(fLo / T.dF)), b1 = static_cast<int>(fHi / T.dF);
    F.picks = kvdtest::AutoPick(T, b0, b1, [&](int f) {
        // This is the expected wavenumber bin f·dF·hN·|GSpc|/c, rounded and wrapped modulo hN. For
        // example, 20 Hz with hN 128, spacing 2 and c 250 gives 20.48, which rounds to bin 20.
        const double K = f * T.dF * T.hN * std::fabs(L.GSpc) / c(f * T.dF);
        return static_cast<int>(std::lround(K)) % T.hN;
    });
    // A negative MFmax means nothing was picked, and the setup stops here.
    ASSERT_GE(F.picks.MFmax, 0);
    // Filters the transform to the picked band. Fextr must be set afterwards, or the estimators
    // have nothing to work on.
    T.KBndIFFT(F.picks);
    ASSERT_TRUE(T.Fextr);
}

struct Stats {
    double median = 0, max = 0;
    int n = 0;
};
// Computes the relative error |vr/c − 1| for curve points with lo ≤ fq ≤ hi. The median is the
// upper-middle element: with 4 errors, it is index 2. When no point falls in the band, n is 0 and
// both errors are 0.
Stats CurveErr(const std::vector<float>& fq, const std::vector<float>& vr,
               const std::function<double(double)>& c, double lo, double hi) {
    std::vector<double> e;
    for (std::size_t i = 0; i < fq.size(); ++i) {
        if (fq[i] < lo || fq[i] > hi) continue;
        e.push_back(std::fabs(vr[i] / c(fq[i]) - 1));
    }
    Stats s;
    s.n = static_cast<int>(e.size());
    if (e.empty()) return s;
    std::sort(e.begin(), e.end());
    s.median = e[e.size() / 2];
    s.max = e.back();
    return s;
}

// Builds one filtered dispersive record for the whole suite and shares it with every TEST_F below,
// so the transform and filtering run once.
class DispersiveRecord : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        F_ = new Filtered;
        SynthWave w;
        w.c = kvdtest::DispersiveC;
        // A single wave on the default layout. Its ridge is picked along the same DispersiveC it
        // was made with.
        Prepare(*F_, SynthLayout{}, {w}, kvdtest::DispersiveC);
    }
    static void TearDownTestSuite() {
        delete F_;
        F_ = nullptr;
    }
    static Filtered* F_;
};
Filtered* DispersiveRecord::F_ = nullptr;

}  // namespace

TEST_F(DispersiveRecord, AllTraceCurveFollowsThePhaseVelocity) {
    kvd::ZVFilRcd rec;
    F_->T.CFVFilOut(rec, 1, 24);
    // The curve has one point per bin from Fmin to Fmax inclusive.
    ASSERT_EQ(rec.FVlm, F_->T.Fmax - F_->T.Fmin + 1);
    const Stats s = CurveErr(rec.Fq, rec.Vr, kvdtest::DispersiveC, 8, 55);
    // Stores the median in the test report as a property, next to the pass/fail result.
    RecordProperty("median", std::to_string(s.median));
    EXPECT_GT(s.n, 80);
    EXPECT_LE(s.max, 0.01);
    EXPECT_LE(s.median, 0.002);
}

TEST_F(DispersiveRecord, MiddleThirdCurveFollowsThePhaseVelocity) {
    kvd::ZVFilRcd rec;
    // Traces 9..16 make 8 traces, which the record reports as StkNTr 8 with StkMd 0.
    F_->T.CFVFilOut(rec, 9, 16);
    const Stats s = CurveErr(rec.Fq, rec.Vr, kvdtest::DispersiveC, 8, 55);
    EXPECT_LE(s.max, 0.01);
    EXPECT_LE(s.median, 0.002);
    EXPECT_EQ(rec.Tr1, 9);
    EXPECT_EQ(rec.Tr2, 16);
    EXPECT_EQ(rec.StkNTr, 8);
    EXPECT_EQ(rec.StkMd, 0);
}

TEST_F(DispersiveRecord, VariableOffsetCurveFollowsThePhaseVelocity) {
    kvd::ZVFilRcd rec;
    // The variable-offset estimator takes a stack count of 6 and reports StkMd 1 with the whole
    // record, traces 1..24.
    F_->T.XFVFilOut(rec, 6);
    const Stats s = CurveErr(rec.Fq, rec.Vr, kvdtest::DispersiveC, 8, 55);
    EXPECT_LE(s.max, 0.01);
    EXPECT_LE(s.median, 0.002);
    EXPECT_EQ(rec.StkNTr, 6);
    EXPECT_EQ(rec.StkMd, 1);
    EXPECT_EQ(rec.Tr1, 1);
    EXPECT_EQ(rec.Tr2, 24);
}

// Single pairs see the aperture's edge effects fully; the end pairs are
// worst at the lowest frequencies.
TEST_F(DispersiveRecord, SinglePairsFollowThePhaseVelocity) {
    kvd::FVMtxRcd M;
    F_->T.MFVFilOut(M);
    const TKVDFT2D& T = F_->T;
    // 24 traces give 23 adjacent pairs, one row of VrM each.
    ASSERT_EQ(M.Xlm, 23);
    ASSERT_EQ(M.Vlm, T.Fmax - T.Fmin + 1);
    double worst = 0;
    std::vector<double> all;
    for (int p = 0; p < M.Xlm; ++p)
        for (int i = 0; i < M.Vlm; ++i) {
            const double f = (T.Fmin + i) * T.dF;
            if (f < 10 || f > 55) continue;
            const double e = std::fabs(M.VrM[p][i] / kvdtest::DispersiveC(f) - 1);
            worst = std::max(worst, e);
            all.push_back(e);
        }
    std::sort(all.begin(), all.end());
    EXPECT_LE(worst, 0.025);
    // The median is the upper-middle element, as in CurveErr.
    EXPECT_LE(all[all.size() / 2], 0.002);
}

TEST_F(DispersiveRecord, ResultRecordCarriesTheAcquisitionAndBand) {
    kvd::ZVFilRcd rec;
    F_->T.CFVFilOut(rec, 1, 24);
    const TKVDFT2D& T = F_->T;
    EXPECT_EQ(rec.IdCd, kvd::kZVFId);
    EXPECT_EQ(rec.XTFlnm.str(), "/data/synth/record.sg2");
    EXPECT_EQ(rec.Trlm, 24);
    EXPECT_EQ(rec.Fqlm, T.flm);
    EXPECT_EQ(rec.Fq1, T.Fmin);
    EXPECT_EQ(rec.Fq2, T.Fmax);
    // Ofs, Gsp and Srt are the values a default SynthLayout gives the record, compared exactly.
    EXPECT_EQ(rec.Ofs, 10.0f);
    EXPECT_EQ(rec.Gsp, 2.0f);
    EXPECT_EQ(rec.Srt, 0.001f);
    EXPECT_EQ(rec.dF, T.dF);
    EXPECT_FLOAT_EQ(rec.minF, T.Fmin * T.dF);
    EXPECT_FLOAT_EQ(rec.maxF, T.Fmax * T.dF);
    ASSERT_EQ(rec.Fq.size(), static_cast<std::size_t>(rec.FVlm));
    ASSERT_EQ(rec.Vr.size(), static_cast<std::size_t>(rec.FVlm));
    // minV is the smallest nonzero velocity, with zeros skipped. 100000 is the same starting value
    // the clamping test expects when no velocity is nonzero.
    float mn = 100000, mx = 0;
    for (int i = 0; i < rec.FVlm; ++i) {
        EXPECT_FLOAT_EQ(rec.Fq[i], (T.Fmin + i) * T.dF);
        if (rec.Vr[i] != 0) mn = std::min(mn, rec.Vr[i]);
        mx = std::max(mx, rec.Vr[i]);
    }
    EXPECT_EQ(rec.minV, mn);
    EXPECT_EQ(rec.maxV, mx);
}

TEST_F(DispersiveRecord, VDataOutAgreesWithTheCurveAndIsZeroOutsideTheBand) {
    const TKVDFT2D& T = F_->T;
    // Filled with −1 so that any bin left unwritten is noticed.
    std::vector<float> out(static_cast<std::size_t>(T.flm), -1.0f);
    F_->T.VDataOut(out, 1, 24);
    kvd::ZVFilRcd rec;
    F_->T.CFVFilOut(rec, 1, 24);
    const int n = T.Fmax - T.Fmin + 1;
    for (int f = 0; f < T.flm; ++f) {
        if (f < T.Fmin || f > T.Fmax) {
            EXPECT_EQ(out[f], 0.0f) << f;
            continue;
        }
        // The two decide the upper half of the band differently; they may
        // part only at the bin between the two rules.
        const int i = f - T.Fmin;
        // upV splits at bin (Fmin+Fmax)/2, while upC splits at index n/2. For example, with Fmin 4
        // and Fmax 9 (n = 6), bin 7 gives upV true (7 > 6) but upC false (3 > 3 fails), so only
        // that bin is skipped.
        const bool upV = f > (T.Fmin + T.Fmax) / 2, upC = i > n / 2;
        if (upV == upC) {
            EXPECT_EQ(out[f], rec.Vr[i]) << f;
        }
    }
}

TEST_F(DispersiveRecord, TraceNumbersAreClampedToTheRecord) {
    kvd::ZVFilRcd a, b, c;
    F_->T.CFVFilOut(a, 1, 24);
    // 0..40 is clamped to 1..24 and must give the same curve as 1..24.
    F_->T.CFVFilOut(b, 0, 40);
    EXPECT_EQ(a.Vr, b.Vr);
    EXPECT_EQ(b.Tr1, 1);
    EXPECT_EQ(b.Tr2, 24);
    // −5..0 clamps to a single trace.
    F_->T.CFVFilOut(c, -5, 0);  // a single position: no pair, every velocity 0
    for (float v : c.Vr) EXPECT_EQ(v, 0.0f);
    // With no nonzero velocity, minV keeps its start value and maxV stays 0.
    EXPECT_EQ(c.minV, 100000.0f);
    EXPECT_EQ(c.maxV, 0.0f);
}

TEST(Velocity, FarToNearNumberingGivesTheSameCurves) {
    SynthWave w;
    w.c = kvdtest::DispersiveC;
    Filtered a;
    Prepare(a, SynthLayout{}, {w}, kvdtest::DispersiveC);
    Filtered b;
    // The reversed record is filtered with a's picks, so both transforms keep the same ridge.
    b.P = kvdtest::Reversed(*a.P);
    ASSERT_TRUE(b.T.JointoData(b.P.get(), 256, 4, 8));
    b.T.KBndIFFT(a.picks);
    kvd::ZVFilRcd ra, rb, xa, xb;
    a.T.CFVFilOut(ra, 1, 24);
    b.T.CFVFilOut(rb, 1, 24);
    EXPECT_EQ(ra.Vr, rb.Vr);
    a.T.XFVFilOut(xa, 5);
    b.T.XFVFilOut(xb, 5);
    EXPECT_EQ(xa.Vr, xb.Vr);
    // Traces 1 and 2 of the reversed record are the two farthest positions.
    a.T.CFVFilOut(ra, 23, 24);
    b.T.CFVFilOut(rb, 1, 2);
    EXPECT_EQ(ra.Vr, rb.Vr);
    kvd::FVMtxRcd ma, mb;
    a.T.MFVFilOut(ma);
    b.T.MFVFilOut(mb);
    EXPECT_EQ(ma.VrM, mb.VrM);
}

TEST(Velocity, EstimatorsDoNotDependOnTheThreadCount) {
    SynthWave w;
    w.c = kvdtest::DispersiveC;
    // Prepares the record with one worker thread and then with five, and requires bit-identical
    // results. The count is set to 0 at the end, before the comparisons.
    kvd::SetParallelThreads(1);
    Filtered a;
    Prepare(a, SynthLayout{}, {w}, kvdtest::DispersiveC);
    kvd::ZVFilRcd ra, xa;
    kvd::FVMtxRcd ma;
    a.T.CFVFilOut(ra, 1, 24);
    a.T.XFVFilOut(xa, 6);
    a.T.MFVFilOut(ma);
    kvd::SetParallelThreads(5);
    Filtered b;
    Prepare(b, SynthLayout{}, {w}, kvdtest::DispersiveC);
    kvd::ZVFilRcd rb, xb;
    kvd::FVMtxRcd mb;
    b.T.CFVFilOut(rb, 1, 24);
    b.T.XFVFilOut(xb, 6);
    b.T.MFVFilOut(mb);
    kvd::SetParallelThreads(0);
    // memcmp compares the float bits, 4 bytes each, so even a last-bit rounding difference between
    // thread counts fails.
    EXPECT_EQ(std::memcmp(ra.Vr.data(), rb.Vr.data(), ra.Vr.size() * 4), 0);
    EXPECT_EQ(std::memcmp(xa.Vr.data(), xb.Vr.data(), xa.Vr.size() * 4), 0);
    EXPECT_EQ(ma.VrM, mb.VrM);
}

TEST(Velocity, PlaneWaveGivesItsVelocityInTheLowerHalf) {
    SynthWave w;
    // A non-dispersive wave at a constant 250. Picks use 4..60 Hz, and the error is judged over
    // 8..55.
    auto c = [](double) { return 250.0; };
    w.c = c;
    w.fLo = 2;
    w.fHi = 70;
    Filtered F;
    Prepare(F, SynthLayout{}, {w}, c, 4, 60);
    kvd::ZVFilRcd rec;
    F.T.CFVFilOut(rec, 1, 24);
    const Stats s = CurveErr(rec.Fq, rec.Vr, c, 8, 55);
    EXPECT_LE(s.max, 0.01);
    EXPECT_LE(s.median, 0.003);
}

// A pair phase beyond 2*pi (wavelength below the spacing) wraps: the
// estimate is f*dx*v/(f*dx - v), not v.
TEST(Velocity, AliasedPairPhaseWraps) {
    // A finer sample rate and longer traces, with 2 m spacing, so that 55..95 Hz at 100 has
    // wavelengths below the spacing.
    SynthLayout L;
    L.Srt = 0.0005f;
    L.Tsz = 2048;
    L.GSpc = 2.0f;
    SynthWave w;
    auto c = [](double) { return 100.0; };
    w.c = c;
    w.fLo = 55;
    w.fHi = 95;
    Filtered F;
    // The ridge of the wrapped phase lies at the wavenumber of f/v - 1/dx.
    auto cw = [](double f) { return 1.0 / (1.0 / 100.0 - 1.0 / (2.0 * f)); };
    Prepare(F, L, {w}, cw, 60, 90);
    kvd::ZVFilRcd rec;
    F.T.CFVFilOut(rec, 1, 24);
    // Only 62..75 Hz is judged, and at least 6 points must fall there.
    const Stats s = CurveErr(rec.Fq, rec.Vr, cw, 62, 75);
    EXPECT_GT(s.n, 5);
    EXPECT_LE(s.max, 0.01);
}

struct StartRow {
    const char* name;
    int Fmin, Fmax, xN, Ns;
};
class XFWindows : public ::testing::TestWithParam<StartRow> {};
// XFWindowStarts returns one start per bin from Fmin to Fmax. In every one of these rows, each
// start is 1.
TEST_P(XFWindows, DegenerateBandsStartEveryWindowAtPairOne) {
    const StartRow& r = GetParam();
    const auto St = TKVDFT2D::XFWindowStarts(r.Fmin, r.Fmax, r.xN, r.Ns);
    ASSERT_EQ(St.size(), static_cast<std::size_t>(r.Fmax - r.Fmin + 1));
    for (int s : St) EXPECT_EQ(s, 1);
}
INSTANTIATE_TEST_SUITE_P(Table, XFWindows,
                         ::testing::Values(StartRow{"whole_record", 20, 100, 24, 24},
                                           StartRow{"from_bin_0", 0, 50, 24, 6},
                                           StartRow{"one_bin", 40, 40, 24, 6}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Velocity, WindowStartsFallAlongTheHyperbola) {
    // Bins 20..100 give 81 starts. The first is 19, which equals 24 − 6 + 1, the starts never
    // rise, and they reach 1 by the last bin.
    const auto St = TKVDFT2D::XFWindowStarts(20, 100, 24, 6);
    ASSERT_EQ(St.size(), 81u);
    EXPECT_EQ(St.front(), 19);
    EXPECT_EQ(St.back(), 1);
    for (std::size_t i = 1; i < St.size(); ++i) EXPECT_LE(St[i], St[i - 1]) << i;
}

// Without KBndIFFT, CFVFilOut empties the curve and zeroes the band but still fills acquisition
// fields such as Trlm and Gsp. MFVFilOut and VDataOut leave their outputs untouched.
TEST(Velocity, WithoutAFilterRunOnlyTheAcquisitionIsFilled) {
    SynthWave w;
    w.c = kvdtest::DispersiveC;
    auto P = kvdtest::MakeRecord(SynthLayout{}, {w});
    TKVDFT2D T;
    ASSERT_TRUE(T.JointoData(P.get(), 256, 4, 8));
    kvd::ZVFilRcd rec;
    rec.FVlm = 3;
    rec.Fq = {1, 2, 3};
    rec.Vr = {1, 2, 3};
    T.CFVFilOut(rec, 1, 24);
    EXPECT_EQ(rec.FVlm, 0);
    EXPECT_TRUE(rec.Vr.empty());
    EXPECT_EQ(rec.Trlm, 24);
    EXPECT_EQ(rec.Gsp, 2.0f);
    EXPECT_EQ(rec.Fq1, 0);
    EXPECT_EQ(rec.Fq2, 0);
    kvd::FVMtxRcd M;
    M.Xlm = 7;
    T.MFVFilOut(M);
    EXPECT_EQ(M.Xlm, 7);
    std::vector<float> out(4, 9.0f);
    T.VDataOut(out, 1, 24);
    EXPECT_EQ(out, std::vector<float>(4, 9.0f));
}
