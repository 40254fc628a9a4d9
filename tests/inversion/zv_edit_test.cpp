// The Z-V pages' model work without a display: the checks a record passes,
// layers built down the curve, the edits of the model being fitted and the
// model written into the result.
#include "inversion/drivers/ZVMdlEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using kvd::LyrMdlRcd;
using kvd::ZVFilRcd;

namespace {

// NaN and infinity are the values the checks must catch as bad numbers: in the curve they make it
// Bad, in the model they make it unusable.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Result(n) builds n points at 5, 6, ... Hz with V = 400 - 5 f, so 20 points run from 375 m/s at 5
// Hz to 280 m/s at 24 Hz. Its two-layer model is stored from index 0, while the LyrMdlRcd models
// in these tests are numbered from 1; WriteModel below shifts layer k to index k - 1.
ZVFilRcd Result(int n) {
    ZVFilRcd R;
    kvd::InitZVF(R);
    R.FVlm = n;
    for (int i = 0; i < n; ++i) {
        R.Fq.push_back(5.0f + static_cast<float>(i));
        R.Vr.push_back(400.0f - 5.0f * R.Fq.back());
    }
    // The step and band matter only to ModelUsable. The cases below show it refuses a zero step,
    // maxF below minF and a step so small that the band becomes huge. It accepts maxF equal to
    // minF.
    R.dF = 0.5f;
    R.minF = 5.0f;
    R.maxF = 5.0f + static_cast<float>(n - 1);
    R.Lyrlm = 2;
    R.Vb[0] = 200;
    R.Vb[1] = 400;
    R.Th[0] = 10;
    R.Th[1] = 0;  // the deepest layer's thickness is never used
    return R;
}

// Each case changes the sound 20-point record once and gives the verdict CheckCurve should reach
// and whether ModelUsable should accept. The two verdicts are independent: a Bad curve can still
// carry a usable model.
struct RecordCase {
    const char* name;
    std::function<void(ZVFilRcd&)> change;
    kvd::ZVFCurve curve;
    bool model;
};

class RecordChecks : public ::testing::TestWithParam<RecordCase> {};

// Both checks run on the same changed record, so a case shows that a fault in one half leaves the
// other half's verdict alone.
TEST_P(RecordChecks, CurveAndModel) {
    ZVFilRcd R = Result(20);
    GetParam().change(R);
    EXPECT_EQ(kvd::CheckCurve(R), GetParam().curve);
    EXPECT_EQ(kvd::ModelUsable(R), GetParam().model);
}

// By these cases 16 points suffice and 15 are TooFew. A zero frequency, two equal neighbouring
// frequencies or a NaN velocity make the curve Bad, while a velocity of 0 still counts as a point.
// The model needs layers, nonzero finite velocities and finite nonzero thickness above the deepest
// layer.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordChecks,
    ::testing::Values(
        RecordCase{"Sound", [](ZVFilRcd&) {}, kvd::ZVFCurve::Ok, true},
        RecordCase{"SixteenPoints", [](ZVFilRcd& R) { R = Result(16); }, kvd::ZVFCurve::Ok, true},
        RecordCase{"FifteenPoints", [](ZVFilRcd& R) { R = Result(15); }, kvd::ZVFCurve::TooFew, true},
        RecordCase{"PointAtZeroHz", [](ZVFilRcd& R) { R.Fq[0] = 0; }, kvd::ZVFCurve::Bad, true},
        RecordCase{"FrequenciesNotAscending", [](ZVFilRcd& R) { R.Fq[7] = R.Fq[6]; }, kvd::ZVFCurve::Bad,
                   true},
        RecordCase{"VelocityNaN", [](ZVFilRcd& R) { R.Vr[3] = kNaN; }, kvd::ZVFCurve::Bad, true},
        RecordCase{"ZeroVelocityIsAPoint", [](ZVFilRcd& R) { R.Vr[3] = 0; }, kvd::ZVFCurve::Ok, true},
        RecordCase{"NoModel", [](ZVFilRcd& R) { R.Lyrlm = 0; }, kvd::ZVFCurve::Ok, false},
        RecordCase{"VbZero", [](ZVFilRcd& R) { R.Vb[1] = 0; }, kvd::ZVFCurve::Ok, false},
        RecordCase{"VbNaN", [](ZVFilRcd& R) { R.Vb[0] = kNaN; }, kvd::ZVFCurve::Ok, false},
        RecordCase{"ThicknessZeroAbove", [](ZVFilRcd& R) { R.Th[0] = 0; }, kvd::ZVFCurve::Ok, false},
        RecordCase{"ThicknessInfinite", [](ZVFilRcd& R) { R.Th[0] = kInf; }, kvd::ZVFCurve::Ok, false},
        RecordCase{"FrequencyStepZero", [](ZVFilRcd& R) { R.dF = 0; }, kvd::ZVFCurve::Ok, false},
        RecordCase{"BandUpsideDown", [](ZVFilRcd& R) { R.maxF = 1; }, kvd::ZVFCurve::Ok, false},
        RecordCase{"BandOfAMillionColumns", [](ZVFilRcd& R) { R.dF = 1e-5f; }, kvd::ZVFCurve::Ok, false},
        RecordCase{"OneColumn", [](ZVFilRcd& R) { R.maxF = R.minF; }, kvd::ZVFCurve::Ok, true}),
    [](const ::testing::TestParamInfo<RecordCase>& i) { return std::string(i.param.name); });

// TooFewText puts the file name into the message. FitPointCount keeps all 3 points of a short
// record but gives 32 for 40 points.
TEST(RecordTexts, NameTheFile) {
    ZVFilRcd R = Result(3);
    R.ZVFlnm.set("/d/A.ZVF");
    EXPECT_EQ(kvd::TooFewText(R), "File /d/A.ZVF FV data too few !");
    EXPECT_EQ(kvd::FitPointCount(R), 3);
    EXPECT_EQ(kvd::FitPointCount(Result(40)), 32);
}

// ---- building ----------------------------------------------------------------

TEST(BuiltLayers, FactorsShrinkBy0_93PerLayerInFloats) {
    // Each factor is the previous float times 0.93 taken in long double and rounded back to float.
    // The expected values repeat those casts so that exact equality holds.
    EXPECT_EQ(kvd::LayerFactor(1), 1.03f);
    EXPECT_EQ(kvd::LayerFactor(2), static_cast<float>(1.03f * 0.93L));
    EXPECT_EQ(kvd::LayerFactor(3), static_cast<float>(static_cast<float>(1.03f * 0.93L) * 0.93L));
}

// AddBuiltLayer turns a point into depth z = 0.5 V / f: 300 m/s at 15 Hz gives 10 m. B carries the
// last base depth, Mzn, from one call to the next, so the calls must come shallowest first.
TEST(BuiltLayers, EachLayerReachesItsPointWithTheVelocityOfTheDepthIncrease) {
    LyrMdlRcd M;
    kvd::ZVBuilt B;
    // The shallowest point: 300 m/s at 15 Hz, 10 m. The first layer gets
    // 1.03 times the point's velocity (to float rounding of z / V).
    ASSERT_TRUE(kvd::AddBuiltLayer(M, B, 15.0f, 300.0f));
    // Layers are numbered from 1, and OptLyr follows the layer just added.
    EXPECT_EQ(M.Lyrlm, 1);
    EXPECT_NEAR(M.Vb[1], 309.0f, 1e-3f);
    EXPECT_FLOAT_EQ(M.Th[1], 10.0f);
    EXPECT_EQ(M.OptLyr, 1);
    EXPECT_FLOAT_EQ(B.Mzn, 10.0f);
    // Deeper: 400 m/s at 8 Hz, 25 m. z / V grows from 1/30 to 1/16 s, so
    // the layer's velocity is 15 m over 0.0291667 s = 514.29 m/s.
    ASSERT_TRUE(kvd::AddBuiltLayer(M, B, 8.0f, 400.0f));
    // 25 m at 400 m/s over 10 m at 300 m/s gives 15 / (0.0625 - 0.03333) = 514.29 m/s before
    // LayerFactor(2) is applied.
    EXPECT_NEAR(M.Vb[2], 15.0 / (1.0 / 16 - 1.0 / 30) * kvd::LayerFactor(2), 0.01);
    EXPECT_FLOAT_EQ(M.Th[2], 15.0f);
    EXPECT_EQ(M.OptLyr, 2);
    // z / V = 0.5 / f not growing (a deeper point of higher frequency): the
    // increase of z V over the depth increase, (30 x 600 - 25 x 400) / 5.
    ASSERT_TRUE(kvd::AddBuiltLayer(M, B, 10.0f, 600.0f));
    // The third point lies at 0.5 x 600 / 10 = 30 m. With z / V unchanged at 0.05, the velocity is
    // (18000 - 10000) / 5 = 1600 before LayerFactor(3).
    EXPECT_NEAR(M.Vb[3], 1600.0 * kvd::LayerFactor(3), 0.05);
    // Not deeper than the last base: nothing.
    const LyrMdlRcd before = M;
    // 0.5 x 480 / 8 = 30 m equals the base in B, so nothing is added and M is left as it was.
    EXPECT_FALSE(kvd::AddBuiltLayer(M, B, 8.0f, 480.0f));  // 30 m: the same depth
    // A velocity of 0 puts the point at 0 m, above every base.
    EXPECT_FALSE(kvd::AddBuiltLayer(M, B, 100.0f, 0.0f));  // no velocity
    EXPECT_EQ(M.Lyrlm, 3);
    EXPECT_EQ(M.Vb[3], before.Vb[3]);
}

// 100 / (i + 1) Hz at 200 m/s lies i + 1 m deep, so each call goes 1 m deeper; the 31st call, at
// 100 m, is refused only because 30 layers is the cap.
TEST(BuiltLayers, ThirtyAtMostAndAddingLeavesTheFitnessToTheNextCheck) {
    LyrMdlRcd M;
    kvd::ZVBuilt B;
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(kvd::AddBuiltLayer(M, B, 100.0f / (i + 1), 200.0f)) << i;
    EXPECT_FALSE(kvd::AddBuiltLayer(M, B, 1.0f, 200.0f));
    EXPECT_EQ(M.Lyrlm, 30);
    // Cutting Lyrlm back to 3 leaves B.Mzn at 30 m. The 0.5 Hz point at 200 m is deeper, so it is
    // accepted, and the fitness values are not reset.
    M.Lyrlm = 3;
    M.Fitnes0 = 0.5L;
    M.Fitnes1 = 0.7L;
    ASSERT_TRUE(kvd::AddBuiltLayer(M, B, 0.5f, 200.0f));
    EXPECT_EQ(M.Fitnes0, 0.5L);
    EXPECT_EQ(M.Fitnes1, 0.7L);
}

// ---- editing -----------------------------------------------------------------

struct Layer {
    float vb, th;
};
// Model fills layers from index 1. Va and Ro get marker values 1000 k and 1.5 + 0.1 k, so a test
// can follow which layer moved where after an insert or a delete.
LyrMdlRcd Model(const std::vector<Layer>& ls) {
    LyrMdlRcd M;
    M.Lyrlm = static_cast<int>(ls.size());
    for (int k = 1; k <= M.Lyrlm; ++k) {
        M.Vb[k] = ls[k - 1].vb;
        M.Th[k] = ls[k - 1].th;
        M.Va[k] = 1000.0f * k;  // travel with their layers
        M.Ro[k] = 1.5f + 0.1f * k;
    }
    return M;
}

struct EditCase {
    const char* name;
    std::vector<Layer> before;
    std::function<bool(LyrMdlRcd&)> edit;
    bool done;
    std::vector<Layer> after;
};

class ModelEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(ModelEdits, GiveTheLayers) {
    const EditCase& c = GetParam();
    LyrMdlRcd M = Model(c.before);
    EXPECT_EQ(c.edit(M), c.done);
    ASSERT_EQ(M.Lyrlm, static_cast<int>(c.after.size()));
    for (int k = 1; k <= M.Lyrlm; ++k) {
        EXPECT_FLOAT_EQ(M.Vb[k], c.after[k - 1].vb) << k;
        EXPECT_FLOAT_EQ(M.Th[k], c.after[k - 1].th) << k;
    }
}

// kThree is three layers, 10, 20 and 40 m thick, with velocity rising downward; several edit cases
// start from it.
const std::vector<Layer> kThree = {{200, 10}, {300, 20}, {500, 40}};

// By these cases, thickness and velocity steps multiply or divide by 1.02 (10 / 1.02 = 9.8039),
// and the deepest layer's thickness is not changed. An insert halves the layer; its new upper half
// moves 1.05 away from the layer below at the top (200 / 1.05 = 190.476, or 210 over an equal one)
// and 1.05 toward the layer above deeper down (300 / 1.05 = 285.714, 300 x 1.05 = 315). A delete
// adds the thickness to the layer below. The deepest or only layer cannot be deleted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelEdits,
    ::testing::Values(EditCase{"ThinnerBy1_02",
                               {{200, 10}, {400, 5}},
                               [](LyrMdlRcd& M) { return kvd::ScaleThickness(M, 1, true); },
                               true,
                               {{200, 9.8039217f}, {400, 5}}},
                      EditCase{"ThickerBy1_02",
                               {{200, 10}, {400, 5}},
                               [](LyrMdlRcd& M) { return kvd::ScaleThickness(M, 1, false); },
                               true,
                               {{200, 10.2f}, {400, 5}}},
                      EditCase{"DeepestThicknessStays",
                               {{200, 10}, {400, 5}},
                               [](LyrMdlRcd& M) { return kvd::ScaleThickness(M, 2, false); },
                               false,
                               {{200, 10}, {400, 5}}},
                      EditCase{"FasterBy1_02",
                               {{200, 10}},
                               [](LyrMdlRcd& M) { return kvd::ScaleVelocity(M, 1, true); },
                               true,
                               {{204, 10}}},
                      EditCase{"SlowerBy1_02",
                               {{204, 10}},
                               [](LyrMdlRcd& M) { return kvd::ScaleVelocity(M, 1, false); },
                               true,
                               {{200, 10}}},
                      EditCase{"InsertIntoALoneLayer",
                               {{200, 10}},
                               [](LyrMdlRcd& M) { return kvd::InsertLayer(M, 1); },
                               true,
                               {{190.47619f, 5}, {200, 5}}},
                      // Layer 1: away from the layer below.
                      EditCase{"InsertAtTopOverFaster",
                               {{200, 10}, {300, 5}},
                               [](LyrMdlRcd& M) { return kvd::InsertLayer(M, 1); },
                               true,
                               {{190.47619f, 5}, {200, 5}, {300, 5}}},
                      EditCase{"InsertAtTopOverEqual",
                               {{200, 10}, {200, 5}},
                               [](LyrMdlRcd& M) { return kvd::InsertLayer(M, 1); },
                               true,
                               {{210, 5}, {200, 5}, {200, 5}}},
                      // Deeper layers: towards the layer above.
                      EditCase{"InsertUnderSlower",
                               kThree,
                               [](LyrMdlRcd& M) { return kvd::InsertLayer(M, 2); },
                               true,
                               {{200, 10}, {285.71429f, 10}, {300, 10}, {500, 40}}},
                      EditCase{"InsertUnderFaster",
                               {{400, 10}, {300, 20}},
                               [](LyrMdlRcd& M) { return kvd::InsertLayer(M, 2); },
                               true,
                               {{400, 10}, {315, 10}, {300, 10}}},
                      EditCase{"DeleteLayer2Of3",
                               kThree,
                               [](LyrMdlRcd& M) { return kvd::DeleteLayer(M, 2); },
                               true,
                               {{200, 10}, {500, 60}}},
                      EditCase{"DeleteLayer1Of3",
                               kThree,
                               [](LyrMdlRcd& M) { return kvd::DeleteLayer(M, 1); },
                               true,
                               {{300, 30}, {500, 40}}},
                      EditCase{"DeleteTheDeepest", kThree,
                               [](LyrMdlRcd& M) { return kvd::DeleteLayer(M, 3); }, false, kThree},
                      EditCase{"DeleteTheOnlyLayer",
                               {{200, 10}},
                               [](LyrMdlRcd& M) { return kvd::DeleteLayer(M, 1); },
                               false,
                               {{200, 10}}}),
    [](const ::testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

// After the insert, both halves carry the old layer 2's markers and the old layer 3 moves to index
// 4. Deleting layer 1 then shifts every layer up by one, so Ro[3] = 1.8 is the original layer 3's
// value.
TEST(ModelEdits, LayersCarryTheirDensityAndPVelocity) {
    LyrMdlRcd M = Model(kThree);
    ASSERT_TRUE(kvd::InsertLayer(M, 2));
    EXPECT_EQ(M.Va[3], 2000.0f);  // the lower half is the old layer 2
    EXPECT_EQ(M.Va[2], 2000.0f);  // the upper half keeps its own
    EXPECT_EQ(M.Va[4], 3000.0f);
    ASSERT_TRUE(kvd::DeleteLayer(M, 1));
    EXPECT_EQ(M.Va[1], 2000.0f);
    EXPECT_EQ(M.Ro[3], 1.8f);
}

// An insert needs room for one more layer: at 30 it is refused, and at 29 it fills the model to
// 30.
TEST(ModelEdits, ThirtyLayersTakeNoInsert) {
    LyrMdlRcd M = Model(std::vector<Layer>(30, {200, 1}));
    EXPECT_FALSE(kvd::InsertLayer(M, 5));
    EXPECT_EQ(M.Lyrlm, 30);
    M.Lyrlm = 29;
    EXPECT_TRUE(kvd::InsertLayer(M, 29));
    EXPECT_EQ(M.Lyrlm, 30);
}

// WriteModel replaces R's layer count (5 becomes 2) with the model's. It derives Va and Ro from
// each Vb even where M held zeros, and it writes the derived values back into M as well as into R.
TEST(WriteModel, DerivesPVelocityAndDensityAsTheCalculatorDoes) {
    LyrMdlRcd M = Model({{200, 10}, {400, 5}});
    M.Va[1] = 0;  // a hand-built layer never stepped
    M.Ro[1] = 0;
    ZVFilRcd R = Result(20);
    R.Lyrlm = 5;
    kvd::WriteModel(M, R);
    ASSERT_EQ(R.Lyrlm, 2);
    // The worked values: 200 and 400 m/s give 733.665 and 1203.70 m/s,
    // 1.61338 and 1.82596 t/m^3.
    EXPECT_NEAR(R.Va[0], 733.665f, 0.01f);
    EXPECT_NEAR(R.Va[1], 1203.70f, 0.01f);
    EXPECT_NEAR(R.Ro[0], 1.61338f, 1e-5f);
    EXPECT_NEAR(R.Ro[1], 1.82596f, 1e-5f);
    EXPECT_EQ(R.Vb[1], 400.0f);
    EXPECT_EQ(R.Th[0], 10.0f);
    EXPECT_EQ(M.Va[1], R.Va[0]);
    EXPECT_EQ(M.Ro[2], R.Ro[1]);
}

}  // namespace
