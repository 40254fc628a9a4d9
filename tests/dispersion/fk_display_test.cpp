// The F-K display driver without a display: colour steps and cell colours
// against a double-precision formula, layout and scales with injected text
// metrics, scrolling, texts, the pick frames and the model curves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dispersion/drivers/FKMntDrv.h"
#include "platform/draw/SysColors.h"
#include "platform/draw/TextEngine.h"
#include "tests/support/synth_records.h"
#include "tests/viewer/viewer_fakes.h"

using kvd::ColorRef;
using kvd::FKView;
using kvd::TFKMntDrv;
using viewertest::FakeImage;

namespace {

// Text metrics of our own choosing: every character 6 px wide less one
// per text, 13 px high ("000.00" is 35 x 13). Draws remember where.
class RecordingText : public kvd::TextEngine {
public:
    struct Call {
        int x, y;
        std::string text;
    };
    RecordingText() : prev_(kvd::SetTextEngine(this)) {}
    ~RecordingText() override { kvd::SetTextEngine(prev_); }
    kvd::TextExtent Measure(const std::string& t, const kvd::FontSpec&) override {
        const int n = static_cast<int>(t.size());
        return {n > 0 ? 6 * n - 1 : 0, 13};
    }
    void Draw(kvd::Bitmap& bmp, int x, int y, const std::string& t, const kvd::FontSpec& f, bool transparent,
              ColorRef background) override {
        calls.push_back({x, y, t});
        if (!transparent) {
            const kvd::TextExtent e = Measure(t, f);
            for (int j = y; j < y + e.height; ++j)
                for (int i = x; i < x + e.width; ++i) bmp.SetPixel(i, j, background);
        }
    }
    const Call* Find(const std::string& t) const {
        for (const Call& c : calls)
            if (c.text == t) return &c;
        return nullptr;
    }
    std::vector<Call> calls;

private:
    kvd::TextEngine* prev_;
};

ColorRef Pal(int i) { return kvd::FKPal().PalCol[i]; }

// ---- colour step -----------------------------------------------------------

struct AdBCase {
    std::string name;
    float Pmax, Pavr;
    float AdB;
};

class SetAdBTable : public ::testing::TestWithParam<AdBCase> {};

TEST_P(SetAdBTable, ColourStep) { EXPECT_EQ(kvd::SetAdB(GetParam().Pmax, GetParam().Pavr), GetParam().AdB); }

INSTANTIATE_TEST_SUITE_P(
    Ranges, SetAdBTable,
    ::testing::Values(AdBCase{"D60", 1000.0f, 1.0f, 0.25f}, AdBCase{"D240", 1.0e12f, 1.0f, 1.0f},
                      AdBCase{"D600", 1.0e30f, 1.0f, 4.0f}, AdBCase{"D260", 1.0e13f, 1.0f, 2.0f},
                      // Guarded: no positive finite range.
                      AdBCase{"AllEqual", 3.0f, 3.0f, 0.25f},
                      AdBCase{"MeanRoundedAbove", 1.0f, 1.0000001f, 0.25f},
                      AdBCase{"AllZero", 0.0f, 0.0f, 0.25f}, AdBCase{"ZeroMean", 1.0f, 0.0f, 0.25f}),
    [](const ::testing::TestParamInfo<AdBCase>& i) { return i.param.name; });

// ---- cell colours ----------------------------------------------------------

// Flm x Klm amplitudes in dB steps of 0.37 below 1000 (a few exact zeros).
std::vector<float> SteppedSpectrum(int Klm, int Flm, std::vector<double>& dB) {
    std::vector<float> a(static_cast<std::size_t>(Klm * Flm));
    dB.assign(a.size(), 0);
    for (int i = 0; i < Klm * Flm; ++i) {
        dB[i] = ((i * 7) % 300) * 0.37;
        a[i] = static_cast<float>(1000.0 * std::pow(10.0, -dB[i] / 20.0));
        if (i % 97 == 50) a[i] = 0.0f;
    }
    return a;
}

// The index by the plain formula in double precision; -1 near a tie.
int DoubleIndex(double a, double Pmax, double AdB, double Mdb) {
    if (a == 0) return 0;
    double x = 20.0 * std::log10(Pmax / a) / (AdB * Mdb);
    x = std::clamp(x, 0.0, 255.0);
    const double y = 255.0 - x;
    if (std::fabs(y - std::floor(y) - 0.5) < 1e-3) return -1;
    return static_cast<int>(std::nearbyint(y));
}

struct ViewCase {
    std::string name;
    int Gsz, GdB, width;
    int scroll;  // columns to scroll right first
};

class CellColours : public ::testing::TestWithParam<ViewCase> {};

TEST_P(CellColours, MatchTheDoubleFormula) {
    const ViewCase& p = GetParam();
    const int Klm = 64, Flm = 40;
    std::vector<double> dB;
    FakeImage img(p.width, 300);
    TFKMntDrv d(&img);
    d.SetDotSz(p.Gsz);
    d.ShowSpectrum(Klm, Flm, SteppedSpectrum(Klm, Flm, dB), 0.5f, 0.01f);
    d.SetGain(p.GdB);
    if (p.scroll) d.SftKnb(p.scroll);
    const FKView& v = d.St();
    ASSERT_EQ(v.Pmax, 1000.0f);
    const kvd::Bitmap& pic = img.Picture();
    int checked = 0;
    for (int f = v.Fst; f <= kvd::Fbtm(v); ++f)
        for (int k = v.Kst; k <= kvd::Krht(v); ++k) {
            const int x = (k - v.Kst) * v.Gsz, y = (f - v.Fst) * v.Gsz;
            ASSERT_EQ(pic.GetPixel(x, y + 1), kvd::kBlack) << f << "," << k;  // grid column
            ASSERT_EQ(pic.GetPixel(x + 1, y), kvd::kBlack) << f << "," << k;  // grid row
            const float a = v.AFK[static_cast<std::size_t>(f * Klm + k)];
            const int want = DoubleIndex(a, v.Pmax, v.AdB, v.Mdb);
            if (want < 0) continue;
            ASSERT_EQ(pic.GetPixel(x + 1, y + 1), Pal(want)) << f << "," << k;
            ASSERT_EQ(pic.GetPixel(x + v.Gsz - 1, y + v.Gsz - 1), Pal(want)) << f << "," << k;
            ++checked;
        }
    EXPECT_GT(checked, 500);
    // The plot's closing line.
    const int xl = kvd::Xlim(v), yl = kvd::Ylim(v);
    for (int y = 0; y < yl; ++y) EXPECT_EQ(pic.GetPixel(xl - 1, y), kvd::kBlack);
    for (int x = 0; x < xl; ++x) EXPECT_EQ(pic.GetPixel(x, yl - 1), kvd::kBlack);
}

INSTANTIATE_TEST_SUITE_P(GainAndZoom, CellColours,
                         ::testing::Values(ViewCase{"Zoom2Gain0", 2, 0, 400, 0},
                                           ViewCase{"Zoom3Gain6", 3, 6, 400, 0},
                                           ViewCase{"Zoom4GainMinus12", 4, -12, 400, 0},
                                           ViewCase{"Zoom2Gain12Scrolled", 2, 12, 150, 8}),
                         [](const ::testing::TestParamInfo<ViewCase>& i) { return i.param.name; });

// The table of least amplitudes gives exactly the rule's index, also right
// at every step and one float either side of it.
TEST(CellColours, ColourMapIsTheRuleExactly) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-40.0f, 1.0f);
    for (const auto& [Pmax, q] : {std::pair{1000.0f, kvd::FKColourScale(0.25f, 1.0f)},
                                  std::pair{3.5e-3f, kvd::FKColourScale(1.0f, 1.9952624f)},
                                  std::pair{7.0e20f, kvd::FKColourScale(4.0f, 0.25118864f)},
                                  std::pair{2.0f, kvd::FKColourScale(0.0625f, 0.25118864f)}}) {
        const kvd::FKColourMap map(Pmax, q);
        std::vector<float> probe = {0.0f, -0.0f, NAN, INFINITY, Pmax, 2 * Pmax, 1e-45f};
        for (int i = 0; i < 20000; ++i) probe.push_back(Pmax * std::pow(10.0f, u(rng)));
        // Amplitudes near every step of the index: 255 - x = i - 0.5.
        for (int i = 1; i < 256; ++i) {
            const float a = static_cast<float>(Pmax * std::exp(-(255.5L - i) / q));
            for (float b = a, n = 0; n < 3; ++n, b = std::nextafter(b, INFINITY)) probe.push_back(b);
            for (float b = a, n = 0; n < 3; ++n, b = std::nextafter(b, 0.0f)) probe.push_back(b);
        }
        for (const float a : probe) ASSERT_EQ(map.Index(a), kvd::FKColourIndex(a, Pmax, q)) << a;
    }
}

// ---- layout and scales -----------------------------------------------------

TEST(FKLayout, MarginsFromTheTextEngine) {
    RecordingText text;
    FakeImage img(566, 400);
    TFKMntDrv d(&img);
    EXPECT_EQ(d.St().Vwd, 40);
    EXPECT_EQ(d.St().Hht, 18);
    d.SetDotSz(4);
    d.ShowSpectrum(512, 64, std::vector<float>(512 * 64, 1.0f), 1.0f, 0.01f);
    EXPECT_EQ(kvd::Krht(d.St()) + 1, 131);  // (566 - 40) div 4 columns
    EXPECT_EQ(kvd::Xlim(d.St()), 131 * 4 + 1);
}

TEST(FKLayout, ScalesWithInjectedMetrics) {
    RecordingText text;
    FakeImage img(300, 200);
    TFKMntDrv d(&img);
    d.ShowSpectrum(200, 100, std::vector<float>(200 * 100, 1.0f), 0.5f, 0.25f);
    d.SftFqc(8);
    text.calls.clear();
    d.BmptoImg();
    const FKView& v = d.St();
    const kvd::Bitmap& pic = img.Picture();
    // (300 - 40) div 2 = 130 columns, (200 - 18) div 2 = 91 rows from row 8.
    ASSERT_EQ(kvd::Krht(v), 129);
    ASSERT_EQ(v.Fst, 8);
    ASSERT_EQ(kvd::Fbtm(v), 98);
    const int xl = kvd::Xlim(v), yl = kvd::Ylim(v);
    ASSERT_EQ(xl, 261);
    ASSERT_EQ(yl, 183);
    // Frequency scale: stripe xl+1..xl+4 from the top to yl; the marker
    // shows rows 8..98 of 100: from round(8*182/100)+1 = 16 to
    // 16 + round(91*182/100) - 1 = 181.
    for (int y : {0, 15, 182, 183}) {
        EXPECT_EQ(pic.GetPixel(xl + 2, y), kvd::kBlack) << y;
        EXPECT_EQ(pic.GetPixel(xl + 3, y), kvd::kBlack) << y;
    }
    for (int y : {16, 100, 181}) {
        EXPECT_EQ(pic.GetPixel(xl + 1, y), kvd::kBlack) << y;
        EXPECT_EQ(pic.GetPixel(xl + 2, y), kvd::kWhite) << y;
        EXPECT_EQ(pic.GetPixel(xl + 3, y), kvd::kWhite) << y;
        EXPECT_EQ(pic.GetPixel(xl + 4, y), kvd::kBlack) << y;
    }
    EXPECT_EQ(pic.GetPixel(xl, 50), kvd::kWhite);
    EXPECT_EQ(pic.GetPixel(xl + 5, 50), kvd::kWhite);
    // Wavenumber scale: stripe rows yl+1..yl+4; marker columns 1..
    // round(130*260/200) = 169.
    EXPECT_EQ(pic.GetPixel(0, yl + 2), kvd::kBlack);
    EXPECT_EQ(pic.GetPixel(1, yl + 2), kvd::kWhite);
    EXPECT_EQ(pic.GetPixel(169, yl + 3), kvd::kWhite);
    EXPECT_EQ(pic.GetPixel(170, yl + 3), kvd::kBlack);
    EXPECT_EQ(pic.GetPixel(100, yl + 1), kvd::kBlack);
    EXPECT_EQ(pic.GetPixel(100, yl + 4), kvd::kBlack);
    EXPECT_EQ(pic.GetPixel(100, yl), kvd::kWhite);
    // The texts and where they stand.
    const auto at = [&](const std::string& t, int x, int y) {
        const RecordingText::Call* c = text.Find(t);
        ASSERT_NE(c, nullptr) << t;
        EXPECT_EQ(c->x, x) << t;
        EXPECT_EQ(c->y, y) << t;
    };
    at("  4.00", xl + 5, 0);
    at(" 49.00", xl + 5, yl - 13);
    at("F (Hz)", xl + 5, yl);
    at("K (1/m) 0.00", 0, yl + 5);
    at("32.25", xl - 29, yl + 5);
    // Plot and scales cover this image: no surround.
    EXPECT_EQ(pic.GetPixel(299, 199), kvd::kWhite);
}

TEST(FKLayout, ClosingPixelMapsToTheLastCellAndTinyImagesStayPositive) {
    FakeImage img(600, 600);
    TFKMntDrv d(&img);
    d.ShowSpectrum(64, 32, std::vector<float>(64 * 32, 1.0f), 1.0f, 1.0f);
    const FKView& v = d.St();
    ASSERT_EQ(kvd::Krht(v), 63);  // the whole axis in view
    EXPECT_EQ(kvd::XtoK(v, kvd::Xlim(v) - 1), 63);
    EXPECT_EQ(kvd::YtoF(v, kvd::Ylim(v) - 1), 31);
    EXPECT_EQ(kvd::XtoK(v, kvd::Xlim(v)), kvd::kNoPick);
    EXPECT_EQ(kvd::XtoK(v, -1), kvd::kNoPick);
    EXPECT_EQ(kvd::XtoK(v, 5), 2);
    EXPECT_EQ(img.Picture().GetPixel(599, 599), kvd::kFKSurround);

    img.SetClientSize(10, 8);
    d.BmptoImg();
    EXPECT_EQ(kvd::Xlim(v), 1);
    EXPECT_EQ(kvd::Ylim(v), 1);
    EXPECT_EQ(img.Picture().Width(), 10);
}

// An image as wide as plot and frequency scale but taller than plot and
// wavenumber scale shows the surround below them; a wider one beside them
// too.
TEST(FKLayout, SurroundFillsBelowAndBesideThePlotAndScales) {
    RecordingText text;
    const int Klm = 64, Flm = 16;
    FakeImage img(40 + Klm * 2 + 1, 120);
    TFKMntDrv d(&img);
    d.BmptoImg();  // the empty look first: every pixel changes colour
    d.ShowSpectrum(Klm, Flm, std::vector<float>(Klm * Flm, 1.0f), 1.0f, 1.0f);
    const FKView& v = d.St();
    const kvd::Bitmap& pic = img.Picture();
    auto check = [&](int W, int H) {
        const int xr = kvd::Xlim(v) + v.Vwd, yb = kvd::Ylim(v) + v.Hht;
        ASSERT_LE(xr, W);
        ASSERT_LT(yb, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (x < xr && y < yb) continue;
                ASSERT_EQ(pic.GetPixel(x, y), kvd::kFKSurround) << x << "," << y;
            }
        EXPECT_EQ(pic.GetPixel(0, yb - 1), kvd::kWhite);  // under the wavenumber stripe
        EXPECT_EQ(pic.GetPixel(xr - 1, 0), kvd::kWhite);  // right of the frequency stripe
    };
    ASSERT_EQ(kvd::Krht(v), Klm - 1);
    ASSERT_EQ(kvd::Xlim(v) + v.Vwd, img.ClientWidth());
    check(img.ClientWidth(), img.ClientHeight());
    img.SetClientSize(img.ClientWidth() + 7, 130);
    d.BmptoImg();
    check(img.ClientWidth(), img.ClientHeight());
}

TEST(FKLayout, EmptyLookAndScrollLimits) {
    FakeImage img(200, 200);
    TFKMntDrv d(&img);
    d.BmptoImg();
    EXPECT_EQ(img.Picture().GetPixel(0, 0), kvd::kFKEmpty);
    EXPECT_EQ(img.Picture().GetPixel(199, 199), kvd::kFKEmpty);

    d.ShowSpectrum(128, 128, std::vector<float>(128 * 128, 1.0f), 1.0f, 1.0f);
    const FKView& v = d.St();
    const int vis = (200 - v.Vwd) / 2;
    d.SftKnb(5);
    EXPECT_EQ(v.Kst, 5);
    d.SftKnb(-8);
    EXPECT_EQ(v.Kst, 0);
    d.SftKnb(1000);
    EXPECT_EQ(v.Kst, 128 - vis);
    EXPECT_EQ(kvd::Krht(v), 127);
    const int paints = img.repaints;
    d.SftKnb(8);  // at the last column: nothing, not even a redraw
    EXPECT_EQ(v.Kst, 128 - vis);
    EXPECT_EQ(img.repaints, paints);
    d.SftFqc(3);
    EXPECT_EQ(v.Fst, 3);
    d.SftFqc(-8);
    EXPECT_EQ(v.Fst, 0);

    d.ClearData();
    EXPECT_EQ(img.Picture().GetPixel(10, 10), kvd::kFKEmpty);
    d.SftKnb(-8);  // without data nothing moves
    EXPECT_EQ(v.Kst, 128 - vis);
}

TEST(FKTexts, GainCursorAndPickTexts) {
    FakeImage img(400, 300);
    TFKMntDrv d(&img);
    EXPECT_EQ(kvd::GainMsg(d.St()), " -64dB");
    EXPECT_EQ(kvd::CsrMsg(d.St(), 5, 5), " No data.");
    d.ShowSpectrum(64, 16, std::vector<float>(64 * 16, 1.0f), 0.5f, 0.002f);
    EXPECT_EQ(d.St().AdB, 0.25f);
    d.SetGain(6);
    EXPECT_NEAR(d.St().Mdb, 1.9952623f, 1e-6f);
    EXPECT_EQ(kvd::GainMsg(d.St()), "-128dB");
    FKView v = d.St();  // a 240 dB range: AdB 1.0
    v.AdB = 1.0f;
    v.Mdb = 1.0f;
    EXPECT_EQ(kvd::GainMsg(v), "-256dB");
    // Column 0 has no velocity; column 5 row 20 is 10 Hz at 0.01 1/m.
    EXPECT_EQ(kvd::CsrMsg(d.St(), 0, 7), " F    1.50Hz   V  Inf.m/s");
    EXPECT_EQ(kvd::CsrMsg(d.St(), 10, 7), " F    1.50Hz   V  150.0m/s");
    EXPECT_EQ(kvd::CsrMsg(d.St(), kvd::Xlim(d.St()), 7), "");
    EXPECT_EQ(kvd::SrhMsg(d.St(), 3), "");  // nothing picked
}

// ---- picks -----------------------------------------------------------------

// Every row has two peaks, at columns 8 and 20.
std::vector<float> TwoPeaks(int Klm, int Flm) {
    std::vector<float> a(static_cast<std::size_t>(Klm * Flm));
    for (int f = 0; f < Flm; ++f)
        for (int k = 0; k < Klm; ++k)
            a[f * Klm + k] =
                static_cast<float>(100 * std::exp(-(k - 8) * (k - 8) / 4.0) +
                                   90 * std::exp(-(k - 20) * (k - 20) / 4.0) + 1 + 0.01 * f + 0.001 * k);
    return a;
}

void Press(TFKMntDrv& d, int f, int k, std::int32_t& F, std::int32_t& K) {
    const FKView& v = d.St();
    d.SrhKsc((k - v.Kst) * v.Gsz + 1, (f - v.Fst) * v.Gsz + 1, F, K);
}

TEST(FKPicking, RepickErasesTheOldFrames) {
    const int Klm = 32, Flm = 12;
    FakeImage img1(200, 100), img2(200, 100);
    TFKMntDrv d1(&img1), d2(&img2);
    d1.SetDotSz(3);
    d2.SetDotSz(3);
    d1.ShowSpectrum(Klm, Flm, TwoPeaks(Klm, Flm), 1.0f, 0.1f);
    d2.ShowSpectrum(Klm, Flm, TwoPeaks(Klm, Flm), 1.0f, 0.1f);
    std::int32_t F = 0, K = 0;
    for (int f = 3; f <= 7; ++f) {
        Press(d1, f, 7, F, K);
        EXPECT_EQ(F, f);
        EXPECT_EQ(K, 8);
    }
    const kvd::Bitmap before = img1.Picture();
    Press(d1, 5, 9, F, K);  // the same peak again: nothing changes
    EXPECT_EQ(img1.Picture(), before);
    Press(d1, 5, 18, F, K);  // the other peak of row 5
    EXPECT_EQ(K, 20);
    EXPECT_EQ(d1.St().Pk.MFK0[5], 20);
    EXPECT_NE(img1.Picture(), before);

    for (int f : {3, 4, 6, 7}) Press(d2, f, 8, F, K);
    Press(d2, 5, 20, F, K);
    d2.BmptoImg();  // a fresh draw of the same picks
    EXPECT_EQ(img1.Picture(), img2.Picture());
    EXPECT_EQ(kvd::SrhMsg(d1.St(), 5), " F    5.00Hz   V    2.5m/s");

    // Band frames: row 5's band runs between the minima around column 20.
    const FKView& v = d1.St();
    const int y = 5 * v.Gsz;
    const int x1 = v.Pk.MFK1[5] * v.Gsz, x2 = (v.Pk.MFK2[5] + 1) * v.Gsz;
    EXPECT_EQ(img1.Picture().GetPixel(x1, y + 1), v.MkCol);
    EXPECT_EQ(img1.Picture().GetPixel(x2, y + 1), v.MkCol);
    EXPECT_EQ(img1.Picture().GetPixel(20 * v.Gsz, y + 1), kvd::kWhite);  // the ridge cell

    d1.ClearMFK();
    EXPECT_EQ(d1.St().Pk.MFmax, kvd::kNoPick);
    FakeImage img3(200, 100);
    TFKMntDrv d3(&img3);
    d3.SetDotSz(3);
    d3.ShowSpectrum(Klm, Flm, TwoPeaks(Klm, Flm), 1.0f, 0.1f);
    EXPECT_EQ(img1.Picture(), img3.Picture());
}

// A view of part of each axis: the plot's closing pixel row and column
// belong to the last cell shown, not to the first one beyond it.
TEST(FKPicking, ClosingLineOfAPartViewTakesTheLastCellShown) {
    RecordingText text;
    FakeImage img(300, 200);
    TFKMntDrv d(&img);
    d.ShowSpectrum(200, 100, TwoPeaks(200, 100), 0.5f, 0.25f);
    const FKView& v = d.St();
    for (int scroll : {0, 8}) {
        d.SftKnb(scroll);
        d.SftFqc(scroll);
        const std::int32_t kr = kvd::Krht(v), fb = kvd::Fbtm(v);
        ASSERT_LT(kr, v.Klm - 1);
        ASSERT_LT(fb, v.Flm - 1);
        const int xl = kvd::Xlim(v), yl = kvd::Ylim(v);
        EXPECT_EQ(kvd::XtoK(v, xl - 1), kr) << scroll;
        EXPECT_EQ(kvd::YtoF(v, yl - 1), fb) << scroll;
        EXPECT_EQ(kvd::XtoK(v, xl - 2), kr) << scroll;
        EXPECT_EQ(kvd::YtoF(v, yl - 2), fb) << scroll;
        EXPECT_EQ(kvd::XtoK(v, xl), kvd::kNoPick);
        EXPECT_EQ(kvd::YtoF(v, yl), kvd::kNoPick);
        EXPECT_EQ(kvd::CsrMsg(v, xl - 1, yl - 1), kvd::CsrMsg(v, xl - 2, yl - 2)) << scroll;
        // A press on the closing row picks the last row shown.
        std::int32_t F = 0, K = 0;
        d.SrhKsc((8 - v.Kst) * v.Gsz + 1, yl - 1, F, K);
        EXPECT_EQ(F, fb) << scroll;
        EXPECT_EQ(K, 8) << scroll;
        EXPECT_EQ(v.Pk.MFmax, fb) << scroll;
        d.ClearMFK();
    }
}

// One row of Klm columns with peaks at columns 2 and Klm/2 + 2 (circular
// distances) over a level that rises slowly with the column: the band of
// the peak at 2 runs down through column 0 to the valley past the other
// peak, so it wraps through the axis end.
std::vector<float> WrapPeaks(int Klm, int Flm) {
    std::vector<float> a(static_cast<std::size_t>(Klm * Flm));
    auto g = [Klm](int k, int c) {
        const int d = std::min(std::abs(k - c), Klm - std::abs(k - c));
        return std::exp(-d * d / 8.0);
    };
    for (int f = 0; f < Flm; ++f)
        for (int k = 0; k < Klm; ++k)
            a[f * Klm + k] = static_cast<float>(100 * g(k, 2) + 90 * g(k, Klm / 2 + 2) + 1 + 0.001 * k);
    return a;
}

// The one-pixel outline of pixels x0..x1-1 by y0..y1-1.
void Outline(kvd::Bitmap& b, int x0, int y0, int x1, int y1, ColorRef c) {
    for (int x = x0; x < x1; ++x) {
        b.SetPixel(x, y0, c);
        b.SetPixel(x, y1 - 1, c);
    }
    for (int y = y0; y < y1; ++y) {
        b.SetPixel(x0, y, c);
        b.SetPixel(x1 - 1, y, c);
    }
}

// Columns a..b of row f framed as one piece, as far as they are shown.
void FramePiece(kvd::Bitmap& b, const FKView& v, int f, int a, int bcol, ColorRef c) {
    const int lo = std::max(a, v.Kst), hi = std::min(bcol, kvd::Krht(v));
    if (lo > hi || f < v.Fst || f > kvd::Fbtm(v)) return;
    Outline(b, (lo - v.Kst) * v.Gsz, (f - v.Fst) * v.Gsz, (hi - v.Kst + 1) * v.Gsz + 1,
            (f - v.Fst + 1) * v.Gsz + 1, c);
}

struct WrapView {
    std::string name;
    int width;   // image width, px (the scale is 40 px wide)
    int scroll;  // columns scrolled right after the pick
};

class WrappedBand : public ::testing::TestWithParam<WrapView> {};

// A band through the axis end is framed as two pieces, up to its last
// column from column 0 and from its first column to the last one; each
// piece only where it is shown.
TEST_P(WrappedBand, IsFramedFromBothEndsOfTheAxis) {
    const WrapView& p = GetParam();
    RecordingText text;
    const int Klm = 64, Flm = 16, f = 5;
    FakeImage img(p.width, 80), plainImg(p.width, 80);
    TFKMntDrv d(&img), plain(&plainImg);
    for (TFKMntDrv* x : {&d, &plain}) {
        x->SetDotSz(3);
        x->ShowSpectrum(Klm, Flm, WrapPeaks(Klm, Flm), 1.0f, 0.1f);
    }
    std::int32_t F = 0, K = 0;
    Press(d, f, 2, F, K);
    ASSERT_EQ(F, f);
    ASSERT_EQ(K, 2);
    const FKView& v = d.St();
    const int K1 = v.Pk.MFK1[f], K2 = v.Pk.MFK2[f];
    ASSERT_GT(K1, Klm / 2 + 2);  // beyond the other peak: wrapped
    ASSERT_GT(K2, 2);
    ASSERT_LT(K2, Klm / 2 + 2);
    auto expected = [&] {
        kvd::Bitmap b = plainImg.Picture();
        FramePiece(b, v, f, 0, K2, v.MkCol);
        FramePiece(b, v, f, K1, Klm - 1, v.MkCol);
        FramePiece(b, v, f, 2, 2, kvd::kWhite);
        return b;
    };
    EXPECT_EQ(img.Picture(), expected());  // as the press draws it
    if (p.scroll) {
        d.SftKnb(p.scroll);
        plain.SftKnb(p.scroll);
        ASSERT_EQ(v.Kst, plain.St().Kst);
    }
    d.BmptoImg();
    plain.BmptoImg();
    EXPECT_EQ(img.Picture(), expected());  // a fresh draw
}

INSTANTIATE_TEST_SUITE_P(Views, WrappedBand,
                         ::testing::Values(WrapView{"WholeAxis", 40 + 64 * 3 + 10, 0},
                                           WrapView{"FirstThirtyColumns", 40 + 30 * 3, 0},
                                           WrapView{"ScrolledPastColumnZero", 40 + 30 * 3, 8},
                                           WrapView{"FirstPieceJustOutOfView", 40 + 30 * 3, 13},
                                           WrapView{"SecondPieceJustOutOfView", 40 + 30 * 3, 14},
                                           WrapView{"ScrolledToTheEnd", 40 + 30 * 3, 40}),
                         [](const ::testing::TestParamInfo<WrapView>& i) { return i.param.name; });

// Two peaks per row on a slant: the first at column 6 + 2f, the second 14
// columns further on. Neighbouring rows have their ridges in different
// columns.
std::vector<float> SlantPeaks(int Klm, int Flm) {
    std::vector<float> a(static_cast<std::size_t>(Klm * Flm));
    for (int f = 0; f < Flm; ++f) {
        const int c = 6 + 2 * f;
        for (int k = 0; k < Klm; ++k)
            a[f * Klm + k] =
                static_cast<float>(100 * std::exp(-(k - c) * (k - c) / 4.0) +
                                   90 * std::exp(-(k - c - 14) * (k - c - 14) / 4.0) + 1 + 0.001 * k);
    }
    return a;
}

struct RepickView {
    std::string name;
    int width, height;  // image size, px (scales 40 x 18 px)
    int kScroll, fScroll;
    int f0, f1;              // rows picked on their first peak
    std::vector<int> again;  // then picked on their second peak
};

class RepickSlant : public ::testing::TestWithParam<RepickView> {};

// Picking a row again on another peak erases its frames and draws its
// neighbours' frames again: the picture is the one a fresh draw of the
// same picks gives, with every row's ridge in its own column.
TEST_P(RepickSlant, GivesTheFreshDrawOfThePicks) {
    const RepickView& p = GetParam();
    RecordingText text;
    const int Klm = 96, Flm = 32;
    FakeImage img(p.width, p.height);
    TFKMntDrv d(&img);
    d.SetDotSz(3);
    d.ShowSpectrum(Klm, Flm, SlantPeaks(Klm, Flm), 1.0f, 0.1f);
    d.SftKnb(p.kScroll);
    d.SftFqc(p.fScroll);
    const FKView& v = d.St();
    ASSERT_EQ(v.Kst, p.kScroll);
    ASSERT_EQ(v.Fst, p.fScroll);
    std::int32_t F = 0, K = 0;
    for (int f = p.f0; f <= p.f1; ++f) {
        Press(d, f, 6 + 2 * f, F, K);
        ASSERT_EQ(K, 6 + 2 * f) << f;
    }
    for (int f : p.again) {
        Press(d, f, 6 + 2 * f + 14, F, K);
        ASSERT_EQ(F, f);
        ASSERT_EQ(K, 6 + 2 * f + 14) << f;
    }
    const kvd::Bitmap picked = img.Picture();
    d.BmptoImg();
    EXPECT_EQ(picked, img.Picture());
}

INSTANTIATE_TEST_SUITE_P(
    Views, RepickSlant,
    ::testing::Values(RepickView{"WholeView", 40 + 96 * 3 + 4, 18 + 32 * 3 + 4, 0, 0, 3, 11, {7, 9, 3, 11}},
                      RepickView{"Scrolled", 40 + 56 * 3, 18 + 12 * 3, 8, 8, 9, 19, {13, 15, 10, 19}}),
    [](const ::testing::TestParamInfo<RepickView>& i) { return i.param.name; });

TEST(FKPicking, ModelCurvesFramedOverTheSpectrum) {
    FakeImage img(300, 200);
    TFKMntDrv d(&img);
    d.ShowSpectrum(64, 40, std::vector<float>(64 * 40, 1.0f), 0.5f, 0.01f);
    kvd::FVMtxRcd M;
    M.Xlm = 3;
    M.Vlm = 2;
    // 10 Hz: fundamental 200 m/s (column 5), first higher mode 100 m/s
    // (column 10); 15 Hz: fundamental 100 m/s, no higher root.
    M.VrM = {{10.0f, 15.0f}, {200.0f, 100.0f}, {100.0f, 0.0f}};
    d.SetVcMtx(&M);
    d.SetVMode(1);
    const kvd::Bitmap& pic = img.Picture();
    EXPECT_EQ(pic.GetPixel(5 * 2, 20 * 2), kvd::kWhite);
    EXPECT_EQ(pic.GetPixel(5 * 2 + 2, 20 * 2 + 2), kvd::kWhite);
    EXPECT_EQ(pic.GetPixel(10 * 2, 20 * 2), kvd::kClBtnFace);
    EXPECT_EQ(pic.GetPixel(15 * 2, 30 * 2), kvd::kWhite);
    EXPECT_EQ(pic.GetPixel(0, 30 * 2 + 1), kvd::kBlack);  // no frame for the missing root
    d.SetVMode(0);
    EXPECT_EQ(pic.GetPixel(5 * 2, 20 * 2), kvd::kBlack);
    // Without a spectrum the model is not taken.
    d.ClearData();
    d.SetVcMtx(&M);
    EXPECT_EQ(d.St().PVcMtx, nullptr);
}

// On a plane wave of 300 m/s a press on the expected column of each row
// picks the ridge within one bin; the filter then runs once per set of
// picks.
TEST(FKPicking, PlaneWaveRidgeAndFilterRuns) {
    kvdtest::SynthLayout L;
    kvdtest::SynthWave w;
    w.c = [](double) { return 300.0; };
    auto P = kvdtest::MakeRecord(L, {w});
    FakeImage img(600, 560);
    TFKMntDrv d(&img);
    ASSERT_TRUE(d.JointoData(P.get(), 4));
    const FKView& v = d.St();
    ASSERT_EQ(v.Klm, d.MFt2D.hN);
    ASSERT_EQ(v.Flm, d.MFt2D.flm);
    ASSERT_EQ(kvd::Fbtm(v), v.Flm - 1);
    std::vector<float> row(static_cast<std::size_t>(v.Klm));
    d.MFt2D.AFRowOut(row.data(), v.Klm - 1, 30);
    EXPECT_EQ(0, std::memcmp(row.data(), &v.AFK[30 * v.Klm], row.size() * sizeof(float)));

    auto E = std::make_unique<kvd::TrcSet>(P->Nch, P->Tsz);
    E->NewHdr();
    EXPECT_FALSE(d.ExtractData(E.get()));  // no picks yet

    const int f0 = static_cast<int>(std::ceil(6.0 / v.MdF)), f1 = static_cast<int>(60.0 / v.MdF);
    std::int32_t F = 0, K = 0;
    for (int f = f0; f <= f1; ++f) {
        const double kExact = f * static_cast<double>(v.MdF) / 300.0 / v.MdK;
        Press(d, f, static_cast<int>(std::lround(kExact)), F, K);
        ASSERT_EQ(F, f);
        EXPECT_LE(std::fabs(K - kExact), 1.0) << f;
    }
    EXPECT_EQ(v.Pk.MFmin, f0);
    EXPECT_EQ(v.Pk.MFmax, f1);
    d.GetFVC(1, L.Nch);
    EXPECT_TRUE(v.Fextr);
    EXPECT_NEAR(v.MFVC[(f0 + f1) / 2], 300.0f, 15.0f);
    Press(d, f0, v.Pk.MFK0[f0], F, K);  // the same peak: the filter result stays
    EXPECT_TRUE(v.Fextr);
    EXPECT_TRUE(d.ExtractData(E.get()));
    long long energy = 0;
    for (int t = 0; t < E->Nch; ++t)
        for (int s = 0; s < E->Tsz; ++s) energy += std::llabs(E->TrcpA[t][s]);
    EXPECT_GT(energy, 0);
    d.ClearMFK();
    EXPECT_FALSE(v.Fextr);
    EXPECT_FALSE(d.ExtractData(E.get()));
}

TEST(FKPicking, RefusedRecordLeavesTheDisplayEmpty) {
    kvdtest::SynthLayout L;
    L.Nch = 1;  // no spacing to transform over
    auto P = kvdtest::MakeRecord(L, {});
    FakeImage img(200, 200);
    TFKMntDrv d(&img);
    EXPECT_FALSE(d.JointoData(P.get(), 4));
    EXPECT_FALSE(d.St().Fdata);
    EXPECT_EQ(img.Picture().GetPixel(50, 50), kvd::kFKEmpty);
    std::int32_t F = 0, K = 0;
    d.SrhKsc(3, 3, F, K);
    EXPECT_EQ(F, kvd::kNoPick);
}

}  // namespace
