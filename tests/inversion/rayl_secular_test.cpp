// The secular function and the stack preparation of the Rayleigh-wave
// calculator: worked values, the half-space against the classical Rayleigh
// equation, and the stack rules (derived P velocity and density, appended
// half-space).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "inversion/engine/ZVSInv.h"
#include "tests/inversion/rayl_oracle.h"

namespace {

using kvd::TFRaylCal;

constexpr long double kPi = 3.141592653589793238462643383279502884L;

float OmegaOf(long double f) { return static_cast<float>(2.0L * kPi * f); }

// The worked stacks: a lone half-space 1000/500/2.0, and 10 m of 800/200/1.8
// over a half-space 1600/400/2.0 (P, S, density).
TFRaylCal WorkedStack(bool layered) {
    TFRaylCal c;
    if (!layered) {
        c.Nlm = 1;
        c.Alpha[1] = 1000;
        c.Beta[1] = 500;
        c.Rho[1] = 2.0f;
    } else {
        c.Nlm = 2;
        c.Thknes[1] = 10;
        c.Alpha[1] = 800;
        c.Beta[1] = 200;
        c.Rho[1] = 1.8f;
        c.Alpha[2] = 1600;
        c.Beta[2] = 400;
        c.Rho[2] = 2.0f;
    }
    c.Omega = OmegaOf(10);
    return c;
}

struct WorkedRow {
    const char* name;
    bool layered;
    float c;
    double R, Img;
};

class SecularWorked : public ::testing::TestWithParam<WorkedRow> {};

// Printed to six significant digits.
TEST_P(SecularWorked, MatchesTheWorkedValue) {
    const WorkedRow& w = GetParam();
    TFRaylCal c = WorkedStack(w.layered);
    for (bool complexPath : {false, true}) {
        c.ForceComplex = complexPath;
        const long double R = c.RaylFun(w.c);
        EXPECT_NEAR(static_cast<double>(R), w.R, 5e-6 * std::fabs(w.R) + 1e-12) << complexPath;
        EXPECT_NEAR(c.ImgFrl, w.Img, 5e-6 * std::fabs(w.Img) + 1e-12) << complexPath;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SecularWorked,
                         ::testing::Values(WorkedRow{"HalfSpace400", false, 400, 1.55404, 0},
                                           WorkedRow{"HalfSpace600", false, 600, 1.92901, 0.284993},
                                           WorkedRow{"HalfSpace1200", false, 1200, 0.415006, 0},
                                           WorkedRow{"Layered190", true, 190, 198.706, 0},
                                           WorkedRow{"Layered300", true, 300, -3.43228, 0},
                                           WorkedRow{"Layered399", true, 399, 12.3482, 0},
                                           WorkedRow{"Layered500", true, 500, -0.770734, -0.933929}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Secular, BelowEveryShearVelocityTheValueIsReal) {
    TFRaylCal c = WorkedStack(true);
    for (float v = 100; v < 200; v += 7.3f) {
        c.RaylFun(v);
        EXPECT_EQ(c.ImgFrl, 0.0f) << v;
    }
}

TEST(Secular, HalfSpaceThicknessHasNoEffect) {
    TFRaylCal a = WorkedStack(true), b = WorkedStack(true);
    a.Thknes[2] = 0;
    b.Thknes[2] = 123456;
    for (float v : {150.0f, 250.0f, 380.0f, 450.0f}) {
        const long double ra = a.RaylFun(v), rb = b.RaylFun(v);
        EXPECT_EQ(ra, rb) << v;
        EXPECT_EQ(a.ImgFrl, b.ImgFrl) << v;
    }
}

// A trial velocity exactly on a layer's P or S velocity would make a
// vertical term zero; the value must stay finite (evaluated one float step up).
TEST(Secular, TrialOnALayerVelocityStaysFinite) {
    TFRaylCal c = WorkedStack(true);
    for (float v : {200.0f, 400.0f, 800.0f}) {
        const long double r = c.RaylFun(v);
        EXPECT_TRUE(std::isfinite(r)) << v;
        EXPECT_EQ(r, c.RaylFun(std::nextafter(v, 1e30f))) << v;
    }
}

// Both evaluation paths (real below the half-space's S velocity, complex
// everywhere) give the same value up to rounding on a stack with layers in
// all three regimes.
TEST(Secular, RealAndComplexPathsAgree) {
    TFRaylCal c;
    c.Nlm = 4;
    const float vs[] = {0, 150, 300, 220, 600};
    const float th[] = {0, 3, 6, 9, 0};
    for (int k = 1; k <= 4; ++k) {
        c.Beta[k] = vs[k];
        c.Thknes[k] = th[k];
    }
    c.SetVaRo();
    c.Omega = OmegaOf(23);
    TFRaylCal z = c;
    z.ForceComplex = true;
    for (float v = 130; v < 600; v += 3.7f) {
        const long double a = c.RaylFun(v), b = z.RaylFun(v);
        EXPECT_NEAR(static_cast<double>(a), static_cast<double>(b), 1e-12 * std::fabs(b) + 1e-300) << v;
        EXPECT_EQ(c.ImgFrl, 0.0f) << v;
        EXPECT_LT(std::fabs(z.ImgFrl), 1e-9 * std::fabs(static_cast<double>(b)) + 1e-12) << v;
    }
}

// Homogeneous half-space with P velocity sqrt(3) times S (Poisson ratio
// 0.25): the fundamental root is the classical Rayleigh velocity.
TEST(Secular, HalfSpaceRootIsTheRayleighVelocity) {
    const long double ratio = invtest::RayleighRatio(std::sqrt(3.0L), 1.0L);
    EXPECT_NEAR(static_cast<double>(ratio), 0.919402, 1e-6);
    TFRaylCal c;
    c.Nlm = 1;
    c.Beta[1] = 400;
    c.Alpha[1] = static_cast<float>(400 * std::sqrt(3.0L));
    c.Rho[1] = 1.9f;
    c.SetVcRng();
    c.Omega = OmegaOf(15);
    c.Prea = c.Vcmin;
    c.Usable = true;
    const float root = c.SrchVc0();
    EXPECT_NEAR(root, static_cast<double>(ratio * 400), c.Erlm);
}

TEST(Stack, SetVaRoDerivesPVelocityAndDensity) {
    struct Row {
        float vs, vp, rho;
    } rows[] = {{150, 597.387f, 1.53259f}, {400, 1203.70f, 1.82596f}, {200, 733.665f, 1.61338f}};
    TFRaylCal c;
    c.Nlm = 3;
    for (int k = 0; k < 3; ++k) c.Beta[k + 1] = rows[k].vs;
    c.SetVaRo();
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(c.Alpha[k + 1], rows[k].vp, 0.01) << rows[k].vs;
        EXPECT_NEAR(c.Rho[k + 1], rows[k].rho, 1e-5) << rows[k].vs;
    }
    c.Nlm = 1;
    c.Beta[1] = 2000;
    c.SetVaRo();
    EXPECT_EQ(c.Alpha[1], 3800.0f);  // Vp/Vs is exactly 1.9 at 2000 m/s
}

struct AddRow {
    const char* name;
    int n;
    float vs[4], th[4];
    int nAfter;
    float lastTh;  // thickness of the former deepest layer afterwards
    float hsVs;    // S velocity of the half-space afterwards
};

class AddBottom : public ::testing::TestWithParam<AddRow> {};

TEST_P(AddBottom, AppendsAHalfSpaceOnlyWhenNeeded) {
    const AddRow& r = GetParam();
    TFRaylCal c;
    c.Nlm = r.n;
    for (int k = 0; k < r.n; ++k) {
        c.Beta[k + 1] = r.vs[k];
        c.Thknes[k + 1] = r.th[k];
    }
    c.AddBtmLyr();
    ASSERT_EQ(c.Nlm, r.nAfter);
    EXPECT_EQ(c.Thknes[r.n], r.lastTh);
    EXPECT_EQ(c.Beta[c.Nlm], r.hsVs);
    if (r.nAfter > r.n) {
        EXPECT_EQ(c.Thknes[c.Nlm], 1000000.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddBottom,
    ::testing::Values(AddRow{"DeepestFastest", 2, {200, 400}, {10, 7}, 2, 7, 400},
                      AddRow{"SlowerBelow", 3, {150, 250, 200}, {5, 10, 15}, 4, 150, 500},
                      AddRow{"FirstOfEqualMaxima", 3, {300, 200, 300}, {200, 300, 9}, 4, 5000, 600}),
    [](const auto& info) { return std::string(info.param.name); });

// A full 32-layer stack whose deepest layer is not the fastest has no room
// for a half-space: layer 32 serves as the half-space.
TEST(Stack, FullStackKeepsLayer32AsHalfSpace) {
    TFRaylCal c;
    c.Nlm = 32;
    for (int k = 1; k <= 32; ++k) {
        c.Beta[k] = (k == 10) ? 900.0f : 200.0f + k;
        c.Thknes[k] = 1;
    }
    c.AddBtmLyr();
    EXPECT_EQ(c.Nlm, 32);
    EXPECT_EQ(c.Thknes[32], 1.0f);
    EXPECT_EQ(c.Beta[32], 232.0f);
}

TEST(Stack, SearchSettingsFromTheSlowestLayer) {
    TFRaylCal c;
    c.Nlm = 2;
    c.Beta[1] = 200;
    c.Beta[2] = 400;
    c.SetVcRng();
    EXPECT_EQ(c.Vcmin, 160.0f);
    EXPECT_NEAR(c.Vcstp, 3.17881, 1e-5);
    EXPECT_NEAR(c.Erlm, 1.05960, 1e-5);
    EXPECT_EQ(c.Vcmax, 10000.0f);
}

}  // namespace
