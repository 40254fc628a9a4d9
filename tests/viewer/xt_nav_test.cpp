// Scrolling, zoom, gain and cursor of the X-T display driver.
#include <gtest/gtest.h>

#include <ostream>

#include <random>
#include <string>

#include "platform/core/timer.h"
#include "viewer/XTMntDrv.h"
#include "viewer_fakes.h"

namespace {

using viewertest::FakeImage;
using viewertest::MakeRecord;

// Extra width for the time-scale strip and extra height for the trace-scale strip that Display
// adds around the requested data area of w x h pixels.
constexpr int kVwd = 45, kHht = 16;

// Members are built in declaration order, so timers and img both exist before the driver is
// constructed over &img, and both outlive it.
struct Display {
    Display(int w, int h) : img(w + kVwd, h + kHht), drv(&img) {}
    kvd::ManualTimers timers;
    FakeImage img;
    kvd::TXTMntDrv drv;
};

// Maps trace t and sample s to a value in -100000..99999, because h % 200000 lies in 0..199999.
// For example, t 0 and s 0 leave h at 0 through every mix step and return -100000.
std::int32_t Noise(int t, int s) {
    // Deterministic, sign-changing, with steps of many pixels between rows.
    std::uint32_t h = static_cast<std::uint32_t>(t) * 2654435761u ^ static_cast<std::uint32_t>(s) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<std::int32_t>(h % 200000u) - 100000;
}

// With 120 traces on 800 pixels the driver starts at gap 4. Each IncGap doubles gpT and each
// DecGap halves it. In these tests Fnew false marks a refused step.
TEST(XTZoom, GapStepsAdjustShift) {
    Display d(800, 400);
    auto rec = MakeRecord(120, 1000, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.gpT, 4);
    d.drv.IncGap();
    EXPECT_EQ(d.drv.St.gpT, 8);
    EXPECT_EQ(d.drv.St.Asc, 15);
    // From gap 8 on, three traces fewer than fit are shown: 800 / 8 - 3 = 97.
    EXPECT_EQ(d.drv.St.Mtr, 97);
    EXPECT_TRUE(d.drv.Fnew);
    d.drv.DecGap();
    EXPECT_EQ(d.drv.St.gpT, 4);
    EXPECT_EQ(d.drv.St.Asc, 11);
    // At gap 4 every column slot is a trace: 800 / 4 = 200.
    EXPECT_EQ(d.drv.St.Mtr, 200);
    d.drv.IncGap();
    d.drv.IncGap();
    EXPECT_EQ(d.drv.St.gpT, 16);
    EXPECT_EQ(d.drv.St.Asc, 14);
    for (int i = 0; i < 3; ++i) d.drv.IncGap();
    EXPECT_EQ(d.drv.St.gpT, 128);
    // 800 / 128 = 6 and 6 - 3 = 3.
    EXPECT_EQ(d.drv.St.Mtr, 3);
    // Gap 128 is the upper limit, so a further IncGap is refused.
    d.drv.IncGap();
    EXPECT_FALSE(d.drv.Fnew);
    // Seven halvings take 128 down to 1, which is the lower limit checked next.
    for (int i = 0; i < 7; ++i) d.drv.DecGap();
    EXPECT_EQ(d.drv.St.gpT, 1);
    d.drv.DecGap();
    EXPECT_FALSE(d.drv.Fnew);
}

// At gap 128, 300 / 128 - 3 is below 1, so Mtr is held at 1. The data bitmap is then widened to (1
// + 3) * 128 = 512 columns instead of the image's 300.
TEST(XTZoom, NarrowAreaWidensDataBitmap) {
    Display d(300, 400);
    auto rec = MakeRecord(30, 100, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    while (d.drv.St.gpT < 64) d.drv.IncGap();
    d.drv.IncGap();  // 300 / 128 - 3 < 1
    EXPECT_EQ(d.drv.St.Mtr, 1);
    EXPECT_EQ(d.drv.St.Mwd, 512);
    EXPECT_EQ(d.drv.Mbmp.Width(), 512);
}

TEST(XTZoom, TimeCompressionLimits) {
    Display d(800, 400);
    auto rec = MakeRecord(24, 300, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.Tsc, 1);
    d.drv.IncTime();  // 300 rows remain
    EXPECT_EQ(d.drv.St.Tsc, 2);
    d.drv.IncTime();  // 150 rows remain
    EXPECT_EQ(d.drv.St.Tsc, 3);
    // At Tsc 3 only 100 of the 300 samples give rows, and a further step is refused.
    d.drv.IncTime();  // 100: refused
    EXPECT_EQ(d.drv.St.Tsc, 3);
    EXPECT_FALSE(d.drv.Fnew);
    // From Tsc 3, two decrements reach 1 and the third is refused.
    d.drv.DecTime();
    d.drv.DecTime();
    d.drv.DecTime();
    EXPECT_EQ(d.drv.St.Tsc, 1);
    EXPECT_FALSE(d.drv.Fnew);
}

// With 24 traces the driver loads in wiggle mode. IncColor there leaves colN at 0 but still
// reports a change. After two DecGap calls the gap is density-sized, and a second ChangeBW leaves
// FcBB false.
TEST(XTZoom, ColourAndFill) {
    Display d(800, 400);
    auto rec = MakeRecord(24, 300, [](int, int) { return 0; });
    d.drv.SetData(rec.get());  // wiggle
    d.drv.IncColor();
    EXPECT_EQ(d.drv.St.colN, 0);
    EXPECT_TRUE(d.drv.Fnew);
    d.drv.ChangeBW();
    EXPECT_FALSE(d.drv.St.FcBB);
    d.drv.DecGap();
    d.drv.DecGap();  // density
    d.drv.ChangeBW();
    EXPECT_FALSE(d.drv.St.FcBB);
    // With all samples zero, pixel (0, 0) shows entry 128 of the selected palette. colN cycles 1,
    // 2, 3, 0.
    for (int i = 1; i <= 4; ++i) {
        d.drv.IncColor();
        EXPECT_EQ(d.drv.St.colN, i % 4);
        EXPECT_EQ(d.drv.Mbmp.GetPixel(0, 0), kvd::PltTab[i % 4][128]);
    }
}

// 400 traces at gap 2 and 1000 samples at Tsc 2. A horizontal step moves Stt by 4 traces, and a
// vertical step moves Pge by Tsc samples. Each reverse step at the start is refused.
TEST(XTScroll, StepSizes) {
    Display d(800, 400);
    auto rec = MakeRecord(400, 1000, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.gpT, 2);
    d.drv.stpLeft();
    EXPECT_EQ(d.drv.St.Stt, 5);
    d.drv.stpRight();
    EXPECT_EQ(d.drv.St.Stt, 1);
    d.drv.stpRight();
    EXPECT_FALSE(d.drv.Fnew);
    ASSERT_EQ(d.drv.St.Tsc, 2);
    d.drv.stpUp();
    EXPECT_EQ(d.drv.St.Pge, 2);
    d.drv.stpDown();
    EXPECT_EQ(d.drv.St.Pge, 0);
    d.drv.stpDown();
    EXPECT_FALSE(d.drv.Fnew);
}

// The loop stops on the first refused step. The cap of 1000 only keeps a failing test from
// spinning forever. With Tsc 1 the last accepted Pge is Pglm - 2.
TEST(XTScroll, UpStopsTwoStepsBeforeEnd) {
    Display d(800, 400);
    auto rec = MakeRecord(24, 1000, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    d.drv.DecTime();  // Tsc 1
    ASSERT_EQ(d.drv.St.Pglm, 100);
    int n = 0;
    do {
        d.drv.stpUp();
        ++n;
    } while (d.drv.Fnew && n < 1000);
    EXPECT_EQ(d.drv.St.Pge, 98);
}

// In wiggle mode a step moves one trace, up to Stt 24, which is the record's last trace. Past
// that, steps are refused.
TEST(XTScroll, WiggleStepsOneTraceToTheLast) {
    Display d(800, 400);
    auto rec = MakeRecord(24, 300, [](int, int) { return 0; });
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.Mtr, 47);
    for (int i = 2; i <= 24; ++i) {
        d.drv.stpLeft();
        EXPECT_EQ(d.drv.St.Stt, i);
    }
    d.drv.stpLeft();
    EXPECT_FALSE(d.drv.Fnew);
    for (int i = 23; i >= 1; --i) {
        d.drv.stpRight();
        EXPECT_EQ(d.drv.St.Stt, i);
    }
}

// Going from gap 1 to gap 2, a step of 4 traces moves the picture 4 * 2 = 8 pixels. The check
// samples every 7th row and every 3rd column up to 800 - 8.
TEST(XTScroll, DensityStepMovesPictureEightPixels) {
    Display d(800, 400);
    auto rec = MakeRecord(1000, 400, Noise);
    d.drv.SetData(rec.get());
    ASSERT_EQ(d.drv.St.gpT, 1);
    d.drv.IncGap();
    const kvd::Bitmap before = d.drv.Mbmp;
    d.drv.stpLeft();
    EXPECT_EQ(d.drv.St.Stt, 5);
    for (int y = 0; y < 400; y += 7)
        for (int x = 0; x < 792; x += 3) ASSERT_EQ(d.drv.Mbmp.GetPixel(x, y), before.GetPixel(x + 8, y));
    // What was shown is what the second bitmap holds.
    EXPECT_EQ(d.drv.Sbmp(), d.drv.Mbmp);
}

// ---- the picture after a scroll equals a full redraw ---------------------------

enum class Op { Left, Right, Up, Down };

// w and h are the data area, nch the trace count and tsz the samples per trace.
struct ScrollCase {
    const char* name;
    int w, h, nch, tsz;
    int gap;      // gap set after loading
    bool resize;  // relayout after loading (partial last trace position)
    // Lets gtest print a failing parameter by its name instead of its bytes.
    friend void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }
};

class ScrollEqualsRedraw : public ::testing::TestWithParam<ScrollCase> {
protected:
    // The two loops double or halve gpT from its load value. The ASSERT catches a gap that cannot
    // be reached that way.
    void SetUp() override {
        const auto& c = GetParam();
        d = std::make_unique<Display>(c.w, c.h);
        rec = MakeRecord(c.nch, c.tsz, Noise);
        d->drv.SetData(rec.get());
        while (d->drv.St.gpT < c.gap) d->drv.IncGap();
        while (d->drv.St.gpT > c.gap) d->drv.DecGap();
        ASSERT_EQ(d->drv.St.gpT, c.gap);
        if (c.resize) d->drv.Resize();
    }

    void Apply(Op op, int n) {
        switch (op) {
            case Op::Left: d->drv.SftLeft(n); break;
            case Op::Right: d->drv.SftRight(n); break;
            case Op::Up: d->drv.SftUp(n); break;
            case Op::Down: d->drv.SftDown(n); break;
        }
    }

    // Compares the scrolled picture with a full redraw of the same view and
    // leaves the driver with the scrolled picture. Wiggle traces beyond the
    // two drawn neighbours leave lobes that a full redraw does not draw, and
    // the edge rows keep part of the line to the row outside the view.
    void Check(Op op, const std::string& what) {
        kvd::TXTMntDrv& v = d->drv;
        // A copy is taken because Redraw rebuilds Mbmp in place.
        const kvd::Bitmap scrolled = v.Mbmp;
        v.Redraw();
        const bool wiggle = v.St.gpT >= 8;
        // Stops after five differing pixels so one broken step does not flood the output.
        int bad = 0;
        for (int y = 0; y < v.St.Mht && bad < 5; ++y) {
            if (wiggle && (op == Op::Up || op == Op::Down) && (y == 0 || y == v.St.Mht - 1)) continue;
            for (int x = 0; x < v.St.Mwd && bad < 5; ++x) {
                if (wiggle && op == Op::Left && x < v.St.gpT) continue;
                // The right shift skips columns from (Mtr + 2) * gpT on. For wiggle_gap8_300, Mtr
                // is 300 / 8 - 3 = 34, so x from 288 is skipped.
                if (wiggle && op == Op::Right && x >= (v.St.Mtr + 2) * v.St.gpT) continue;
                if (scrolled.GetPixel(x, y) != v.Mbmp.GetPixel(x, y)) {
                    ADD_FAILURE() << what << " differs at " << x << "," << y << " Stt " << v.St.Stt << " Pge "
                                  << v.St.Pge;
                    ++bad;
                }
            }
        }
    }

    std::unique_ptr<Display> d;
    std::unique_ptr<kvd::TrcSet> rec;
};

// Per step size the sequence makes three left, one right, three up and one down moves. This nets
// two each way, so the view drifts across the record. Refused edge steps are checked too.
TEST_P(ScrollEqualsRedraw, TableOfSteps) {
    const int steps[] = {1, 2, 3, 5, 8, 13};
    for (int k : steps) {
        for (Op op : {Op::Left, Op::Up, Op::Right, Op::Down, Op::Left, Op::Left, Op::Up, Op::Up}) {
            Apply(op, k);
            Check(op, "step " + std::to_string(k) + " op " + std::to_string(static_cast<int>(op)));
        }
    }
}

TEST_P(ScrollEqualsRedraw, RandomSteps) {
    // A fixed seed keeps the random sequence the same on every run.
    std::mt19937 rng(12345);
    for (int i = 0; i < 120; ++i) {
        const Op op = static_cast<Op>(rng() % 4);
        // n reaches Mtr + 3, so a horizontal shift can move more than the traces on screen.
        // Vertical shifts are reduced to 1..4.
        const int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(d->drv.St.Mtr + 3));
        Apply(op, op == Op::Up || op == Op::Down ? 1 + n % 4 : n);
        Check(op, "random step " + std::to_string(i));
    }
}

// Gaps 1, 2 and 4 are density and gaps 8 to 32 are wiggle. Widths such as 601 at gap 4 do not
// divide evenly. The resize flag repeats a layout after loading versus the layout made by SetData.
INSTANTIATE_TEST_SUITE_P(Table, ScrollEqualsRedraw,
                         ::testing::Values(ScrollCase{"density_gap4_601", 601, 200, 400, 900, 4, true},
                                           ScrollCase{"density_gap2_exact", 400, 150, 500, 700, 2, false},
                                           ScrollCase{"density_gap1", 203, 120, 600, 500, 1, true},
                                           ScrollCase{"density_gap4_load", 601, 200, 400, 900, 4, false},
                                           ScrollCase{"wiggle_gap8_300", 300, 160, 90, 800, 8, true},
                                           ScrollCase{"wiggle_gap16_331", 331, 140, 60, 900, 16, true},
                                           ScrollCase{"wiggle_gap8_load", 300, 160, 90, 800, 8, false},
                                           ScrollCase{"wiggle_gap32", 500, 130, 40, 600, 32, true},
                                           // Tall enough for rows to be moved in chunks.
                                           ScrollCase{"density_gap2_tall", 300, 1100, 200, 9000, 2, true},
                                           ScrollCase{"wiggle_gap16_tall", 300, 1100, 20, 9000, 16, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- cursor --------------------------------------------------------------------

class XTCursor : public ::testing::Test {
protected:
    // Each sample holds t * 1000 + s, so the sample text names its own trace and index: trace 4,
    // sample 100 reads 4100. The three callbacks keep the last trace, time and sample texts.
    void Load(int nch, int tsz, float srt = 0.00025f) {
        rec = MakeRecord(
            nch, tsz, [](int t, int s) { return t * 1000 + s; }, srt);
        d.drv.SetCsrDsc([this](const std::string& s) { trn = s; }, [this](const std::string& s) { tim = s; },
                        [this](const std::string& s) { smp = s; });
        d.drv.SetData(rec.get());
    }
    Display d{800, 400};
    std::unique_ptr<kvd::TrcSet> rec;
    std::string trn, tim, smp;
};

TEST_F(XTCursor, ModeSwapsMouseHandlersAndWritesTexts) {
    int ownDowns = 0;
    // The image's own down handler counts clicks that the driver does not take over.
    d.img.SetHandlers({[&](kvd::MouseButton, unsigned, int, int) { ++ownDowns; }, {}, {}});
    Load(24, 1000);
    d.drv.SetCsrMode(true);
    EXPECT_TRUE(d.drv.St.Fcsr);
    EXPECT_EQ(d.drv.Mcsr.CCol, 0x00FFFFu);  // wiggle mode
    EXPECT_EQ(trn, "1");
    EXPECT_EQ(tim, "    0.50ms");  // sample 2 (first row at Tsc 2), 0.25 ms
    EXPECT_EQ(smp, "1002");
    // A click moves the cursor: x 80 is trace 4's zero line.
    d.img.Handlers().down(kvd::MouseButton::Left, 0, 80, 49);
    EXPECT_EQ(ownDowns, 0);
    // At gap 16, trace 4 sits at (4 - 1) * 16 + 32 = 80. Row 49 at Tsc 2 is sample 2 + 49 * 2 =
    // 100, which is 100 * 0.25 ms = 25 ms.
    EXPECT_EQ(d.drv.St.CcN, 4);
    EXPECT_EQ(d.drv.St.CtN, 100);
    EXPECT_EQ(tim, "   25.00ms");
    EXPECT_EQ(smp, "4100");
    EXPECT_EQ(d.img.Picture().GetPixel(80, 49), 0x00FFFFu);
    d.drv.SetCsrMode(false);
    d.img.Handlers().down(kvd::MouseButton::Left, 0, 10, 10);
    EXPECT_EQ(ownDowns, 1);
}

// Rows at Tsc 3 and Pge 0 show samples 3, 6, 9 and so on. Sample 8 drops to 6, 2 rises to the
// first row's 3, and 5000 stops at 399 * 3 = 1197.
TEST_F(XTCursor, ClampOntoDisplayedRows) {
    Load(24, 5000);
    d.drv.St.Tsc = 3;
    d.drv.St.Pge = 0;
    d.drv.St.CtN = 8;
    d.drv.ClampCsr();
    EXPECT_EQ(d.drv.St.CtN, 6);
    d.drv.St.CtN = 2;
    d.drv.ClampCsr();
    EXPECT_EQ(d.drv.St.CtN, 3);
    d.drv.St.CtN = 5000;
    d.drv.ClampCsr();
    EXPECT_EQ(d.drv.St.CtN, 399 * 3);  // the row above the bottom one
}

// At gap 8, trace 1 sits at x 16 and trace 2 at x 24. Clicks at 3 and 9 pick trace 1, and 21 lies
// nearer 24.
TEST_F(XTCursor, ClickLeftOfFirstTraceLandsOnIt) {
    Load(48, 400);
    ASSERT_EQ(d.drv.St.gpT, 8);
    d.drv.SetCsrMode(true);
    d.drv.PutCsrXY(3, 10);
    EXPECT_EQ(d.drv.St.CcN, 1);
    d.drv.PutCsrXY(9, 10);
    EXPECT_EQ(d.drv.St.CcN, 1);
    d.drv.PutCsrXY(21, 10);
    EXPECT_EQ(d.drv.St.CcN, 2);
}

TEST_F(XTCursor, MovesScrollAtTheEdges) {
    Load(24, 1000);
    d.drv.DecTime();  // Tsc 1, 400 rows of 1000 samples
    d.drv.SetCsrMode(true);
    // Starting from sample 1, 398 moves reach 399 with no scroll.
    for (int i = 0; i < 398; ++i) d.drv.CsrDown();
    EXPECT_EQ(d.drv.St.CtN, 399);
    EXPECT_EQ(d.drv.St.Pge, 0);
    d.drv.CsrDown();  // would reach the bottom row: scrolls one step
    EXPECT_EQ(d.drv.St.Pge, 1);
    EXPECT_EQ(d.drv.St.CtN, 400);
    // Back at the top, CsrUp from the first sample is refused.
    d.drv.St.Pge = 0;
    d.drv.Redraw();
    d.drv.St.CtN = 1;
    d.drv.CsrUp();
    EXPECT_FALSE(d.drv.Fnew);
    // To the end of the record: refused within Tsc samples of it.
    for (int i = 0; i < 2000; ++i) d.drv.CsrDown();
    EXPECT_EQ(d.drv.St.CtN, 999);
    EXPECT_EQ(d.drv.St.Pge, 60);  // the cursor's row is the view's last but one
    d.drv.CsrDown();
    EXPECT_FALSE(d.drv.Fnew);
    // Only 24 traces exist, so 30 moves stop at 24 and the next is refused.
    for (int i = 0; i < 30; ++i) d.drv.CsrRight();
    EXPECT_EQ(d.drv.St.CcN, 24);
    d.drv.CsrRight();
    EXPECT_FALSE(d.drv.Fnew);
    for (int i = 0; i < 30; ++i) d.drv.CsrLeft();
    EXPECT_EQ(d.drv.St.CcN, 1);
}

// The ASSERTs require the cursor's trace to stay inside the shown range Stt..Stt + Mtr - 1 after
// every move.
TEST_F(XTCursor, HorizontalMovesFollowTheView) {
    Load(400, 300);
    ASSERT_EQ(d.drv.St.gpT, 2);
    d.drv.SetCsrMode(true);
    for (int i = 0; i < 399; ++i) {
        d.drv.CsrRight();
        ASSERT_GE(d.drv.St.CcN, d.drv.St.Stt);
        ASSERT_LE(d.drv.St.CcN, d.drv.St.Stt + d.drv.St.Mtr - 1);
    }
    EXPECT_EQ(d.drv.St.CcN, 400);
    EXPECT_EQ(trn, "400");
    for (int i = 0; i < 399; ++i) {
        d.drv.CsrLeft();
        ASSERT_GE(d.drv.St.CcN, d.drv.St.Stt);
    }
    EXPECT_EQ(d.drv.St.Stt, 1);
}

TEST_F(XTCursor, RedrawWhileShownLeavesNoStaleSquare) {
    Load(120, 1000);  // density
    d.drv.SetCsrMode(true);
    // Density mode draws the cursor in 0xFFFFFF. Wiggle mode uses 0x00FFFF.
    EXPECT_EQ(d.drv.Mcsr.CCol, 0xFFFFFFu);
    d.drv.SetGain(-5);  // redraws and shows while the cross is up
    EXPECT_TRUE(d.drv.Mcsr.Fput);
    d.drv.SetCsrMode(false);
    // With the cross gone the image is exactly the composed picture.
    kvd::Bitmap expect = d.img.Picture();
    d.drv.ShowImg();
    EXPECT_EQ(d.img.Picture(), expect);
    // Every 5th row and 3rd column of the data area must match Mbmp, with no leftover cursor
    // pixels.
    for (int y = 0; y < d.drv.St.Vmh; y += 5)
        for (int x = 0; x < d.drv.St.Hmw; x += 3)
            ASSERT_EQ(d.img.Picture().GetPixel(x, y), d.drv.Mbmp.GetPixel(x, y));
}

// FreeData must leave cursor mode, stop its timer and hand clicks back to the image's own handler.
TEST_F(XTCursor, FreeDataEndsCursorMode) {
    int ownDowns = 0;
    d.img.SetHandlers({[&](kvd::MouseButton, unsigned, int, int) { ++ownDowns; }, {}, {}});
    Load(24, 1000);
    d.drv.SetCsrMode(true);
    d.drv.FreeData();
    EXPECT_FALSE(d.drv.St.Fcsr);
    EXPECT_FALSE(d.drv.Mcsr.MTimer.Enabled());
    d.img.Handlers().down(kvd::MouseButton::Left, 0, 10, 10);
    EXPECT_EQ(ownDowns, 1);
    // SetCsrMode(true) is ignored when no record is loaded.
    d.drv.SetCsrMode(true);  // without a record: stays off
    EXPECT_FALSE(d.drv.St.Fcsr);
}

TEST_F(XTCursor, HandCursorOverData) {
    Load(24, 100);
    bool hand = false;
    // The driver reports through SetHandCursor whether the pointer is over data: true at row 50 of
    // a 100-sample record, false at row 150.
    d.drv.SetHandCursor = [&](bool h) { hand = h; };
    d.drv.SetCsrMode(true);
    d.img.Handlers().move(0, 48, 50);
    EXPECT_TRUE(hand);
    d.img.Handlers().move(0, 48, 150);  // below the record's end
    EXPECT_FALSE(hand);
}

}  // namespace
