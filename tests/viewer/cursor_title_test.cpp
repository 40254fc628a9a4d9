#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/text.h"
#include "platform/core/timer.h"
#include "platform/draw/Canvas.h"
#include "platform/draw/TextEngine.h"
#include "viewer/XTMntUtl.h"
#include "viewer_fakes.h"

namespace {

using viewertest::FakeImage;
using viewertest::Rgb;

// A picture whose every pixel differs, so a misplaced restore shows.
void Pattern(kvd::Bitmap& b, int w, int h) {
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, Rgb(x & 0xFF, y & 0xFF, (x * 7 + y * 3) & 0xFF));
}

class CursorTest : public ::testing::Test {
protected:
    CursorTest() : img(100, 80) {
        Pattern(img.Picture(), 100, 80);
        original = img.Picture();
        csr.SetGimg(&img);
        csr.CCol = 0x00FFFF;
    }
    kvd::ManualTimers timers;
    FakeImage img;
    kvd::Bitmap original;
    kvd::TMntCursor csr;
};

TEST_F(CursorTest, BlinksOnOffAndRestoresSquare) {
    csr.Put(20, 30);
    const kvd::Bitmap& pic = img.Picture();
    for (int x = 13; x <= 27; ++x) EXPECT_EQ(pic.GetPixel(x, 30), 0x00FFFFu) << x;
    for (int y = 23; y <= 37; ++y) EXPECT_EQ(pic.GetPixel(20, y), 0x00FFFFu) << y;
    // Just outside the arms nothing changed.
    EXPECT_EQ(pic.GetPixel(12, 30), original.GetPixel(12, 30));
    EXPECT_EQ(pic.GetPixel(28, 30), original.GetPixel(28, 30));
    EXPECT_EQ(pic.GetPixel(20, 22), original.GetPixel(20, 22));
    EXPECT_EQ(pic.GetPixel(20, 38), original.GetPixel(20, 38));
    EXPECT_EQ(pic.GetPixel(21, 31), original.GetPixel(21, 31));
    EXPECT_TRUE(csr.MTimer.Enabled());

    EXPECT_EQ(timers.Advance(249), 0);
    EXPECT_EQ(timers.Advance(1), 1);  // black phase
    for (int x = 13; x <= 27; ++x) EXPECT_EQ(pic.GetPixel(x, 30), 0u) << x;
    for (int y = 23; y <= 37; ++y) EXPECT_EQ(pic.GetPixel(20, y), 0u) << y;
    EXPECT_EQ(timers.Advance(250), 1);  // colour again
    EXPECT_EQ(pic.GetPixel(13, 30), 0x00FFFFu);

    csr.Clear();
    EXPECT_EQ(img.Picture(), original);
    EXPECT_FALSE(csr.MTimer.Enabled());
    EXPECT_EQ(timers.Advance(1000), 0);
    csr.Clear();  // a second Clear changes nothing
    csr.Blink();  // nor does a late blink
    EXPECT_EQ(img.Picture(), original);
}

TEST_F(CursorTest, ClipsAtEveryEdgeAndRestoresExactly) {
    const int pts[][2] = {{0, 0}, {-3, 5}, {99, 79}, {105, 40}, {50, -7}, {3, 76}};
    for (const auto& p : pts) {
        csr.Put(p[0], p[1]);
        timers.Advance(250);
        csr.Clear();
        EXPECT_EQ(img.Picture(), original) << p[0] << "," << p[1];
    }
}

TEST_F(CursorTest, SecondPutRestoresFirstSquare) {
    csr.Put(20, 30);
    csr.Put(25, 33);  // overlapping squares
    csr.Clear();
    EXPECT_EQ(img.Picture(), original);
}

TEST(TitlePlate, PlateCutAt400x300) {
    FakeImage img(400, 300);
    img.Picture().SetSize(400, 300);
    kvd::DrawTitle(img, kvd::kXTTitle);
    const kvd::Bitmap& p = img.Picture();
    const kvd::ColorRef fill = Rgb(0, 127, 255);
    EXPECT_EQ(p.GetPixel(0, 0), fill);
    EXPECT_EQ(p.GetPixel(15, 100), fill);
    for (int y = 248; y < 300; ++y) EXPECT_EQ(p.GetPixel(200, y), fill) << y;
    EXPECT_EQ(p.GetPixel(200, 51), fill);
    EXPECT_EQ(p.GetPixel(21, 202), Rgb(192, 192, 192));
    EXPECT_EQ(p.GetPixel(399, 150), Rgb(192, 192, 192));  // cut off at the right
    EXPECT_EQ(p.GetPixel(16, 100), 0xFFFFFFu);            // highlight column
    EXPECT_EQ(p.GetPixel(100, 247), 0x808080u);           // shadow row
}

TEST(TitlePlate, CentredAt452x228) {
    FakeImage img(452, 228);
    img.Picture().SetSize(452, 228);
    kvd::DrawTitle(img, kvd::kXTTitle);
    const kvd::Bitmap& p = img.Picture();
    const kvd::ColorRef fill = Rgb(0, 127, 255);
    EXPECT_EQ(p.GetPixel(440, 220), fill);
    EXPECT_EQ(p.GetPixel(15, 16), fill);
    EXPECT_EQ(p.GetPixel(16, 15), fill);
    EXPECT_EQ(p.GetPixel(436, 100), fill);
    EXPECT_EQ(p.GetPixel(100, 212), fill);
    EXPECT_EQ(p.GetPixel(435, 100), 0x808080u);  // right shadow column
    EXPECT_EQ(p.GetPixel(100, 211), 0x808080u);  // bottom shadow row
    EXPECT_EQ(p.GetPixel(100, 16), 0xFFFFFFu);   // top highlight row
    EXPECT_EQ(p.GetPixel(30, 150), Rgb(192, 192, 192));
}

TEST(TitlePlate, EmbossedTitleLayers) {
    // With the fixed-cell text engine each character is a solid block, so the
    // three passes are visible: grey face, white lower right, black upper left.
    FakeImage img(452, 228);
    img.Picture().SetSize(452, 228);
    kvd::DrawTitle(img, kvd::kXTTitle);
    const kvd::Bitmap& p = img.Picture();
    // 6 characters of 26 x 52: width 156; x = (420 - 156) / 2 - 15 = 117.
    const int x = 16 + 117, y = 16 + 20;
    EXPECT_EQ(p.GetPixel(x + 5, y + 5), 0x808080u);
    EXPECT_EQ(p.GetPixel(x, y), 0x000000u);            // black pass's block at x - 1 + 1
    EXPECT_EQ(p.GetPixel(x + 25, y + 51), 0xFFFFFFu);  // white pass only
    EXPECT_EQ(p.GetPixel(x - 2, y + 5), Rgb(192, 192, 192));
}

// A face whose every character is as wide as its cell is high (CJK faces
// without internal leading), drawn as solid blocks like the fixed-cell one.
class SquareGlyphs : public kvd::TextEngine {
public:
    static int Cell(const kvd::FontSpec& f) { return f.height == 0 ? 11 : std::abs(f.height); }
    kvd::TextExtent Measure(const std::string& text, const kvd::FontSpec& f) override {
        return {static_cast<int>(kvd::Utf8Length(text)) * Cell(f), Cell(f)};
    }
    void Draw(kvd::Bitmap& bmp, int x, int y, const std::string& text, const kvd::FontSpec& f, bool,
              kvd::ColorRef) override {
        const int c = Cell(f);
        const auto n = static_cast<int>(kvd::Utf8Length(text));
        for (int i = 0; i < n; ++i)
            for (int yy = y + 1; yy < y + c - 1; ++yy)
                for (int xx = x + i * c + 1; xx < x + (i + 1) * c - 1; ++xx)
                    if (xx >= 0 && yy >= 0 && xx < bmp.Width() && yy < bmp.Height())
                        bmp.SetPixel(xx, yy, f.color);
    }
};

TEST(TitlePlate, AWideTitleGetsASmallerFontInsteadOfBeingCut) {
    SquareGlyphs wide;
    kvd::TextEngine* old = kvd::SetTextEngine(&wide);
    FakeImage img(400, 200);
    img.Picture().SetSize(400, 200);
    kvd::DrawTitle(img, kvd::kMapTitle);  // six characters of 64 px would need 384 px
    kvd::SetTextEngine(old);
    const kvd::Bitmap& p = img.Picture();
    // Plate at (40, 32); cell 50 (6 x 50 <= 320 - 16), title x (320 - 300) / 2.
    const int px = 40, py = 32, x = 10, y = 20;
    const kvd::ColorRef face = Rgb(192, 192, 192);
    for (int c = 1; c < x; ++c) EXPECT_EQ(p.GetPixel(px + c, py + y + 10), face) << c;
    for (int c = x + 300; c < 319; ++c) EXPECT_EQ(p.GetPixel(px + c, py + y + 10), face) << c;
    EXPECT_EQ(p.GetPixel(px + x, py + y + 10), 0x000000u);        // black pass, first glyph
    EXPECT_EQ(p.GetPixel(px + x + 299, py + y + 49), 0xFFFFFFu);  // white pass, last glyph
    EXPECT_EQ(p.GetPixel(px + x + 5, py + y + 5), 0x808080u);     // grey face
    EXPECT_EQ(p.GetPixel(px + x + 5, py + y + 50), face);         // 50 rows, not 64
}

}  // namespace
