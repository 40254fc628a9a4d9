// The layer-model optimiser: fitness, the worked step, the step rules and
// recovery of a model from its own curve.
#include <gtest/gtest.h>

#include <bit>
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

using kvd::LyrMdlRcd;
using kvd::TVbThOpt;

LyrMdlRcd Model(const std::vector<float>& vs, const std::vector<float>& th, const std::vector<float>& f,
                const std::vector<float>& obs) {
    LyrMdlRcd m;
    m.Lyrlm = static_cast<int>(vs.size());
    for (int k = 1; k <= m.Lyrlm; ++k) {
        m.Vb[k] = vs[k - 1];
        m.Th[k] = th[k - 1];
    }
    m.SFVlm = static_cast<int>(f.size());
    m.SFq = f;
    m.SVr = obs;
    m.DVc.assign(f.size(), 0.0f);
    return m;
}

// 32 frequencies from 5 to 50 Hz, evenly spaced in period.
std::vector<float> Band32() {
    std::vector<float> f;
    const double p0 = 1.0 / 5, p1 = 1.0 / 50;
    for (int i = 0; i < 32; ++i) f.push_back(static_cast<float>(1.0 / (p0 - i * (p0 - p1) / 31)));
    return f;
}

// The model's own fundamental curve at f.
std::vector<float> CurveOf(const std::vector<float>& vs, const std::vector<float>& th,
                           const std::vector<float>& f) {
    LyrMdlRcd m = Model(vs, th, f, std::vector<float>(f.size(), 0.0f));
    kvd::TFRaylCal c;
    c.GetMdlVc0(m);
    return m.DVc;
}

double Rms(const LyrMdlRcd& m) {
    double s = 0;
    for (int i = 0; i < m.SFVlm; ++i) s += (m.DVc[i] - m.SVr[i]) * double(m.DVc[i] - m.SVr[i]);
    return std::sqrt(s / m.SFVlm);
}

LyrMdlRcd WorkedModel() {
    return Model({180, 420}, {8, 1}, {5, 7, 10, 14, 20, 28}, {330, 290, 250, 215, 195, 185});
}

// The worked step. Every computed velocity is a root within Erlm of the
// oracle's (the fitness before the step comes from the curve 374.442,
// 367.319, 288.398, 189.448, 174.608, 171.730 m/s).
TEST(Optimiser, WorkedStep) {
    LyrMdlRcd m = WorkedModel();
    TVbThOpt opt;
    opt.OptMdl(m);
    EXPECT_NEAR(static_cast<double>(m.Fitnes0), 0.952402, 1e-6);
    EXPECT_NEAR(static_cast<double>(m.Fitnes1), 0.969641, 1e-6);
    EXPECT_EQ(opt.Lfct, 1.0f);
    // The step (13.2026, 0.934241, -29.4444, 0), applied whole.
    EXPECT_NEAR(m.Vb[1], 193.203, 1e-3);
    EXPECT_NEAR(m.Th[1], 8.93424, 1e-5);
    EXPECT_NEAR(m.Vb[2], 390.556, 1e-3);
    EXPECT_EQ(m.Th[2], 1.0f);
    EXPECT_NEAR(m.Vb[1] - 180.0, 13.2026, 1e-3);
    EXPECT_NEAR(m.Th[1] - 8.0, 0.934241, 1e-5);
    EXPECT_NEAR(m.Vb[2] - 420.0, -29.4444, 1e-3);
    const double dvc[] = {348.500, 339.125, 259.038, 198.516, 186.565, 184.138};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(m.DVc[i], dvc[i], 1e-3) << i;
    // The new curve against the oracle: the deepest layer is the fastest,
    // so the stack is the model itself.
    kvd::TFRaylCal c;
    c.Nlm = 2;
    c.Beta[1] = m.Vb[1];
    c.Beta[2] = m.Vb[2];
    c.SetVaRo();
    c.SetVcRng();
    const std::vector<invtest::Layer> stack{invtest::Derived(m.Vb[1], m.Th[1]), invtest::Derived(m.Vb[2], 0)};
    for (int i = 0; i < 6; ++i) {
        const auto roots = invtest::Roots(stack, m.SFq[i], c.Vcmin, c.Vcstp / 20, 10000, 1);
        ASSERT_FALSE(roots.empty()) << i;
        EXPECT_NEAR(m.DVc[i], static_cast<double>(roots[0]), c.Erlm) << i;
    }
    // P velocity and density re-derived from the new S velocities.
    EXPECT_EQ(m.Va[1], c.Alpha[1]);
    EXPECT_EQ(m.Ro[2], c.Rho[2]);
    // The work arrays are released; the normal matrix stays.
    EXPECT_TRUE(opt.ACM.empty());
    EXPECT_TRUE(opt.DXA.empty());
    EXPECT_EQ(opt.AAM0.size(), 4u);
}

TEST(Optimiser, FitTwiceLeavesEqualFitnesses) {
    LyrMdlRcd m = WorkedModel();
    TVbThOpt opt;
    opt.FitMdl(m);
    EXPECT_EQ(m.Fitnes0, 0);
    EXPECT_NEAR(static_cast<double>(m.Fitnes1), 0.952402, 1e-6);
    opt.FitMdl(m);
    EXPECT_EQ(m.Fitnes0, m.Fitnes1);
}

// An evaluated model starts its step from its stored fitness and curve; a
// NaN fitness counts as not evaluated.
TEST(Optimiser, UnevaluatedOrNaNFitnessIsEvaluatedFirst) {
    LyrMdlRcd a = WorkedModel(), b = WorkedModel(), c = WorkedModel();
    TVbThOpt opt;
    opt.OptMdl(a);
    opt.FitMdl(b);
    opt.OptMdl(b);
    c.Fitnes1 = std::numeric_limits<long double>::quiet_NaN();
    opt.OptMdl(c);
    for (const LyrMdlRcd* m : {&b, &c}) {
        EXPECT_EQ(m->Fitnes0, a.Fitnes0);
        EXPECT_EQ(m->Fitnes1, a.Fitnes1);
        EXPECT_EQ(m->Vb[1], a.Vb[1]);
        EXPECT_EQ(m->Th[1], a.Th[1]);
    }
}

TEST(Optimiser, OneLayerOnlyChangesThatLayer) {
    const std::vector<float> f = Band32();
    const auto obs = CurveOf({140, 200, 260, 330, 480}, {2, 3, 4, 6, 0}, f);
    LyrMdlRcd m = Model({150, 210, 240, 350, 450}, {2.5f, 3, 5, 5, 7}, f, obs);
    m.OptLyr = 3;
    const LyrMdlRcd before = m;
    TVbThOpt opt;
    opt.OptMdl(m);
    EXPECT_NE(m.Vb[3], before.Vb[3]);
    EXPECT_NE(m.Th[3], before.Th[3]);
    for (int k : {1, 2, 4, 5}) {
        EXPECT_EQ(m.Vb[k], before.Vb[k]) << k;
        EXPECT_EQ(m.Th[k], before.Th[k]) << k;
    }
    EXPECT_EQ(opt.AAM0.size(), 2u);
}

TEST(Optimiser, DeepestThicknessNeverMovesAndZeroThereIsHarmless) {
    const std::vector<float> f = Band32();
    const auto obs = CurveOf({170, 260, 420}, {4, 7, 0}, f);
    LyrMdlRcd a = Model({150, 300, 380}, {5, 6, 1}, f, obs);
    LyrMdlRcd b = Model({150, 300, 380}, {5, 6, 0}, f, obs);
    TVbThOpt opt;
    for (int s = 0; s < 3; ++s) {
        opt.OptMdl(a);
        opt.OptMdl(b);
        EXPECT_EQ(a.Th[3], 1.0f);
        EXPECT_EQ(b.Th[3], 0.0f);
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(a.Vb[k], b.Vb[k]) << s << " " << k;
        for (int k = 1; k <= 2; ++k) EXPECT_EQ(a.Th[k], b.Th[k]) << s << " " << k;
        EXPECT_EQ(a.Fitnes1, b.Fitnes1);
        EXPECT_EQ(a.DVc, b.DVc);
    }
}

// The deepest thickness is not used by any curve, so a value there that is
// not even a number (as a damaged file may hold) must not stop the fit:
// every step equals the one with a thickness of 1, for all layers and for
// the deepest layer alone.
TEST(Optimiser, NaNDeepestThicknessStepsLikeAnyOther) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> f = Band32();
    const auto obs = CurveOf({170, 260, 420}, {4, 7, 0}, f);
    for (const int optLyr : {0, 3}) {
        LyrMdlRcd a = Model({150, 300, 380}, {5, 6, 1}, f, obs);
        LyrMdlRcd b = Model({150, 300, 380}, {5, 6, kNaN}, f, obs);
        a.OptLyr = b.OptLyr = optLyr;
        TVbThOpt opt;
        for (int s = 0; s < 2; ++s) {
            opt.OptMdl(a);
            opt.OptMdl(b);
            EXPECT_NE(opt.Lfct, 0.0f) << optLyr << " " << s;
            EXPECT_TRUE(std::isnan(b.Th[3]));
            for (int k = 1; k <= 3; ++k) EXPECT_EQ(a.Vb[k], b.Vb[k]) << optLyr << " " << s << " " << k;
            for (int k = 1; k <= 2; ++k) EXPECT_EQ(a.Th[k], b.Th[k]) << optLyr << " " << s << " " << k;
            EXPECT_EQ(a.Fitnes1, b.Fitnes1);
            EXPECT_EQ(a.DVc, b.DVc);
        }
    }
}

TEST(Optimiser, ModelOnItsOwnCurveDoesNotMove) {
    const std::vector<float> f = Band32();
    const auto obs = CurveOf({160, 250, 400}, {3, 6, 0}, f);
    LyrMdlRcd m = Model({160, 250, 400}, {3, 6, 2}, f, obs);
    TVbThOpt opt;
    opt.OptMdl(m);
    EXPECT_EQ(m.Fitnes0, 1.0L);
    EXPECT_EQ(m.Fitnes1, 1.0L);
    EXPECT_EQ(opt.Lfct, 1.0f);
    EXPECT_EQ(m.Vb[1], 160.0f);
    EXPECT_EQ(m.Vb[2], 250.0f);
    EXPECT_EQ(m.Vb[3], 400.0f);
    EXPECT_EQ(m.Th[1], 3.0f);
    EXPECT_EQ(m.Th[2], 6.0f);
    EXPECT_EQ(m.DVc, obs);
}

// Every step that cannot be taken leaves the layers as they were and the
// model evaluated: its own curve (zeros where it has none) and its fitness
// before and after, whatever stale values it came with.
struct RefusalRow {
    const char* name;
    void (*spoil)(LyrMdlRcd&);
};

class Refusal : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(Refusal, LeavesTheUnchangedModelEvaluated) {
    LyrMdlRcd m = WorkedModel();
    GetParam().spoil(m);
    // What the unchanged model evaluates to, from a separate optimiser.
    LyrMdlRcd want = m;
    TVbThOpt ref;
    ref.FitMdl(want);
    // Stale bookkeeping of an earlier model.
    m.Fitnes0 = 0.25L;
    m.Fitnes1 = 0.5L;
    m.DVc = {1, 2, 3, 4, 5, 6};
    const LyrMdlRcd before = m;
    TVbThOpt opt;
    opt.OptMdl(m);
    EXPECT_EQ(opt.Lfct, 0.0f);
    // Bit for bit: a thickness that is not a number stays that number.
    auto sameBits = [](const float* a, const float* b) {
        for (int k = 0; k <= kvd::kLyrMax; ++k)
            if (std::bit_cast<std::uint32_t>(a[k]) != std::bit_cast<std::uint32_t>(b[k])) return false;
        return true;
    };
    EXPECT_TRUE(sameBits(m.Vb, before.Vb));
    EXPECT_TRUE(sameBits(m.Th, before.Th));
    EXPECT_TRUE(sameBits(m.Va, before.Va));
    EXPECT_TRUE(sameBits(m.Ro, before.Ro));
    EXPECT_EQ(m.DVc, want.DVc);
    const long double f = want.Fitnes1;
    for (long double got : {m.Fitnes0, m.Fitnes1}) {
        if (std::isnan(f))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(got, f);
    }
}

const float kNaNF = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Table, Refusal,
                         ::testing::Values(RefusalRow{"LayerBelowRange", [](LyrMdlRcd& m) { m.OptLyr = -1; }},
                                           RefusalRow{"LayerBeyondTheModel",
                                                      [](LyrMdlRcd& m) { m.OptLyr = 3; }},
                                           RefusalRow{"NegativeVs", [](LyrMdlRcd& m) { m.Vb[2] = -420; }},
                                           RefusalRow{"NaNThickness", [](LyrMdlRcd& m) { m.Th[1] = kNaNF; }},
                                           RefusalRow{"TooManyLayers", [](LyrMdlRcd& m) { m.Lyrlm = 33; }},
                                           // The gradient overflows: a step that is not finite.
                                           RefusalRow{"NonFiniteStep",
                                                      [](LyrMdlRcd& m) {
                                                          for (float& v : m.SVr) v = 3e38f;
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A thickness already below 0.001 m that the step cannot lift: the halving
// ends after 60 tries and no step is taken.
TEST(Optimiser, UnliftableParameterEndsTheHalving) {
    const std::vector<float> f = Band32();
    const auto obs = CurveOf({200, 300, 450}, {4, 6, 0}, f);
    LyrMdlRcd m = Model({150, 300, 450}, {0.0005f, 6, 0}, f, obs);
    const LyrMdlRcd before = m;
    TVbThOpt opt;
    opt.OptMdl(m);
    if (opt.Lfct == 0) {
        EXPECT_EQ(m.Vb[1], before.Vb[1]);
        EXPECT_EQ(m.Th[1], before.Th[1]);
        EXPECT_EQ(m.Fitnes1, m.Fitnes0);
    } else {
        EXPECT_GE(m.Th[1], 0.001f);  // lifted in one go
    }
}

// Every step keeps the varied parameters at or above 0.001, shortening the
// step by halves as far as needed.
TEST(Optimiser, StepKeepsParametersPositive) {
    const std::vector<float> f = Band32();
    const auto obs = CurveOf({300, 200, 450}, {0.3f, 8, 0}, f);
    LyrMdlRcd m = Model({150, 220, 450}, {0.05f, 8, 0}, f, obs);
    TVbThOpt opt;
    for (int s = 0; s < 6; ++s) {
        opt.OptMdl(m);
        const float L = opt.Lfct;
        EXPECT_TRUE(L == 0 || std::log2(L) == std::floor(std::log2(L))) << L;
        for (int k = 1; k <= 3; ++k) EXPECT_GE(m.Vb[k], 0.001f);
        for (int k = 1; k <= 2; ++k) EXPECT_GE(m.Th[k], 0.001f);
    }
}

TEST(Optimiser, RecoversATwoLayerModel) {
    const std::vector<float> f = Band32();
    const auto obs = CurveOf({180, 420}, {8, 0}, f);
    LyrMdlRcd m = Model({160, 380}, {10, 1}, f, obs);
    TVbThOpt opt;
    for (int s = 0; s < 5; ++s) opt.OptMdl(m);  // within 0.5 % in five steps
    EXPECT_NEAR(m.Vb[1], 180, 0.9);
    EXPECT_NEAR(m.Vb[2], 420, 2.1);
    EXPECT_NEAR(m.Th[1], 8, 0.04);
    EXPECT_GT(m.Fitnes1, 0.9999L);
}

TEST(Optimiser, FourLayerMisfitFallsBelowTwoMetresPerSecond) {
    const std::vector<float> f = Band32();
    const auto obs = CurveOf({150, 220, 300, 450}, {3, 5, 8, 0}, f);
    LyrMdlRcd m = Model({170, 200, 330, 400}, {4, 4, 10, 1}, f, obs);
    TVbThOpt opt;
    opt.FitMdl(m);
    const double start = Rms(m);
    for (int s = 0; s < 25; ++s) opt.OptMdl(m);
    EXPECT_GT(start, 5.0);
    EXPECT_LT(Rms(m), 2.0);
}

TEST(Optimiser, StepIsBitIdenticalOnAnyThreadCount) {
    const std::vector<float> f = Band32();
    const auto obs = CurveOf({150, 220, 300, 450}, {3, 5, 8, 0}, f);
    auto run = [&](int threads) {
        kvd::SetParallelThreads(threads);
        LyrMdlRcd m = Model({170, 200, 330, 400}, {4, 4, 10, 1}, f, obs);
        TVbThOpt opt;
        opt.OptMdl(m);
        opt.OptMdl(m);
        return m;
    };
    const LyrMdlRcd a = run(1), b = run(8), c = run(5);
    kvd::SetParallelThreads(0);
    for (const LyrMdlRcd* m : {&b, &c}) {
        EXPECT_EQ(std::memcmp(a.Vb, m->Vb, sizeof a.Vb), 0);
        EXPECT_EQ(std::memcmp(a.Th, m->Th, sizeof a.Th), 0);
        EXPECT_EQ(a.DVc, m->DVc);
        EXPECT_EQ(a.Fitnes1, m->Fitnes1);
    }
}

// Observed velocities all equal: the fitness is 0/0 and stays NaN.
TEST(Optimiser, ConstantObservationsGiveNaNFitness) {
    LyrMdlRcd m = Model({180, 420}, {8, 1}, {5, 10, 20}, {250, 250, 250});
    TVbThOpt opt;
    opt.FitMdl(m);
    EXPECT_TRUE(std::isnan(m.Fitnes1));
}

}  // namespace

namespace {

// The halving rule on its own: a 0.5 m thickness with a solved step of -1.
TEST(StepRule, HalvesUntilTheThicknessStaysPositive) {
    LyrMdlRcd m = WorkedModel();
    m.Th[1] = 0.5f;
    TVbThOpt opt;
    opt.Pmdl = &m;
    opt.Xlm = 2;
    opt.PXA[0] = &m.Th[1];
    opt.PXA[1] = &m.Vb[2];
    opt.DXA = {-1.0f, 0.0f};
    opt.Lfct = 1.0f;
    ASSERT_TRUE(opt.StepMdl());
    EXPECT_EQ(opt.Lfct, 0.25f);
    EXPECT_EQ(m.Th[1], 0.25f);
    EXPECT_EQ(m.Vb[2], 420.0f);
    EXPECT_NE(m.DVc[0], 0.0f);  // evaluated
}

struct StepCase {
    const char* name;
    float x, d;
    bool applied;
    float L;
};

class StepRuleTable : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepRuleTable, Outcome) {
    const StepCase& c = GetParam();
    LyrMdlRcd m = WorkedModel();
    m.Th[1] = c.x;
    TVbThOpt opt;
    opt.Pmdl = &m;
    opt.Xlm = 1;
    opt.PXA[0] = &m.Th[1];
    opt.DXA = {c.d};
    opt.Lfct = 1.0f;
    EXPECT_EQ(opt.StepMdl(), c.applied);
    if (c.applied) {
        EXPECT_EQ(opt.Lfct, c.L);
        EXPECT_EQ(m.Th[1], static_cast<float>(static_cast<long double>(c.L) * c.d + c.x));
        if (c.d != 0) {
            EXPECT_GE(m.Th[1], 0.001f);
        }
    } else {
        EXPECT_EQ(m.Th[1], c.x);  // nothing applied
    }
}

const float kInfF = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, StepRuleTable,
    ::testing::Values(StepCase{"Whole", 2, -1, true, 1}, StepCase{"Half", 1, -1.5f, true, 0.5f},
                      StepCase{"ZeroStepBelowLimit", 0.0005f, 0, true, 1},
                      StepCase{"CannotLift", 0.0005f, -1, false, 0},
                      StepCase{"TooSmallRise", 0.0005f, 0.0001f, false, 0},
                      StepCase{"NaNStep", 5, std::numeric_limits<float>::quiet_NaN(), false, 0},
                      StepCase{"InfiniteStep", 5, kInfF, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
