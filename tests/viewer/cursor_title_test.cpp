#include <gtest/gtest.h>

#include "platform/core/timer.h"
#include "platform/draw/Canvas.h"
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

}  // namespace
