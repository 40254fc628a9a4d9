// The layer model: resampling a result's curve into fitting points, clearing
// and copying.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "inversion/engine/ZVSInv.h"

namespace {

using kvd::LyrMdlRcd;
using kvd::ZVFilRcd;

// A curve of n points at f0, f0 + df, ... with v = 500 - 10 f.
ZVFilRcd LinearCurve(int n, float f0, float df) {
    // For example, LinearCurve(16, 5, 1) runs from 5 to 20 Hz, with velocity falling from 450 to
    // 300.
    ZVFilRcd r;
    r.FVlm = n;
    for (int i = 0; i < n; ++i) {
        const float f = f0 + df * i;
        r.Fq.push_back(f);
        r.Vr.push_back(500.0f - 10.0f * f);
    }
    return r;
}

struct ResampleRow {
    const char* name;
    int points;
    float f0, df;
    int N;
};

class Resample : public ::testing::TestWithParam<ResampleRow> {};

// FiltoMdl resamples the curve to N points spaced evenly in period between the first and last
// frequency, interpolating the velocities. Rows cover same size, fewer points and far more points
// than the curve has.
TEST_P(Resample, EvenPeriodsAndInterpolatedVelocities) {
    const ResampleRow& r = GetParam();
    const ZVFilRcd rec = LinearCurve(r.points, r.f0, r.df);
    LyrMdlRcd m;
    ASSERT_TRUE(kvd::FiltoMdl(rec, m, r.N));
    ASSERT_EQ(m.SFVlm, r.N);
    ASSERT_EQ(m.SFq.size(), static_cast<std::size_t>(r.N));
    ASSERT_EQ(m.SVr.size(), static_cast<std::size_t>(r.N));
    ASSERT_EQ(m.DVc.size(), static_cast<std::size_t>(r.N));
    // End points bit for bit.
    EXPECT_EQ(std::memcmp(&m.SFq[0], &rec.Fq[0], 4), 0);
    EXPECT_EQ(std::memcmp(&m.SVr[0], &rec.Vr[0], 4), 0);
    EXPECT_EQ(std::memcmp(&m.SFq[r.N - 1], &rec.Fq[r.points - 1], 4), 0);
    EXPECT_EQ(std::memcmp(&m.SVr[r.N - 1], &rec.Vr[r.points - 1], 4), 0);
    const double P0 = 1.0 / rec.Fq[0], PL = 1.0 / rec.Fq[r.points - 1];
    for (int i = 0; i < r.N; ++i) {
        // For example, with 5..20 Hz and N 16: P0 is 0.2 and PL is 0.05, so the step is 0.01, and
        // point 1 lies at 1/0.19 ≈ 5.26316 Hz.
        EXPECT_NEAR(1.0 / m.SFq[i], P0 - i * (P0 - PL) / (r.N - 1), 1e-6 * P0) << i;
        // On a straight line, interpolated velocities stay within 2e−4 of 500 − 10f.
        EXPECT_NEAR(m.SVr[i], 500.0 - 10.0 * m.SFq[i], 2e-4) << i;
        if (i > 0) {
            EXPECT_GT(m.SFq[i], m.SFq[i - 1]);
        }
        EXPECT_EQ(m.DVc[i], 0.0f);
        // A frequency on a curve point takes its velocity unchanged.
        for (int j = 0; j < r.points; ++j) {
            if (rec.Fq[j] == m.SFq[i]) {
                EXPECT_EQ(m.SVr[i], rec.Vr[j]) << i;
            }
        }
    }
    EXPECT_EQ(m.Fitnes0, 0);
    EXPECT_EQ(m.Fitnes1, 0);
    EXPECT_EQ(m.Lyrlm, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Resample,
                         ::testing::Values(ResampleRow{"Sixteen", 16, 5, 1, 16},
                                           ResampleRow{"FortyToThirtyTwo", 40, 4, 0.75f, 32},
                                           ResampleRow{"ThreeToTwo", 3, 10, 5, 2},
                                           ResampleRow{"TwoToThirtyTwo", 2, 8, 30, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Resample, WorkedSixteenPointCurve) {
    LyrMdlRcd m;
    ASSERT_TRUE(kvd::FiltoMdl(LinearCurve(16, 5, 1), m, 16));
    // These are 1/0.20, 1/0.19, 1/0.18, 1/0.17 and 1/0.16. The velocity at point 1 is 500 −
    // 52.6316 ≈ 447.368.
    const double want[] = {5, 5.26316, 5.55556, 5.88235, 6.25};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(m.SFq[i], want[i], 1e-5) << i;
    EXPECT_NEAR(m.SVr[1], 447.368, 1e-3);
    // 1/0.07 ≈ 14.2857 and 1/0.06 ≈ 16.6667.
    EXPECT_NEAR(m.SFq[13], 14.2857, 1e-4);
    EXPECT_NEAR(m.SFq[14], 16.6667, 1e-4);
    // 1/(P0 - 10 dP) from the rounded P0 and dP lands one float below 10 Hz;
    // the interpolated velocity still rounds to exactly 400.
    EXPECT_NEAR(m.SFq[10], 10.0, 1e-5);
    EXPECT_EQ(m.SVr[10], 400.0f);
}

// A curve whose points include the resampled frequencies themselves: those
// take the curve's velocities unchanged (here far from any straight line).
TEST(Resample, FrequencyOnACurvePointTakesItsVelocity) {
    LyrMdlRcd first;
    ASSERT_TRUE(kvd::FiltoMdl(LinearCurve(16, 5, 1), first, 16));
    ZVFilRcd rec;
    for (int i = 0; i < 16; ++i) {
        rec.Fq.push_back(first.SFq[i]);
        // Curve points carry scattered velocities from 300 to 448. Each midpoint carries 1000, so
        // any interpolation across a midpoint would show.
        rec.Vr.push_back(300.0f + 37.0f * static_cast<float>((i * 7) % 5));
        if (i < 15) {
            rec.Fq.push_back(0.5f * (first.SFq[i] + first.SFq[i + 1]));
            rec.Vr.push_back(1000.0f);
        }
    }
    rec.FVlm = static_cast<int>(rec.Fq.size());
    LyrMdlRcd m;
    ASSERT_TRUE(kvd::FiltoMdl(rec, m, 16));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m.SFq[i], first.SFq[i]) << i;
        // rec.Vr[2*i] is the curve point that sits exactly at first.SFq[i].
        EXPECT_EQ(m.SVr[i], rec.Vr[2 * i]) << i;
    }
}

TEST(Resample, TakesTheResultsLayersAndForgetsTheOldModel) {
    ZVFilRcd rec = LinearCurve(20, 5, 2);
    // The result's layers start at index 0 and the model's at index 1, so rec index k lands at m
    // index k + 1.
    rec.Lyrlm = 2;
    rec.Va[0] = 700;
    rec.Vb[0] = 180;
    rec.Ro[0] = 1.6f;
    rec.Th[0] = 7;
    rec.Va[1] = 1200;
    rec.Vb[1] = 400;
    rec.Ro[1] = 1.8f;
    rec.Th[1] = 3;
    LyrMdlRcd m;
    m.Lyrlm = 5;
    // Stale values of 999 in model layers 1..5 must all be cleared. Layers 3..kLyrMax read 0
    // afterwards.
    for (int k = 1; k <= 5; ++k) m.Vb[k] = 999;
    m.Fitnes1 = 0.7L;
    m.OptLyr = 4;
    m.SFVlm = 40;
    m.SFq.assign(40, 1);
    ASSERT_TRUE(kvd::FiltoMdl(rec, m, 20));
    EXPECT_EQ(m.Lyrlm, 2);
    EXPECT_EQ(m.Va[1], 700.0f);
    EXPECT_EQ(m.Vb[1], 180.0f);
    EXPECT_EQ(m.Ro[1], 1.6f);
    EXPECT_EQ(m.Th[1], 7.0f);
    EXPECT_EQ(m.Vb[2], 400.0f);
    EXPECT_EQ(m.Th[2], 3.0f);
    for (int k = 3; k <= kvd::kLyrMax; ++k) EXPECT_EQ(m.Vb[k], 0.0f) << k;
    EXPECT_EQ(m.Fitnes1, 0);
    EXPECT_EQ(m.OptLyr, 0);
    EXPECT_EQ(m.SFq.size(), 20u);
}

// A curve from a damaged or foreign file: no fitting points, no crash.
struct BadRow {
    const char* name;
    std::vector<float> fq;
    int N;
};

class BadCurve : public ::testing::TestWithParam<BadRow> {};

// Every bad curve makes FiltoMdl return false and empties the fitting arrays. The result's layer
// is still copied in (Lyrlm 1, Vb[1] 250).
TEST_P(BadCurve, GivesNoPoints) {
    const BadRow& b = GetParam();
    ZVFilRcd rec;
    rec.FVlm = static_cast<int>(b.fq.size());
    rec.Fq = b.fq;
    rec.Vr.assign(b.fq.size(), 300.0f);
    rec.Lyrlm = 1;
    rec.Vb[0] = 250;
    LyrMdlRcd m;
    m.SFVlm = 3;
    m.SFq.assign(3, 1.0f);
    EXPECT_FALSE(kvd::FiltoMdl(rec, m, b.N));
    EXPECT_EQ(m.SFVlm, 0);
    EXPECT_TRUE(m.SFq.empty());
    EXPECT_TRUE(m.SVr.empty());
    EXPECT_TRUE(m.DVc.empty());
    EXPECT_EQ(m.Lyrlm, 1);
    EXPECT_EQ(m.Vb[1], 250.0f);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Rows cover order faults, non-positive or NaN frequencies, fewer than two curve points, and an N
// below 2.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCurve,
    ::testing::Values(BadRow{"Descending", {20, 15, 10, 5}, 4}, BadRow{"Repeated", {5, 10, 10, 20}, 4},
                      BadRow{"ZeroFrequency", {0, 10, 20}, 3}, BadRow{"Negative", {-5, 10, 20}, 3},
                      BadRow{"NaN", {5, kNaN, 20}, 3}, BadRow{"OnePoint", {5}, 2}, BadRow{"NoPoints", {}, 2},
                      BadRow{"OneFittingPoint", {5, 10, 20}, 1}, BadRow{"NegativeN", {5, 10, 20}, -3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadCurve, CountLargerThanThePoints) {
    ZVFilRcd rec = LinearCurve(5, 5, 1);
    // FVlm claims 50 points while the arrays hold 5. This is rejected rather than read past the
    // end.
    rec.FVlm = 50;  // the arrays hold 5
    LyrMdlRcd m;
    EXPECT_FALSE(kvd::FiltoMdl(rec, m, 32));
    EXPECT_EQ(m.SFVlm, 0);
}

TEST(Model, ClearEmptiesEverything) {
    LyrMdlRcd m;
    m.Lyrlm = 3;
    m.Vb[2] = 5;
    m.Fitnes0 = 1;
    m.Fitnes1 = 2;
    m.OptLyr = 2;
    m.SFVlm = 4;
    m.SFq.assign(4, 1);
    m.SVr.assign(4, 1);
    m.DVc.assign(4, 1);
    kvd::ClrMdl(m);
    EXPECT_EQ(m.Lyrlm, 0);
    EXPECT_EQ(m.Vb[2], 0.0f);
    EXPECT_EQ(m.Fitnes0, 0);
    EXPECT_EQ(m.Fitnes1, 0);
    EXPECT_EQ(m.OptLyr, 0);
    EXPECT_EQ(m.SFVlm, 0);
    // Capacity 0 shows that ClrMdl releases the storage rather than only emptying it.
    EXPECT_EQ(m.SFq.capacity(), 0u);
    EXPECT_TRUE(m.SVr.empty());
    EXPECT_TRUE(m.DVc.empty());
}

TEST(Model, CopyIsIndependent) {
    LyrMdlRcd src;
    ASSERT_TRUE(kvd::FiltoMdl(LinearCurve(16, 5, 1), src, 16));
    src.Lyrlm = 2;
    src.Vb[1] = 200;
    src.Th[1] = 4;
    src.Vb[2] = 400;
    src.Fitnes1 = 0.5L;
    src.OptLyr = 1;
    LyrMdlRcd dst;
    // dst starts with a smaller SVr, which the copy must replace.
    dst.SFVlm = 2;
    dst.SVr.assign(2, 7);
    kvd::CopyMdl(src, dst);
    EXPECT_EQ(dst.Lyrlm, 2);
    EXPECT_EQ(dst.Vb[1], 200.0f);
    EXPECT_EQ(dst.Th[1], 4.0f);
    EXPECT_EQ(dst.Fitnes1, 0.5L);
    EXPECT_EQ(dst.OptLyr, 1);
    EXPECT_EQ(dst.SVr, src.SVr);
    EXPECT_EQ(dst.SFq, src.SFq);
    // Changing dst afterwards must not reach src, in the arrays or in the layers.
    dst.SVr[3] = -1;
    dst.Vb[1] = 1;
    EXPECT_NE(src.SVr[3], -1.0f);
    EXPECT_EQ(src.Vb[1], 200.0f);
    // Copying a model onto itself must keep its data, including the −1 just written.
    kvd::CopyMdl(dst, dst);  // onto itself: unchanged
    EXPECT_EQ(dst.SVr[3], -1.0f);
}

}  // namespace
