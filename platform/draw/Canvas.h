#pragma once
// Drawing on a Bitmap, with the system's pen, brush and font rules.
//
// Coordinates are pixels, (0, 0) at the top left of the bitmap; everything
// is clipped to the bitmap. Colours are ColorRef (0x00BBGGRR).
//
// Lines: LineTo draws from the pen position to (x, y) and leaves the end
// pixel out; the pen position becomes (x, y). A line whose ends coincide
// draws nothing. The pixels are those of the Bresenham walk along the
// major axis (|dx| >= |dy|: x steps by one), the minor coordinate being
// k * minor / major rounded to the nearest integer with halves towards the
// start. So consecutive LineTo calls touch each joint once, and drawing a
// path twice in XOR or NOT-XOR mode restores the bitmap exactly.
//
// Wide pens (width w > 1): every pixel (x, y) of the 1-pixel line stamps a
// w x w square from (x - (w - 1) / 2, y - (w - 1) / 2); width 2 thus covers
// (x, y) .. (x + 1, y + 1). The squares of one LineTo (or of one whole
// Polyline) are merged first, so each pixel is changed once in any mode.
// Widths below 1 count as 1, widths above kMaxPenWidth as kMaxPenWidth.
//
// Pen modes act per pixel on the red, green and blue bits: Copy = pen,
// Xor = screen ^ pen, NotXor = ~(screen ^ pen).
//
// Rectangles are (left, top, right, bottom) with right and bottom left out.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/Bitmap.h"
#include "platform/draw/TextEngine.h"

namespace kvd {

constexpr int kMaxPenWidth = 64;

enum class PenMode { Copy, Xor, NotXor };
enum class BrushStyle { Solid, Clear };

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;   // excluded
    int bottom = 0;  // excluded
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Pen {
    ColorRef color = 0x000000;
    int width = 1;
    PenMode mode = PenMode::Copy;
};

struct Brush {
    ColorRef color = 0xFFFFFF;
    BrushStyle style = BrushStyle::Solid;
};

class Canvas {
public:
    explicit Canvas(Bitmap& target) : bmp_(&target) {}

    Pen pen;
    Brush brush;
    FontSpec font;
    // Text is drawn without a background; otherwise its cell is filled with
    // the brush colour first (a clear brush also means no background).
    bool textTransparent = false;

    Bitmap& Target() { return *bmp_; }
    const Bitmap& Target() const { return *bmp_; }

    void MoveTo(int x, int y) { pos_ = {x, y}; }
    void LineTo(int x, int y);
    Point PenPos() const { return pos_; }

    ColorRef Pixel(int x, int y) const { return bmp_->GetPixel(x, y); }   // kInvalidColor outside
    void SetPixel(int x, int y, ColorRef c) { bmp_->SetPixel(x, y, c); }  // always plain copy

    // Fills with the brush colour, always in copy mode; a clear brush fills
    // nothing.
    void FillRect(const Rect& r);
    // One-pixel outline of `r` in the brush colour (copy mode).
    void FrameRect(const Rect& r);
    // Outline with the pen (width w: the w outermost rings inside `r`) and
    // interior with the brush (unless clear); the pen mode applies to both,
    // each pixel being changed once.
    void Rectangle(const Rect& r);
    // Lines through the points in order (end pixel of the last one left
    // out) as one figure; the pen position is not used and not changed.
    void Polyline(const std::vector<Point>& pts);

    // Copies `srcRect` of `src` (which may be this canvas's own bitmap) onto
    // `dst`, plain source copy. Equal sizes copy pixel for pixel, clipped to
    // both bitmaps, overlap-safe. Different sizes stretch by nearest pixel
    // (destination pixel i takes source pixel (2i + 1) * srcSize /
    // (2 * dstSize)); an integer enlargement thus repeats every pixel.
    // Empty or inverted rectangles copy nothing.
    void CopyRect(const Rect& dst, const Bitmap& src, const Rect& srcRect);
    // The whole of `src` with its top left at (x, y).
    void Draw(int x, int y, const Bitmap& src);

    // Text with its cell's top left at (x, y), through the installed text
    // engine; the pen position moves to (x + text width, y).
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;

private:
    Bitmap* bmp_;
    Point pos_;
};

}  // namespace kvd
