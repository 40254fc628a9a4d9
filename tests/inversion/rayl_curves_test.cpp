// Model dispersion curves: the worked modes, published reference values for
// layered models, an independent normalised oracle (also where the plain
// secular value overflows), thread independence and hostile models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "inversion/engine/ZVSInv.h"
#include "platform/core/parallel.h"
#include "tests/inversion/rayl_oracle.h"

namespace {

using kvd::FVMtxRcd;
using kvd::LyrMdlRcd;
using kvd::TFRaylCal;
using kvd::ZVFilRcd;

struct Model {
    std::vector<float> vs, th;  // top to bottom; the last thickness is not used
};

const Model M1{{200, 400}, {10, 0}};
const Model M2{{150, 220, 300, 450}, {3, 5, 8, 0}};
const Model M3{{250, 150, 350, 500}, {4, 6, 10, 0}};
const Model M4{{400, 200, 600}, {3, 10, 0}};
const Model M5{{150, 250, 200}, {5, 10, 15}};
const Model M6{{120, 160, 200, 240, 280, 320, 360, 400, 440, 500}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}};
const Model M7{{180, 260, 340, 300}, {4, 8, 18, 10}};
// The deepest layer slower than the one above it: the stack completion
// makes it 160 m thick.
const Model M8{{180, 320, 240}, {6, 10, 0}};
// A stiff layer in the middle (and again a thickened deepest layer).
const Model M9{{180, 240, 600, 280, 450}, {2, 4, 3, 6, 0}};

LyrMdlRcd MakeModel(const Model& m, const std::vector<float>& freqs) {
    LyrMdlRcd d;
    d.Lyrlm = static_cast<int>(m.vs.size());
    for (int k = 1; k <= d.Lyrlm; ++k) {
        d.Vb[k] = m.vs[k - 1];
        d.Th[k] = m.th[k - 1];
    }
    d.SFVlm = static_cast<int>(freqs.size());
    d.SFq = freqs;
    d.SVr.assign(freqs.size(), 0.0f);
    d.DVc.assign(freqs.size(), 0.0f);
    return d;
}

ZVFilRcd MakeRec(const Model& m, float minF, float maxF, float dF) {
    ZVFilRcd r;
    r.Lyrlm = static_cast<int>(m.vs.size());
    for (int k = 0; k < r.Lyrlm; ++k) {
        r.Vb[k] = m.vs[k];
        r.Th[k] = m.th[k];
    }
    r.minF = minF;
    r.maxF = maxF;
    r.dF = dF;
    return r;
}

// The stack the program computes with, for the oracle: derived P velocity
// and density, and the half-space it appends below a slower deepest layer.
std::vector<invtest::Layer> OracleStack(const Model& m) {
    std::vector<invtest::Layer> L;
    const int n = static_cast<int>(m.vs.size());
    float vmax = m.vs[0], depth = 0;
    for (int k = 0; k < n; ++k) vmax = std::max(vmax, m.vs[k]);
    for (int k = 0; k < n; ++k) {
        float h = m.th[k];
        if (k == n - 1 && m.vs[k] < vmax) h = 10 * depth;
        L.push_back(invtest::Derived(m.vs[k], h));
        depth += m.th[k];
    }
    if (m.vs[n - 1] < vmax) L.push_back(invtest::Derived(2 * vmax, 0));
    return L;
}

// Search settings of a model, from the engine.
TFRaylCal Loaded(const Model& m) {
    LyrMdlRcd d = MakeModel(m, {10});
    TFRaylCal c;
    c.LoadLayers(d.Lyrlm, d.Va, d.Vb, d.Ro, d.Th);
    return c;
}

// ---------------------------------------------------------------- worked values

// The roots as the search returns them (each within Erlm = 1.0596 of the
// oracle's root: 355.376, 241.631, 367.780, 192.123, 320.968, 383.667,
// 190.076, 214.262, 265.430; Oracle.EveryModeWithinTheRootTolerance checks
// the whole band).
TEST(Curves, TwoLayerWorkedModes) {
    TFRaylCal c;
    FVMtxRcd m;
    c.GetFilVcN(MakeRec(M1, 5, 40, 5), m);
    ASSERT_EQ(m.Xlm, 4);
    ASSERT_EQ(m.Vlm, 8);
    EXPECT_EQ(c.Vcmin, 160.0f);
    EXPECT_NEAR(c.Alpha[1], 733.665, 0.001);
    EXPECT_NEAR(c.Rho[1], 1.61338, 1e-5);
    struct {
        int col;
        double m0, m1, m2;
    } want[] = {{0, 355.376, 0, 0},
                {1, 241.628, 367.780, 0},
                {3, 192.130, 320.967, 383.670},
                {7, 190.093, 214.259, 265.427}};
    for (const auto& w : want) {
        EXPECT_EQ(m.VrM[0][w.col], 5.0f * (w.col + 1));
        EXPECT_NEAR(m.VrM[1][w.col], w.m0, 0.002) << w.col;
        EXPECT_NEAR(m.VrM[2][w.col], w.m1, 0.002) << w.col;
        EXPECT_NEAR(m.VrM[3][w.col], w.m2, 0.002) << w.col;
    }
}

TEST(Curves, FundamentalCurveMatchesTheThreeModeOne) {
    const std::vector<float> f{5, 10, 15, 20, 25, 30, 35, 40};
    LyrMdlRcd d = MakeModel(M1, f);
    TFRaylCal c;
    c.GetMdlVc0(d);
    FVMtxRcd m;
    c.GetFilVcN(MakeRec(M1, 5, 40, 5), m);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(d.DVc[j], m.VrM[1][j]) << f[j];
}

TEST(Curves, OneLayerModelHasOnlyTheRayleighVelocity) {
    TFRaylCal c;
    FVMtxRcd m;
    c.GetFilVcN(MakeRec(Model{{200}, {0}}, 5, 50, 9), m);
    ASSERT_EQ(m.Vlm, 6);
    const double exact = 190.049;  // the derived P velocity 733.665
    for (int j = 0; j < m.Vlm; ++j) {
        EXPECT_NEAR(m.VrM[1][j], exact, c.Erlm) << j;
        EXPECT_EQ(m.VrM[1][j], m.VrM[1][0]) << j;
        EXPECT_EQ(m.VrM[2][j], 0.0f);
        EXPECT_EQ(m.VrM[3][j], 0.0f);
    }
}

struct BandRow {
    const char* name;
    float minF, maxF, dF;
    int cols;
};

class Band : public ::testing::TestWithParam<BandRow> {};

TEST_P(Band, ColumnCount) {
    const BandRow& b = GetParam();
    TFRaylCal c;
    FVMtxRcd m;
    m.Xlm = 7;
    c.GetFilVcN(MakeRec(M1, b.minF, b.maxF, b.dF), m);
    EXPECT_EQ(m.Xlm, 4);
    EXPECT_EQ(m.Vlm, b.cols);
    ASSERT_EQ(m.VrM.size(), 4u);
    for (const auto& row : m.VrM) EXPECT_EQ(static_cast<int>(row.size()), b.cols);
    if (b.cols > 0) {
        EXPECT_EQ(m.VrM[0][0], b.minF);
        // Frequencies accumulate step by step in 32-bit floats.
        float f = b.minF;
        for (int j = 0; j < b.cols; ++j, f = f + b.dF) EXPECT_EQ(m.VrM[0][j], f);
    }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, Band,
    ::testing::Values(BandRow{"OneColumn", 12, 12, 0.5f, 1}, BandRow{"Accumulated", 3, 4, 0.1f, 11},
                      BandRow{"HalfToEven", 0, 2.5f, 1, 3}, BandRow{"ZeroStep", 5, 40, 0, 0},
                      BandRow{"NegativeStep", 5, 40, -1, 0}, BandRow{"Reversed", 40, 5, 1, 0},
                      BandRow{"NaNStep", 5, 40, kNaN, 0}, BandRow{"InfiniteTop", 5, kInf, 1, 0},
                      BandRow{"TooManyColumns", 0, 1e9f, 1e-3f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- references

// Published reference roots (surfdisp96 and an exact bisection agree to
// 0.001 m/s). 0 = no root.
struct RefRow {
    const char* name;
    const Model* model;
    int mode;
    float f;
    double v;
};

class Reference : public ::testing::TestWithParam<RefRow> {};

TEST_P(Reference, WithinTheRootTolerance) {
    const RefRow& r = GetParam();
    TFRaylCal c;
    FVMtxRcd m;
    c.GetFilVcN(MakeRec(*r.model, r.f, r.f, 1), m);
    ASSERT_EQ(m.Vlm, 1);
    const float got = m.VrM[1 + r.mode][0];
    // Every listed root is found, those just below the half-space velocity
    // (M2 mode 2 at 12 Hz, M3 mode 1 at 5 Hz) included.
    if (r.v == 0) {
        EXPECT_EQ(got, 0.0f);
    } else {
        EXPECT_NEAR(got, r.v, c.Erlm);
    }
}

#define REF(model, mode, f, v) \
    RefRow { #model "_mode" #mode "_" #f "Hz", &model, mode, f, v }
INSTANTIATE_TEST_SUITE_P(
    Table, Reference,
    ::testing::Values(
        REF(M2, 0, 5, 390.139), REF(M2, 0, 8, 333.785), REF(M2, 0, 12, 238.656), REF(M2, 0, 20, 180.995),
        REF(M2, 0, 35, 148.460), REF(M2, 0, 60, 143.161), REF(M2, 1, 5, 0), REF(M2, 1, 8, 412.402),
        REF(M2, 1, 12, 349.237), REF(M2, 1, 20, 272.934), REF(M2, 1, 35, 217.367), REF(M2, 1, 60, 189.577),
        REF(M2, 2, 5, 0), REF(M2, 2, 8, 0), REF(M2, 2, 12, 444.124), REF(M2, 2, 20, 355.770),
        REF(M2, 2, 35, 285.042), REF(M2, 2, 60, 222.146), REF(M3, 0, 5, 429.152), REF(M3, 0, 8, 200.978),
        REF(M3, 0, 12, 185.672), REF(M3, 0, 20, 195.405), REF(M3, 0, 35, 165.330), REF(M3, 0, 60, 154.092),
        REF(M3, 1, 5, 495.606), REF(M3, 1, 8, 419.090), REF(M3, 1, 12, 370.451), REF(M3, 1, 20, 280.813),
        REF(M3, 1, 35, 214.043), REF(M3, 1, 60, 168.587), REF(M4, 0, 5, 530.593), REF(M4, 0, 8, 262.159),
        REF(M4, 0, 12, 232.669), REF(M4, 0, 20, 244.363), REF(M4, 0, 35, 212.165), REF(M4, 0, 60, 203.396),
        REF(M6, 0, 5, 428.911), REF(M6, 0, 8, 378.696), REF(M6, 0, 12, 231.929), REF(M6, 0, 20, 151.059),
        REF(M6, 0, 35, 121.598), REF(M6, 0, 60, 115.061), REF(M6, 1, 5, 0), REF(M6, 1, 8, 400.889),
        REF(M6, 1, 12, 305.206), REF(M6, 1, 20, 236.497), REF(M6, 1, 35, 181.160), REF(M6, 1, 60, 153.731)),
    [](const auto& info) { return std::string(info.param.name); });
#undef REF

// The oracle's roots of a model's stack at f, from Vcmin up to `top`
// (at most `count`), on a scan a tenth of the engine's step.
std::vector<long double> OracleRoots(const Model& model, const TFRaylCal& ref, float f, float top,
                                     int count) {
    return invtest::Roots(OracleStack(model), f, ref.Vcmin, ref.Vcstp / 10, top, count);
}

// Whether the oracle's secular value changes sign within tol of v (a scan
// fine enough for the roots that crowd above a thick layer's S velocity).
bool OracleRootNear(const Model& model, float f, double v, double tol) {
    const auto stack = OracleStack(model);
    const long double om = 2 * 3.141592653589793238462643383279502884L * f;
    long double prev = invtest::Secular(stack, v - tol, om);
    for (int i = 1; i <= 4000; ++i) {
        const long double x = invtest::Secular(stack, v - tol + 2 * tol * i / 4000, om);
        if ((prev < 0 && x > 0) || (prev > 0 && x < 0)) return true;
        if (!std::isnan(x)) prev = x;
    }
    return false;
}

// Whether root k of the list has a neighbour closer than two scan steps:
// the scan may then see the pair as no sign change at all.
bool Crowded(const std::vector<long double>& r, std::size_t k, float step) {
    return (k > 0 && r[k] - r[k - 1] < 2 * step) || (k + 1 < r.size() && r[k + 1] - r[k] < 2 * step);
}

// Every mode of a model, 2 to 80 Hz, against the oracle. The fundamental is
// the first root above Vcmin; each higher mode the first root above the
// previous one + 2 Erlm. A root that crowds with a neighbour may be passed
// over by the scan (the numbering then follows the scan), but whatever the
// search returns lies within Erlm of a true root above the one before.
struct SweepRow {
    const char* name;
    const Model* model;
};

class ModeSweep : public ::testing::TestWithParam<SweepRow> {};

TEST_P(ModeSweep, EveryModeWithinTheRootTolerance) {
    const Model& model = *GetParam().model;
    const TFRaylCal ref = Loaded(model);
    TFRaylCal c;
    FVMtxRcd m;
    c.GetFilVcN(MakeRec(model, 2, 80, 1), m);
    ASSERT_EQ(m.Vlm, 79);
    const float hs = ref.Beta[ref.Nlm], E = ref.Erlm, step = ref.Vcstp;
    int strict = 0;
    for (int j = 0; j < m.Vlm; ++j) {
        const float f = m.VrM[0][j];
        // The oracle's roots as far as the checks below need them.
        const float top = m.VrM[3][j] > 0 ? m.VrM[3][j] + 3 * step : hs;
        const auto roots = OracleRoots(model, ref, f, std::min(top, hs), 1000);
        ASSERT_FALSE(roots.empty()) << f;
        EXPECT_NEAR(m.VrM[1][j], static_cast<double>(roots[0]), E) << "fundamental at " << f << " Hz";
        for (int k = 1; k <= 2; ++k) {
            const float prev = m.VrM[k][j], got = m.VrM[k + 1][j];
            if (prev == 0) {
                EXPECT_EQ(got, 0.0f) << "mode " << k << " at " << f << " Hz";
                continue;
            }
            const float start = static_cast<float>(2.0L * E + prev);
            std::size_t q = 0;  // first root above the start
            while (q < roots.size() && roots[q] <= start) ++q;
            const bool none = q == roots.size() || roots[q] > hs - step;
            if (got == 0) {
                EXPECT_TRUE(none || Crowded(roots, q, step)) << "mode " << k << " missed at " << f << " Hz";
            } else if (!none && !Crowded(roots, q, step)) {
                EXPECT_NEAR(got, static_cast<double>(roots[q]), E) << "mode " << k << " at " << f << " Hz";
                ++strict;
            } else {
                EXPECT_GT(got, start) << "mode " << k << " at " << f << " Hz";
                EXPECT_TRUE(OracleRootNear(model, f, got, E))
                    << "mode " << k << " at " << f << " Hz is no root";
            }
        }
    }
    EXPECT_GT(strict, 40);  // most higher-mode points are checked against their own root
}

INSTANTIATE_TEST_SUITE_P(Models, ModeSweep,
                         ::testing::Values(SweepRow{"TwoLayers", &M1}, SweepRow{"FourLayers", &M2},
                                           SweepRow{"Overflowing150m", &M5}, SweepRow{"TenLayers", &M6},
                                           SweepRow{"Overflowing180m", &M7}, SweepRow{"SlowerDeepest", &M8},
                                           SweepRow{"StiffMiddle", &M9}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the plain secular value overflows at 60 Hz (a 150 m third layer)
// the root is the top layer's, not the first sign change above the
// overflowed velocities (near 160.5 m/s).
TEST(Oracle, OverflowedRangeKeepsItsRoot) {
    TFRaylCal c;
    FVMtxRcd m;
    c.GetFilVcN(MakeRec(M5, 60, 60, 1), m);
    EXPECT_LT(m.VrM[1][0], 150.0f);
}

// Random models of three to five layers up to 40 m thick (the deepest often
// thickened tenfold by the stack completion), 20 to 100 Hz: the secular
// value's sign is trusted at every scan point, so the fundamental is
// within Erlm of the oracle's lowest root wherever the scan can see that
// root alone, and never below it anywhere.
TEST(Oracle, RandomThickModelsFundamental) {
    std::uint32_t s = 2024;
    auto rnd = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    };
    int strict = 0, points = 0;
    for (int t = 0; t < 40; ++t) {
        Model model;
        const int n = 3 + static_cast<int>(rnd() * 3);
        for (int k = 0; k < n; ++k) {
            model.vs.push_back(100.0f + 500.0f * rnd());
            model.th.push_back(1.0f + 39.0f * rnd());
        }
        const TFRaylCal ref = Loaded(model);
        TFRaylCal c;
        FVMtxRcd m;
        c.GetFilVcN(MakeRec(model, 20, 100, 20), m);
        ASSERT_EQ(m.Vlm, 5);
        for (int j = 0; j < m.Vlm; ++j) {
            const float f = m.VrM[0][j];
            const auto roots = OracleRoots(model, ref, f, 10000, 2);
            ASSERT_FALSE(roots.empty()) << t << " " << f;
            ++points;
            const double got = m.VrM[1][j], r0 = static_cast<double>(roots[0]);
            EXPECT_GE(got, r0 - ref.Erlm) << "model " << t << " at " << f << " Hz";
            if (!Crowded(roots, 0, ref.Vcstp)) {
                EXPECT_NEAR(got, r0, ref.Erlm) << "model " << t << " at " << f << " Hz";
                ++strict;
            }
        }
    }
    EXPECT_GT(strict, points / 3);
}

// ---------------------------------------------------------------- search rules

TEST(Search, HigherModeAboveTheHalfSpaceIsNone) {
    TFRaylCal c = Loaded(M1);
    c.Omega = static_cast<float>(2 * 3.14159265358979L * 20);
    c.Prea = 401;
    EXPECT_EQ(c.SrchVcN(), 0.0f);
    c.Prea = static_cast<float>(2.0L * c.Erlm + 320.967f);  // above the first higher mode
    EXPECT_NEAR(c.SrchVcN(), 383.670, 0.002);
}

TEST(Search, BackLyrKeepsTheDeepestThickness) {
    LyrMdlRcd d = MakeModel(M5, {10, 20});
    TFRaylCal c;
    c.GetMdlVc0(d);
    EXPECT_EQ(c.Nlm, 4);
    EXPECT_EQ(c.Thknes[3], 150.0f);
    c.BackLyr(d);
    EXPECT_EQ(d.Th[1], 5.0f);
    EXPECT_EQ(d.Th[2], 10.0f);
    EXPECT_EQ(d.Th[3], 15.0f);
    EXPECT_NEAR(d.Va[1], 597.387, 0.001);
    EXPECT_NEAR(d.Ro[1], 1.53259, 1e-5);
    EXPECT_EQ(d.Va[4], 0.0f);  // the appended half-space is not written back
}

// Threads only split the points: every value is the single-thread one.
TEST(Threads, CurvesAreBitIdenticalOnAnyThreadCount) {
    const std::vector<float> f{5, 6.5f, 8, 11, 14, 18, 23, 29, 36, 44, 50, 60};
    auto run = [&](int threads, LyrMdlRcd& d, FVMtxRcd& m) {
        kvd::SetParallelThreads(threads);
        TFRaylCal c;
        c.GetMdlVc0(d);
        c.GetFilVcN(MakeRec(M6, 5, 60, 2.5f), m);
    };
    LyrMdlRcd d1 = MakeModel(M6, f), dn = MakeModel(M6, f), d3 = MakeModel(M6, f);
    FVMtxRcd m1, mn, m3;
    run(1, d1, m1);
    run(8, dn, mn);
    run(3, d3, m3);
    kvd::SetParallelThreads(0);
    EXPECT_EQ(0, std::memcmp(d1.DVc.data(), dn.DVc.data(), f.size() * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(d1.DVc.data(), d3.DVc.data(), f.size() * sizeof(float)));
    ASSERT_EQ(m1.Vlm, mn.Vlm);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(0, std::memcmp(m1.VrM[r].data(), mn.VrM[r].data(), m1.Vlm * sizeof(float)));
        EXPECT_EQ(0, std::memcmp(m1.VrM[r].data(), m3.VrM[r].data(), m1.Vlm * sizeof(float)));
    }
}

// Searching one point by itself gives the value of the whole-curve scan.
TEST(Threads, SinglePointSearchEqualsCurveValue) {
    const std::vector<float> f{5, 9, 17, 33};
    LyrMdlRcd d = MakeModel(M3, f);
    TFRaylCal c;
    c.GetMdlVc0(d);
    for (std::size_t i = 0; i < f.size(); ++i) {
        c.Omega = static_cast<float>(2.0L * 3.141592653589793238462643383279502884L * f[i]);
        c.Prea = c.Vcmin;
        EXPECT_EQ(c.SrchVc0(), d.DVc[i]) << f[i];
    }
}

// ---------------------------------------------------------------- hostile models

struct HostileRow {
    const char* name;
    int lyrlm;
    float vs[3], th[3];
};

class Hostile : public ::testing::TestWithParam<HostileRow> {};

TEST_P(Hostile, GivesNoCurveAndReturns) {
    const HostileRow& h = GetParam();
    LyrMdlRcd d;
    d.Lyrlm = h.lyrlm;
    for (int k = 1; k <= 3; ++k) {
        d.Vb[k] = h.vs[k - 1];
        d.Th[k] = h.th[k - 1];
    }
    d.SFVlm = 3;
    d.SFq = {5, 20, 60};
    d.SVr = {300, 250, 200};
    d.DVc = {1, 1, 1};
    TFRaylCal c;
    c.GetMdlVc0(d);
    EXPECT_FALSE(c.Usable);
    for (float v : d.DVc) EXPECT_EQ(v, 0.0f);

    ZVFilRcd r;
    r.Lyrlm = h.lyrlm;
    for (int k = 0; k < 3; ++k) {
        r.Vb[k] = h.vs[k];
        r.Th[k] = h.th[k];
    }
    r.minF = 5;
    r.maxF = 60;
    r.dF = 5;
    FVMtxRcd m;
    c.GetFilVcN(r, m);
    ASSERT_EQ(m.Vlm, 12);
    for (int row = 1; row < 4; ++row)
        for (float v : m.VrM[row]) EXPECT_EQ(v, 0.0f);

    kvd::TVbThOpt opt;
    const LyrMdlRcd before = d;
    opt.OptMdl(d);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(std::memcmp(&d.Vb[k], &before.Vb[k], sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(&d.Th[k], &before.Th[k], sizeof(float)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Hostile,
                         ::testing::Values(HostileRow{"ZeroVs", 3, {200, 0, 400}, {5, 5, 0}},
                                           HostileRow{"NegativeVs", 3, {200, -250, 400}, {5, 5, 0}},
                                           HostileRow{"NaNVs", 3, {kNaN, kNaN, kNaN}, {5, 5, 0}},
                                           HostileRow{"InfiniteVs", 2, {200, kInf, 0}, {5, 0, 0}},
                                           HostileRow{"InfiniteThickness", 3, {200, 300, 400}, {5, kInf, 0}},
                                           HostileRow{"NaNThickness", 3, {200, 300, 400}, {kNaN, 5, 0}},
                                           HostileRow{"NegativeThickness", 2, {200, 300, 0}, {-5, 0, 0}},
                                           HostileRow{"DenormalVs", 3, {1e-40f, 300, 400}, {5, 5, 0}},
                                           HostileRow{"FarTooSlowVs", 3, {200, 0.001f, 400}, {5, 5, 0}},
                                           HostileRow{"NoLayers", 0, {200, 300, 400}, {5, 5, 5}},
                                           HostileRow{"TooManyLayers", 33, {200, 300, 400}, {5, 5, 5}},
                                           HostileRow{"NegativeCount", -4, {200, 300, 400}, {5, 5, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A layer of no thickness passes the vector on unchanged: the curve is
// that of the model without it (the layer changes neither the least nor the
// greatest S velocity here, so both scans step through the same grid), and
// the thinnest layer that is not zero gives nearly the same.
TEST(Curves, ZeroThicknessLayerChangesNoCurve) {
    const std::vector<float> f{3, 6, 10, 16, 25, 40, 60, 80};
    const Model with{{150, 220, 260, 300, 450}, {3, 5, 0, 8, 0}};
    Model thin = with;
    thin.th[2] = 0.001f;
    LyrMdlRcd a = MakeModel(M2, f), b = MakeModel(with, f), t = MakeModel(thin, f);
    TFRaylCal c;
    c.GetMdlVc0(a);
    c.GetMdlVc0(b);
    EXPECT_TRUE(c.Usable);
    c.GetMdlVc0(t);
    for (std::size_t i = 0; i < f.size(); ++i) {
        EXPECT_GT(b.DVc[i], 0.0f) << f[i];
        EXPECT_NEAR(b.DVc[i], a.DVc[i], 1e-3) << f[i];
        EXPECT_NEAR(t.DVc[i], b.DVc[i], 0.05) << f[i];
    }
    FVMtxRcd ma, mb;
    c.GetFilVcN(MakeRec(M2, 5, 60, 5), ma);
    c.GetFilVcN(MakeRec(with, 5, 60, 5), mb);
    for (int r = 1; r < 4; ++r)
        for (int j = 0; j < ma.Vlm; ++j) EXPECT_NEAR(mb.VrM[r][j], ma.VrM[r][j], 1e-3) << r << " " << j;
}

// The deepest thickness is never used, so any value there is acceptable.
TEST(Hostile, DeepestThicknessMayBeAnything) {
    Model m = M1;
    m.th[1] = kNaN;
    LyrMdlRcd d = MakeModel(m, {10, 20});
    TFRaylCal c;
    c.GetMdlVc0(d);
    EXPECT_TRUE(c.Usable);
    EXPECT_NEAR(d.DVc[0], 241.628, 0.002);
}

// A loaded 32-layer result whose deepest layer is not the fastest: layer 32
// is the half-space; nothing is written past the stack.
TEST(Hostile, ThirtyTwoLayersNeedingAHalfSpace) {
    Model m;
    for (int k = 0; k < 32; ++k) {
        m.vs.push_back(k == 5 ? 700.0f : 150.0f + 5 * k);
        m.th.push_back(1.5f);
    }
    LyrMdlRcd d = MakeModel(m, {8, 15, 30});
    TFRaylCal c;
    c.GetMdlVc0(d);
    EXPECT_TRUE(c.Usable);
    EXPECT_EQ(c.Nlm, 32);
    for (float v : d.DVc) {
        EXPECT_GT(v, 0.0f);
        EXPECT_LT(v, 305.0f);  // below the half-space's S velocity
    }
    FVMtxRcd mt;
    ZVFilRcd r = MakeRec(m, 5, 30, 5);
    c.GetFilVcN(r, mt);
    EXPECT_EQ(mt.Vlm, 6);
}

}  // namespace

namespace {

// Random layered models, thin to thick, soft to stiff, low to high
// frequencies: every value is finite, no higher mode reaches the
// half-space's S velocity, and the modes come out in order.
TEST(Robust, RandomModelsGiveOrderedFiniteModes) {
    std::uint32_t s = 12345;
    auto rnd = [&s] {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0f;
    };
    for (int t = 0; t < 300; ++t) {
        const int n = 1 + static_cast<int>(rnd() * 6);
        Model m;
        for (int k = 0; k < n; ++k) {
            m.vs.push_back(60.0f + 1500.0f * rnd() * rnd());
            m.th.push_back(0.2f + 40.0f * rnd() * rnd());
        }
        const float f0 = 1.0f + 30.0f * rnd();
        TFRaylCal c;
        FVMtxRcd mt;
        c.GetFilVcN(MakeRec(m, f0, f0 + 90.0f, 15.0f), mt);
        ASSERT_TRUE(c.Usable) << t;
        ASSERT_EQ(mt.Vlm, 7);
        const float hs = c.Beta[c.Nlm];
        for (int j = 0; j < mt.Vlm; ++j) {
            const float v0 = mt.VrM[1][j], v1 = mt.VrM[2][j], v2 = mt.VrM[3][j];
            for (float v : {v0, v1, v2}) {
                EXPECT_TRUE(std::isfinite(v)) << t;
                EXPECT_GE(v, 0.0f) << t;
                EXPECT_LE(v, c.Vcmax) << t;
            }
            EXPECT_GT(v0, 0.0f) << "model " << t << " column " << j;
            if (v1 > 0) {
                EXPECT_GT(v1, v0) << t;
                EXPECT_LE(v1, hs) << t;
            }
            if (v2 > 0) {
                EXPECT_GT(v2, v1) << t;
                EXPECT_LE(v2, hs) << t;
            } else if (v1 == 0) {
                EXPECT_EQ(v2, 0.0f) << t;
            }
        }
    }
}

}  // namespace
