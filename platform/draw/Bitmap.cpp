#include "platform/draw/Bitmap.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace kvd {

Bitmap::Bitmap(int width, int height, ColorRef fill) {
    if (SetSize(width, height)) Fill(fill);
}

bool Bitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return true;
    if (width > kMaxSide || height > kMaxSide ||
        static_cast<std::int64_t>(width) * height > kMaxPixels)
        return false;
    std::vector<std::uint32_t> next;
    try {
        next.assign(static_cast<std::size_t>(width) * height, ColorToPixel(0));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int w = std::min(width, width_);
    const int h = std::min(height, height_);
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels_.data() + static_cast<std::size_t>(y) * width_, w,
                    next.data() + static_cast<std::size_t>(y) * width);
    pixels_.swap(next);
    width_ = width;
    height_ = height;
    return true;
}

ColorRef Bitmap::GetPixel(int x, int y) const {
    if (!Contains(x, y)) return kInvalidColor;
    return PixelToColor(ScanLine(y)[x]);
}

void Bitmap::SetPixel(int x, int y, ColorRef c) {
    if (Contains(x, y)) ScanLine(y)[x] = ColorToPixel(c);
}

void Bitmap::Fill(ColorRef c) { std::fill(pixels_.begin(), pixels_.end(), ColorToPixel(c)); }

namespace {
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
}  // namespace

std::vector<std::uint8_t> Bitmap::BmpBytes() const {
    const std::size_t rowBytes = (static_cast<std::size_t>(width_) * 3 + 3) / 4 * 4;
    const std::size_t image = rowBytes * static_cast<std::size_t>(height_);
    std::vector<std::uint8_t> b(54 + image, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    Put32(b, 10, 54);                      // offset of the pixel rows
    Put32(b, 14, 40);                      // info header size
    Put32(b, 18, static_cast<std::uint32_t>(width_));
    Put32(b, 22, static_cast<std::uint32_t>(height_));  // positive: bottom-up
    Put16(b, 26, 1);                       // planes
    Put16(b, 28, 24);                      // bits per pixel
    Put32(b, 34, static_cast<std::uint32_t>(image));
    std::size_t at = 54;
    for (int y = height_ - 1; y >= 0; --y) {
        const std::uint32_t* row = ScanLine(y);
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t p = row[x];
            b[at + 3 * x] = static_cast<std::uint8_t>(p);
            b[at + 3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
            b[at + 3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
        }
        at += rowBytes;
    }
    return b;
}

bool Bitmap::SaveBmp(const std::string& path) const {
    const std::vector<std::uint8_t> bytes = BmpBytes();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

bool operator==(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y) {
        const std::uint32_t* ra = a.ScanLine(y);
        const std::uint32_t* rb = b.ScanLine(y);
        for (int x = 0; x < a.Width(); ++x)
            if (((ra[x] ^ rb[x]) & 0x00FFFFFFu) != 0) return false;
    }
    return true;
}

}  // namespace kvd
