// The X-F plot driver on curves made by the real engine from a synthetic
// dispersive record; every picture is compared with one painted here from
// the records' own frequencies and velocities.
#include "dispersion/drivers/LVMntDrv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/xf_curves.h"
#include "tests/viewer/viewer_fakes.h"

using kvd::ColorRef;
using kvd::TLVMntDrv;
using kvd::VelFrame;
using viewertest::FakeImage;

namespace {

// One hand-painted mark: velocity and depth, an extra rightward pixel shift and a colour; always
// marks are placed at the frame origin whatever their v and z.
struct Mark {
    double v, z;    // m/s, m
    int shift = 0;  // px to the right
    ColorRef col = kvd::kPointBlue;
    bool always = false;  // a marker on the axis: no tests
};

// The frame at the driver's scales with the marks painted by hand:
// x = Xd0 + shift + round(v * VsclTab), y = Yd0 + round(z * ZsclTab).
kvd::Bitmap Expected(const VelFrame& drawn, const std::vector<Mark>& marks) {
    // Works on a copy of the frame, repainted by DrawFrame and then marked, so the picture depends
    // only on the frame's scale indices, origin and size.
    VelFrame R = drawn;
    kvd::DrawFrame(R);
    const double vs = kvd::VsclTab[static_cast<std::size_t>(R.vfN)];
    const double zs = kvd::ZsclTab[static_cast<std::size_t>(R.zfN)];
    for (const Mark& m : marks) {
        long long dx = m.shift, dy = 0;
        if (!m.always) {
            // Marks with a velocity that is not above 0, or with a non-finite velocity or depth,
            // are skipped. NaN fails the first test too, since !(NaN > 0) holds.
            if (!(m.v > 0) || !std::isfinite(m.v) || !std::isfinite(m.z)) continue;
            dx += static_cast<long long>(std::nearbyint(m.v * vs));
            dy = static_cast<long long>(std::nearbyint(m.z * zs));
            // Offsets past 100 frame lengths are dropped while still long long, before the
            // narrowing to int.
            if (dx > 100LL * R.Xdlm || dy > 100LL * R.Ydlm) continue;
        }
        const int x = static_cast<int>(R.Xd0 + dx), y = static_cast<int>(R.Yd0 + dy);
        // Each mark is the eight pixels round (x, y); the centre pixel is left as it was.
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i)
                if (i != 0 || j != 0) R.Mbmp.SetPixel(x + i, y + j, m.col);
    }
    return R.Mbmp;
}

// The depth is half a wavelength, v/(2f): 200 m/s at 20 Hz gives 5 m.
std::vector<Mark> CurveMarks(const std::vector<float>& fq, const std::vector<float>& vr, ColorRef col) {
    std::vector<Mark> out;
    for (std::size_t i = 0; i < fq.size(); ++i)
        out.push_back({static_cast<double>(vr[i]), static_cast<double>(vr[i]) / (2.0 * fq[i]), 0, col});
    return out;
}

// The expected palette index of pair p is 255 − p·255/pairs, rounded. Pair 0 gets 255, and pair 22
// of 23 gets 255 − 243.9 ≈ 11. Because p < pairs the index stays above 0.
int IndexOracle(int p, int pairs) { return static_cast<int>(std::nearbyint(255.0 - p * 255.0 / pairs)); }

// Counts the pixels exactly equal to col.
int DrawnPoints(const kvd::Bitmap& b, ColorRef col) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) == col;
    return n;
}

class XFDriver : public ::testing::Test {
protected:
    // Every test stops at once if the shared engine curves hold no points.
    void SetUp() override { ASSERT_GT(C().A.FVlm, 0); }
    // The main window's hand-over.
    void HandOver() {
        // Starts in mode 0, hands over the record A with its matrix M, then the constant-offset
        // curve C and the variable-offset curve X through JointoDataCX.
        drv.Lv.Vmode = 0;
        drv.JointoData(C().A, C().M);
        drv.JointoDataCX(C().C);
        drv.JointoDataCX(C().X);
    }
    // The curves are built once from the synthetic record and shared by all tests.
    static kvdtest::XFCurves& C() { return kvdtest::SharedXFCurves(); }
    // The fake image counts repaints and keeps the last picture shown.
    FakeImage img{900, 650};
    TLVMntDrv drv{&img, {1024, 768}};
};

TEST_F(XFDriver, AllTracePointsLandWhereComputedIndependently) {
    HandOver();
    const VelFrame& F = drv.Frm;
    ASSERT_TRUE(F.Fdata);
    // The scales: the largest that cover the record's maxV and the deepest
    // half wavelength.
    double maxZ = 0;
    for (int i = 0; i < C().A.FVlm; ++i) {
        const double z = 0.5 * C().A.Vr[i] / C().A.Fq[i];
        if (std::isfinite(z)) maxZ = std::max(maxZ, z);
    }
    // From indices 7 and 10, each scale steps down, never below 1, until the frame width Gwd over
    // VsclTab covers maxV and the height Ght over ZsclTab covers maxZ.
    int vf = 7, zf = 10;
    while (vf > 1 && static_cast<double>(F.Gwd) / kvd::VsclTab[vf] < C().A.maxV) --vf;
    while (zf > 1 && static_cast<double>(F.Ght) / kvd::ZsclTab[zf] < maxZ) --zf;
    EXPECT_EQ(F.vfN, vf);
    EXPECT_EQ(F.zfN, zf);
    const std::vector<Mark> marks = CurveMarks(C().A.Fq, C().A.Vr, kvd::kPointBlue);
    EXPECT_TRUE(drv.Frm.Mbmp == Expected(F, marks));
    // More than 400 blue pixels, that is more than 50 rings of eight.
    EXPECT_GT(DrawnPoints(drv.Frm.Mbmp, kvd::kPointBlue), 8 * 50);
    // And at other scales.
    for (auto step : {&TLVMntDrv::DecVscl, &TLVMntDrv::IncZscl, &TLVMntDrv::DecZscl, &TLVMntDrv::DecZscl}) {
        (drv.*step)();
        // After each scale step (velocity down, depth up, depth down twice), the redrawn frame
        // must still equal the hand-painted one.
        EXPECT_TRUE(drv.Frm.Mbmp == Expected(drv.Frm, marks)) << drv.Frm.vfN << " " << drv.Frm.zfN;
    }
}

TEST_F(XFDriver, ConstantOffsetCurveInModeTwo) {
    HandOver();
    kvd::ZVFilRcd mid;
    // The constant-offset curve over traces 9 to 16 replaces C, and mode 2 draws it in blue.
    C().T.CFVFilOut(mid, 9, 16);
    drv.JointoDataCX(mid);
    drv.ChangeVmode(2);
    EXPECT_TRUE(drv.Frm.Mbmp == Expected(drv.Frm, CurveMarks(mid.Fq, mid.Vr, kvd::kPointBlue)));
}

TEST(PairColours, TableOfTwentyThreePairs) {
    EXPECT_EQ(kvd::PairColorIndex(0, 23), 255);
    EXPECT_EQ(kvd::PairColorIndex(22, 23), 11);
    // Pair counts from 1 to 300; each index must match the oracle and stay non-negative.
    for (int pairs : {1, 2, 3, 7, 23, 95, 255, 300})
        for (int p = 0; p < pairs; ++p) {
            const int want = IndexOracle(p, pairs);
            ASSERT_EQ(kvd::PairColorIndex(p, pairs), want) << p << "/" << pairs;
            ASSERT_GE(want, 0);
        }
    EXPECT_EQ(kvd::LVPalCol()[255], 0x0000FFu);  // the nearest pair red
    EXPECT_EQ(kvd::LVPalCol()[0], 0x000000u);
}

TEST_F(XFDriver, PairsAreColouredAndShiftedByTheirNumber) {
    HandOver();
    drv.ChangeVmode(1);
    const kvd::FVMtxRcd& M = C().M;
    // 23 pairs from the 24 traces.
    ASSERT_EQ(M.Xlm, 23);
    const kvd::PalRamp& pal = kvd::LVPalCol();
    std::vector<Mark> marks;
    for (int p = 0; p < M.Xlm; ++p) {
        const ColorRef col = pal[static_cast<std::size_t>(IndexOracle(p, M.Xlm))];
        // Each pair has an axis marker shifted 4·p px, and its points are drawn at the same shift
        // and in the same colour.
        marks.push_back({0, 0, 4 * p, col, true});
        for (int i = 0; i < M.Vlm; ++i) {
            const double v = M.VrM[p][i], f = C().A.Fq[i];
            marks.push_back({v, v / (2 * f), 4 * p, col});
        }
    }
    EXPECT_TRUE(drv.Frm.Mbmp == Expected(drv.Frm, marks));
    // Pair 22 (of 24 traces): index 11, its marker 88 px along the axis.
    const VelFrame& F = drv.Frm;
    EXPECT_EQ(F.Mbmp.GetPixel(F.Xd0 + 88 + 1, F.Yd0 + 1), pal[11]);
    EXPECT_EQ(F.Mbmp.GetPixel(F.Xd0 - 1, F.Yd0 - 1), pal[255]);
}

TEST_F(XFDriver, VariableOffsetPointsTakeTheirWindowsFirstPairColour) {
    HandOver();
    drv.ChangeVmode(3);
    const kvd::ZVFilRcd& X = C().X;
    ASSERT_EQ(X.StkMd, 1);
    // The window start of each point is a 1-based pair number, so St[i] − 1 is the pair used for
    // its colour.
    const std::vector<std::int32_t> St = kvd::TKVDFT2D::XFWindowStarts(X.Fq1, X.Fq2, X.Trlm, X.StkNTr);
    ASSERT_EQ(St.size(), static_cast<std::size_t>(X.FVlm));
    const kvd::PalRamp& pal = kvd::LVPalCol();
    std::vector<Mark> marks;
    for (int i = 0; i < X.FVlm; ++i) {
        const int idx = IndexOracle(St[i] - 1, 23);
        ASSERT_GE(idx, 0);
        ASSERT_LE(idx, 255);
        marks.push_back({X.Vr[i], X.Vr[i] / (2.0 * X.Fq[i]), 0, pal[static_cast<std::size_t>(idx)]});
    }
    EXPECT_TRUE(drv.Frm.Mbmp == Expected(drv.Frm, marks));
    // The low frequencies use the far pairs (dark), the high ones the near (red).
    EXPECT_EQ(St.front(), 24 - C().m + 1);
    EXPECT_EQ(St.back(), 1);
}

TEST_F(XFDriver, EachCurveKeepsItsOwnLength) {
    HandOver();
    // A re-extraction on the F-K page with another band changes the number
    // of points of later curves without a new hand-over.
    kvd::ZVFilRcd shortC, longX;
    C().T.CFVFilOut(shortC, 3, 12);
    // C is cut to its first 40 points.
    shortC.FVlm = 40;
    shortC.Fq.resize(40);
    shortC.Vr.resize(40);
    C().T.XFVFilOut(longX, 4);
    const int n = longX.FVlm;
    longX.FVlm = n + 30;
    for (int i = 0; i < 30; ++i) {
        // X is extended by 30 points spaced dF apart that repeat its last velocity; Fq2 grows by
        // 30 to match.
        longX.Fq.push_back(longX.Fq[n - 1] + static_cast<float>(i + 1) * longX.dF);
        longX.Vr.push_back(longX.Vr[n - 1]);
    }
    longX.Fq2 += 30;
    drv.JointoDataCX(shortC);
    drv.JointoDataCX(longX);
    // Each store takes the length of the curve it was last given.
    EXPECT_EQ(drv.Lv.MVC.size(), 40u);
    EXPECT_EQ(drv.Lv.MVX.size(), static_cast<std::size_t>(n + 30));
    drv.ChangeVmode(2);
    EXPECT_TRUE(drv.Frm.Mbmp == Expected(drv.Frm, CurveMarks(shortC.Fq, shortC.Vr, kvd::kPointBlue)));
    drv.ChangeVmode(3);
    // Mode 3 must draw at least one pixel in the nearest pair's colour.
    EXPECT_GT(DrawnPoints(drv.Frm.Mbmp, kvd::LVPalCol()[255]), 0);
}

TEST_F(XFDriver, JointoDataCXDoesNotRedraw) {
    HandOver();
    // The repaint count, the stored frame and the shown picture are recorded; neither JointoDataCX
    // call may change them, and only MVC takes the new velocities.
    const int repaints = img.repaints;
    const kvd::Bitmap before = drv.Frm.Mbmp;
    const kvd::Bitmap shown = img.Picture();
    kvd::ZVFilRcd mid;
    C().T.CFVFilOut(mid, 5, 20);
    drv.JointoDataCX(mid);
    kvd::ZVFilRcd other = mid;
    other.StkMd = 7;  // neither mode: nothing changes
    other.Vr.assign(other.Vr.size(), 1.0f);
    drv.JointoDataCX(other);
    EXPECT_EQ(img.repaints, repaints);
    EXPECT_TRUE(drv.Frm.Mbmp == before);
    EXPECT_TRUE(img.Picture() == shown);
    EXPECT_EQ(drv.Lv.MVC, mid.Vr);
}

TEST_F(XFDriver, ZeroAndNonFiniteVelocitiesAreNeverDrawn) {
    // Thirty zero velocities, the first at 0 Hz, and a zero matrix holding one infinity and one
    // NaN: nothing in it can be drawn.
    kvd::ZVFilRcd zero;
    kvd::InitZVF(zero);
    zero.FVlm = 30;
    zero.Trlm = 4;
    zero.Fq1 = 10;
    zero.Fq2 = 39;
    zero.StkNTr = 2;
    zero.maxV = 0;
    for (int i = 0; i < 30; ++i) {
        zero.Fq.push_back(static_cast<float>(10 + i) * 0.5f);
        zero.Vr.push_back(0.0f);
    }
    zero.Fq[0] = 0.0f;  // 0 Hz: 0/0 half wavelength
    kvd::FVMtxRcd M;
    M.Xlm = 3;
    M.Vlm = 30;
    const float inf = std::numeric_limits<float>::infinity();
    M.VrM.assign(3, std::vector<float>(30, 0.0f));
    M.VrM[1][5] = inf;
    M.VrM[2][0] = std::numeric_limits<float>::quiet_NaN();
    drv.Lv.Vmode = 0;
    drv.JointoData(zero, M);
    ASSERT_TRUE(drv.Frm.Fdata);
    zero.StkMd = 0;
    drv.JointoDataCX(zero);
    zero.StkMd = 1;
    drv.JointoDataCX(zero);
    VelFrame bare = drv.Frm;
    kvd::DrawFrame(bare);
    // In every mode only the frame appears, plus the three pair markers in mode 1.
    for (int m = 0; m <= 3; ++m) {
        drv.ChangeVmode(m);
        std::vector<Mark> markers;
        if (m == 1)
            for (int p = 0; p < 3; ++p)
                markers.push_back({0, 0, 4 * p, kvd::LVPalCol()[IndexOracle(p, 3)], true});
        EXPECT_TRUE(drv.Frm.Mbmp == Expected(drv.Frm, markers)) << "mode " << m;
    }
}

TEST_F(XFDriver, EmptyRecordsClearAndClearDataShowsTheEmptyImage) {
    HandOver();
    // ClearData empties the frame and the variable-offset store and shows kPlotEmpty over the
    // whole image.
    drv.ClearData();
    EXPECT_FALSE(drv.Frm.Fdata);
    EXPECT_EQ(drv.Frm.ZVlm, 0);
    EXPECT_EQ(drv.Lv.XVlm, 0);
    EXPECT_TRUE(drv.Lv.MVX.empty());
    const kvd::Bitmap& p = img.Picture();
    EXPECT_EQ(p.GetPixel(0, 0), kvd::kPlotEmpty);
    EXPECT_EQ(p.GetPixel(450, 300), kvd::kPlotEmpty);
    const int repaints = img.repaints;
    drv.ClearData();     // without data: nothing
    drv.ChangeVmode(3);  // likewise
    drv.IncVscl();
    EXPECT_EQ(img.repaints, repaints);

    HandOver();
    kvd::ZVFilRcd empty;
    kvd::InitZVF(empty);
    const int r2 = img.repaints;
    // An empty record leaves the frame without data and triggers no repaint.
    drv.JointoData(empty, C().M);
    EXPECT_FALSE(drv.Frm.Fdata);
    EXPECT_EQ(drv.Lv.XVlm, 0);
    EXPECT_EQ(img.repaints, r2);  // nothing drawn
}

TEST_F(XFDriver, ModeChangesOnlyWhenTheModeDiffers) {
    HandOver();
    const int repaints = img.repaints;
    // Asking for the current mode does not repaint; a new mode repaints once.
    drv.ChangeVmode(0);
    EXPECT_EQ(img.repaints, repaints);
    drv.ChangeVmode(2);
    EXPECT_EQ(img.repaints, repaints + 1);
    EXPECT_EQ(drv.Lv.Vmode, 2);
}

}  // namespace
