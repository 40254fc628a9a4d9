#include "platform/draw/Canvas.h"

#include <algorithm>
#include <cstring>

namespace kvd {

namespace {

using i64 = std::int64_t;

std::uint32_t Apply(PenMode mode, std::uint32_t dst, std::uint32_t pen) {
    switch (mode) {
        case PenMode::Xor: return 0xFF000000u | ((dst ^ pen) & 0x00FFFFFFu);
        case PenMode::NotXor: return 0xFF000000u | (~(dst ^ pen) & 0x00FFFFFFu);
        case PenMode::Copy: break;
    }
    return pen;
}

// Calls f(x, y) for the pixels of the line (x0, y0) -> (x1, y1), end left
// out, whose major-axis coordinate lies in the window; the walk starts at
// the first such pixel, so far-away ends cost nothing.
template <class F>
void WalkLine(i64 x0, i64 y0, i64 x1, i64 y1, i64 wl, i64 wt, i64 wr, i64 wb, F&& f) {
    const i64 dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0) return;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const i64 a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
    const i64 da = xMajor ? dx : dy, db = xMajor ? dy : dx;
    const i64 major = da < 0 ? -da : da, minor = db < 0 ? -db : db;
    const i64 sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
    const i64 lo = xMajor ? wl : wt, hi = xMajor ? wr : wb;  // window on the major axis
    if (hi <= lo) return;
    i64 kmin, kmax;
    if (sa > 0) {
        kmin = lo - a0;
        kmax = hi - 1 - a0;
    } else {
        kmin = a0 - (hi - 1);
        kmax = a0 - lo;
    }
    kmin = std::max<i64>(kmin, 0);
    kmax = std::min<i64>(kmax, major - 1);
    if (kmin > kmax) return;
    // m(k) = round(k * minor / major), halves down: (2k*minor + major - 1) div (2*major).
    i64 m = 0, r = major - 1;  // the usual case: the walk starts at the line's start
    if (kmin > 0) {
        const __int128 num = static_cast<__int128>(2) * kmin * minor + major - 1;
        m = static_cast<i64>(num / (2 * major));
        r = static_cast<i64>(num % (2 * major));
    }
    const i64 bLo = xMajor ? wt : wl, bHi = xMajor ? wb : wr;
    for (i64 k = kmin; k <= kmax; ++k) {
        const i64 a = a0 + sa * k, b = b0 + sb * m;
        if (b >= bLo && b < bHi) {
            if (xMajor)
                f(a, b);
            else
                f(b, a);
        } else if ((sb > 0 && b >= bHi) || (sb < 0 && b < bLo)) {
            break;  // the minor coordinate only moves further out
        }
        r += 2 * minor;
        if (r >= 2 * major) {
            r -= 2 * major;
            ++m;
        }
    }
}

// The pixels a pen of `width` covers along a path, merged so that each is
// changed once.
class Stroke {
public:
    Stroke(const Bitmap& bmp, int width)
        : w_(bmp.Width()), h_(bmp.Height()), pw_(std::clamp(width, 1, kMaxPenWidth)) {}

    void Line(Point from, Point to) {
        const i64 off = (pw_ - 1) / 2;
        // Centres up to pw_ pixels outside the bitmap can still reach into it.
        WalkLine(from.x, from.y, to.x, to.y, -pw_, -pw_, i64{w_} + pw_, i64{h_} + pw_, [&](i64 x, i64 y) {
            const i64 l = std::max<i64>(x - off, 0), t = std::max<i64>(y - off, 0);
            const i64 r = std::min<i64>(x - off + pw_, w_), b = std::min<i64>(y - off + pw_, h_);
            for (i64 yy = t; yy < b; ++yy)
                for (i64 xx = l; xx < r; ++xx) keys_.push_back(static_cast<std::uint64_t>(yy * w_ + xx));
        });
    }

    void Paint(Bitmap& bmp, const Pen& pen) {
        if (pen.mode != PenMode::Copy) {  // copying twice changes nothing; toggling does
            std::sort(keys_.begin(), keys_.end());
            keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
        }
        const std::uint32_t p = ColorToPixel(pen.color);
        std::uint32_t* bits = bmp.Bits();
        for (std::uint64_t k : keys_) bits[k] = Apply(pen.mode, bits[k], p);
    }

private:
    i64 w_, h_;
    int pw_;
    std::vector<std::uint64_t> keys_;
};

// Source offset of destination offset i in a stretch of n source pixels
// over d destination pixels: the pixel under the destination pixel's centre.
i64 Scale(i64 i, i64 n, i64 d) {
    return static_cast<i64>((static_cast<__int128>(2) * i + 1) * n / (static_cast<__int128>(2) * d));
}

// Clipped intersection of a rectangle with a bitmap; false when empty.
bool ClipTo(const Bitmap& bmp, const Rect& r, i64& l, i64& t, i64& rr, i64& b) {
    l = std::max<i64>(r.left, 0);
    t = std::max<i64>(r.top, 0);
    rr = std::min<i64>(r.right, bmp.Width());
    b = std::min<i64>(r.bottom, bmp.Height());
    return l < rr && t < b;
}

}  // namespace

void Canvas::LineTo(int x, int y) {
    const Point from = pos_;
    pos_ = {x, y};
    if (pen.width <= 1) {
        // One pixel per step and none twice: no merging needed.
        const std::uint32_t p = ColorToPixel(pen.color);
        const PenMode mode = pen.mode;
        Bitmap& bmp = *bmp_;
        WalkLine(from.x, from.y, x, y, 0, 0, bmp.Width(), bmp.Height(), [&](i64 px, i64 py) {
            std::uint32_t& d = bmp.ScanLine(static_cast<int>(py))[px];
            d = Apply(mode, d, p);
        });
        return;
    }
    Stroke s(*bmp_, pen.width);
    s.Line(from, {x, y});
    s.Paint(*bmp_, pen);
}

void Canvas::Polyline(const std::vector<Point>& pts) {
    if (pts.size() < 2) return;
    Stroke s(*bmp_, pen.width);
    for (std::size_t i = 1; i < pts.size(); ++i) s.Line(pts[i - 1], pts[i]);
    s.Paint(*bmp_, pen);
}

void Canvas::FillRect(const Rect& r) {
    if (brush.style == BrushStyle::Clear) return;
    i64 l, t, rr, b;
    if (!ClipTo(*bmp_, r, l, t, rr, b)) return;
    const std::uint32_t p = ColorToPixel(brush.color);
    for (i64 y = t; y < b; ++y) {
        std::uint32_t* row = bmp_->ScanLine(static_cast<int>(y));
        std::fill(row + l, row + rr, p);
    }
}

void Canvas::FrameRect(const Rect& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    const std::uint32_t p = ColorToPixel(brush.color);
    i64 l, t, rr, b;
    if (!ClipTo(*bmp_, r, l, t, rr, b)) return;
    for (i64 y = t; y < b; ++y) {
        std::uint32_t* row = bmp_->ScanLine(static_cast<int>(y));
        const bool edgeRow = y == r.top || y == i64{r.bottom} - 1;
        for (i64 x = l; x < rr; ++x)
            if (edgeRow || x == r.left || x == i64{r.right} - 1) row[x] = p;
    }
}

void Canvas::Rectangle(const Rect& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    i64 l, t, rr, b;
    if (!ClipTo(*bmp_, r, l, t, rr, b)) return;
    const i64 w = std::clamp(pen.width, 1, kMaxPenWidth);
    const std::uint32_t pp = ColorToPixel(pen.color);
    const std::uint32_t bp = ColorToPixel(brush.color);
    const bool fill = brush.style == BrushStyle::Solid;
    for (i64 y = t; y < b; ++y) {
        std::uint32_t* row = bmp_->ScanLine(static_cast<int>(y));
        const bool ringRow = y < i64{r.top} + w || y >= i64{r.bottom} - w;
        for (i64 x = l; x < rr; ++x) {
            if (ringRow || x < i64{r.left} + w || x >= i64{r.right} - w)
                row[x] = Apply(pen.mode, row[x], pp);
            else if (fill)
                row[x] = Apply(pen.mode, row[x], bp);
        }
    }
}

void Canvas::CopyRect(const Rect& dst, const Bitmap& src, const Rect& srcRect) {
    const i64 dw = i64{dst.right} - dst.left, dh = i64{dst.bottom} - dst.top;
    const i64 sw = i64{srcRect.right} - srcRect.left, sh = i64{srcRect.bottom} - srcRect.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    Bitmap& out = *bmp_;
    if (dw == sw && dh == sh) {
        // Source rectangle clipped to the source, moved to the destination,
        // clipped to the destination.
        const i64 ox = i64{dst.left} - srcRect.left, oy = i64{dst.top} - srcRect.top;
        i64 l = std::max<i64>(srcRect.left, 0) + ox, t = std::max<i64>(srcRect.top, 0) + oy;
        i64 r = std::min<i64>(srcRect.right, src.Width()) + ox;
        i64 b = std::min<i64>(srcRect.bottom, src.Height()) + oy;
        l = std::max<i64>(l, 0);
        t = std::max<i64>(t, 0);
        r = std::min<i64>(r, out.Width());
        b = std::min<i64>(b, out.Height());
        if (l >= r || t >= b) return;
        const std::size_t n = static_cast<std::size_t>(r - l) * 4;
        // Within one bitmap, copy rows in the order that never reads a row
        // already overwritten; memmove takes care of overlap inside a row.
        const bool upward = &src == &out && oy > 0;
        for (i64 i = 0; i < b - t; ++i) {
            const i64 y = upward ? b - 1 - i : t + i;
            std::memmove(out.ScanLine(static_cast<int>(y)) + l,
                         src.ScanLine(static_cast<int>(y - oy)) + (l - ox), n);
        }
        return;
    }
    const Bitmap* from = &src;
    Bitmap copy;
    if (&src == &out) {
        copy = src;  // a stretch within one bitmap reads the picture as it was
        from = &copy;
    }
    i64 l, t, r, b;
    if (!ClipTo(out, dst, l, t, r, b)) return;
    for (i64 y = t; y < b; ++y) {
        const i64 sy = srcRect.top + Scale(y - dst.top, sh, dh);
        if (sy < 0 || sy >= from->Height()) continue;
        const std::uint32_t* srow = from->ScanLine(static_cast<int>(sy));
        std::uint32_t* drow = out.ScanLine(static_cast<int>(y));
        for (i64 x = l; x < r; ++x) {
            const i64 sx = srcRect.left + Scale(x - dst.left, sw, dw);
            if (sx >= 0 && sx < from->Width()) drow[x] = srow[sx];
        }
    }
}

void Canvas::Draw(int x, int y, const Bitmap& src) {
    const i64 r = i64{x} + src.Width(), b = i64{y} + src.Height();
    if (r > 0x7FFFFFFF || b > 0x7FFFFFFF) return;  // wholly beyond any bitmap
    CopyRect({x, y, static_cast<int>(r), static_cast<int>(b)}, src, {0, 0, src.Width(), src.Height()});
}

void Canvas::TextOut(int x, int y, const std::string& text) {
    TextEngine& e = CurrentTextEngine();
    e.Draw(*bmp_, x, y, text, font, textTransparent || brush.style == BrushStyle::Clear, brush.color);
    const i64 nx = i64{x} + e.Measure(text, font).width;
    pos_ = {static_cast<int>(std::min<i64>(nx, 0x7FFFFFFF)), y};
}

int Canvas::TextWidth(const std::string& text) const { return CurrentTextEngine().Measure(text, font).width; }

int Canvas::TextHeight(const std::string& text) const {
    return CurrentTextEngine().Measure(text, font).height;
}

}  // namespace kvd
