// Interference marking on the X-T display: presses, drags and releases on
// the image at pixels from the display's own mapping, then the zone's band
// and tables, the marker and outline pixels and the cursor kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/timer.h"
#include "viewer/CntZone.h"
#include "viewer/XTMntCont.h"
#include "viewer/XTMntDrv.h"
#include "viewer_fakes.h"

namespace {

using kvd::MarkCursor;
using kvd::MouseButton;
using viewertest::FakeImage;
using viewertest::MakeRecord;

constexpr kvd::ColorRef kYel = 0x00FFFF;

// A 400 x 300 data area: 30 traces of 500 samples show as wiggles 8 px
// apart, one sample per row (SmpY(s) = s - 1).
struct Marking {
    explicit Marking(int nch = 30, int tsz = 500) : img(400 + 45, 300 + 16), drv(&img) {
        rec = MakeRecord(nch, tsz, [](int t, int s) { return ((t * 31 + s * 17) % 100 - 50) * 1000; });
        zone.SetTrcs(nch);
        drv.SetZone(&zone);
        drv.SetData(rec.get());
        zone.CntMode = 1;
        tool.SetCursor = [this](MarkCursor c) { cursors.push_back(c); };
        tool.SetEnabled(true);
    }
    int X(int trace) const { return drv.TrcX(trace); }
    int Y(int sample) const { return drv.SmpY(sample); }
    void Down(int x, int y) { img.Handlers().down(MouseButton::Left, kvd::kLeftButton, x, y); }
    void Move(int x, int y) { img.Handlers().move(M.Fmdn ? kvd::kLeftButton : 0u, x, y); }
    void Up(int x, int y) { img.Handlers().up(MouseButton::Left, 0, x, y); }
    // Drags in steps of at most 2 px, as a hand moves a mouse.
    void DragTo(int x0, int y0, int x1, int y1) {
        int x = x0, y = y0;
        while (x != x1 || y != y1) {
            x += std::clamp(x1 - x, -2, 2);
            y += std::clamp(y1 - y, -2, 2);
            Move(x, y);
        }
    }
    // A key trace placed by a click: a press at (trace, y) and its release.
    void Click(int trace, int y) {
        Down(X(trace), y);
        Up(X(trace), y);
    }
    bool AnyYellow() {
        const kvd::Bitmap& p = img.Picture();
        for (int y = 0; y < drv.St.Vmh; ++y)
            for (int x = 0; x < drv.St.Hmw; ++x)
                if (p.GetPixel(x, y) == kYel) return true;
        return false;
    }

    kvd::ManualTimers timers;
    FakeImage img;
    kvd::CntZone zone;
    kvd::TXTMntDrv drv;
    std::unique_ptr<kvd::TrcSet> rec;
    kvd::TMntCont tool{drv, zone};
    kvd::MntMarker& M = tool.M;
    std::vector<MarkCursor> cursors;
};

TEST(Marking, FirstPressStartsA32PixelMarkerAndItsReleaseMakesTheBand) {
    Marking m;
    ASSERT_EQ(m.drv.St.gpT, 8);
    m.Down(m.X(5), 100);
    EXPECT_EQ(m.M.Ccv, 5);
    EXPECT_EQ(m.M.Ctv, 84);
    EXPECT_EQ(m.M.Cbv, 116);
    const kvd::Bitmap& p = m.img.Picture();
    EXPECT_EQ(p.GetPixel(m.X(5) - 3, 83), kYel);   // the upper handle
    EXPECT_EQ(p.GetPixel(m.X(5) + 2, 115), kYel);  // the lower handle
    EXPECT_EQ(m.cursors.back(), MarkCursor::Cross);
    m.Up(m.X(5), 100);
    EXPECT_EQ(m.zone.CntTrc1, 5);
    EXPECT_EQ(m.zone.CntTrc2, 5);
    EXPECT_EQ(m.zone.CntTop[5], 85);
    EXPECT_EQ(m.zone.CntBtm[5], 116);
    EXPECT_TRUE(m.zone.CntKey[5]);
    EXPECT_EQ(m.zone.CntSmp1, 85);
    EXPECT_EQ(m.zone.CntSmp2, 116);
    EXPECT_EQ(m.tool.PutCntMsg(), "Mark band Trace No. 5 - 5 Samples 85 - 116");
    // The marker went; the band's stroke (2 px wide) stands in its place.
    EXPECT_NE(p.GetPixel(m.X(5) - 3, 83), kYel);
    for (int y = 84; y <= 116; ++y) EXPECT_EQ(p.GetPixel(m.X(5), y), kYel) << y;
    EXPECT_NE(p.GetPixel(m.X(5), 117), kYel);
    EXPECT_EQ(m.cursors.back(), MarkCursor::Default);
}

TEST(Marking, SecondKeyInterpolatesTheTracesBetween) {
    Marking m;
    m.Click(5, 115);   // top 100, bottom 131
    m.Click(10, 125);  // as high as the band's end: top 110, bottom 141
    EXPECT_EQ(m.zone.CntTrc1, 5);
    EXPECT_EQ(m.zone.CntTrc2, 10);
    const std::vector<int> tops{m.zone.CntTop.begin() + 5, m.zone.CntTop.begin() + 11};
    const std::vector<int> btms{m.zone.CntBtm.begin() + 5, m.zone.CntBtm.begin() + 11};
    EXPECT_EQ(tops, (std::vector<int>{100, 102, 104, 106, 108, 110}));
    EXPECT_EQ(btms, (std::vector<int>{131, 133, 135, 137, 139, 141}));
    for (int t = 6; t <= 9; ++t) EXPECT_FALSE(m.zone.CntKey[t]) << t;
    EXPECT_EQ(m.zone.CntSmp1, 100);
    EXPECT_EQ(m.zone.CntSmp2, 141);
}

struct IntpCase {
    const char* name;
    int vi, vj, gap;
    std::vector<int> between;
    friend void PrintTo(const IntpCase& c, std::ostream* os) { *os << c.name; }
};

class MarkingIntp : public ::testing::TestWithParam<IntpCase> {};

// A running float sum rounded halves to even.
TEST_P(MarkingIntp, BetweenTwoKeys) {
    const auto& c = GetParam();
    kvd::CntZone z(20);
    z.CntTop[2] = c.vi;
    z.CntTop[2 + c.gap] = c.vj;
    for (int t = 3; t < 2 + c.gap; ++t) z.CntKey[t] = true;
    kvd::IntpKeys(z, 2, 2 + c.gap);
    EXPECT_EQ(std::vector<int>(z.CntTop.begin() + 3, z.CntTop.begin() + 2 + c.gap), c.between);
    for (int t = 3; t < 2 + c.gap; ++t) EXPECT_FALSE(z.CntKey[t]);
}

INSTANTIATE_TEST_SUITE_P(Steps, MarkingIntp,
                         ::testing::Values(IntpCase{"Even", 100, 110, 5, {102, 104, 106, 108}},
                                           IntpCase{"QuarterStepsToEven", 100, 101, 4, {100, 100, 101}},
                                           IntpCase{"Downwards", 110, 100, 4, {108, 105, 102}},
                                           IntpCase{"Neighbours", 7, 9, 1, {}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Marking, DraggingTheFirstKeyPastTheSecondTurnsTheBandRound) {
    Marking m;
    m.Click(5, 115);   // 100 .. 131
    m.Click(10, 125);  // 110 .. 141
    const int x0 = m.X(5), y0 = 115;
    m.Down(x0, y0);
    EXPECT_EQ(m.cursors.back(), MarkCursor::Cross);
    // The marker runs a step ahead of the pointer: it ends over trace 14.
    m.DragTo(x0, y0, m.X(14) - 2, y0);
    EXPECT_EQ(m.M.Cxv, m.X(14));
    m.Up(m.X(14) - 2, y0);
    EXPECT_EQ(m.zone.CntTrc1, 10);
    EXPECT_EQ(m.zone.CntTrc2, 14);
    EXPECT_FALSE(m.zone.CntKey[5]);
    EXPECT_TRUE(m.zone.CntKey[10]);
    EXPECT_TRUE(m.zone.CntKey[14]);
    EXPECT_EQ(m.zone.CntTop[14], 100);
    EXPECT_EQ(m.zone.CntBtm[14], 131);
    const std::vector<int> tops{m.zone.CntTop.begin() + 11, m.zone.CntTop.begin() + 14};
    const std::vector<int> btms{m.zone.CntBtm.begin() + 11, m.zone.CntBtm.begin() + 14};
    EXPECT_EQ(tops, (std::vector<int>{108, 105, 102}));
    EXPECT_EQ(btms, (std::vector<int>{138, 136, 134}));
}

TEST(Marking, DraggingTheLastKeyInwardKeepsTheBandBetweenKeys) {
    Marking m;
    m.Click(5, 115);   // 100 .. 131
    m.Click(10, 125);  // 110 .. 141
    m.Click(15, 135);  // 120 .. 151
    m.Down(m.X(15), 135);
    m.DragTo(m.X(15), 135, m.X(12) + 2, 135);  // the marker leads by a step
    EXPECT_EQ(m.M.Cxv, m.X(12));
    m.Up(m.X(12) + 2, 135);
    EXPECT_EQ(m.zone.CntTrc1, 5);
    EXPECT_EQ(m.zone.CntTrc2, 12);
    EXPECT_FALSE(m.zone.CntKey[15]);
    EXPECT_TRUE(m.zone.CntKey[12]);
    EXPECT_EQ(m.zone.CntTop[12], 120);
    EXPECT_EQ(m.zone.CntTop[11], 115);  // between 110 at 10 and 120 at 12
}

TEST(Marking, VerticalDragOfAnEndKeyKeepsItTheEnd) {
    Marking m;
    m.Click(5, 115);   // 100 .. 131
    m.Click(10, 125);  // 110 .. 141
    m.Down(m.X(5), 115);
    m.DragTo(m.X(5), 115, m.X(5), 135);
    m.Up(m.X(5), 135);
    EXPECT_EQ(m.zone.CntTrc1, 5);
    EXPECT_EQ(m.zone.CntTrc2, 10);
    EXPECT_TRUE(m.zone.CntKey[5]);
    EXPECT_EQ(m.zone.CntTop[5], 120);
    EXPECT_EQ(m.zone.CntTop[6], 118);  // 120 -> 110 over five traces
}

TEST(Marking, ADraggedEndNeverMakesTheMarkerShorterThan16Pixels) {
    Marking m;
    m.Click(5, 115);  // 100 .. 131: marker rows 99 .. 131
    m.Down(m.X(5), 129);
    EXPECT_EQ(m.cursors.back(), MarkCursor::SizeNS);
    // The lower end follows up to 16 px below the top and no further (a
    // pointer that goes on into the middle would move the whole marker).
    m.DragTo(m.X(5), 129, m.X(5), 111);
    EXPECT_EQ(m.M.Cbv - m.M.Ctv, 16);
    m.Up(m.X(5), 111);
    EXPECT_EQ(m.zone.CntTop[5], 100);
    EXPECT_EQ(m.zone.CntBtm[5], 115);
}

TEST(Marking, DensityGapTwoPicksEveryFourthTrace) {
    Marking m;
    m.drv.DecGap();
    m.drv.DecGap();
    ASSERT_EQ(m.drv.St.gpT, 2);
    m.Click(7, 100);
    EXPECT_EQ(m.zone.CntTrc1, 4);
    m.Click(13, 100);
    EXPECT_EQ(m.zone.CntTrc2, 12);
    m.Click(2, 100);  // 2 div 4 = 0: the first trace
    EXPECT_EQ(m.zone.CntTrc1, 1);
}

TEST(Marking, APressAboveTheBandOnOneOfItsTracesDoesNothing) {
    Marking m;
    m.Click(5, 115);
    m.Click(10, 125);
    const auto top = m.zone.CntTop, btm = m.zone.CntBtm;
    const int y = m.Y(m.zone.CntTop[7]) - 3;
    m.Down(m.X(7), y);
    EXPECT_EQ(m.M.Ccv, 0);
    m.Up(m.X(7), y);
    EXPECT_EQ(m.zone.CntTop, top);
    EXPECT_EQ(m.zone.CntBtm, btm);
    EXPECT_EQ(m.zone.CntTrc1, 5);
    EXPECT_EQ(m.zone.CntTrc2, 10);
    // Two pixels above still catches it.
    m.Down(m.X(7), y + 1);
    EXPECT_EQ(m.M.Ccv, 7);
}

TEST(Marking, ABandScrolledOutOfViewDrawsNothing) {
    Marking m;
    m.Click(2, 115);
    m.Click(4, 115);
    EXPECT_TRUE(m.AnyYellow());
    for (int i = 0; i < 10; ++i) m.drv.stpLeft();
    ASSERT_GT(m.drv.TrcLft(), 4);
    EXPECT_FALSE(m.AnyYellow());
    for (int i = 0; i < 10; ++i) m.drv.stpRight();
    EXPECT_TRUE(m.AnyYellow());
}

TEST(Marking, CursorKindsOverTheImage) {
    Marking m;
    m.Move(m.X(3), 50);
    EXPECT_EQ(m.cursors.back(), MarkCursor::Hand);  // data, no band yet
    m.Click(5, 115);                                // 100 .. 131
    m.Move(m.X(5), 110);
    EXPECT_EQ(m.cursors.back(), MarkCursor::Hand);  // on the band
    m.Move(m.X(5), 60);
    EXPECT_EQ(m.cursors.back(), MarkCursor::Default);  // on a band trace, away from it
    m.Move(m.X(20), 60);
    EXPECT_EQ(m.cursors.back(), MarkCursor::Hand);  // a trace outside the band
    m.Move(398, 299);
    EXPECT_EQ(m.cursors.back(), MarkCursor::Default);  // right of the last trace
    m.Down(m.X(5), 100);                               // the top end
    EXPECT_EQ(m.cursors.back(), MarkCursor::SizeNS);
    m.Up(m.X(5), 100);
    m.Down(m.X(5), 115);  // the middle
    EXPECT_EQ(m.cursors.back(), MarkCursor::Cross);
    m.Up(m.X(5), 115);
}

TEST(Marking, DisablingPutsTheImagesOwnHandlersBack) {
    Marking m;
    m.tool.SetEnabled(false);
    int own = 0;
    kvd::MouseHandlers h;
    h.down = [&](MouseButton, unsigned, int, int) { ++own; };
    m.img.SetHandlers(h);
    m.tool.SetEnabled(true);
    m.Down(m.X(5), 100);
    EXPECT_EQ(own, 0);
    EXPECT_EQ(m.M.Ccv, 5);
    m.Up(m.X(5), 100);
    m.tool.SetEnabled(false);
    m.Down(m.X(6), 100);
    EXPECT_EQ(own, 1);
    m.tool.SetEnabled(false);  // again: nothing
    m.Down(m.X(6), 100);
    EXPECT_EQ(own, 2);
}

TEST(Marking, NothingHappensOutsideModeOne) {
    Marking m;
    m.zone.CntMode = 0;
    m.Click(5, 115);
    EXPECT_EQ(m.zone.CntTrc1, 0);
    EXPECT_EQ(m.tool.PutCntMsg(), "No Mark any contour.");
}

TEST(Marking, ClearForgetsTheBandAndItsMarks) {
    Marking m;
    m.Click(5, 115);
    m.Click(10, 125);
    ASSERT_TRUE(m.AnyYellow());
    m.tool.Clear();
    EXPECT_EQ(m.zone.CntTrc1, 0);
    EXPECT_EQ(m.zone.CntTrc2, 0);
    EXPECT_FALSE(m.AnyYellow());
    EXPECT_EQ(m.zone.CntTop[7], 104);  // the tables keep their contents
    m.Click(20, 115);
    EXPECT_EQ(m.zone.CntTrc1, 20);
    EXPECT_EQ(m.zone.CntTrc2, 20);
}

TEST(Marking, ARecordOf3000TracesIsMarkedBeyondTrace2048) {
    Marking m(3000, 200);
    ASSERT_EQ(m.drv.St.gpT, 1);
    while (m.drv.St.Stt < 2300) {
        m.drv.SftLeft(m.drv.St.Mtr - 1);
        m.drv.ShowImg();
    }
    m.Click(2500, 100);
    m.Click(2540, 110);
    ASSERT_GT(m.zone.CntTrc1, 2048);
    EXPECT_EQ(m.zone.CntTrc1, 2496);  // every 8th trace at gap 1
    EXPECT_EQ(m.zone.CntTrc2, 2536);
    EXPECT_TRUE(m.zone.CntKey[2536]);
    EXPECT_EQ(m.zone.CntTop[2516], (m.zone.CntTop[2496] + m.zone.CntTop[2536]) / 2);
}

}  // namespace
