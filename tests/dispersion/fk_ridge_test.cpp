// Ridge picking on single rows (hand-made profiles) and on the spectrum of
// a synthetic dispersive record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dispersion/engine/FKRidge.h"
#include "dispersion/engine/FKSFFT.h"
#include "tests/support/synth_records.h"

using kvd::kNoPick;

namespace {

struct RowCase {
    std::string name;
    std::vector<float> a;
    int press;
    int k, k1, k2;  // expected ridge and band (kNoPick: no peak)
};

class RidgeRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(RidgeRows, ClimbAndBand) {
    const RowCase& c = GetParam();
    const kvd::RidgeCell r = kvd::FindRidge(c.a, c.press);
    EXPECT_EQ(r.k, c.k);
    if (c.k >= 0) {
        EXPECT_EQ(r.k1, c.k1);
        EXPECT_EQ(r.k2, c.k2);
    }
}

const float kDescent[] = {3, 6, 4, 2, 1, 0.5f, 0.2f, 1, 2, 0.1f, 1, 2};

INSTANTIATE_TEST_SUITE_P(
    Profiles, RidgeRows,
    ::testing::Values(RowCase{"PeakPressed", {0, 1, 2, 7, 3, 1, 0, 1}, 3, 3, 0, 6},
                      RowCase{"ClimbRight", {0, 1, 2, 7, 3, 1, 0, 1}, 1, 3, 0, 6},
                      RowCase{"ClimbLeft", {0, 1, 2, 7, 3, 1, 0, 1}, 5, 3, 0, 6},
                      // Equal neighbours count as the left one larger: the climb goes left
                      // over the flat to the strict peak at column 1.
                      RowCase{"PlateauClimbsLeft", {0, 4, 1, 3, 3, 3, 3, 1, 0}, 4, 1, 0, 2},
                      RowCase{"PlateauWithoutPeak", {5, 5, 5, 5, 5, 5}, 3, kNoPick, 0, 0},
                      RowCase{"RisingToTheEnd", {0, 1, 2, 3, 4, 5, 6, 7}, 3, kNoPick, 0, 0},
                      RowCase{"PressAtKlmMinus2", {0, 1, 2, 3, 4, 5, 6, 7}, 6, kNoPick, 0, 0},
                      RowCase{"PressAtColumn1RisingTo0", {7, 6, 5, 4, 3, 2, 1, 0}, 1, kNoPick, 0, 0},
                      RowCase{"Column0ClimbsRight", {0, 1, 5, 1, 0, 0}, 0, 2, 0, 4},
                      RowCase{"Column0Falling", {2, 1, 5, 1, 0, 0}, 0, kNoPick, 0, 0},
                      RowCase{"LastColumnClimbsLeft", {1, 0, 1, 5, 2, 1}, 5, 3, 1, 5},
                      // A peak at column 1 whose left descent runs on through column 0
                      // into the top of the axis: a wrapped band (k1 > k2).
                      RowCase{"WrapNearZero", {std::begin(kDescent), std::end(kDescent)}, 1, 1, 9, 6},
                      RowCase{"NaNIsNoPeak", {0, NAN, 0, 0, 0}, 1, kNoPick, 0, 0}),
    [](const ::testing::TestParamInfo<RowCase>& i) { return i.param.name; });

TEST(RidgePicks, RepickReplacesAndClearKeepsTheBandEnds) {
    kvd::FKPicks P;
    kvd::ResetPicks(P, 8);
    EXPECT_EQ(P.MFmin, kvd::kNoPickMin);
    EXPECT_EQ(P.MFmax, kNoPick);
    const std::vector<float> row = {0, 5, 1, 0, 2, 9, 2, 0};
    EXPECT_EQ(kvd::PickRow(P, row, 3, 1).k, 1);
    EXPECT_EQ(kvd::PickRow(P, row, 5, 6).k, 5);
    EXPECT_EQ(P.MFmin, 3);
    EXPECT_EQ(P.MFmax, 5);
    // Another peak in a picked row replaces the pick.
    kvd::PickRow(P, row, 3, 4);
    EXPECT_EQ(P.MFK0[3], 5);
    EXPECT_EQ(P.MFK1[3], 3);
    EXPECT_EQ(P.MFK2[3], 7);
    // No peak: the picks stay.
    EXPECT_FALSE(kvd::PickRow(P, std::vector<float>(8, 1.0f), 4, 4).Found());
    EXPECT_FALSE(kvd::RowPicked(P, 4));
    kvd::ClearPicks(P);
    EXPECT_FALSE(kvd::RowPicked(P, 3));
    EXPECT_EQ(P.MFK1[3], kNoPick);
    EXPECT_EQ(P.MFK2[3], 7);  // kept, unused while the row is not picked
    EXPECT_EQ(P.MFmax, kNoPick);
    EXPECT_EQ(P.MFmin, kvd::kNoPickMin);
}

// The climb from the column where the dispersion law puts the ridge finds
// the ridge within one bin on every row from 6 to 60 Hz.
TEST(RidgePicks, ClimbFindsTheRidgeOfADispersiveRecord) {
    kvdtest::SynthLayout L;
    kvdtest::SynthWave w;
    w.c = kvdtest::DispersiveC;
    auto P = kvdtest::MakeRecord(L, {w});
    kvd::TKVDFT2D T;
    ASSERT_TRUE(T.JointoData(P.get(), kvd::kFKMinBins, kvd::kFKBand, kvd::kFKSpcPad));
    std::vector<float> a(static_cast<std::size_t>(T.hN));
    const int b0 = static_cast<int>(std::ceil(6.0 / T.dF)), b1 = static_cast<int>(std::floor(60.0 / T.dF));
    int picked = 0;
    for (int f = b0; f <= b1; ++f) {
        T.AFRowOut(a.data(), T.hN - 1, f);
        const double F = f * static_cast<double>(T.dF);
        const double kExact = F / kvdtest::DispersiveC(F) / T.dK;
        const kvd::RidgeCell r = kvd::FindRidge(a, static_cast<int>(std::lround(kExact)));
        ASSERT_TRUE(r.Found()) << "row " << f;
        EXPECT_LE(std::fabs(r.k - kExact), 1.0) << "row " << f;
        ++picked;
    }
    EXPECT_GE(picked, 100);
}

}  // namespace
