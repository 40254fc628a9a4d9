/*
 * Tests Bitmap, a picture of 32-bit pixels: how colours are laid out in memory, reads and writes
 * at and past the edges, resizing, and the 24-bit BMP bytes it builds and saves. A colour is
 * passed as 0xBBGGRR and stored as blue, green and red bytes followed by a fourth byte of 0xFF;
 * GetPixel turns the bytes back into a colour. The BMP output is compared with a file put together
 * byte by byte from the format's header layout. Saving is checked both for reporting failure and
 * for leaving an existing file intact.
 */
#include "platform/draw/Bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/child_limit.h"
#include "tests/support/paths.h"

namespace {

using kvd::Bitmap;

// Copies the four stored bytes of pixel (x, y) straight from its scan line, so the test sees
// memory order and not the colour GetPixel converts back.
std::vector<std::uint8_t> Bytes(const Bitmap& b, int x, int y) {
    std::vector<std::uint8_t> v(4);
    std::memcpy(v.data(), b.ScanLine(y) + x, 4);
    return v;
}

TEST(BitmapColour, StoredAsBlueGreenRedUnused) {
    Bitmap b(2, 1);
    b.SetPixel(0, 0, 0xFF7F00);  // red 0, green 127, blue 255
    b.SetPixel(1, 0, 0x00FFFF);  // yellow
    EXPECT_EQ(Bytes(b, 0, 0), (std::vector<std::uint8_t>{0xFF, 0x7F, 0x00, 0xFF}));
    EXPECT_EQ(Bytes(b, 1, 0), (std::vector<std::uint8_t>{0x00, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(b.GetPixel(0, 0), 0xFF7F00u);
    EXPECT_EQ(b.GetPixel(1, 0), 0x00FFFFu);
    // Checked at compile time: converting a colour to a stored pixel and back loses nothing.
    static_assert(kvd::PixelToColor(kvd::ColorToPixel(0x123456)) == 0x123456);
    // The unused byte never changes a colour.
    EXPECT_EQ(kvd::PixelToColor(0x00112233u), kvd::PixelToColor(0xFF112233u));
}

// Writes outside the width or height are dropped and leave every pixel as it was; reads there
// return kInvalidColor instead of a colour.
TEST(BitmapColour, OutsidePointsAreIgnoredAndInvalid) {
    Bitmap b(3, 2, 0x808080);
    b.SetPixel(-1, 0, 0);
    b.SetPixel(3, 0, 0);
    b.SetPixel(0, 2, 0);
    EXPECT_EQ(b, Bitmap(3, 2, 0x808080));
    EXPECT_EQ(b.GetPixel(3, 1), kvd::kInvalidColor);
    EXPECT_EQ(b.GetPixel(0, -1), kvd::kInvalidColor);
}

// SetSize keeps the overlapping top-left pixels and makes newly exposed pixels black. Shrinking to
// 3 x 1 discards row 1, so growing back to 3 x 3 brings (1,1) back black, not green. A negative
// width gives an empty bitmap that still reports the requested height, and the call counts as
// success.
TEST(BitmapSize, KeepsTopLeftAndBlackensNewPixels) {
    Bitmap b(2, 2, 0x0000FF);
    b.SetPixel(1, 1, 0x00FF00);
    ASSERT_TRUE(b.SetSize(3, 1));
    EXPECT_EQ(b.GetPixel(0, 0), 0x0000FFu);
    EXPECT_EQ(b.GetPixel(1, 0), 0x0000FFu);
    EXPECT_EQ(b.GetPixel(2, 0), 0x000000u);
    ASSERT_TRUE(b.SetSize(3, 3));
    EXPECT_EQ(b.GetPixel(1, 1), 0x000000u);  // the green pixel was cut off before
    EXPECT_TRUE(b.SetSize(-5, 4));
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Height(), 4);
}

// A side over kMaxSide is refused, and so is kMaxSide by kMaxSide. Both calls return false and
// leave the size and the pixels unchanged.
TEST(BitmapSize, AbsurdSizesAreRefusedAndLeaveTheBitmap) {
    Bitmap b(4, 4, 0xABCDEF);
    EXPECT_FALSE(b.SetSize(Bitmap::kMaxSide + 1, 1));
    EXPECT_FALSE(b.SetSize(Bitmap::kMaxSide, Bitmap::kMaxSide));
    EXPECT_EQ(b, Bitmap(4, 4, 0xABCDEF));
}

// A 24-bit BMP written out by hand from the format's layout.
std::vector<std::uint8_t> HandBmp3x2() {
    // Appends x as four bytes, lowest first, which is how BMP stores its integer fields.
    auto le32 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    };
    std::vector<std::uint8_t> v = {'B', 'M'};
    // 54 header bytes (14 for the file header, 40 for the info header) plus 24 pixel bytes: each
    // 3-pixel row has 9 bytes, padded to the next multiple of four, 12, for 2 rows.
    le32(v, 54 + 24);  // file size: two rows of 9 bytes padded to 12
    le32(v, 0);        // reserved
    le32(v, 54);       // pixel offset
    // Info header size 40, then width 3 and height 2; a positive height means the rows are stored
    // bottom-up.
    le32(v, 40);
    le32(v, 3);
    le32(v, 2);
    v.insert(v.end(), {1, 0, 24, 0});  // planes, bits
    le32(v, 0);                        // no compression
    le32(v, 24);                       // image bytes
    // Both resolutions and both palette counts are zero.
    le32(v, 0);
    le32(v, 0);
    le32(v, 0);
    le32(v, 0);
    // Bottom row first: (0,1) white, (1,1) $808080, (2,1) $010203.
    v.insert(v.end(), {0xFF, 0xFF, 0xFF, 0x80, 0x80, 0x80, 0x01, 0x02, 0x03, 0, 0, 0});
    // Top row: (0,0) red $0000FF, (1,0) green $00FF00, (2,0) blue $FF0000.
    v.insert(v.end(), {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0});
    return v;
}

// Sets the same six colours the hand-made file holds, so BmpBytes must reproduce it exactly,
// including row order and padding.
Bitmap Sample3x2() {
    Bitmap b(3, 2);
    b.SetPixel(0, 0, 0x0000FF);
    b.SetPixel(1, 0, 0x00FF00);
    b.SetPixel(2, 0, 0xFF0000);
    b.SetPixel(0, 1, 0xFFFFFF);
    b.SetPixel(1, 1, 0x808080);
    b.SetPixel(2, 1, 0x010203);
    return b;
}

TEST(BitmapBmp, BytesFollowTheLayout) { EXPECT_EQ(Sample3x2().BmpBytes(), HandBmp3x2()); }

// A row of 4 pixels is 12 bytes, already a multiple of four, so the file is 54 + 12 bytes. Its
// pixel data at offset 54 reads 00 FF FF for yellow 0x00FFFF, in blue, green, red order.
TEST(BitmapBmp, RowsOfWidthFourNeedNoPadding) {
    Bitmap b(4, 1, 0x00FFFF);
    const auto bytes = b.BmpBytes();
    ASSERT_EQ(bytes.size(), 54u + 12u);
    EXPECT_EQ(bytes[54], 0x00);
    EXPECT_EQ(bytes[55], 0xFF);
    EXPECT_EQ(bytes[56], 0xFF);
}

TEST(BitmapBmp, SaveWritesTheBytes) {
    kvdtest::TempDir dir;
    const std::string path = dir.file("pic.bmp");
    ASSERT_TRUE(Sample3x2().SaveBmp(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, HandBmp3x2());
}

// SaveBmp returns false both for a device that accepts no data and for a path whose folder does
// not exist.
TEST(BitmapBmp, FailedWritesAreReported) {
    EXPECT_FALSE(Sample3x2().SaveBmp("/dev/full"));
    kvdtest::TempDir dir;
    EXPECT_FALSE(Sample3x2().SaveBmp(dir.file("no/such/folder/pic.bmp")));
}

// A picture too large for the files the process may write fails part-way:
// the old picture stays whole.
TEST(BitmapBmp, FailedSaveKeepsTheOldPicture) {
    kvdtest::TempDir dir;
    const std::string path = dir.file("pic.bmp");
    ASSERT_TRUE(Sample3x2().SaveBmp(path));
    // The save runs under a 4096-byte limit on written files, while a 200 x 200 picture needs
    // about 120000 bytes, so it fails. The checks then require the earlier file byte for byte and
    // no leftover file beside it.
    const int r =
        kvdtest::RunWithFileSizeLimit(4096, [&] { return Bitmap(200, 200, 0x123456).SaveBmp(path) ? 1 : 0; });
    EXPECT_EQ(r, 0);
    const std::vector<std::uint8_t> hand = HandBmp3x2();
    EXPECT_EQ(kvdtest::FileBytes(path), std::string(hand.begin(), hand.end()));
    EXPECT_EQ(kvdtest::FolderNames(dir.path().string()), std::set<std::string>{"pic.bmp"});
}

}  // namespace
