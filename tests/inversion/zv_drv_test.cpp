// The Z-V plot driver without a display: curve points, the model staircase
// with its dotted layer, computed points, fitness lines and layer table,
// the XOR cursor with its hit test, drag and scale step, and the plot as a
// saved and printed picture.
#include "inversion/drivers/ZVMntDrv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/dialogs.h"
#include "platform/core/numeric.h"
#include "platform/draw/Printer.h"
#include "tests/inversion/print_check.h"
#include "tests/viewer/viewer_fakes.h"

using kvd::Bitmap;
using kvd::ColorRef;
using kvd::LyrMdlRcd;
using kvd::TZVMntDrv;
using kvd::ZVFilRcd;
using viewertest::FakeImage;

namespace {

constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kBlue = 0xFF0000;

// Records what is written and draws it as the fixed-cell engine does.
class TextLog : public kvd::TextEngine {
public:
    TextLog() { prev_ = kvd::SetTextEngine(this); }
    ~TextLog() override { kvd::SetTextEngine(prev_); }
    TextLog(const TextLog&) = delete;
    TextLog& operator=(const TextLog&) = delete;

    struct Line {
        int x, y;
        std::string text;
        ColorRef color;
    };
    std::vector<Line> lines;

    kvd::TextExtent Measure(const std::string& t, const kvd::FontSpec& f) override {
        return cells_.Measure(t, f);
    }
    void Draw(Bitmap& b, int x, int y, const std::string& t, const kvd::FontSpec& f, bool transparent,
              ColorRef bg) override {
        lines.push_back({x, y, t, f.color});
        cells_.Draw(b, x, y, t, f, transparent, bg);
    }
    const Line* Find(const std::string& t) const {
        for (const Line& l : lines)
            if (l.text == t) return &l;
        return nullptr;
    }

private:
    kvd::FixedCellTextEngine cells_;
    kvd::TextEngine* prev_;
};

// A curve of n points from f0 Hz in 1 Hz steps, V = v0 - 5 f (ascending
// frequencies, depths falling).
ZVFilRcd Curve(int n, float f0 = 5.0f, float v0 = 400.0f) {
    ZVFilRcd R;
    kvd::InitZVF(R);
    R.FVlm = n;
    for (int i = 0; i < n; ++i) {
        const float f = f0 + static_cast<float>(i);
        R.Fq.push_back(f);
        R.Vr.push_back(v0 - 5.0f * f);
    }
    R.maxV = v0;
    return R;
}

int CountColor(const Bitmap& b, ColorRef c) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) == c;
    return n;
}

class ZVDrvTest : public ::testing::Test {
protected:
    ZVDrvTest() : img(800, 600), drv(&img, {1024, 768}) {}

    // Velocity and depth scales chosen by the test, then repainted.
    void Scales(int vfN, int zfN) {
        drv.Frm.vfN = vfN;
        drv.Frm.zfN = zfN;
        drv.DatatoBmp();
        drv.BmptoImg();
    }
    const Bitmap& Pic() { return img.Picture(); }
    const kvd::VelFrame& F() const { return drv.Frm; }
    int Col(float v) const { return F().GLft + kvd::VelPx(F(), v); }
    int Row(float z) const { return F().GTop + kvd::DepthPx(F(), z); }

    FakeImage img;
    TZVMntDrv drv;
};

TEST_F(ZVDrvTest, OnePointIsEightBluePixelsAroundItsPlace) {
    ZVFilRcd R = Curve(1, 10.0f, 250.0f);  // 200 m/s at 10 Hz: 10 m
    drv.JointoData(R);
    ASSERT_TRUE(F().Fdata);
    EXPECT_EQ(F().ZVlm, 1);
    EXPECT_FLOAT_EQ(F().MZA[0], 10.0f);
    EXPECT_EQ(drv.Csr.CsrI, 0);
    EXPECT_EQ(drv.Csr.Csrlm, 0);
    EXPECT_FALSE(drv.Csr.Fcsr);
    EXPECT_EQ(CountColor(Pic(), kBlue), 8);
    const int x = Col(200.0f), y = Row(10.0f);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_EQ(Pic().GetPixel(x + dx, y + dy) == kBlue, dx != 0 || dy != 0) << dx << "," << dy;
}

TEST_F(ZVDrvTest, PointsBeyondTheGridOrWithoutVelocityAreNotDrawn) {
    ZVFilRcd R = Curve(4, 10.0f, 250.0f);
    R.Vr = {200.0f, 0.0f, -50.0f, 200.0f};
    R.Fq = {10.0f, 10.0f, 10.0f, 0.01f};  // the last lies 10 km deep
    drv.JointoData(R);
    Scales(5, 5);
    EXPECT_EQ(CountColor(drv.Frm.Mbmp, kBlue), 8);
    EXPECT_EQ(CountColor(Pic(), kBlue), 8);
}

TEST_F(ZVDrvTest, ARecordWithoutPointsLeavesTheImageAndTheDriverEmpty) {
    ZVFilRcd R = Curve(20);
    drv.JointoData(R);
    const Bitmap shown = Pic();
    ZVFilRcd none;
    drv.JointoData(none);
    EXPECT_FALSE(F().Fdata);
    EXPECT_EQ(Pic(), shown);  // nothing repainted
    drv.JointoData(R);
    drv.ClearData();
    EXPECT_FALSE(F().Fdata);
    EXPECT_EQ(CountColor(Pic(), kvd::kPlotEmpty), Pic().Width() * Pic().Height());
}

// Two layers, 200 m/s and 10 m over 400 m/s (and 5 m, unused), at 1 px per
// m/s and 10 px per m.
LyrMdlRcd TwoLayers() {
    LyrMdlRcd M;
    M.Lyrlm = 2;
    M.Vb[1] = 200;
    M.Th[1] = 10;
    M.Vb[2] = 400;
    M.Th[2] = 5;
    return M;
}

TEST_F(ZVDrvTest, TheStaircaseStepsDownTheLayers) {
    ZVFilRcd R = Curve(20, 30.0f, 400.0f);  // shallow points, clear of the model's lines
    drv.JointoData(R);
    LyrMdlRcd M = TwoLayers();
    drv.SetModel(&M, kRed);
    Scales(5, 5);
    const int x1 = Col(200), x2 = Col(400), y1 = Row(10), y2 = Row(15);
    ASSERT_EQ(x1, F().GLft + 200);
    ASSERT_EQ(y1, F().GTop + 100);
    // Layer 1: down from the top at 200 m/s; across at its base; layer 2 down.
    for (int y = F().GTop; y < y1; ++y) EXPECT_EQ(Pic().GetPixel(x1, y), kRed) << y;
    for (int x = x1; x < x2; ++x) EXPECT_EQ(Pic().GetPixel(x, y1), kRed) << x;
    for (int y = y1; y < y2; ++y) EXPECT_EQ(Pic().GetPixel(x2, y), kRed) << y;
    EXPECT_NE(Pic().GetPixel(x2, y2), kRed);  // the last pixel of a line is left out
    EXPECT_NE(Pic().GetPixel(x1 - 1, F().GTop + 10), kRed);
    // No dots: OptLyr 0; no computed points or texts: never computed.
    EXPECT_EQ(CountColor(Pic(), kRed), (y1 - F().GTop) + (x2 - x1) + (y2 - y1));
}

TEST_F(ZVDrvTest, TheStaircaseIsCutAtTheRightAndBottomEdges) {
    ZVFilRcd R = Curve(20, 30.0f, 400.0f);
    drv.JointoData(R);
    LyrMdlRcd M;
    M.Lyrlm = 3;
    M.Vb[1] = 300;
    M.Th[1] = 10;
    M.Vb[2] = 5000;  // beyond the right edge
    M.Th[2] = 10;
    M.Vb[3] = 350;
    M.Th[3] = 1000;  // below the bottom
    drv.SetModel(&M, kRed);
    Scales(5, 5);
    const kvd::VelFrame& f = F();
    ASSERT_GT(Col(5000), f.GRht);
    const int y1 = Row(10), y2 = Row(20), x3 = Col(350);
    ASSERT_LT(y2, f.GBtm);
    // Layer 2 runs along its top to the edge (edge pixel left out) and has
    // no vertical line; layer 3 comes back from the edge at its top.
    for (int x = Col(300); x < f.GRht; ++x) EXPECT_EQ(Pic().GetPixel(x, y1), kRed) << x;
    EXPECT_NE(Pic().GetPixel(f.GRht, y1 + 1), kRed);
    for (int x = x3 + 1; x < f.GRht; ++x) EXPECT_EQ(Pic().GetPixel(x, y2), kRed) << x;
    // Layer 3 goes down to the bottom edge, which is left out.
    EXPECT_EQ(Pic().GetPixel(x3, f.GBtm - 1), kRed);
    EXPECT_NE(Pic().GetPixel(x3, f.GBtm), kRed);
    // Nothing beyond the edge; on it only the start of layer 3's step back.
    for (int y = 0; y < Pic().Height(); ++y)
        for (int x = f.GRht; x < Pic().Width(); ++x)
            ASSERT_EQ(Pic().GetPixel(x, y) == kRed, x == f.GRht && y == y2) << x << "," << y;
    for (int y = f.GBtm; y < Pic().Height(); ++y)
        for (int x = 0; x < Pic().Width(); ++x) ASSERT_NE(Pic().GetPixel(x, y), kRed) << x << "," << y;
}

TEST_F(ZVDrvTest, TheMarkedLayerIsFilledWithStaggeredDots) {
    ZVFilRcd R = Curve(20, 30.0f, 400.0f);
    drv.JointoData(R);
    LyrMdlRcd M = TwoLayers();
    M.OptLyr = 1;
    drv.SetModel(&M, kRed);
    Scales(5, 5);
    const int xe = Col(200), ye = Row(10);
    int dots = 0;
    for (int y = F().GTop + 1; y < ye; ++y)
        for (int x = F().GLft + 1; x < xe; ++x) {
            const int r = y - F().GTop;
            const int first = (r / 2) % 2 == 1 ? 2 : 4;  // rows 2, 6, 10, ... start at +2
            const bool want = r % 2 == 0 && (x - F().GLft) >= first && (x - F().GLft - first) % 4 == 0;
            ASSERT_EQ(Pic().GetPixel(x, y) == kRed, want) << x - F().GLft << "," << r;
            dots += want;
        }
    EXPECT_EQ(dots, 25 * 50 + 24 * 49);  // 49 rows: 2 + 4k < 200 on 25 rows, 4 + 4k on 24
    // The deepest layer marked: dots down to the plot's bottom.
    M.OptLyr = 2;
    drv.BmptoImg();
    EXPECT_NE(Pic().GetPixel(F().GLft + 2, F().GTop + 2), kRed);
    EXPECT_EQ(Pic().GetPixel(F().GLft + 2, ye + 2), kRed);
    EXPECT_EQ(Pic().GetPixel(F().GLft + 4, ye + 4), kRed);
    EXPECT_NE(Pic().GetPixel(F().GLft + 2, ye + 3), kRed);
}

TEST_F(ZVDrvTest, AComputedModelShowsItsPointsAndFitnessThenItsTable) {
    TextLog log;
    ZVFilRcd R = Curve(20, 30.0f, 400.0f);
    drv.JointoData(R);
    LyrMdlRcd M = TwoLayers();
    M.SFVlm = 2;
    M.SFq = {10.0f, 20.0f};
    M.SVr = {300.0f, 250.0f};
    M.DVc = {300.0f, 240.0f};  // 15 m and 6 m deep
    M.Fitnes0 = 0.5L;
    M.Fitnes1 = 0.9876543L;
    drv.SetModel(&M, kRed);
    Scales(5, 5);
    for (const auto& [v, z] : {std::pair{300.0f, 15.0f}, std::pair{240.0f, 6.0f}}) {
        EXPECT_EQ(Pic().GetPixel(Col(v) - 1, Row(z) - 1), kRed);
        EXPECT_EQ(Pic().GetPixel(Col(v) + 1, Row(z) + 1), kRed);
    }
    const int h = 11;  // the fixed-cell engine's default cell
    const TextLog::Line* s0 = log.Find("Fitness0 = 0.500000");
    const TextLog::Line* s1 = log.Find("Fitness1 = 0.987654");
    ASSERT_TRUE(s0 && s1);
    EXPECT_EQ(s0->x, F().GLft + 8);
    EXPECT_EQ(s0->y, F().GBtm - 2 * h - 4);
    EXPECT_EQ(s0->color, 0x000000u);
    EXPECT_EQ(s1->y, F().GBtm - h - 4);
    EXPECT_EQ(s1->color, kRed);

    log.lines.clear();
    drv.PutMdlHV();
    EXPECT_FALSE(log.Find("Fitness0 = 0.500000"));
    const std::vector<std::string> want = {"No. H(m)   Vs(m/s)", " 1    10.00    200.0",
                                           " 2     5.00    400.0", "Fitness =0.987654"};
    ASSERT_EQ(log.lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(log.lines[i].text, want[i]);
        EXPECT_EQ(log.lines[i].x, F().GLft + 8);
        EXPECT_EQ(log.lines[i].y, F().GBtm - 4 - 4 * h + static_cast<int>(i) * h);
        EXPECT_EQ(log.lines[i].color, kRed);
    }
    // The next repaint brings the fitness lines back.
    log.lines.clear();
    drv.BmptoImg();
    EXPECT_TRUE(log.Find("Fitness1 = 0.987654"));
    // A model never computed gets no table.
    log.lines.clear();
    M.Fitnes1 = 0;
    drv.PutMdlHV();
    EXPECT_TRUE(log.lines.empty());
}

// ---- the cursor --------------------------------------------------------------

class ZVCursorTest : public ZVDrvTest {
protected:
    void SetUp() override {
        R = Curve(20);  // 5..24 Hz: 37.5 m down to 5.9 m
        drv.JointoData(R);
        Scales(5, 3);  // 2 px per m: every point inside the plot
    }
    ZVFilRcd R;
};

TEST_F(ZVCursorTest, DrawingTheCursorTwiceRestoresThePicture) {
    const Bitmap before = Pic();
    drv.PutCsr();
    EXPECT_TRUE(drv.Csr.Fcsr);
    EXPECT_EQ(drv.Csr.CsrY, drv.Frm.GTop + kvd::DepthPx(F(), F().MZA[19]));
    EXPECT_NE(Pic(), before);
    drv.ClrCsr();
    EXPECT_FALSE(drv.Csr.Fcsr);
    EXPECT_EQ(Pic(), before);
    // A drag line drawn and moved and released restores it too.
    drv.Csr.Csrlm = 10;
    drv.PutCsr();
    const Bitmap withCursor = Pic();
    bool dragging = false;
    drv.CsrMosDn(F().GLft + 5, drv.Csr.CsrY, dragging);
    ASSERT_TRUE(dragging);
    EXPECT_NE(Pic(), withCursor);
    drv.CsrMosMv(F().GLft + 5, kvd::PointRow(F(), 5), dragging);
    ASSERT_TRUE(dragging);
    drv.CsrMosMv(F().GLft + 5, F().GBtm + 3, dragging);  // out of the band: abandoned
    EXPECT_FALSE(dragging);
    EXPECT_EQ(drv.Csr.CsrMosY, kvd::kNoDrag);
    EXPECT_EQ(Pic(), withCursor);
}

TEST_F(ZVCursorTest, TheHitTestAllowsTwoRowsAndNeedsAPointToMoveTo) {
    EXPECT_FALSE(drv.XYonCsr(F().GLft + 5, drv.Csr.CsrY));  // not shown
    drv.PutCsr();
    const int y = drv.Csr.CsrY;
    for (int dy = -3; dy <= 3; ++dy) EXPECT_EQ(drv.XYonCsr(F().GLft + 5, y + dy), std::abs(dy) <= 2) << dy;
    EXPECT_TRUE(drv.XYonCsr(F().GLft, y));
    EXPECT_TRUE(drv.XYonCsr(F().GRht, y));
    EXPECT_FALSE(drv.XYonCsr(F().GLft - 1, y));
    EXPECT_FALSE(drv.XYonCsr(F().GRht + 1, y));
    // Csrlm 0: the cursor cannot be dragged.
    drv.ClrCsr();
    drv.Csr.CsrI = drv.Csr.Csrlm = 0;
    drv.PutCsr();
    EXPECT_FALSE(drv.XYonCsr(F().GLft + 5, drv.Csr.CsrY));
    bool dragging = true;
    drv.CsrMosDn(F().GLft + 5, drv.Csr.CsrY, dragging);
    EXPECT_FALSE(dragging);
}

struct DragCase {
    const char* name;
    int csrlm;      // Csrlm (and CsrI) before the drag
    int releaseAt;  // point whose row the release is at (-1: the plot's last row, -2: 2 px above Csrlm's row)
    bool done;      // the cursor moved
    int csrI;       // where it stands afterwards
};

class ZVDragTest : public ZVCursorTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ZVDragTest, ReleaseSnapsToTheNearestPoint) {
    const DragCase& c = GetParam();
    drv.Csr.Csrlm = drv.Csr.CsrI = c.csrlm;
    drv.PutCsr();
    bool dragging = false;
    drv.CsrMosDn(F().GLft + 20, drv.Csr.CsrY + 1, dragging);
    ASSERT_TRUE(dragging);
    int y;
    if (c.releaseAt == -1)
        y = F().GBtm - 1;
    else if (c.releaseAt == -2)
        y = kvd::PointRow(F(), c.csrlm) - 2;
    else
        y = kvd::PointRow(F(), c.releaseAt);
    drv.CsrMosMv(F().GLft + 20, y, dragging);
    ASSERT_TRUE(dragging) << "the move stays within the band";
    bool done = !c.done;
    drv.CsrMosUp(F().GLft + 20, y, done);
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(drv.Csr.CsrI, c.csrI);
    EXPECT_TRUE(drv.Csr.Fcsr);
    EXPECT_EQ(drv.Csr.CsrY, kvd::PointRow(F(), c.csrI));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZVDragTest,
    ::testing::Values(DragCase{"ToADeeperPoint", 19, 3, true, 3},
                      DragCase{"ToThePointItStandsOn", 12, 12, false, 12},
                      // Below every point (at or beyond maxZ): point 0, the deepest here.
                      DragCase{"BelowTheDeepestPoint", 19, -1, true, 0},
                      // Two rows above Csrlm's row: accepted while moving, not on release.
                      DragCase{"InTheAllowanceAboveCsrlm", 10, -2, false, 10}),
    [](const ::testing::TestParamInfo<DragCase>& i) { return std::string(i.param.name); });

TEST(ZVNearestPoint, TiesGoToTheLowerIndexAndDepthsBeyondMaxZToPointZero) {
    kvd::VelFrame F;
    F.MZA = {10.0f, 30.0f, 20.0f, 40.0f};
    F.maxZ = 40.0f;
    EXPECT_EQ(kvd::NearestPoint(F, 3, 25.0f), 1);  // 30 and 20 both 5 m away
    EXPECT_EQ(kvd::NearestPoint(F, 3, 16.0f), 2);
    EXPECT_EQ(kvd::NearestPoint(F, 1, 39.0f), 1);  // only points up to Csrlm
    EXPECT_EQ(kvd::NearestPoint(F, 3, 40.0f), 0);
    EXPECT_EQ(kvd::NearestPoint(F, 3, 99.0f), 0);
}

TEST_F(ZVCursorTest, ACursorBelowThePlotStepsTheDepthScaleOut) {
    // Zooming in while the cursor shows the deepest point: the redraw of
    // the cursor steps back out, so the zoom has no lasting effect.
    drv.Csr.CsrI = 0;  // 37.5 m
    drv.PutCsr();
    const int zf = F().zfN;
    ASSERT_LT(kvd::PointRow(F(), 0), F().GBtm);
    drv.IncZscl();
    drv.IncZscl();
    EXPECT_EQ(F().zfN, zf + 2);  // 10 px per m: the point at row 375 of 550
    drv.IncZscl();               // 25 px per m would put it at row 938
    EXPECT_EQ(F().zfN, zf + 2);
    EXPECT_TRUE(drv.Csr.Fcsr);
    // Exactly one cursor line on the picture: erasing it leaves the plot.
    drv.ClrCsr();
    const Bitmap erased = Pic();
    drv.BmptoImg();
    EXPECT_EQ(Pic(), erased);

    // A hidden cursor on a point below the plot: showing it steps out.
    drv.Csr.CsrI = 0;
    drv.Frm.zfN = 6;
    drv.DatatoBmp();
    drv.BmptoImg();
    ASSERT_GE(kvd::PointRow(F(), 0), F().GBtm);
    drv.PutCsr();
    EXPECT_EQ(F().zfN, 5);
    EXPECT_TRUE(drv.Csr.Fcsr);
}

// ---- the plot as a picture ---------------------------------------------------

TEST_F(ZVCursorTest, ThePictureIsThePlotRectangle) {
    const Bitmap pic = kvd::PlotPicture(drv);
    const kvd::Rect r = drv.PicRct();
    ASSERT_EQ(pic.Width(), r.Width());
    ASSERT_EQ(pic.Height(), r.Height());
    for (int y = 0; y < pic.Height(); y += 7)
        for (int x = 0; x < pic.Width(); x += 5)
            ASSERT_EQ(pic.GetPixel(x, y), Pic().GetPixel(r.left + x, r.top + y));
}

struct PrintCase {
    const char* name;
    int ppiX, ppiY;
    int sx, sy;
};

class ZVPrintTest : public ZVCursorTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(ZVPrintTest, EachPlotPixelBecomesABlockOfPrinterPixels) {
    const PrintCase& c = GetParam();
    kvd::FakePrinter prn;
    prn.ppiX = c.ppiX;
    prn.ppiY = c.ppiY;
    prn.pageMmW = prn.pageMmH = 1000;  // the plot fits at every scale
    kvd::PrintPlot(drv, "Z-V");
    const kvd::FakePrinter::Placed* placed = zvtest::OnlyPage(prn);
    ASSERT_NE(placed, nullptr);
    const Bitmap one = kvd::PlotPicture(drv);
    ASSERT_EQ(placed->bmp.Width(), c.sx * one.Width());
    ASSERT_EQ(placed->bmp.Height(), c.sy * one.Height());
    for (int y = 0; y < placed->bmp.Height(); y += 3)
        for (int x = 0; x < placed->bmp.Width(); x += 5)
            ASSERT_EQ(placed->bmp.GetPixel(x, y), one.GetPixel(x / c.sx, y / c.sy)) << x << "," << y;
}

// Screen 96 px per inch: 600 / 96 = 6.25 gives 6; 144 / 96 = 1.5 gives 2
// (halves to even); fewer than the screen still 1.
INSTANTIATE_TEST_SUITE_P(Cases, ZVPrintTest,
                         ::testing::Values(PrintCase{"Ppi600", 600, 600, 6, 6},
                                           PrintCase{"Ppi144x240", 144, 240, 2, 2},
                                           PrintCase{"Ppi50", 50, 72, 1, 1}),
                         [](const ::testing::TestParamInfo<PrintCase>& i) {
                             return std::string(i.param.name);
                         });

// A plot about as wide as a 1920 x 1080 screen allows, printed on A4
// portrait at 600 pixels per inch: at six printer pixels per plot pixel it
// would be almost twice as wide as the page's 4960 pixels.
TEST(ZVPrintFit, APlotWiderThanThePageIsPrintedWholeWithinIt) {
    FakeImage img(1600, 900);
    TZVMntDrv drv(&img, {1920, 1080});
    ZVFilRcd R = Curve(40, 5.0f, 400.0f);
    drv.JointoData(R);
    const Bitmap one = kvd::PlotPicture(drv);
    const int w = one.Width(), h = one.Height();
    ASSERT_GT(6 * w, 4960);
    kvd::FakePrinter prn;
    kvd::PrintPlot(drv, "Z-V");
    const kvd::FakePrinter::Placed* placed = zvtest::OnlyPage(prn);
    ASSERT_NE(placed, nullptr);
    const Bitmap& b = placed->bmp;
    const int W = b.Width(), H = b.Height();
    // Within the printable area, across its whole width, the plot's
    // proportions kept to the pixel.
    ASSERT_EQ(prn.PageWidth(), 4960);
    EXPECT_EQ(W, prn.PageWidth());
    EXPECT_LE(H, prn.PageHeight());
    EXPECT_LE(std::abs(static_cast<long long>(H) * w - static_cast<long long>(W) * h), w);
    EXPECT_TRUE(zvtest::ShowsWholePicture(b, one));
}

TEST_F(ZVCursorTest, ACancelledPrinterDialogPrintsNothingAndErrorsEndTheDocument) {
    kvd::MessageRecorder msgs;
    kvd::FakePrinter prn;
    prn.setupAnswer = false;
    kvd::PrintPlot(drv, "Z-V");
    EXPECT_EQ(prn.setupCalls, 1);
    EXPECT_TRUE(prn.documents.empty());
    EXPECT_EQ(msgs.count(), 0u);

    prn.setupAnswer = true;
    prn.failPrint = true;
    kvd::PrintPlot(drv, "Z-V");
    ASSERT_EQ(prn.documents.size(), 1u);
    EXPECT_TRUE(prn.documents[0].ended);
    EXPECT_FALSE(prn.inDocument);
    EXPECT_EQ(msgs.texts(), std::vector<std::string>{"Printing error."});
}

}  // namespace
