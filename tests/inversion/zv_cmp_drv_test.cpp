// The comparison plot driver without a display: slot colours and draw
// order, stale slots of a longer comparison never drawn, zoom redrawing
// every slot, and a slot without points (a file that could not be read)
// emptied rather than showing an older curve.
#include "inversion/drivers/ZVCmpDrv.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/viewer/viewer_fakes.h"

using kvd::Bitmap;
using kvd::ColorRef;
using kvd::TZVCmpDrv;
using kvd::ZVFilRcd;
using viewertest::FakeImage;

namespace {

// Velocity (m/s) and depth (m) of one point.
using VZ = std::pair<float, float>;

// A result whose points lie at the given velocities and depths.
ZVFilRcd Result(const std::vector<VZ>& pts, float maxV = 600.0f) {
    ZVFilRcd R;
    kvd::InitZVF(R);
    R.FVlm = static_cast<std::int32_t>(pts.size());
    for (const auto& [v, z] : pts) {
        R.Vr.push_back(v);
        R.Fq.push_back(static_cast<float>(0.5L * v / z));
    }
    R.maxV = maxV;
    return R;
}

// Three points of slot j, away from the grid lines and from each other's
// squares; `shared` puts a point at one place common to every slot.
std::vector<VZ> SlotPoints(int j, bool shared = false) {
    const float fj = static_cast<float>(j);
    const float dv = 23.0f * fj;
    std::vector<VZ> p = {{113.0f + dv, 7.3f}, {227.0f + dv, 13.1f}, {331.0f + dv, 21.7f - 0.9f * fj}};
    if (shared) p.push_back({431.0f, 17.3f});
    return p;
}

// The results of slots first .. first + n - 1.
std::vector<ZVFilRcd> Results(int n, int first = 0) {
    std::vector<ZVFilRcd> r;
    r.reserve(static_cast<std::size_t>(n));
    for (int j = first; j < first + n; ++j) r.push_back(Result(SlotPoints(j)));
    return r;
}

class ZVCmpDrvTest : public ::testing::Test {
protected:
    ZVCmpDrvTest() : img(800, 600), drv(&img, {1024, 768}) {}

    // The page's load protocol over the given results.
    void Load(const std::vector<ZVFilRcd>& files) {
        drv.Cmp.FCmpNew = true;
        drv.Cmp.CmpZVFlm = static_cast<std::int32_t>(files.size());
        drv.Cmp.CmpZVFN = 0;
        for (const ZVFilRcd& f : files) {
            drv.JointoData(f);
            ++drv.Cmp.CmpZVFN;
        }
    }

    // What the bitmap must hold: the frame at the driver's current scales,
    // then each listed slot's points in the slot's colour, in slot order.
    Bitmap Expected(const std::vector<std::pair<int, std::vector<VZ>>>& slots) {
        kvd::VelFrame f = drv.Frm;
        kvd::DrawFrame(f);
        kvd::Canvas c(f.Mbmp);
        for (const auto& [j, pts] : slots)
            for (const auto& [v, z] : pts) {
                const auto fq = static_cast<float>(0.5L * v / z);
                const auto depth = static_cast<float>(0.5L * v / fq);
                kvd::Point at;
                if (kvd::PointInBmp(f, v, depth, 0, at))
                    kvd::DrawMark(c, at, kvd::kCmpCol[static_cast<std::size_t>(j)]);
            }
        return f.Mbmp;
    }

    // Bitmap position of (v, z) at the current scales.
    kvd::Point At(VZ p) const {
        kvd::Point at;
        const auto fq = static_cast<float>(0.5L * p.first / p.second);
        EXPECT_TRUE(kvd::PointInBmp(drv.Frm, p.first, static_cast<float>(0.5L * p.first / fq), 0, at));
        return at;
    }

    FakeImage img;
    TZVCmpDrv drv;
};

TEST(ZVCmpColours, SlotsAreBlueRedBlackSilverYellow) {
    const std::vector<ColorRef> want = {0xFF0000, 0x0000FF, 0x000000, 0xC0C0C0, 0x00FFFF};
    EXPECT_EQ(std::vector<ColorRef>(kvd::kCmpCol.begin(), kvd::kCmpCol.end()), want);
}

class ZVCmpCountTest : public ZVCmpDrvTest, public ::testing::WithParamInterface<int> {};

TEST_P(ZVCmpCountTest, EverySlotInItsColourLaterOnesOnTop) {
    const int n = GetParam();
    std::vector<ZVFilRcd> files;
    std::vector<std::pair<int, std::vector<VZ>>> slots;
    files.reserve(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        files.push_back(Result(SlotPoints(j, true)));
        slots.emplace_back(j, SlotPoints(j, true));
    }
    Load(files);
    ASSERT_TRUE(drv.Frm.Fdata);
    EXPECT_EQ(drv.Frm.Mbmp, Expected(slots));
    // Each slot's own point in its colour; the shared point in the last's.
    for (int j = 0; j < n; ++j) {
        const kvd::Point p = At(SlotPoints(j)[0]);
        EXPECT_EQ(drv.Frm.Mbmp.GetPixel(p.x - 1, p.y), kvd::kCmpCol[static_cast<std::size_t>(j)]) << j;
    }
    const kvd::Point s = At({431.0f, 17.3f});
    EXPECT_EQ(drv.Frm.Mbmp.GetPixel(s.x + 1, s.y + 1), kvd::kCmpCol[static_cast<std::size_t>(n - 1)]);
    // The image shows the bitmap: the plot's origin sits at (GLft, GTop).
    const kvd::VelFrame& F = drv.Frm;
    const kvd::Point q = At(SlotPoints(0)[0]);
    EXPECT_EQ(img.Picture().GetPixel(q.x - F.Xd0 + F.GLft - 1, q.y - F.Yd0 + F.GTop), kvd::kCmpCol[0]);
    // The cursor works on the last file's curve.
    EXPECT_EQ(drv.Csr.Csrlm, 3);
    EXPECT_FLOAT_EQ(drv.Frm.MVA[0], SlotPoints(n - 1, true)[0].first);
}

INSTANTIATE_TEST_SUITE_P(Files, ZVCmpCountTest, ::testing::Values(2, 3, 4, 5),
                         [](const auto& info) { return std::to_string(info.param) + "Files"; });

TEST_F(ZVCmpDrvTest, OnlyTheLastJoinRepaintsTheImage) {
    drv.Cmp.FCmpNew = true;
    drv.Cmp.CmpZVFlm = 3;
    drv.Cmp.CmpZVFN = 0;
    const int before = img.repaints;
    drv.JointoData(Result(SlotPoints(0)));
    drv.Cmp.CmpZVFN = 1;
    drv.JointoData(Result(SlotPoints(1)));
    EXPECT_EQ(img.repaints, before);
    // While loading, the bitmap holds the slots joined so far.
    EXPECT_EQ(drv.Frm.Mbmp, Expected({{0, SlotPoints(0)}, {1, SlotPoints(1)}}));
    drv.Cmp.CmpZVFN = 2;
    drv.JointoData(Result(SlotPoints(2)));
    EXPECT_GT(img.repaints, before);
}

TEST_F(ZVCmpDrvTest, AShorterComparisonNeverDrawsTheOlderSlots) {
    Load(Results(5));
    Load(Results(3, 1));
    const std::vector<std::pair<int, std::vector<VZ>>> want = {
        {0, SlotPoints(1)}, {1, SlotPoints(2)}, {2, SlotPoints(3)}};
    EXPECT_EQ(drv.Frm.Mbmp, Expected(want));
    // Nor does a zoom step.
    drv.Cmp.FCmpNew = false;
    drv.DecVscl();
    EXPECT_EQ(drv.Frm.Mbmp, Expected(want));
}

TEST_F(ZVCmpDrvTest, AZoomStepRedrawsEverySlotAtTheNewScale) {
    const std::vector<std::pair<int, std::vector<VZ>>> slots = {
        {0, SlotPoints(0)}, {1, SlotPoints(1)}, {2, SlotPoints(2)}, {3, SlotPoints(3)}};
    Load(Results(4));
    const auto stored = drv.Cmp.Slot;
    const int v0 = drv.Frm.vfN, z0 = drv.Frm.zfN;
    drv.Cmp.FCmpNew = false;
    drv.DecVscl();
    drv.DecZscl();
    ASSERT_EQ(drv.Frm.vfN, v0 - 1);
    ASSERT_EQ(drv.Frm.zfN, z0 - 1);
    EXPECT_EQ(drv.Frm.Mbmp, Expected(slots));
    // A step taken with the load flag still set copies nothing into the slots.
    drv.Cmp.FCmpNew = true;
    drv.IncVscl();
    EXPECT_EQ(drv.Frm.Mbmp, Expected(slots));
    for (int j = 0; j < kvd::kCmpSlots; ++j) {
        EXPECT_EQ(drv.Cmp.Slot[static_cast<std::size_t>(j)].MVA, stored[static_cast<std::size_t>(j)].MVA)
            << j;
        EXPECT_EQ(drv.Cmp.Slot[static_cast<std::size_t>(j)].MZA, stored[static_cast<std::size_t>(j)].MZA)
            << j;
    }
    // The image follows: a point of slot 3 at the new scale.
    const kvd::Point p = At(SlotPoints(3)[1]);
    EXPECT_EQ(img.Picture().GetPixel(p.x - drv.Frm.Xd0 + drv.Frm.GLft, p.y - drv.Frm.Yd0 + drv.Frm.GTop - 1),
              kvd::kCmpCol[3]);
}

struct EmptyCase {
    const char* name;
    int files;  // files of the second load
    int empty;  // its slot without points
};

class ZVCmpEmptyTest : public ZVCmpDrvTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(ZVCmpEmptyTest, ASlotWithoutPointsIsEmptyAndNotDrawn) {
    const EmptyCase& c = GetParam();
    Load(Results(c.files));
    std::vector<ZVFilRcd> second;
    std::vector<std::pair<int, std::vector<VZ>>> want;
    int lastWithPoints = -1;
    for (int j = 0; j < c.files; ++j) {
        if (j == c.empty) {
            ZVFilRcd none;  // a file that could not be read
            kvd::ClrZVF(none);
            second.push_back(none);
        } else {
            second.push_back(Result(SlotPoints(j + 1)));
            want.emplace_back(j, SlotPoints(j + 1));
            lastWithPoints = j;
        }
    }
    Load(second);
    EXPECT_EQ(drv.Cmp.Slot[static_cast<std::size_t>(c.empty)].ZVlm, 0);
    EXPECT_TRUE(drv.Cmp.Slot[static_cast<std::size_t>(c.empty)].MVA.empty());
    ASSERT_TRUE(drv.Frm.Fdata);
    EXPECT_EQ(drv.Frm.Mbmp, Expected(want));
    // The picture is shown even when the last file had no points; the
    // current curve is the last one that had.
    const kvd::Point p = At(SlotPoints(lastWithPoints + 1)[0]);
    EXPECT_EQ(img.Picture().GetPixel(p.x - drv.Frm.Xd0 + drv.Frm.GLft - 1, p.y - drv.Frm.Yd0 + drv.Frm.GTop),
              kvd::kCmpCol[static_cast<std::size_t>(lastWithPoints)]);
    EXPECT_FLOAT_EQ(drv.Frm.MVA[0], SlotPoints(lastWithPoints + 1)[0].first);
    // A zoom step keeps the slot empty.
    drv.Cmp.FCmpNew = false;
    drv.DecZscl();
    EXPECT_EQ(drv.Frm.Mbmp, Expected(want));
}

INSTANTIATE_TEST_SUITE_P(Slots, ZVCmpEmptyTest,
                         ::testing::Values(EmptyCase{"First", 3, 0}, EmptyCase{"Middle", 3, 1},
                                           EmptyCase{"Last", 3, 2}, EmptyCase{"LastOfFive", 5, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZVCmpDrvTest, ALoadWithoutAnyPointsShowsTheEmptyImage) {
    Load({Result(SlotPoints(0)), Result(SlotPoints(1))});
    ZVFilRcd none;
    Load({none, none});
    EXPECT_FALSE(drv.Frm.Fdata);
    EXPECT_EQ(drv.Cmp.Slot[0].ZVlm, 0);
    EXPECT_EQ(drv.Cmp.Slot[1].ZVlm, 0);
    const Bitmap& pic = img.Picture();
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) ASSERT_EQ(pic.GetPixel(x, y), kvd::kPlotEmpty) << x << "," << y;
    // Without data the zoom buttons do nothing.
    const int z = drv.Frm.zfN;
    drv.IncZscl();
    EXPECT_EQ(drv.Frm.zfN, z);
}

}  // namespace
