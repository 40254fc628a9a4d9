/*
 * Tests Canvas, which draws on a Bitmap with a pen, a brush and a font: lines, polylines,
 * rectangles, fills, copies within and between bitmaps, and text. Lines follow a Bresenham walk
 * that paints the start pixel and leaves out the end, and the pen position moves to the end point,
 * so in a chain of LineTo calls each joint is painted once, by the line that starts there. Results
 * are read back as the set of pixels that differ from the background, then compared with a
 * reference walk, hand-made tables or an untouched snapshot. XOR-like modes are checked by drawing
 * the same pattern twice and getting the original bytes back.
 */
#include "platform/draw/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using kvd::Bitmap;
using kvd::Canvas;
using kvd::PenMode;
using kvd::Point;
using kvd::Rect;

using PixelSet = std::set<std::pair<int, int>>;

// Pixels whose colour differs from `bg`.
PixelSet Painted(const Bitmap& b, kvd::ColorRef bg) {
    // Visits every pixel; the set orders points by x, then y, so comparisons do not depend on the
    // order in which pixels were drawn.
    PixelSet s;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.GetPixel(x, y) != bg) s.insert({x, y});
    return s;
}

// Compares the raw storage of all width times height 32-bit pixels, so the fourth byte of each
// pixel must match too.
bool SameBytes(const Bitmap& a, const Bitmap& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Bits(), b.Bits(), static_cast<std::size_t>(a.Width()) * a.Height() * 4) == 0;
}

// A bitmap with a different colour in every pixel.
Bitmap Noise(int w, int h, unsigned seed) {
    // A seeded Mersenne Twister makes the picture the same on every run; each pixel takes the low
    // 24 bits of one draw.
    Bitmap b(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, rng() & 0xFFFFFF);
    return b;
}

// The textbook incremental Bresenham walk (error starting at 2dy - dx,
// minor step when it is positive), end pixel left out.
PixelSet ReferenceLine(int x0, int y0, int x1, int y1, int w, int h) {
    // Steps once per unit along the major axis and paints the current pixel only if it lies inside
    // w x h. The walk still advances outside the bitmap, so clipping never shifts it. A
    // zero-length line paints nothing. At err equal to 0 the minor coordinate stays. Example (0,0)
    // to (5,2): major 5, minor 2, err starts at -1, and the walk paints (0,0), (1,0), (2,1),
    // (3,1), (4,2), as in the shallow row below.
    PixelSet s;
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    int x = x0, y = y0, err = 2 * minor - major;
    for (int i = 0; i < major; ++i) {
        if (x >= 0 && y >= 0 && x < w && y < h) s.insert({x, y});
        if (err > 0) {
            if (xMajor)
                y += sy;
            else
                x += sx;
            err -= 2 * major;
        }
        err += 2 * minor;
        if (xMajor)
            x += sx;
        else
            y += sy;
    }
    return s;
}

// Expected painted pixels for one line drawn with the default pen on an 8 x 8 white bitmap; the
// end point is never among them.
struct LineCase {
    const char* name;
    Point from, to;
    PixelSet pixels;
};

class LineEndRule : public ::testing::TestWithParam<LineCase> {};

// After LineTo the pen sits on the end point even though that pixel stays unpainted, so a
// following line starts there and paints it.
TEST_P(LineEndRule, StartIncludedEndLeftOut) {
    const LineCase& c = GetParam();
    Bitmap b(8, 8, 0xFFFFFF);
    Canvas cv(b);
    cv.MoveTo(c.from.x, c.from.y);
    cv.LineTo(c.to.x, c.to.y);
    EXPECT_EQ(Painted(b, 0xFFFFFF), c.pixels);
    EXPECT_EQ(cv.PenPos(), c.to);
}

// In steep_half_stays, (0,0) to (1,4) has err -2, then 0, then 2; x only moves once err is
// positive, so the third pixel is still (0,2).
INSTANTIATE_TEST_SUITE_P(
    Table, LineEndRule,
    ::testing::Values(LineCase{"horizontal", {1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
                      LineCase{"horizontal_left", {5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
                      LineCase{"vertical", {2, 0}, {2, 3}, {{2, 0}, {2, 1}, {2, 2}}},
                      LineCase{"vertical_up", {2, 3}, {2, 0}, {{2, 3}, {2, 2}, {2, 1}}},
                      LineCase{"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
                      LineCase{"anti_diagonal", {3, 0}, {0, 3}, {{3, 0}, {2, 1}, {1, 2}}},
                      LineCase{"steep_half_stays", {0, 0}, {1, 4}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
                      LineCase{"shallow", {0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
                      LineCase{"single_point", {4, 4}, {4, 4}, {}},
                      LineCase{"one_step", {4, 4}, {5, 4}, {{4, 4}}},
                      LineCase{"clipped", {-3, 2}, {3, 2}, {{0, 2}, {1, 2}, {2, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// 3000 random lines with ends from -60 to 100 on a 40 x 30 bitmap, so many start or end outside
// it. The canvas must paint exactly the in-bounds pixels of the full walk.
TEST(Line, MatchesTextbookWalkIncludingFarEnds) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-60, 100);
    for (int i = 0; i < 3000; ++i) {
        const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
        Bitmap b(40, 30, 0);
        Canvas cv(b);
        cv.pen.color = 0xFFFFFF;
        cv.MoveTo(x0, y0);
        cv.LineTo(x1, y1);
        ASSERT_EQ(Painted(b, 0), ReferenceLine(x0, y0, x1, y1, 40, 30))
            << x0 << "," << y0 << " -> " << x1 << "," << y1;
    }
}

// The first line's ends are two billion pixels away, and the second runs between the int32
// extremes, whose coordinate differences do not fit in int32. std::includes only requires row 5 to
// be fully painted; the diagonal may add pixels of its own.
TEST(Line, HugeCoordinatesAreClippedQuickly) {
    Bitmap b(10, 10, 0);
    Canvas cv(b);
    cv.pen.color = 0xFFFFFF;
    cv.MoveTo(-2000000000, 5);
    cv.LineTo(2000000000, 5);
    cv.MoveTo(2147483647, -2147483647 - 1);
    cv.LineTo(-2147483647 - 1, 2147483647);
    PixelSet row;
    for (int x = 0; x < 10; ++x) row.insert({x, 5});
    const PixelSet got = Painted(b, 0);
    EXPECT_TRUE(std::includes(got.begin(), got.end(), row.begin(), row.end()));
}

// Each side is 5 steps long and leaves out its end, which the next side starts on, so in XOR mode
// every corner is toggled once and 15 pixels end up lit.
TEST(Line, ConsecutiveLinesTouchEachJointOnce) {
    Bitmap b(10, 10, 0);
    Canvas cv(b);
    cv.pen = {0xFFFFFF, 1, PenMode::Xor};
    cv.MoveTo(1, 1);
    cv.LineTo(6, 1);
    cv.LineTo(6, 6);
    cv.LineTo(1, 1);
    // A closed XOR path leaves every pixel of it lit (none toggled twice).
    EXPECT_EQ(Painted(b, 0).size(), 5u + 5u + 5u);
}

// Wide pens stamp a square of the pen's width on each pixel of the line
// (the last one left out): even widths reach right and down of the centre,
// odd widths are centred; the stamp is clipped at the bitmap's edges.
struct WideCase {
    // painted is the expected rectangle of pen-coloured pixels, with right and bottom exclusive.
    const char* name;
    int width;
    Point from, to;
    Rect painted;
};

class WideLine : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideLine, PaintsTheStampedPixelsInThePenColour) {
    const WideCase& c = GetParam();
    Bitmap b(8, 8, 0);
    Canvas cv(b);
    cv.pen = {0x00FFFF, c.width, PenMode::Copy};
    cv.MoveTo(c.from.x, c.from.y);
    cv.LineTo(c.to.x, c.to.y);
    PixelSet want;
    for (int x = c.painted.left; x < c.painted.right; ++x)
        for (int y = c.painted.top; y < c.painted.bottom; ++y) want.insert({x, y});
    EXPECT_EQ(Painted(b, 0), want);
    for (const auto& [x, y] : want) EXPECT_EQ(b.GetPixel(x, y), 0x00FFFFu) << x << "," << y;
}

// Width 2 from (1,1) to (4,1) stamps at (1,1), (2,1) and (3,1), each stamp covering x to x+1 and y
// to y+1, so the union is {1,1,5,3}. In the corner case, the stamps at (0,0) and (0,1) reach -1,
// which is clipped to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, WideLine,
    ::testing::Values(WideCase{"WidthTwoStampsRightAndDown", 2, {1, 1}, {4, 1}, {1, 1, 5, 3}},
                      WideCase{"WidthThreeIsCentred", 3, {3, 3}, {3, 4}, {2, 2, 5, 5}},
                      WideCase{"WidthThreeClippedAtTheCorner", 3, {0, 0}, {0, 2}, {0, 0, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only modes that a second identical pass can undo appear here, with one width for each.
struct ModeCase {
    const char* name;
    PenMode mode;
    int width;
};

class TwiceRestores : public ::testing::TestWithParam<ModeCase> {};

// The pattern crosses itself, runs off the bitmap and includes a Polyline and a brush-filled
// Rectangle. The second pass restores every byte only if each pixel of the pattern is combined by
// a mode that undoes itself, including the area Rectangle fills. The first check makes sure the
// pattern changed something.
TEST_P(TwiceRestores, ByteForByte) {
    const Bitmap before = Noise(23, 17, 11);
    Bitmap b = before;
    Canvas cv(b);
    cv.pen = {0x3A7FC1, GetParam().width, GetParam().mode};
    cv.brush.color = 0x10E0F0;
    auto draw = [&] {
        cv.MoveTo(-2, 3);
        cv.LineTo(25, 9);
        cv.LineTo(4, 16);
        cv.LineTo(4, 0);
        cv.Polyline({{0, 0}, {22, 16}, {22, 0}, {0, 16}, {0, 0}});
        cv.Rectangle({3, 2, 15, 12});
    };
    draw();
    EXPECT_FALSE(SameBytes(b, before));
    draw();
    EXPECT_TRUE(SameBytes(b, before));
}

INSTANTIATE_TEST_SUITE_P(Modes, TwiceRestores,
                         ::testing::Values(ModeCase{"xor", PenMode::Xor, 1},
                                           ModeCase{"notxor", PenMode::NotXor, 1},
                                           ModeCase{"xor_wide", PenMode::Xor, 2},
                                           ModeCase{"notxor_wide", PenMode::NotXor, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each LineTo paints just its start pixel. On 0x0F0F0F, XOR with 0x00FFFF gives 0x0FF0F0, NOT XOR
// gives its complement 0xF00F0F, and Copy writes the pen colour. The last loop checks that the
// fourth stored byte stays 0xFF in every mode.
TEST(PenModes, ColoursPerMode) {
    Bitmap b(3, 1, 0x0F0F0F);
    Canvas cv(b);
    cv.pen = {0x00FFFF, 1, PenMode::Xor};
    cv.MoveTo(0, 0);
    cv.LineTo(1, 0);
    cv.pen.mode = PenMode::NotXor;
    cv.LineTo(2, 0);
    cv.pen.mode = PenMode::Copy;
    cv.LineTo(3, 0);
    EXPECT_EQ(b.GetPixel(0, 0), 0x0FF0F0u);
    EXPECT_EQ(b.GetPixel(1, 0), 0xF00F0Fu);
    EXPECT_EQ(b.GetPixel(2, 0), 0x00FFFFu);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(b.ScanLine(0)[x] >> 24, 0xFFu);
}

// FillRect paints x from left to right - 1 and y from top to bottom - 1, so {2,3,5,7} fills 3 x 4
// = 12 pixels.
TEST(Fill, RightAndBottomEdgeExcluded) {
    Bitmap b(8, 9, 0);
    Canvas cv(b);
    cv.brush.color = 0x0000FF;
    cv.FillRect({2, 3, 5, 7});
    PixelSet want;
    for (int x = 2; x < 5; ++x)
        for (int y = 3; y < 7; ++y) want.insert({x, y});
    EXPECT_EQ(Painted(b, 0), want);
    EXPECT_EQ(b.GetPixel(2, 3), 0x0000FFu);
}

// A zero-width or inverted rectangle paints nothing, and so does a Clear brush. A rectangle far
// past the edges is clipped: on a 4 x 4 bitmap, {-100,3,100,100} leaves only row 3, which is 4
// pixels.
TEST(Fill, ClippedEmptyAndClearBrush) {
    Bitmap b(4, 4, 0);
    Canvas cv(b);
    cv.brush.color = 0xFFFFFF;
    cv.FillRect({3, 3, 3, 10});  // empty
    cv.FillRect({2, 2, 1, 1});   // inverted
    EXPECT_TRUE(Painted(b, 0).empty());
    cv.brush.style = kvd::BrushStyle::Clear;
    cv.FillRect({0, 0, 4, 4});
    EXPECT_TRUE(Painted(b, 0).empty());
    cv.brush.style = kvd::BrushStyle::Solid;
    cv.FillRect({-100, 3, 100, 100});
    EXPECT_EQ(Painted(b, 0).size(), 4u);
}

// FrameRect draws a one-pixel border in the brush colour that includes right - 1 and bottom - 1.
// For {1,1,5,4} that is 4 pixels on each of rows 1 and 3 and one pixel at each end of row 2.
TEST(Rectangles, FrameAndOutlineWithWidePen) {
    Bitmap b(10, 10, 0);
    Canvas cv(b);
    cv.brush.color = 0x0000FF;
    cv.FrameRect({1, 1, 5, 4});
    EXPECT_EQ(Painted(b, 0).size(), 4u + 4u + 1u + 1u);
    EXPECT_EQ(b.GetPixel(4, 3), 0x0000FFu);
    EXPECT_EQ(b.GetPixel(2, 2), 0u);

    Bitmap r(10, 10, 0);
    Canvas rc(r);
    rc.pen = {0xFFFFFF, 2, PenMode::Copy};
    rc.brush.color = 0x00FF00;
    // With a width-2 pen the outline is a two-pixel band inside {0,0,6,5}, with the right band at
    // x 4 to 5 and the bottom band at y 3 to 4. That leaves only x 2 to 3 on row 2 in the brush
    // colour.
    rc.Rectangle({0, 0, 6, 5});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            kvd::ColorRef want = 0;
            if (x < 6 && y < 5) want = (x >= 2 && x < 4 && y >= 2 && y < 3) ? 0x00FF00 : 0xFFFFFF;
            ASSERT_EQ(r.GetPixel(x, y), want) << x << "," << y;
        }
}

// Polyline starts at its first point, not at the pen position, and leaves out only its last point
// (3,3). The pen stays where MoveTo put it.
TEST(Polyline, LeavesPenPositionAndLastPixel) {
    Bitmap b(8, 8, 0);
    Canvas cv(b);
    cv.pen.color = 0xFFFFFF;
    cv.MoveTo(7, 7);
    cv.Polyline({{0, 0}, {3, 0}, {3, 3}});
    EXPECT_EQ(Painted(b, 0), (PixelSet{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}));
    EXPECT_EQ(cv.PenPos(), (Point{7, 7}));
}

// Copy within one bitmap against a copy from an untouched snapshot.
TEST(CopyRect, OverlapInEveryDirection) {
    // Shifts an 8 x 6 block by every offset from -3 to 3 on each axis. The self-copy must match a
    // copy from the snapshot, so source pixels must be read before they are overwritten, whichever
    // way the rectangles overlap.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const Bitmap start = Noise(12, 10, 100 + dx * 7 + dy);
            Bitmap self = start, ref = start;
            Canvas cs(self), cr(ref);
            const Rect src{2, 2, 10, 8};
            const Rect dst{2 + dx, 2 + dy, 10 + dx, 8 + dy};
            cs.CopyRect(dst, self, src);
            cr.CopyRect(dst, start, src);
            ASSERT_TRUE(SameBytes(self, ref)) << dx << "," << dy;
            ASSERT_EQ(self.GetPixel(4 + dx, 4 + dy), start.GetPixel(4, 4));
        }
}

TEST(CopyRect, ClippedAtBothBitmaps) {
    const Bitmap src = Noise(5, 5, 3);
    Bitmap dst(6, 6, 0);
    Canvas cv(dst);
    // Both rectangles are 6 x 6, so there is no stretch, only an offset of (0, 4). A pixel is
    // copied only where the source point lies inside the 5 x 5 source and the destination point
    // inside the 6 x 6 bitmap; every other pixel stays black.
    cv.CopyRect({-1, 3, 5, 9}, src, {-1, -1, 5, 5});
    // Destination (x, y) shows source (x, y - 4) where both exist.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool shown = x < 5 && y >= 3 && y - 4 >= 0;
            ASSERT_EQ(dst.GetPixel(x, y), shown ? src.GetPixel(x, y - 4) : 0u) << x << "," << y;
        }
}

// 3 x 2 onto 9 x 4 is a factor of 3 across and 2 down, so destination (x, y) takes source (x / 3,
// y / 2).
TEST(CopyRect, IntegerStretchRepeatsPixels) {
    const Bitmap src = Noise(3, 2, 5);
    Bitmap dst(9, 4, 0);
    Canvas cv(dst);
    cv.CopyRect({0, 0, 9, 4}, src, {0, 0, 3, 2});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(dst.GetPixel(x, y), src.GetPixel(x / 3, y / 2));
    // Stretch of a bitmap onto itself reads the picture as it was.
    Bitmap self = Noise(4, 4, 9);
    const Bitmap before = self;
    Canvas cs(self);
    // Doubling the top-left 2 x 2 over the whole bitmap overwrites pixels that are still to be
    // read; the expectation comes from the snapshot, so the copy must use the picture as it was.
    cs.CopyRect({0, 0, 4, 4}, self, {0, 0, 2, 2});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) ASSERT_EQ(self.GetPixel(x, y), before.GetPixel(x / 2, y / 2));
}

TEST(CopyRect, HugeRectanglesDoNotOverflow) {
    const Bitmap src = Noise(4, 4, 2);
    Bitmap dst(4, 4, 0);
    Canvas cv(dst);
    // Only the middle of a huge source rectangle exists; it lands mid-way.
    cv.CopyRect({-2000000000, 0, 2000000000, 4}, src, {-2000000000, 0, 2000000000, 4});
    EXPECT_TRUE(SameBytes(dst, src));
    // Sampling at pixel centres, destination column x reads source x = -2e9 + (x + 0.5) * 1e9,
    // which is -1.5e9, -0.5e9, 0.5e9 and 1.5e9, all outside the source; rows work the same way, so
    // dst keeps what the first copy left.
    cv.CopyRect({0, 0, 4, 4}, src, {-2000000000, -2000000000, 2000000000, 2000000000});
    EXPECT_TRUE(SameBytes(dst, src));  // no destination centre falls on an existing pixel
}

// A width of a billion must stay within the 6 x 6 bitmap, and in XOR mode every one of its 36
// pixels ends up lit.
TEST(Line, AbsurdPenWidthIsBounded) {
    Bitmap b(6, 6, 0);
    Canvas cv(b);
    cv.pen = {0xFFFFFF, 1000000000, PenMode::Xor};
    cv.MoveTo(0, 0);
    cv.LineTo(5, 5);
    EXPECT_EQ(Painted(b, 0).size(), 36u);
}

// Draw puts source (0,0) at (2,1) without scaling, so source (1,1) shows at (3,2) and exactly four
// pixels change.
TEST(CopyRect, DrawPlacesWholeBitmap) {
    const Bitmap src = Noise(2, 2, 8);
    Bitmap dst(4, 4, 0);
    Canvas cv(dst);
    cv.Draw(2, 1, src);
    EXPECT_EQ(dst.GetPixel(3, 2), src.GetPixel(1, 1));
    EXPECT_EQ(Painted(dst, 0).size(), 4u);
    cv.Draw(2147483600, 0, src);  // far off: nothing, no overflow
    EXPECT_EQ(Painted(dst, 0).size(), 4u);
}

// With the built-in text drawing, height -10 gives cells 10 tall and 5 wide per code point. So "A
// B" moves the pen to 2 + 3 x 5 = 17. Inside a cell the glyph is a solid block starting one pixel
// in from the left and top, the cell's last column stays background, and background pixels take
// the brush colour unless textTransparent is set.
TEST(Text, FixedCellMetricsAndPixels) {
    Bitmap b(40, 20, 0x00FF00);
    Canvas cv(b);
    cv.font.height = -10;  // cells of 10 x 5
    cv.font.color = 0x0000FF;
    cv.brush.color = 0xFFFFFF;
    EXPECT_EQ(cv.TextWidth("频散 A"), 20);  // four code points
    EXPECT_EQ(cv.TextHeight(""), 10);
    cv.TextOut(2, 3, "A B");
    EXPECT_EQ(cv.PenPos(), (Point{17, 3}));
    EXPECT_EQ(b.GetPixel(2, 3), 0xFFFFFFu);  // cell margin: background
    EXPECT_EQ(b.GetPixel(3, 4), 0x0000FFu);  // glyph block
    EXPECT_EQ(b.GetPixel(5, 11), 0x0000FFu);
    EXPECT_EQ(b.GetPixel(6, 4), 0xFFFFFFu);  // right margin of the cell
    EXPECT_EQ(b.GetPixel(9, 6), 0xFFFFFFu);  // the blank
    EXPECT_EQ(b.GetPixel(13, 4), 0x0000FFu);
    EXPECT_EQ(b.GetPixel(16, 12), 0xFFFFFFu);  // last cell pixel
    EXPECT_EQ(b.GetPixel(17, 4), 0x00FF00u);   // beyond the text
    EXPECT_EQ(b.GetPixel(3, 13), 0x00FF00u);   // below the cell

    Bitmap t(40, 20, 0x00FF00);
    Canvas ct(t);
    ct.font = cv.font;
    ct.textTransparent = true;
    ct.TextOut(2, 3, "A");
    EXPECT_EQ(t.GetPixel(2, 3), 0x00FF00u);
    EXPECT_EQ(t.GetPixel(3, 4), 0x0000FFu);
    // These calls only have to finish: text wholly off the bitmap, and text running past its
    // bottom-right corner, are clipped.
    ct.TextOut(-100, -100, "clipped away entirely");
    ct.TextOut(38, 18, "edge");
}

// Measures 7 pixels per byte of text and a height of 9, and instead of drawing keeps the arguments
// of its last Draw call.
class RecordingEngine : public kvd::TextEngine {
public:
    kvd::TextExtent Measure(const std::string& text, const kvd::FontSpec&) override {
        return {static_cast<int>(text.size()) * 7, 9};
    }
    void Draw(Bitmap&, int x, int, const std::string&, const kvd::FontSpec& f, bool transparent,
              kvd::ColorRef bg) override {
        lastX = x;
        lastFamily = f.family;
        lastTransparent = transparent;
        lastBg = bg;
    }
    int lastX = 0;
    std::string lastFamily;
    bool lastTransparent = false;
    kvd::ColorRef lastBg = 0;
};

// SetTextEngine returns the engine it replaces, which lets the test put the old one back at the
// end. TextOut advances the pen by the installed engine's width: 5 + 3 x 7 = 26.
TEST(Text, InstalledEngineIsUsed) {
    RecordingEngine rec;
    kvd::TextEngine* old = kvd::SetTextEngine(&rec);
    Bitmap b(4, 4);
    Canvas cv(b);
    cv.font.family = "Times New Roman";
    cv.brush = {0x123456, kvd::BrushStyle::Clear};
    cv.TextOut(5, 0, "abc");
    EXPECT_EQ(cv.TextWidth("ab"), 14);
    EXPECT_EQ(cv.PenPos(), (Point{26, 0}));
    EXPECT_EQ(rec.lastFamily, "Times New Roman");
    EXPECT_TRUE(rec.lastTransparent);  // a clear brush draws no background
    EXPECT_EQ(kvd::SetTextEngine(old), &rec);
}

}  // namespace
