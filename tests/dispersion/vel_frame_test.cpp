// The velocity plot frame: layout, grid, labels, scales and the copy into
// the image, checked against hand-computed values and pixels.
#include "dispersion/drivers/VelFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/viewer/viewer_fakes.h"

using kvd::ColorRef;
using kvd::ScaleStep;
using kvd::VelFrame;
using viewertest::FakeImage;

namespace {

// Text metrics of a chosen size (every character `cw` wide, cells `ch`
// high); records what is drawn and draws nothing.
class MetricEngine : public kvd::TextEngine {
public:
    MetricEngine(int cw, int ch) : cw_(cw), ch_(ch) { prev_ = kvd::SetTextEngine(this); }
    ~MetricEngine() override { kvd::SetTextEngine(prev_); }
    MetricEngine(const MetricEngine&) = delete;
    MetricEngine& operator=(const MetricEngine&) = delete;

    struct Drawn {
        int x, y;
        std::string text;
    };
    std::vector<Drawn> drawn;

    kvd::TextExtent Measure(const std::string& text, const kvd::FontSpec&) override {
        return {cw_ * static_cast<int>(text.size()), ch_};
    }
    void Draw(kvd::Bitmap&, int x, int y, const std::string& text, const kvd::FontSpec&, bool,
              ColorRef) override {
        drawn.push_back({x, y, text});
    }
    const Drawn* Find(const std::string& text) const {
        for (const Drawn& d : drawn)
            if (d.text == text) return &d;
        return nullptr;
    }

private:
    int cw_, ch_;
    kvd::TextEngine* prev_;
};

// "00000.0" measured 42 x 13 gives the 44 x 15 origin of a common screen font.
constexpr int kCharW = 6, kCharH = 13;

struct LayoutCase {
    const char* name;
    int screenW, screenH;
    int imgW, imgH;
    // expected
    int Xdlm, Ydlm, Mwd, Mht;
    int Gwd, Ght, GLft, GTop;
};

class FrameLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FrameLayout, MatchesTheHandComputedLayout) {
    const LayoutCase& c = GetParam();
    MetricEngine metrics(kCharW, kCharH);
    FakeImage img(c.imgW, c.imgH);
    VelFrame F;
    kvd::InitFrame(F, &img, kvd::kLTitle, {c.screenW, c.screenH});
    EXPECT_EQ(F.Xd0, 44);
    EXPECT_EQ(F.Yd0, 15);
    EXPECT_EQ(F.Xdlm, c.Xdlm);
    EXPECT_EQ(F.Ydlm, c.Ydlm);
    EXPECT_EQ(F.Mwd, c.Mwd);
    EXPECT_EQ(F.Mht, c.Mht);
    EXPECT_EQ(F.Mbmp.Width(), c.Mwd);
    EXPECT_EQ(F.Mbmp.Height(), c.Mht);
    EXPECT_EQ(F.zfN, 1);
    EXPECT_EQ(F.vfN, 1);
    EXPECT_FALSE(F.Fdata);

    kvd::GetGrph(F);
    EXPECT_EQ(F.Iwd, c.imgW);
    EXPECT_EQ(F.Iht, c.imgH);
    EXPECT_EQ(F.Gwd, c.Gwd);
    EXPECT_EQ(F.Ght, c.Ght);
    EXPECT_EQ(F.GLft, c.GLft);
    EXPECT_EQ(F.GTop, c.GTop);
    EXPECT_EQ(F.GRht, c.GLft + c.Gwd);
    EXPECT_EQ(F.GBtm, c.GTop + c.Ght);
    const kvd::Rect r = kvd::PicRct(F);
    EXPECT_EQ(r, (kvd::Rect{c.GLft - 44, c.GTop - 15, c.GLft + c.Gwd + 9, c.GTop + c.Ght + 9}));
}

// nx = (Iwd - 52) div 50 (at most 2 Xdlm), GLft = (Iwd - (Gwd + 52)) div 2 + 44;
// ny = (Iht - 23) div 50 (at most 2 Ydlm), GTop = (Iht - (Ght + 23)) div 2 + 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameLayout,
    ::testing::Values(
        // 1024 x 768: 9 x 7 cells; no plot beyond 900 x 700 however large the image.
        LayoutCase{"Screen1024LargeImage", 1024, 768, 1600, 1200, 9, 7, 952, 723, 900, 700, 368, 253},
        LayoutCase{"Screen1024ImageOfBitmapSize", 1024, 768, 952, 723, 9, 7, 952, 723, 900, 700, 44, 15},
        LayoutCase{"Screen1024SmallImage", 1024, 768, 600, 400, 9, 7, 952, 723, 500, 350, 68, 28},
        LayoutCase{"Screen1280", 1280, 1024, 1100, 900, 12, 10, 1252, 1023, 1000, 850, 68, 28},
        // Between Xd0 + 8 and Xd0 + 57 px: no whole 50-px step, a zero-size strip.
        LayoutCase{"NoWholeStep", 1024, 768, 90, 60, 9, 7, 952, 723, 0, 0, 63, 33},
        // Narrower than the margins: the cell counts stay at 0.
        LayoutCase{"NarrowerThanMargins", 1024, 768, 0, 0, 9, 7, 952, 723, 0, 0, 18, 4},
        LayoutCase{"SmallScreen", 300, 200, 1000, 1000, 2, 1, 252, 123, 200, 100, 418, 453}),
    [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

TEST(FrameLayout, DefaultFontAndScreenGiveTheFixedCellOrigin) {
    // Without an engine installed the canvas measures 5 x 11 cells; the
    // screen defaults to 1024 x 768.
    FakeImage img(800, 600);
    VelFrame F;
    kvd::InitFrame(F, &img, kvd::kZTitle);
    EXPECT_EQ(F.Xd0, 7 * 5 + 2);
    EXPECT_EQ(F.Yd0, 11 + 2);
    EXPECT_EQ(F.Xdlm, (1024 - 37) / 100);
    EXPECT_EQ(F.Ydlm, (768 - 13) / 100);
}

// A frame with data on a 1024 x 768 screen and the 44 x 15 origin.
class FrameDraw : public ::testing::Test {
protected:
    void SetUp() override {
        kvd::InitFrame(F, &img, kvd::kLTitle, {1024, 768});
        F.Fdata = true;
    }
    MetricEngine metrics{kCharW, kCharH};
    FakeImage img{600, 400};
    VelFrame F;
};

TEST_F(FrameDraw, GridLinesHalfLinesAndBorder) {
    kvd::DrawFrame(F);
    const kvd::Bitmap& b = F.Mbmp;
    const int x0 = 44, y0 = 15, x1 = 44 + 900, y1 = 15 + 700;
    EXPECT_EQ(b.GetPixel(x0 + 450, y0 + 10), kvd::kHalfGrid);
    EXPECT_EQ(b.GetPixel(x0 + 500, y0 + 10), kvd::kGridBlack);
    EXPECT_EQ(b.GetPixel(x0 + 10, y0 + 50), kvd::kHalfGrid);
    EXPECT_EQ(b.GetPixel(x0 + 10, y0 + 100), kvd::kGridBlack);
    EXPECT_EQ(b.GetPixel(x0 + 10, y0 + 10), kvd::kPlotWhite);
    // Grid lines cross the half lines in black (drawn later).
    EXPECT_EQ(b.GetPixel(x0 + 100, y0 + 50), kvd::kGridBlack);
    // Border inclusive at both ends, nothing beyond it.
    EXPECT_EQ(b.GetPixel(x0, y0), kvd::kGridBlack);
    EXPECT_EQ(b.GetPixel(x1, y1), kvd::kGridBlack);
    EXPECT_EQ(b.GetPixel(x1, y0 + 10), kvd::kGridBlack);
    EXPECT_EQ(b.GetPixel(x0 + 10, y1), kvd::kGridBlack);
    EXPECT_EQ(b.GetPixel(x1 + 1, y0 + 50), kvd::kPlotWhite);  // half lines end on the border
    EXPECT_EQ(b.GetPixel(x0 + 50, y1 + 1), kvd::kPlotWhite);
    EXPECT_EQ(b.GetPixel(x0 - 1, y0 + 50), kvd::kPlotWhite);
    EXPECT_EQ(b.GetPixel(F.Mwd - 1, F.Mht - 1), kvd::kPlotWhite);
}

TEST_F(FrameDraw, LabelsStandBesideTheGridLines) {
    F.zfN = 3;  // 2 px/m: 50.0 m per cell
    F.vfN = 5;  // 1 px/(m/s): 100 m/s per cell
    kvd::DrawFrame(F);
    // Depth labels: 6 characters with 1 decimal, right edge one pixel left
    // of the grid, bottom on the grid line.
    const auto* d1 = metrics.Find("  50.0");
    ASSERT_NE(d1, nullptr);
    EXPECT_EQ(d1->x, 44 - 36 - 1);
    EXPECT_EQ(d1->y, 15 + 100 - 13);
    const auto* d7 = metrics.Find(" 350.0");
    ASSERT_NE(d7, nullptr);
    EXPECT_EQ(d7->y, 15 + 700 - 13);
    // Velocity labels: 4 characters, no decimals, right edge on the line.
    const auto* v1 = metrics.Find(" 100");
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(v1->x, 44 + 100 - 24);
    EXPECT_EQ(v1->y, 15 - 13);
    ASSERT_NE(metrics.Find(" 900"), nullptr);
    EXPECT_EQ(metrics.Find("1000"), nullptr);  // 9 cells only
    // Titles: "V(m/s)0" ends with its "0" at the origin; "L(m)0.0" beside it.
    const auto* tv = metrics.Find("V(m/s)0");
    ASSERT_NE(tv, nullptr);
    EXPECT_EQ(tv->x, 44 - 42 + 6);
    EXPECT_EQ(tv->y, 15 - 13);
    const auto* tl = metrics.Find("L(m)0.0");
    ASSERT_NE(tl, nullptr);
    EXPECT_EQ(tl->x, 44 - 42 - 1);
    EXPECT_EQ(tl->y, 15);
}

TEST_F(FrameDraw, LabelsFollowTheScales) {
    F.zfN = 10;  // 500 px/m
    F.vfN = 1;   // 0.0625 px/(m/s)
    kvd::DrawFrame(F);
    EXPECT_NE(metrics.Find("   0.2"), nullptr);
    EXPECT_NE(metrics.Find("   1.4"), nullptr);
    EXPECT_NE(metrics.Find("1600"), nullptr);
    EXPECT_NE(metrics.Find("14400"), nullptr);  // wider than its field
}

struct EdgeCase {
    const char* name;
    int imgW;
    int plotW;
    ColorRef edge;  // colour of the plot's right edge column
};

class PlotEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(PlotEdge, PlotEndsOnTheGridLineItsWidthFalls) {
    const EdgeCase& c = GetParam();
    MetricEngine metrics(kCharW, kCharH);
    FakeImage img(c.imgW, 300);
    VelFrame F;
    kvd::InitFrame(F, &img, kvd::kLTitle, {1024, 768});
    F.Fdata = true;
    kvd::DrawFrame(F);
    kvd::FrameToImg(F);
    ASSERT_EQ(F.Gwd, c.plotW);
    const kvd::Bitmap& p = img.Picture();
    ASSERT_EQ(p.Width(), c.imgW);
    const int y = F.GTop + 10;
    EXPECT_EQ(p.GetPixel(F.GRht, y), c.edge);
    EXPECT_EQ(p.GetPixel(F.GRht + 1, y), kvd::kPlotWhite);  // copied from the bitmap
    EXPECT_EQ(p.GetPixel(F.GRht + 8, y), kvd::kPlotWhite);  // right margin
    EXPECT_EQ(p.GetPixel(F.GRht + 9, y), kvd::kPlotSurround);
    EXPECT_EQ(p.GetPixel(F.GLft, y), kvd::kGridBlack);  // the border
    EXPECT_EQ(p.GetPixel(F.GLft + 50, y), kvd::kHalfGrid);
    EXPECT_EQ(p.GetPixel(F.GLft - 45, y), kvd::kPlotSurround);
    EXPECT_EQ(p.GetPixel(F.GLft + 10, F.GBtm + 8), kvd::kPlotWhite);  // bottom margin
    EXPECT_EQ(p.GetPixel(F.GLft + 10, F.GBtm + 9), kvd::kPlotSurround);
    EXPECT_EQ(p.GetPixel(F.GLft + 10, F.GTop - 16), kvd::kPlotSurround);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotEdge,
                         ::testing::Values(EdgeCase{"Width450EndsOnGrey", 520, 450, kvd::kHalfGrid},
                                           EdgeCase{"Width500EndsOnBlack", 570, 500, kvd::kGridBlack}),
                         [](const ::testing::TestParamInfo<EdgeCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(FrameDraw, PictureHoldsThePlotRectangleOnly) {
    kvd::DrawFrame(F);
    kvd::FrameToImg(F);
    const kvd::Rect r = kvd::PicRct(F);
    const kvd::Bitmap& p = img.Picture();
    // Inside: the bitmap's pixels or white margins; outside: the surround.
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            const ColorRef c = p.GetPixel(x, y);
            if (!in) {
                ASSERT_EQ(c, kvd::kPlotSurround) << x << "," << y;
            } else if (x < F.GRht + 2 && y < F.GBtm + 2) {
                ASSERT_EQ(c, F.Mbmp.GetPixel(x - r.left, y - r.top)) << x << "," << y;
            } else {
                ASSERT_EQ(c, kvd::kPlotWhite) << x << "," << y;
            }
        }
}

TEST_F(FrameDraw, WithoutDataTheImageIsEmptyBlueWhateverTheScales) {
    F.Fdata = false;
    F.zfN = 7;
    F.vfN = 3;
    img.Picture().SetSize(10, 10);
    kvd::FrameToImg(F);
    const kvd::Bitmap& p = img.Picture();
    ASSERT_EQ(p.Width(), 600);
    ASSERT_EQ(p.Height(), 400);
    for (int y = 0; y < p.Height(); y += 7)
        for (int x = 0; x < p.Width(); x += 7) ASSERT_EQ(p.GetPixel(x, y), kvd::kPlotEmpty);
    EXPECT_EQ(p.GetPixel(599, 399), kvd::kPlotEmpty);
}

struct ScaleCase {
    const char* name;
    int Gwd, Ght;
    float maxV, maxZ;
    int vfN, zfN;
};

class ScaleChoice : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleChoice, LargestScaleThatCoversTheRange) {
    const ScaleCase& c = GetParam();
    VelFrame F;
    F.Gwd = c.Gwd;
    F.Ght = c.Ght;
    F.maxV = c.maxV;
    F.maxZ = c.maxZ;
    kvd::ChooseScales(F);
    EXPECT_EQ(F.vfN, c.vfN);
    EXPECT_EQ(F.zfN, c.zfN);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Cases, ScaleChoice,
                         ::testing::Values(
                             // 500 px: 125, 250, 500, 1000, 2000, 4000, 8000 m/s at scales 7..1.
                             ScaleCase{"SmallRangeTakesTheLargestScale", 500, 600, 100.0f, 1.0f, 7, 10},
                             ScaleCase{"RangeExactlyCovered", 500, 600, 4000.0f, 6.0f, 2, 8},
                             ScaleCase{"RangeJustBeyond", 500, 600, 4000.5f, 6.5f, 1, 7},
                             // Beyond Gwd x 16 m/s (and 2 x Ght m) even the smallest scale stays.
                             ScaleCase{"BeyondTheSmallestScale", 500, 600, 9000.0f, 5000.0f, 1, 1},
                             ScaleCase{"DepthThreeMetresIn600Px", 500, 600, 300.0f, 3.0f, 5, 8},
                             ScaleCase{"ZeroRanges", 500, 600, 0.0f, 0.0f, 7, 10},
                             ScaleCase{"NaNRanges", 500, 600, kNaN, kNaN, 7, 10},
                             ScaleCase{"ZeroSizePlot", 0, 0, 100.0f, 1.0f, 1, 1}),
                         [](const ::testing::TestParamInfo<ScaleCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(ScaleSteps, StepsNeedDataAndStayInTheirTables) {
    VelFrame F;
    F.Ght = 600;
    F.minZ = 3.0f;
    F.vfN = 1;
    F.zfN = 1;
    EXPECT_FALSE(kvd::StepScale(F, ScaleStep::IncV));  // no data
    F.Fdata = true;
    EXPECT_FALSE(kvd::StepScale(F, ScaleStep::DecV));
    EXPECT_FALSE(kvd::StepScale(F, ScaleStep::DecZ));
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(kvd::StepScale(F, ScaleStep::IncV));
    EXPECT_EQ(F.vfN, 7);
    EXPECT_FALSE(kvd::StepScale(F, ScaleStep::IncV));
    // Depth: 600 px over 3 m stops at 100 px/m (250 px/m would show 2.4 m).
    int steps = 0;
    while (kvd::StepScale(F, ScaleStep::IncZ)) ++steps;
    EXPECT_EQ(F.zfN, 8);
    EXPECT_EQ(steps, 7);
    EXPECT_TRUE(kvd::StepScale(F, ScaleStep::DecZ));
    EXPECT_EQ(F.zfN, 7);
    F.minZ = 0.0f;  // up to the largest scale
    while (kvd::StepScale(F, ScaleStep::IncZ)) {}
    EXPECT_EQ(F.zfN, 10);
}

TEST(ScaleSteps, ZoomingInStopsWhenTheShallowestPointWouldStandOnTheBottom) {
    VelFrame F;
    F.Fdata = true;
    F.Ght = 600;
    F.zfN = 7;  // 50 px per m: 12 m shown; the next, 100 px per m, shows 6 m
    F.minZ = 6.0f;
    EXPECT_FALSE(kvd::ScaleStepAllowed(F, ScaleStep::IncZ));
    EXPECT_FALSE(kvd::StepScale(F, ScaleStep::IncZ));
    EXPECT_EQ(F.zfN, 7);
    F.minZ = std::nextafter(6.0f, 0.0f);
    EXPECT_TRUE(kvd::StepScale(F, ScaleStep::IncZ));
    EXPECT_EQ(F.zfN, 8);
}

TEST_F(FrameDraw, PointsLandWhereTheScalesPutThem) {
    F.vfN = 3;  // 0.25 px per m/s
    F.zfN = 6;  // 25 px per m
    kvd::DrawFrame(F);
    const kvd::Bitmap before = F.Mbmp;
    // Products on halves go to the even neighbour: 10 * 0.25 = 2.5 -> 2,
    // 30 * 0.25 = 7.5 -> 8, 0.5 * 25 = 12.5 -> 12, 5.5 * 25 = 137.5 -> 138;
    // the last point lies on the grid's last column and row.
    const std::vector<float> MV{10.0f, 30.0f, 1000.0f, 3600.0f};
    const std::vector<float> MZ{0.5f, 1.5f, 5.5f, 28.0f};
    kvd::DrawPoints(F, MV, MZ, kvd::kPointBlue);
    for (std::size_t i = 0; i < MV.size(); ++i) {
        const int x = 44 + static_cast<int>(std::nearbyint(static_cast<double>(MV[i]) * 0.25));
        const int y = 15 + static_cast<int>(std::nearbyint(static_cast<double>(MZ[i]) * 25.0));
        SCOPED_TRACE(i);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const ColorRef want = (dx == 0 && dy == 0) ? before.GetPixel(x, y) : kvd::kPointBlue;
                EXPECT_EQ(F.Mbmp.GetPixel(x + dx, y + dy), want) << dx << "," << dy;
            }
    }
    EXPECT_EQ(F.Mbmp.GetPixel(44 + 2 + 1, 15 + 12 + 1), kvd::kPointBlue);
    EXPECT_EQ(F.Mbmp.GetPixel(44 + 8 - 1, 15 + 38 - 1), kvd::kPointBlue);
}

TEST_F(FrameDraw, PointsThatCannotBeShownAreNotDrawn) {
    kvd::DrawFrame(F);
    F.vfN = 5;  // 1 px per m/s
    F.zfN = 3;  // 2 px per m
    const kvd::Bitmap before = F.Mbmp;
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> MV{0.0f, -5.0f, inf, kNaN, 100.0f, 100.0f, 901.0f, 100.0f};
    const std::vector<float> MZ{10.0f, 10.0f, 10.0f, 10.0f, kNaN, inf, 10.0f, 350.5f};
    kvd::DrawPoints(F, MV, MZ, kvd::kPointBlue);
    EXPECT_TRUE(F.Mbmp == before);
    // On the grid's last column and row they are drawn.
    kvd::DrawPoints(F, {900.0f}, {350.0f}, kvd::kPointBlue);
    EXPECT_EQ(F.Mbmp.GetPixel(44 + 899, 15 + 699), kvd::kPointBlue);
}

TEST(MainCurve, HalfWavelengthsAndTheirRangeSkipNonFiniteDepths) {
    kvd::ZVFilRcd R;
    R.FVlm = 4;
    R.Fq = {0.0f, 10.0f, 20.0f, 40.0f};
    R.Vr = {0.0f, 300.0f, 200.0f, 0.0f};
    R.maxV = 300.0f;
    VelFrame F;
    ASSERT_TRUE(kvd::TakeMainCurve(F, R));
    EXPECT_EQ(F.ZVlm, 4);
    EXPECT_TRUE(std::isnan(F.MZA[0]));  // 0 Hz: no half wavelength
    EXPECT_EQ(F.MZA[1], 15.0f);
    EXPECT_EQ(F.MZA[2], 5.0f);
    EXPECT_EQ(F.MZA[3], 0.0f);
    EXPECT_EQ(F.maxZ, 15.0f);
    EXPECT_EQ(F.minZ, 0.0f);  // zero-velocity points count
    EXPECT_EQ(F.maxV, 300.0f);

    // A point of some velocity at 0 Hz lies infinitely deep: it takes no
    // part in the range either.
    R.Fq = {0.0f, 10.0f, 20.0f, 40.0f};
    R.Vr = {300.0f, 300.0f, 200.0f, 400.0f};
    ASSERT_TRUE(kvd::TakeMainCurve(F, R));
    EXPECT_EQ(F.MZA[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(F.maxZ, 15.0f);
    EXPECT_EQ(F.minZ, 5.0f);

    // A one-point curve at 0 Hz keeps the starting range.
    R.FVlm = 1;
    R.Fq = {0.0f};
    R.Vr = {0.0f};
    ASSERT_TRUE(kvd::TakeMainCurve(F, R));
    EXPECT_EQ(F.maxZ, 0.0f);
    EXPECT_EQ(F.minZ, 10000.0f);

    F.Fdata = true;
    R.FVlm = 0;
    R.Fq.clear();
    R.Vr.clear();
    EXPECT_FALSE(kvd::TakeMainCurve(F, R));
    EXPECT_FALSE(F.Fdata);
    EXPECT_EQ(F.ZVlm, 0);
    EXPECT_TRUE(F.MZA.empty());
}

// A driver on the frame: the steps redraw and repaint through its hooks.
class CountingDrv : public kvd::TVelPlotDrv {
public:
    using kvd::TVelPlotDrv::TVelPlotDrv;
    void DatatoBmp() override {
        kvd::TVelPlotDrv::DatatoBmp();
        ++redraws;
    }
    int redraws = 0, overlays = 0, stepped = 0;

protected:
    void DrawOnImage(kvd::Canvas& c) override {
        ++overlays;
        c.SetPixel(0, 0, 0x123456);
    }
    void ScaleStepped() override { ++stepped; }
};

TEST(PlotDriver, ScaleStepsRedrawRepaintAndNotify) {
    MetricEngine metrics(kCharW, kCharH);
    FakeImage img(600, 400);
    CountingDrv d(&img, kvd::kZTitle, {1024, 768});
    d.IncVscl();  // no data: nothing
    EXPECT_EQ(d.redraws, 0);
    d.BmptoImg();
    EXPECT_EQ(img.repaints, 1);
    EXPECT_EQ(d.overlays, 0);  // only with data
    EXPECT_EQ(img.Picture().GetPixel(0, 0), kvd::kPlotEmpty);

    d.Frm.Fdata = true;
    d.IncVscl();
    EXPECT_EQ(d.Frm.vfN, 2);
    EXPECT_EQ(d.redraws, 1);
    EXPECT_EQ(d.overlays, 1);
    EXPECT_EQ(d.stepped, 1);
    EXPECT_EQ(img.repaints, 2);
    EXPECT_EQ(img.Picture().GetPixel(0, 0), 0x123456u);
    d.DecZscl();  // not allowed at scale 1
    EXPECT_EQ(d.redraws, 1);
    EXPECT_EQ(d.PicRct(), kvd::PicRct(d.Frm));
    ASSERT_NE(metrics.Find("Z(m)0.0"), nullptr);
}

}  // namespace
