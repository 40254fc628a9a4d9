#pragma once
// Off-screen bitmap of the drawing layer.
//
// Pixels are 4 bytes each in memory order blue, green, red, unused: the
// layout of QImage::Format_RGB32 on little-endian machines, so the Qt side
// shows a bitmap without copying. Read as a uint32_t a pixel is 0xXXRRGGBB.
// The unused byte is written as 0xFF by every drawing operation (RGB32 wants
// it opaque); pixels are compared by colour (GetPixel), never by that byte.
//
// Colours outside this layer are ColorRef values 0x00BBGGRR (red in the low
// byte); ColorToPixel / PixelToColor are the one conversion between the two.
//
// Rows run top to bottom, y = 0 at the top; a scan line is Width() pixels,
// with no padding between rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvd {

using ColorRef = std::uint32_t;  // 0x00BBGGRR

// What GetPixel answers for a point outside the bitmap.
constexpr ColorRef kInvalidColor = 0xFFFFFFFFu;

constexpr std::uint32_t ColorToPixel(ColorRef c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

constexpr ColorRef PixelToColor(std::uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

class Bitmap {
public:
    // Largest side and pixel count accepted by SetSize (a bitmap of the
    // largest screen many times over; guards against absurd sizes).
    static constexpr int kMaxSide = 32768;
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

    Bitmap() = default;
    Bitmap(int width, int height, ColorRef fill = 0);  // empty when SetSize refuses the size

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // New size. The pixels of the old picture that fall inside the new size
    // keep their place at the top left; new pixels are black. Negative sides
    // count as 0. Returns false (bitmap unchanged) when the size is beyond
    // the limits above or memory cannot be had.
    bool SetSize(int width, int height);

    // Row y (0 = top) of Width() pixels; y must lie in 0..Height()-1.
    std::uint32_t* ScanLine(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint32_t* ScanLine(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }
    std::uint32_t* Bits() { return pixels_.data(); }
    const std::uint32_t* Bits() const { return pixels_.data(); }
    int BytesPerLine() const { return width_ * 4; }

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Colour at (x, y); kInvalidColor outside the bitmap.
    ColorRef GetPixel(int x, int y) const;
    // Sets (x, y) to `c`; points outside the bitmap are ignored.
    void SetPixel(int x, int y, ColorRef c);
    void Fill(ColorRef c);

    // The bitmap as a 24-bit BMP file: 14-byte file header, 40-byte info
    // header (positive height: rows bottom-up; no compression; 0 pixels per
    // metre; no palette), then each row as blue, green, red triples padded
    // with zero bytes to a multiple of 4. All fields little-endian.
    std::vector<std::uint8_t> BmpBytes() const;

    // Writes BmpBytes() to `path`. Every write and the close are checked;
    // false when any of them fails (the file may then be incomplete).
    bool SaveBmp(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

bool operator==(const Bitmap& a, const Bitmap& b);  // same size and colours

}  // namespace kvd
