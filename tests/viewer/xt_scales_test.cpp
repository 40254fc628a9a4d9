// Scale strips, composition, zone outline and palette key of the X-T
// display. Texts come from the fixed-cell engine: "MS Sans Serif" 8 pt is a
// cell of 5 x 11 per character, drawn as a black block inside a one-pixel
// margin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/timer.h"
#include "platform/draw/TextEngine.h"
#include "viewer/XTMntDrv.h"
#include "viewer_fakes.h"

namespace {

using viewertest::FakeImage;
using viewertest::MakeRecord;
using viewertest::Rgb;

constexpr int kVwd = 45, kHht = 16;
constexpr kvd::ColorRef kW = 0xFFFFFF, kB = 0x000000, kY = 0x00FFFF;

struct Display {
    Display(int w, int h) : img(w + kVwd, h + kHht), drv(&img) {}
    kvd::ManualTimers timers;
    FakeImage img;
    kvd::TXTMntDrv drv;
};

void ExpectBar(const kvd::Bitmap& b, int len, bool horizontal, int whiteFrom, int whiteTo) {
    for (int i = 0; i < len; ++i) {
        for (int k = 1; k <= 4; ++k) {
            const bool white = k >= 2 && k <= 3 && i >= whiteFrom && i <= whiteTo;
            const kvd::ColorRef got = horizontal ? b.GetPixel(i, k) : b.GetPixel(k, i);
            ASSERT_EQ(got, white ? kW : kB) << "at " << i << " thickness " << k;
        }
        ASSERT_EQ(horizontal ? b.GetPixel(i, 0) : b.GetPixel(0, i), kW) << i;
    }
}

TEST(XTScales, TraceBarPartOfTheRecord) {
    Display d(402, 300);
    auto rec = MakeRecord(200, 100, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    d.drv.St.Mtr = 50;
    d.drv.St.Stt = 51;
    d.drv.DrawScales();
    ExpectBar(d.drv.Hbmp, 402, true, 101, 200);
}

TEST(XTScales, TraceBarWholeRecord) {
    Display d(402, 300);
    auto rec = MakeRecord(200, 100, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    ASSERT_GE(d.drv.St.Mtr, 200);
    ExpectBar(d.drv.Hbmp, 402, true, 1, 400);
}

TEST(XTScales, TraceBarOfHugeSeriesDoesNotOverflow) {
    // a * W would pass 32 bits in integers.
    Display d(1900, 300);
    auto rec = MakeRecord(1, 10, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    d.drv.St.Gnch = 2000000;
    d.drv.St.Mtr = 1900;
    d.drv.St.Stt = 500001;
    d.drv.DrawScales();
    // p = 500000 * 1898 / 2e6 = 474.5 -> 474 (even); q = 1.8031 -> 2.
    ExpectBar(d.drv.Hbmp, 1900, true, 475, 476);
}

TEST(XTScales, TimeBarPartOfTheRecord) {
    Display d(400, 401);
    auto rec = MakeRecord(24, 1000, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    d.drv.St.Tsc = 1;
    d.drv.St.Pge = 10;
    d.drv.DrawScales();
    ExpectBar(d.drv.Vbmp, 402, false, 41, 200);
}

TEST(XTScales, TimeTextsOnTheLines) {
    Display d(800, 400);
    auto rec = MakeRecord(24, 400, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.Tsc, 1);
    const kvd::Bitmap& v = d.drv.Vbmp;
    // "    0.00" at (5, 0): first block at character 4.
    EXPECT_EQ(v.GetPixel(5 + 20 + 1, 1), kB);
    EXPECT_EQ(v.GetPixel(5 + 15 + 1, 1), kW);
    // "   25.00" centred on row 99, "   50.00" on 199, "   75.00" on 299.
    for (int y : {93, 193, 293}) {
        EXPECT_EQ(v.GetPixel(5 + 15 + 1, y + 1), kB) << y;
        EXPECT_EQ(v.GetPixel(5 + 15 + 1, y), kW) << y;
        EXPECT_EQ(v.GetPixel(5 + 15 + 1, y + 10), kW) << y;
        EXPECT_EQ(v.GetPixel(5 + 10 + 1, y + 1), kW) << y;  // a blank before the digits
    }
    EXPECT_EQ(v.GetPixel(5 + 15 + 1, 143), kW);
    // "Time(ms)" at the bottom.
    EXPECT_EQ(v.GetPixel(5 + 1, v.Height() - 10), kB);
    EXPECT_EQ(v.GetPixel(5 + 1, v.Height() - 11), kW);
}

// A proportional face: every character a cell of half the font's rows, "m"
// `extra` columns wider; glyphs drawn as blocks like the fixed-cell engine.
class WideM : public kvd::TextEngine {
public:
    explicit WideM(int extra) : extra_(extra) { prev_ = kvd::SetTextEngine(this); }
    ~WideM() override { kvd::SetTextEngine(prev_); }
    WideM(const WideM&) = delete;
    WideM& operator=(const WideM&) = delete;
    static int Rows(const kvd::FontSpec& f) { return f.height == 0 ? 11 : std::abs(f.height); }
    int Width(char c, const kvd::FontSpec& f) const {
        return std::max(1, Rows(f) / 2) + (c == 'm' ? extra_ : 0);
    }
    kvd::TextExtent Measure(const std::string& text, const kvd::FontSpec& f) override {
        int w = 0;
        for (const char c : text) w += Width(c, f);
        return {w, Rows(f)};
    }
    void Draw(kvd::Bitmap& bmp, int x, int y, const std::string& text, const kvd::FontSpec& f,
              bool transparent, kvd::ColorRef background) override {
        const int h = Rows(f);
        auto fill = [&](int x0, int y0, int x1, int y1, kvd::ColorRef c) {
            for (int yy = std::max(y0, 0); yy < std::min(y1, bmp.Height()); ++yy)
                for (int xx = std::max(x0, 0); xx < std::min(x1, bmp.Width()); ++xx) bmp.SetPixel(xx, yy, c);
        };
        if (!transparent) fill(x, y, x + Measure(text, f).width, y + h, background);
        for (const char c : text) {
            const int w = Width(c, f);
            if (c != ' ') fill(x + 1, y + 1, x + w - 1, y + h - 1, f.color);
            x += w;
        }
    }

private:
    int extra_;
    kvd::TextEngine* prev_;
};

struct CaptionCase {
    const char* name;
    int extra;       // columns an "m" takes beyond a digit
    int firstBlack;  // first column of the caption's first glyph, -1: anywhere that fits
    friend void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }
};

class XTCaption : public ::testing::TestWithParam<CaptionCase> {};

// "Time(ms)" lies whole inside the time-scale strip, bottom-aligned under
// the position bar: its eight glyphs all show and the last ends before the
// strip's right edge, whatever the face does to letters against digits.
TEST_P(XTCaption, FitsTheTimeScaleStrip) {
    WideM face(GetParam().extra);
    Display d(800, 400);
    auto rec = MakeRecord(24, 400, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.Tunt, "ms");
    const kvd::Bitmap& v = d.drv.Vbmp;
    ASSERT_EQ(v.Width(), kVwd);      // the strip is measured on digits
    const int row = v.Height() - 2;  // the glyphs' last row, whatever the font
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < v.Width(); ++x) {
        if (v.GetPixel(x, row) != kB) continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    ASSERT_EQ(runs.size(), 8u);
    EXPECT_GE(runs.front().first, 1);
    EXPECT_LE(runs.back().second, kVwd - 2);  // the ")" keeps its margin inside the strip
    if (GetParam().firstBlack >= 0) {
        EXPECT_EQ(runs.front().first, GetParam().firstBlack);
    }
    // The position bar above is left alone.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(v.GetPixel(k, d.drv.St.Vmh), kB) << k;
}

INSTANTIATE_TEST_SUITE_P(Faces, XTCaption,
                         ::testing::Values(CaptionCase{"EveryCellAsWide", 0, 5 + 1},
                                           CaptionCase{"LettersSlightlyWider", 2, 1 + 1},
                                           CaptionCase{"LettersFarWider", 6, -1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(XTScales, LabelsOfTheTraceScale) {
    Display d(800, 400);
    auto rec = MakeRecord(24, 400, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.gpT, 16);
    const kvd::Bitmap& h = d.drv.Hbmp;
    // "Trace No. 1" from x 0; "24" at 23 * 16 + 32 = 400.
    EXPECT_EQ(h.GetPixel(1, 6), kB);
    EXPECT_EQ(h.GetPixel(401, 6), kB);
    EXPECT_EQ(h.GetPixel(400, 6), kW);
    EXPECT_EQ(h.GetPixel(396, 6), kW);
    // Scrolled to the last trace the number would sit left of the left
    // label: it moves to the label's end + 8.
    for (int i = 0; i < 23; ++i) d.drv.stpLeft();
    ASSERT_EQ(d.drv.St.Stt, 24);
    EXPECT_EQ(h.GetPixel(69, 6), kB);  // "Trace No. 24" is 60 wide
    EXPECT_EQ(h.GetPixel(66, 6), kW);
}

TEST(XTScales, RightLabelEndsAtDataWidth) {
    Display d(800, 400);
    auto rec = MakeRecord(400, 400, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.gpT, 2);
    // "400" (15 wide) at 800 - 15.
    EXPECT_EQ(d.drv.Hbmp.GetPixel(786, 6), kB);
    EXPECT_EQ(d.drv.Hbmp.GetPixel(784, 6), kW);
}

TEST(XTCompose, StripsAndDataAreaOnTheImage) {
    Display d(600, 300);
    auto rec = MakeRecord(150, 900, [](int t, int s) { return (t * 37 + s * 11) % 4000 - 2000; });
    d.drv.SetData(rec.get());
    const kvd::Bitmap& p = d.img.Picture();
    ASSERT_EQ(p.Width(), 645);
    ASSERT_EQ(p.Height(), 316);
    for (int y = 0; y < 316; ++y) {
        for (int x = 0; x < 645; ++x) {
            kvd::ColorRef want;
            if (x >= 600)
                want = d.drv.Vbmp.GetPixel(x - 600, y);
            else if (y >= 300)
                want = d.drv.Hbmp.GetPixel(x, y - 300);
            else
                want = d.drv.Mbmp.GetPixel(x, y);
            ASSERT_EQ(p.GetPixel(x, y), want) << x << "," << y;
        }
    }
    EXPECT_EQ(d.drv.Sbmp(), d.drv.Mbmp);
}

class XTZone : public ::testing::Test {
protected:
    void SetUp() override {
        rec = MakeRecord(120, 400, [](int, int) { return 0; });
        d.drv.SetData(rec.get());
        ASSERT_EQ(d.drv.St.gpT, 4);
        ASSERT_EQ(d.drv.St.Tsc, 1);
        zone.SetTrcs(120);
        for (int t = 10; t <= 20; ++t) {
            zone.CntTop[t] = 50;
            zone.CntBtm[t] = 150;
        }
        for (int t : {10, 11, 15, 20}) zone.CntKey[t] = true;
        zone.CntMode = 1;
        zone.CntTrc1 = 10;
        zone.CntTrc2 = 20;
        zone.CntSmp1 = 50;
        zone.CntSmp2 = 150;
        d.drv.SetZone(&zone);
    }
    kvd::CntZone zone;
    Display d{800, 400};
    std::unique_ptr<kvd::TrcSet> rec;
};

TEST_F(XTZone, OutlineOnKeyTraces) {
    d.drv.ShowImg();
    const kvd::Bitmap& s = d.drv.Sbmp();
    const kvd::ColorRef data = kvd::PltTab[0][128];
    // Vertical segments at (t - 1) * 4 + 2, two pixels wide, rows 49..150.
    for (int x : {38, 39, 58, 59, 78, 79}) {
        EXPECT_EQ(s.GetPixel(x, 49), kY) << x;
        EXPECT_EQ(s.GetPixel(x, 100), kY) << x;
        EXPECT_EQ(s.GetPixel(x, 150), kY) << x;
        EXPECT_EQ(s.GetPixel(x, 151), data) << x;
        EXPECT_EQ(s.GetPixel(x, 48), data) << x;
    }
    // Key trace 11 is only 4 pixels right of 10: no segment of its own.
    EXPECT_EQ(s.GetPixel(42, 100), data);
    EXPECT_EQ(s.GetPixel(43, 100), data);
    // Top and bottom lines.
    for (int x = 38; x <= 78; ++x) {
        EXPECT_EQ(s.GetPixel(x, 49), kY) << x;
        EXPECT_EQ(s.GetPixel(x, 50), kY) << x;
        EXPECT_EQ(s.GetPixel(x, 149), kY) << x;
        EXPECT_EQ(s.GetPixel(x, 150), kY) << x;
    }
    EXPECT_EQ(s.GetPixel(80, 49), data);
    EXPECT_EQ(s.GetPixel(37, 49), data);
    // The image shows the outline; the data bitmap stays clean.
    EXPECT_EQ(d.img.Picture().GetPixel(58, 100), kY);
    EXPECT_EQ(d.drv.Mbmp.GetPixel(58, 100), data);
}

TEST_F(XTZone, OutlineRunsOnFromBeyondTheLeftEdge) {
    d.drv.St.Stt = 13;
    d.drv.Redraw();
    d.drv.ShowImg();
    // L moves back to key trace 11 (x -6): the top line from there to key 15
    // crosses column 0; the first vertical segment is trace 11's, off-view.
    EXPECT_EQ(d.drv.Sbmp().GetPixel(0, 49), kY);
    EXPECT_EQ(d.drv.Sbmp().GetPixel(10, 100), kY);  // trace 15 at (15 - 13) * 4 + 2
}

TEST_F(XTZone, ZoneLeftOfTheViewDrawsNothing) {
    d.drv.St.Stt = 21;
    d.drv.Redraw();
    EXPECT_FALSE(d.drv.MkinVw());
    d.drv.ShowImg();
    EXPECT_EQ(d.drv.Sbmp(), d.drv.Mbmp);
}

TEST_F(XTZone, BrokenZoneStateDrawsNothing) {
    zone.CntTrc2 = 5000;  // beyond the tables
    d.drv.ShowImg();
    EXPECT_EQ(d.drv.Sbmp(), d.drv.Mbmp);
    zone.CntTrc2 = 20;
    std::fill(zone.CntKey.begin(), zone.CntKey.end(), false);  // not even the ends are key traces
    d.drv.ShowImg();
    EXPECT_EQ(d.drv.Sbmp(), d.drv.Mbmp);
}

TEST_F(XTZone, DisplayWithoutZoneDrawsNoOutline) {
    d.drv.SetZone(nullptr);
    EXPECT_FALSE(d.drv.MkinVw());
    d.drv.ShowImg();
    EXPECT_EQ(d.drv.Sbmp(), d.drv.Mbmp);
}

TEST(XTZoneRenderer, OutlinesTracesOfALongRecordFromABuiltState) {
    // The renderer needs no driver: a state of a 4000-trace record viewed
    // from trace 2990 in density mode with gap 4.
    kvd::CntZone zone(4000);
    for (int t = 3000; t <= 3010; ++t) {
        zone.CntTop[t] = 20;
        zone.CntBtm[t] = 60;
    }
    zone.CntKey[3000] = zone.CntKey[3010] = true;
    zone.CntMode = 1;
    zone.CntTrc1 = 3000;
    zone.CntTrc2 = 3010;
    zone.CntSmp1 = 20;
    zone.CntSmp2 = 60;
    kvd::XTMntState st;
    st.Fdata = true;
    st.Gnch = 4000;
    st.Gtsz = 400;
    st.Mwd = 800;
    st.Mht = 400;
    st.SetGap(4);
    st.Mtr = 200;
    st.Stt = 2990;
    st.Zone = &zone;
    ASSERT_TRUE(st.ZoneInView());
    kvd::Bitmap b(800, 400, kB);
    kvd::DrawZoneOutline(st, b);
    // Trace 3000 at (3000 - 2990) * 4 + 2, trace 3010 at 82; rows 19..60.
    for (int x : {42, 43, 82, 83}) {
        EXPECT_EQ(b.GetPixel(x, 19), kY) << x;
        EXPECT_EQ(b.GetPixel(x, 40), kY) << x;
        EXPECT_EQ(b.GetPixel(x, 60), kY) << x;
        EXPECT_EQ(b.GetPixel(x, 61), kB) << x;
    }
    EXPECT_EQ(b.GetPixel(62, 40), kB);  // no key trace between
    EXPECT_EQ(b.GetPixel(62, 19), kY);  // the top line
    st.Zone = nullptr;
    kvd::Bitmap c(800, 400, kB);
    kvd::DrawZoneOutline(st, c);
    EXPECT_EQ(c, kvd::Bitmap(800, 400, kB));
}

TEST(CntZoneTables, SizedForTheRecordWithoutLimit) {
    kvd::CntZone z(5000);
    ASSERT_EQ(z.Ntrc(), 5000);
    EXPECT_EQ(z.CntTop.size(), 5001u);
    z.CntTop[5000] = 7;
    z.CntKey[5000] = true;
    z.CntTrc1 = z.CntTrc2 = 5000;
    EXPECT_TRUE(z.BandOk());
    z.SetTrcs(24);  // a new record: no band, clean tables
    EXPECT_EQ(z.Ntrc(), 24);
    EXPECT_EQ(z.CntTrc1, 0);
    EXPECT_FALSE(z.BandOk());
    EXPECT_FALSE(z.HasTrc(25));
    EXPECT_TRUE(std::none_of(z.CntKey.begin(), z.CntKey.end(), [](bool k) { return k; }));
}

TEST(XTPaletteKey, DensityKey) {
    Display d(800, 400);
    auto rec = MakeRecord(120, 400, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    FakeImage key(32, 16);
    d.drv.fillPltImg(key);
    const kvd::Bitmap& k = key.Picture();
    EXPECT_EQ(k.GetPixel(15, 0), Rgb(7, 170, 105));
    EXPECT_EQ(k.GetPixel(31, 0), Rgb(255, 18, 32));
    for (int x = 0; x < 32; ++x) EXPECT_EQ(k.GetPixel(x, 15), kvd::PltTab[0][8 * x]) << x;
    for (int x = 2; x <= 9; ++x) {
        EXPECT_EQ(k.GetPixel(x, 7), kW);
        EXPECT_EQ(k.GetPixel(x, 8), kW);
    }
    EXPECT_EQ(k.GetPixel(10, 7), kvd::PltTab[0][80]);
    for (int x = 22; x <= 29; ++x) {
        EXPECT_EQ(k.GetPixel(x, 7), kB);
        EXPECT_EQ(k.GetPixel(x, 8), kB);
    }
    for (int y = 4; y <= 11; ++y) {
        EXPECT_EQ(k.GetPixel(25, y), kB);
        EXPECT_EQ(k.GetPixel(26, y), kB);
    }
    EXPECT_EQ(k.GetPixel(24, 4), kvd::PltTab[0][192]);
}

TEST(XTPaletteKey, WiggleKey) {
    Display d(800, 400);
    auto rec = MakeRecord(24, 400, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    const int anchor[16] = {16, 23, 28, 31, 32, 30, 25, 19, 13, 7, 2, 0, 1, 4, 9, 16};
    for (bool fill : {true, false}) {
        if (d.drv.St.FcBB != fill) d.drv.ChangeBW();
        FakeImage key(32, 16);
        d.drv.fillPltImg(key);
        const kvd::Bitmap& k = key.Picture();
        for (int y = 0; y < 16; ++y) {
            if (anchor[y] < 32) {
                EXPECT_EQ(k.GetPixel(anchor[y], y), kW) << y;
            }
            if (fill && anchor[y] > 16) {
                for (int x = 16; x <= std::min(anchor[y], 31); ++x) {
                    EXPECT_EQ(k.GetPixel(x, y), kW) << x << "," << y;
                }
            }
        }
        // Left of every anchor on the left-going rows nothing is lit.
        EXPECT_EQ(k.GetPixel(0, 8), kB);
        EXPECT_EQ(k.GetPixel(15, 2), kB);
        EXPECT_EQ(k.GetPixel(20, 2), fill ? kW : kB);
    }
}

}  // namespace
