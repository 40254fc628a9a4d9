// Layout and pixel layouts of the X-T display driver. The fixed-cell text
// engine measures "00000.00" as 40 x 11, so the strips are 45 wide and 16
// high and an image of (w + 45) x (h + 16) gives a w x h data area.
#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <string>

#include "platform/core/timer.h"
#include "viewer/XTMntDrv.h"
#include "viewer_fakes.h"

namespace {

using viewertest::FakeImage;
using viewertest::MakeRecord;
using viewertest::Rgb;

// Any test that sizes an image by hand, such as the SetClientSize call below, must add these same
// two values, or the data area comes out smaller than intended.
constexpr int kVwd = 45, kHht = 16;

// Members are built in declaration order, so img must stay above drv, whose constructor is handed
// &img.
struct Display {
    Display(int w, int h) : img(w + kVwd, h + kHht), drv(&img) {}
    kvd::ManualTimers timers;
    FakeImage img;
    kvd::TXTMntDrv drv;
};

// Hwd is Vwd + Mwd, 45 + 800 = 805, and Vht is Hht + Mht, 16 + 400 = 416; the picture covers
// strips and data, 845 wide.
TEST(XTLayout, StripsAndDataAreaFromImageSize) {
    Display d(800, 400);
    EXPECT_EQ(d.drv.St.Vwd, kVwd);
    EXPECT_EQ(d.drv.St.Hht, kHht);
    EXPECT_EQ(d.drv.St.Mwd, 800);
    EXPECT_EQ(d.drv.St.Mht, 400);
    EXPECT_EQ(d.drv.St.Hwd, 805);
    EXPECT_EQ(d.drv.St.Vht, 416);
    EXPECT_EQ(d.img.Picture().Width(), 845);
}

// w and h give the data area, nch and tsz the record's traces and samples per trace, and the last
// three are the St values expected after SetData.
struct GeoCase {
    const char* name;
    int w, h, nch, tsz;
    int gpT, Mtr, Tsc;
    friend void PrintTo(const GeoCase& c, std::ostream* os) { *os << c.name; }
};

class XTGeometry : public ::testing::TestWithParam<GeoCase> {};

// Besides the table's three values, every row expects dtA to be twice gpT, Asc to be 11 and
// GetGain() to be its negative, -11.
TEST_P(XTGeometry, GapTracesAndCompression) {
    const auto& c = GetParam();
    Display d(c.w, c.h);
    auto rec = MakeRecord(c.nch, c.tsz, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    EXPECT_EQ(d.drv.St.gpT, c.gpT);
    EXPECT_EQ(d.drv.St.Mtr, c.Mtr);
    EXPECT_EQ(d.drv.St.Tsc, c.Tsc);
    EXPECT_EQ(d.drv.St.dtA, 2 * c.gpT);
    EXPECT_EQ(d.drv.St.Asc, 11);
    EXPECT_EQ(d.drv.GetGain(), -11);
}

// At 100 samples the first four rows halve the gap from 16 to 1 as the trace count grows. The last
// five keep 24 traces and move the sample count across multiples of the 400 rows: 800 and 401 stay
// at Tsc 1, but 802 gives 2 and 1203 gives 3.
INSTANTIATE_TEST_SUITE_P(Table, XTGeometry,
                         ::testing::Values(GeoCase{"w800_24tr", 800, 400, 24, 100, 16, 47, 1},
                                           GeoCase{"w800_48tr", 800, 400, 48, 100, 8, 97, 1},
                                           GeoCase{"w800_120tr", 800, 400, 120, 100, 4, 200, 1},
                                           GeoCase{"w800_900tr", 800, 400, 900, 100, 1, 800, 1},
                                           GeoCase{"h400_1000", 800, 400, 24, 1000, 16, 47, 2},
                                           GeoCase{"h400_800", 800, 400, 24, 800, 16, 47, 1},
                                           GeoCase{"h400_1203", 800, 400, 24, 1203, 16, 47, 3},
                                           GeoCase{"h400_401", 800, 400, 24, 401, 16, 47, 1},
                                           GeoCase{"h400_802", 800, 400, 24, 802, 16, 47, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XTLayout, ResizeCountsPartialTracePosition) {
    Display d(800, 400);
    auto rec = MakeRecord(400, 100, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.gpT, 2);
    d.drv.DecGap();
    d.drv.IncGap();
    d.drv.IncGap();  // gap 4
    // SetClientSize takes the whole image size, so the strips are added here to get a 601 x 400
    // data area; Resize then lays the display out again on it.
    d.img.SetClientSize(601 + kVwd, 400 + kHht);
    d.drv.Resize();
    // 601 columns at gap 4 hold 150 full traces (150 * 4 = 600) and one more column, and that
    // partial trace is counted, giving 151.
    EXPECT_EQ(d.drv.St.Mtr, 151);
    // The last trace shows as one column.
    EXPECT_EQ(d.drv.Mbmp.GetPixel(600, 0), kvd::PltTab[0][128]);
}

class DensityLayout : public ::testing::Test {
protected:
    Display d{800, 400};
};

// 120 traces at gap 4 cover columns 0 to 479 and leave 480 to 799 black; all 400 rows carry data,
// and white time lines cross them every hundredth row.
TEST_F(DensityLayout, ConstantRecordFillsColumnsAndTimeLines) {
    auto rec = MakeRecord(120, 1000, [](int, int) { return 4095; });
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.gpT, 4);
    ASSERT_EQ(d.drv.St.Tsc, 2);
    const kvd::Bitmap& m = d.drv.Mbmp;
    // 4095 shifted right by the default 11 gives amplitude 1, so every data pixel off the lines is
    // expected to be this colour, the one DensityAmp expects for ramp entry 129.
    const kvd::ColorRef c129 = Rgb(68, 191, 71);
    for (int y = 0; y < 400; ++y) {
        const bool line = (y == 99 || y == 199 || y == 299 || y == 399);
        for (int x = 0; x < 480; ++x) ASSERT_EQ(m.GetPixel(x, y), line ? 0xFFFFFFu : c129) << x << "," << y;
        for (int x = 480; x < 800; ++x) ASSERT_EQ(m.GetPixel(x, y), 0u) << x << "," << y;
    }
}

// v is the constant sample of every trace, and entry is the ramp index it must land on.
struct AmpCase {
    const char* name;
    std::int32_t v;
    int entry;
    friend void PrintTo(const AmpCase& c, std::ostream* os) { *os << c.name; }
};

class DensityAmp : public ::testing::TestWithParam<AmpCase> {};

// (5, 10) and (479, 398) sit near opposite corners of the 480 data columns; row 398 is chosen to
// stay clear of the time line at 399.
TEST_P(DensityAmp, SampleToRampEntry) {
    Display d(800, 400);
    const auto v = GetParam().v;
    auto rec = MakeRecord(120, 1000, [v](int, int) { return v; });
    d.drv.SetData(rec.get());
    EXPECT_EQ(d.drv.Mbmp.GetPixel(5, 10), kvd::PltTab[0][GetParam().entry]);
    EXPECT_EQ(d.drv.Mbmp.GetPixel(479, 398), kvd::PltTab[0][GetParam().entry]);
}

// With Asc 11 the entry is 128 plus the SampleAmp amplitude, clamped to 0..255. For example, -4096
// gives -2 and entry 126; 2047 gives 0 because the shift truncates toward zero; -260096 gives -127
// and entry 1; and -262144 gives -128, the lowest entry, 0.
INSTANTIATE_TEST_SUITE_P(Table, DensityAmp,
                         ::testing::Values(AmpCase{"p4095", 4095, 129}, AmpCase{"m1", -1, 128},
                                           AmpCase{"m4096", -4096, 126}, AmpCase{"p300000", 300000, 255},
                                           AmpCase{"int_min", INT_MIN, 0}, AmpCase{"int_max", INT_MAX, 255},
                                           AmpCase{"p2047", 2047, 128}, AmpCase{"m262144", -262144, 0},
                                           AmpCase{"m260096", -260096, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Row y shows sample y + 1, and the last argument, 50, is added to it, so the time reaches a
// multiple of 100 at rows 49, 149, 249 and 349 instead of 99, 199 and so on.
TEST(DensityTimeLines, DelayMovesTheLines) {
    Display d(800, 400);
    auto rec = MakeRecord(
        120, 400, [](int, int) { return 0; }, 0.00025f, 50);
    d.drv.SetData(rec.get());
    for (int y = 0; y < 400; ++y) {
        const bool line = (y % 100) == 49;
        EXPECT_EQ(d.drv.Mbmp.GetPixel(0, y), line ? 0xFFFFFFu : kvd::PltTab[0][128]) << y;
    }
}

TEST(DensityTimeLines, NegativeDelayMayGiveTwoNeighbouringLines) {
    // Times are (delay + s); with Tsc 2 both -1 and +1 count as time 0.
    Display d(800, 400);
    auto rec = MakeRecord(
        120, 802, [](int, int) { return 0; }, 0.00025f, -5);
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.Tsc, 2);
    // Rows 1 and 2 show samples 4 and 6: times -1 and 1.
    EXPECT_EQ(d.drv.Mbmp.GetPixel(0, 1), 0xFFFFFFu);
    EXPECT_EQ(d.drv.Mbmp.GetPixel(0, 2), 0xFFFFFFu);
    // Rows 0 and 3 show samples 2 and 8, at times -3 and 3; neither counts as time 0, so both rows
    // stay unmarked.
    EXPECT_EQ(d.drv.Mbmp.GetPixel(0, 0), kvd::PltTab[0][128]);
    EXPECT_EQ(d.drv.Mbmp.GetPixel(0, 3), kvd::PltTab[0][128]);
}

class WiggleLayout : public ::testing::TestWithParam<bool> {};

// 24 traces give gap 16 with FcBB set. 20480 >> 11 is 10, so a positive trace fills 11 columns
// from its zero line rightward, while a negative one shows only its curve ten columns to the left.
// The time lines stop at x 431.
TEST_P(WiggleLayout, ConstantTracesAndTicks) {
    const bool positive = GetParam();
    Display d(800, 400);
    auto rec = MakeRecord(24, 800, [positive](int, int) { return positive ? 20480 : -20480; });
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.gpT, 16);
    ASSERT_TRUE(d.drv.St.FcBB);
    const kvd::Bitmap& m = d.drv.Mbmp;
    for (int y = 0; y < 400; ++y) {
        const bool line = (y % 100) == 99;
        for (int x = 0; x < 800; ++x) {
            bool white;
            if (line) {
                white = x <= 431;
            } else {
                white = false;
                for (int t = 1; t <= 24; ++t) {
                    // This is the zero line of trace t at gap 16: trace 1 sits at 32 and trace 24
                    // at 400.
                    const int z = 16 * t + 16;
                    if (positive ? (x >= z && x <= z + 10) : x == z - 10) white = true;
                }
            }
            ASSERT_EQ(m.GetPixel(x, y), white ? 0xFFFFFFu : 0u) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sign, WiggleLayout, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "positive" : "negative"); });

// 48 traces give gap 8, and ChangeBW clears FcBB so that only the curve is drawn.
TEST(WiggleShape, UnfilledCurveAndClipRange) {
    Display d(800, 400);
    // Trace 1: a ramp of one pixel per row, crossing zero; others zero.
    auto rec = MakeRecord(48, 400, [](int t, int s) {
        if (t != 1) return 0;
        return ((s % 60) - 30) * 2048;  // amplitude (s mod 60) - 30 after the shift
    });
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.gpT, 8);
    d.drv.ChangeBW();
    ASSERT_FALSE(d.drv.St.FcBB);
    const kvd::Bitmap& m = d.drv.Mbmp;
    const int x0 = 16;  // zero line of trace 1
    for (int y = 0; y < 400; ++y) {
        // Time-line rows are white all the way across, so they are skipped.
        if (y % 100 == 99) continue;
        // 400 samples map one per row, so row y shows sample y + 1.
        const int s = y + 1;
        // The curve is clipped to -16..15 columns around the zero line; for example, sample 1
        // gives -29, which is drawn at -16, that is at x 0.
        const int a = std::clamp((s % 60) - 30, -16, 15);
        EXPECT_EQ(m.GetPixel(x0 + a, y), 0xFFFFFFu) << y;
        // Unfilled: the zero line itself stays black unless the curve is on it
        // or passes through it between rows.
        if (a > 1 && y > 0 && std::clamp(((s - 1) % 60) - 30, -16, 15) > 1 &&
            std::clamp(((s + 1) % 60) - 30, -16, 15) > 1) {
            // This is checked only where this row and both its neighbours lie more than one column
            // right of zero, so no joining segment can reach the zero line.
            EXPECT_EQ(m.GetPixel(x0, y), 0u) << y;
        }
    }
}

// At the default shift 8190 >> 11 is 3. Setting the same -11 again must leave Fnew false, while
// -10 must redraw with Asc 10.
TEST(XTDraw, SetGainRedrawsOnlyOnChange) {
    Display d(800, 400);
    auto rec = MakeRecord(120, 1000, [](int, int) { return 8190; });
    d.drv.SetData(rec.get());
    d.drv.SetGain(-11);
    EXPECT_FALSE(d.drv.Fnew);
    d.drv.SetGain(-10);
    EXPECT_TRUE(d.drv.Fnew);
    EXPECT_EQ(d.drv.St.Asc, 10);
    EXPECT_EQ(d.drv.Mbmp.GetPixel(0, 0), kvd::PltTab[0][135]);  // 8190 >> 10 = 7
    d.drv.SetGain(5);                                           // out of range: clamped to 0
    EXPECT_EQ(d.drv.St.Asc, 0);
    // Without a shift, 8190 lies far more than 127 above the centre entry, so it clamps to 255.
    EXPECT_EQ(d.drv.Mbmp.GetPixel(0, 0), kvd::PltTab[0][255]);
}

// ResetMTrc takes another trace table, here other's TrcpA, and redraws: 4095 then lands on entry
// 129 where the zeros gave 128. Both records are kept alive to the end of the test, since only raw
// pointers are handed over.
TEST(XTDraw, ResetMTrcDrawsOtherTable) {
    Display d(800, 400);
    auto rec = MakeRecord(120, 1000, [](int, int) { return 0; });
    auto other = MakeRecord(120, 1000, [](int, int) { return 4095; });
    d.drv.SetData(rec.get());
    EXPECT_EQ(d.drv.Mbmp.GetPixel(0, 0), kvd::PltTab[0][128]);
    d.drv.ResetMTrc(other->TrcpA);
    EXPECT_EQ(d.drv.Mbmp.GetPixel(0, 0), kvd::PltTab[0][129]);
}

struct TrcNCase {
    int x;
    int t;
};

// At gap 8, TrcN splits x into 8-column bands starting at x 5 and returns -1 left of that; trace
// 1's zero line, TrcX(1) = 16, lies in the band from 13 to 20. With 100 samples the data ends at
// row 99, so SmpN clamps later rows to 100 and XYinData turns false at row 100.
TEST(XTMapping, TrcNAtGap8) {
    Display d(800, 400);
    auto rec = MakeRecord(48, 100, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.gpT, 8);
    for (int x = 0; x <= 4; ++x) EXPECT_EQ(d.drv.TrcN(x), -1) << x;
    for (int x = 5; x <= 12; ++x) EXPECT_EQ(d.drv.TrcN(x), 0) << x;
    for (int x = 13; x <= 20; ++x) EXPECT_EQ(d.drv.TrcN(x), 1) << x;
    EXPECT_EQ(d.drv.TrcX(1), 16);
    EXPECT_EQ(d.drv.TrcLft(), 1);
    EXPECT_EQ(d.drv.TrcRht(), 48);
    EXPECT_EQ(d.drv.SmpY(1), 0);
    EXPECT_EQ(d.drv.SmpN(0), 1);
    EXPECT_EQ(d.drv.SmpN(399), 100);  // clamped to the record
    EXPECT_TRUE(d.drv.XYinData(13, 99));
    EXPECT_FALSE(d.drv.XYinData(13, 100));
}

// After FreeData, Fdata is false, the picture's corner shows the plate colour, and the data bitmap
// is black, checked on a 41 by 37 grid. Calls made afterwards, such as stpLeft and IncGap, leave
// Fnew false, and SetData(nullptr) does not set Fdata.
TEST(XTDraw, FreeDataShowsTitlePlate) {
    Display d(800, 400);
    auto rec = MakeRecord(24, 100, [](int, int) { return 1000; });
    d.drv.SetData(rec.get());
    EXPECT_TRUE(d.drv.St.Fdata);
    d.drv.FreeData();
    EXPECT_FALSE(d.drv.St.Fdata);
    EXPECT_EQ(d.img.Picture().GetPixel(0, 0), Rgb(0, 127, 255));
    for (int y = 0; y < 400; y += 37)
        for (int x = 0; x < 800; x += 41) ASSERT_EQ(d.drv.Mbmp.GetPixel(x, y), 0u);
    // Operations without a record change nothing and report so.
    d.drv.stpLeft();
    EXPECT_FALSE(d.drv.Fnew);
    d.drv.IncGap();
    EXPECT_FALSE(d.drv.Fnew);
    d.drv.SetData(nullptr);
    EXPECT_FALSE(d.drv.St.Fdata);
}

// gw and gh are whole image sizes with the strips included, unlike Display's data sizes, so sizes
// smaller than the strips can be tried.
struct TinyCase {
    const char* name;
    int gw, gh;
    friend void PrintTo(const TinyCase& c, std::ostream* os) { *os << c.name; }
};

class TinyImage : public ::testing::TestWithParam<TinyCase> {};

// Widgets are often tiny before layout: nothing may hang or read outside
// the record, whatever is asked of the display.
TEST_P(TinyImage, EveryOperationStaysInRange) {
    const auto& c = GetParam();
    kvd::ManualTimers timers;
    // The image is built without Display so that 0 x 0 and strip-only images can be made.
    FakeImage img(c.gw, c.gh);
    kvd::TXTMntDrv drv(&img);
    // Even with no room left, the data area keeps at least 1 column and 2 rows.
    EXPECT_GE(drv.St.Mwd, 1);
    EXPECT_GE(drv.St.Mht, 2);
    // Samples vary with both trace and sample and stay within -10000..9999, because the sum is
    // never negative before the modulo.
    auto rec = MakeRecord(30, 500, [](int t, int s) { return (t * 977 + s * 131) % 20000 - 10000; });
    drv.SetData(rec.get());
    EXPECT_GE(drv.St.Mtr, 1);
    drv.SetCsrMode(true);
    // Forty rounds of steps and cursor moves in one direction, then nine in the other, push the
    // view and the cursor against the record's ends.
    for (int i = 0; i < 3; ++i) {
        drv.IncGap();
        EXPECT_GE(drv.St.Mtr, 1);
    }
    for (int i = 0; i < 40; ++i) {
        drv.stpLeft();
        drv.stpUp();
        drv.CsrRight();
        drv.CsrDown();
    }
    for (int i = 0; i < 9; ++i) {
        drv.DecGap();
        EXPECT_GE(drv.St.Mtr, 1);
        drv.CsrLeft();
        drv.CsrUp();
        drv.stpRight();
        drv.stpDown();
    }
    drv.IncTime();
    drv.DecTime();
    drv.PutCsrXY(0, 0);
    drv.SftLeft(1000);
    drv.SftRight(1000);
    drv.SftUp(1000);
    drv.SftDown(1000);
    // Stt and CcN must stay within the 30 traces, CtN within the 500 samples, and Pge must not
    // drop below 0.
    EXPECT_GE(drv.St.Stt, 1);
    EXPECT_LE(drv.St.Stt, 30);
    EXPECT_GE(drv.St.Pge, 0);
    EXPECT_GE(drv.St.CcN, 1);
    EXPECT_LE(drv.St.CcN, 30);
    EXPECT_GE(drv.St.CtN, 1);
    EXPECT_LE(drv.St.CtN, 500);
    // Shrinking the image to 0 x 0 with data loaded must still keep Mtr at 1 or more.
    img.SetClientSize(0, 0);
    drv.Resize();
    EXPECT_GE(drv.St.Mtr, 1);
    drv.FreeData();
    EXPECT_FALSE(drv.St.Fcsr);
}

// "strips_only" leaves a 0 x 0 data area and "one_row" a 5 x 1 one, both below the 2 rows the
// driver keeps at least.
INSTANTIATE_TEST_SUITE_P(Sizes, TinyImage,
                         ::testing::Values(TinyCase{"zero", 0, 0}, TinyCase{"strips_only", 45, 16},
                                           TinyCase{"one_row", 50, 17}, TinyCase{"narrow", 50, 300},
                                           TinyCase{"flat", 600, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(XTAmplitude, ShiftTruncatesTowardsZeroForEveryValue) {
    const std::int32_t vals[] = {0,     1,      -1,      2,       -2,      4095,        -4096,   2047,
                                 -2047, 300000, -300000, INT_MAX, INT_MIN, INT_MIN + 1, 1 << 30, -(1 << 30)};
    for (std::int32_t v : vals) {
        for (int sh = 0; sh <= 31; ++sh) {
            // The magnitude is built in unsigned arithmetic so that INT_MIN's magnitude, 2^31,
            // does not overflow, and m is 64-bit so -m stays exact. The expectation is the
            // magnitude shifted and the sign put back.
            const std::uint32_t mag =
                v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
            const std::int64_t m = static_cast<std::int64_t>(mag >> sh);
            EXPECT_EQ(kvd::SampleAmp(v, sh), v < 0 ? -m : m) << v << " >> " << sh;
        }
    }
}

}  // namespace

#include "platform/core/parallel.h"

namespace {

// Large pictures are drawn and copied by several threads: the pixels must
// be those of one thread.
TEST(XTThreads, SamePictureWithAnyNumberOfThreads) {
    auto rec =
        MakeRecord(700, 3000, [](int t, int s) { return ((t * 7919 + s * 104729) % 65536 - 32768) * 16; });
    kvd::Bitmap pics[2], datas[2];
    const int threads[2] = {1, 4};
    for (int i = 0; i < 2; ++i) {
        // SetParallelThreads returns the previous count, which is restored at the end of each pass
        // so later tests keep their setting.
        const int old = kvd::SetParallelThreads(threads[i]);
        // A fresh Display is built in each pass, so both thread counts start from the same state
        // and run the same calls.
        Display d(700, 900);
        d.drv.SetData(rec.get());
        d.drv.stpLeft();
        d.drv.stpUp();
        d.drv.IncTime();
        d.drv.stpRight();
        d.drv.SftUp(7);
        d.drv.SftDown(3);
        d.drv.stpDown();
        d.drv.SftUp(30);  // 300 rows: over 256, moved by one thread
        datas[i] = d.drv.Mbmp;
        pics[i] = d.img.Picture();
        kvd::SetParallelThreads(old);
    }
    // Both the data bitmap and the whole picture, strips included, must match pixel for pixel.
    EXPECT_EQ(datas[0], datas[1]);
    EXPECT_EQ(pics[0], pics[1]);
}

// The large record, 200 traces of a big value, is drawn first. The small one then has 120 traces
// at gap 4 over 250 rows, so everything right of column 479 or below row 249 must be black again.
TEST(XTDraw, ShorterRecordLeavesNothingOfTheLongerOne) {
    Display d(800, 400);
    auto big = MakeRecord(200, 400, [](int, int) { return 100000; });
    auto small = MakeRecord(120, 250, [](int, int) { return 0; });
    d.drv.SetData(big.get());
    d.drv.SetData(small.get());
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 800; ++x) {
            const kvd::ColorRef want =
                (x < 480 && y < 250) ? (y % 100 == 99 ? 0xFFFFFFu : kvd::PltTab[0][128]) : 0u;
            ASSERT_EQ(d.drv.Mbmp.GetPixel(x, y), want) << x << "," << y;
        }
}

}  // namespace
