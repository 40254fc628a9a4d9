/*
 * Stores pixels in one row-major vector that SetSize reallocates within fixed limits, and reads
 * and writes them through colour conversion. It writes the picture out as a 24-bit bottom-up BMP,
 * either built whole in memory or streamed row by row to a file; both paths share the header and
 * row encoders below.
 */
#include "platform/draw/Bitmap.h"

#include "platform/core/file_sink.h"
#include "platform/core/le_bytes.h"

#include <algorithm>
#include <new>

namespace kvd {

Bitmap::Bitmap(int width, int height, ColorRef fill) {
    // Fill runs only when the size was accepted, leaving a refused bitmap empty.
    if (SetSize(width, height)) Fill(fill);
}

bool Bitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An unchanged size keeps the pixels without reallocating.
    if (width == width_ && height == height_) return true;
    // The product is taken in 64 bits; 32768 x 32768 passes the side check but exceeds the 2^28
    // pixel limit.
    if (width > kMaxSide || height > kMaxSide || static_cast<std::int64_t>(width) * height > kMaxPixels)
        return false;
    std::vector<std::uint32_t> next;
    try {
        // ColorToPixel(0) is 0xFF000000: black with the unused byte set.
        next.assign(static_cast<std::size_t>(width) * height, ColorToPixel(0));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Only the overlap of the old and new sizes is copied, row by row since the row lengths
    // differ.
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
// Rounds 3 bytes per pixel up to a multiple of 4: width 5 gives 15 bytes, padded to 16.
std::size_t BmpRowBytes(int width) { return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4; }

std::vector<std::uint8_t> BmpHeader(int width, int height) {
    const std::size_t image = BmpRowBytes(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutLeU32(&b[2], static_cast<std::uint32_t>(54 + image));
    PutLeU32(&b[10], 54);  // offset of the pixel rows
    PutLeU32(&b[14], 40);  // info header size
    PutLeU32(&b[18], static_cast<std::uint32_t>(width));
    PutLeU32(&b[22], static_cast<std::uint32_t>(height));  // positive: bottom-up
    PutLeU16(&b[26], 1);                                   // planes
    PutLeU16(&b[28], 24);                                  // bits per pixel
    PutLeU32(&b[34], static_cast<std::uint32_t>(image));
    return b;
}

// Row y as blue, green, red triples into `out` (already zero-padded).
void BmpRow(const std::uint32_t* row, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = row[x];
        // A pixel read as uint32_t is 0xXXRRGGBB, so its low byte is blue, matching BMP byte
        // order.
        out[3 * x] = static_cast<std::uint8_t>(p);
        out[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
        out[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
    }
}

}  // namespace

std::vector<std::uint8_t> Bitmap::BmpBytes() const {
    std::vector<std::uint8_t> b = BmpHeader(width_, height_);
    const std::size_t rowBytes = BmpRowBytes(width_);
    // Zero-filled, so the padding at the end of each row stays 0.
    b.resize(54 + rowBytes * static_cast<std::size_t>(height_), 0);
    std::size_t at = 54;
    // BMP rows go bottom-up, so the last scan line is written first.
    for (int y = height_ - 1; y >= 0; --y, at += rowBytes) BmpRow(ScanLine(y), width_, b.data() + at);
    return b;
}

bool Bitmap::SaveBmp(const std::string& path) const {
    FileSink out(path);
    if (!out.IsOpen()) return false;
    const std::vector<std::uint8_t> head = BmpHeader(width_, height_);
    bool ok = out.Write(head.data(), head.size());
    // Row by row, so a large picture needs no second copy in memory.
    std::vector<std::uint8_t> row(BmpRowBytes(width_), 0);
    for (int y = height_ - 1; ok && y >= 0; --y) {
        BmpRow(ScanLine(y), width_, row.data());
        ok = out.Write(row.data(), row.size());
    }
    return out.Close();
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
