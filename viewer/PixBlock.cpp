#include "viewer/PixBlock.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "viewer/XTMntUtl.h"

namespace kvd {

namespace {

// Rows [t, e) of `b`, columns [l, r), take the pixels of the rows o further
// down (o > 0) or up (o < 0). Done in chunks of rows on several threads: the
// rows just past each chunk boundary that a chunk reads and its neighbour
// overwrites are saved first, so every chunk reads original pixels only.
void MoveRows(Bitmap& b, int l, int r, int t, int e, int o) {
    const int rows = e - t;
    const int ao = o < 0 ? -o : o;
    const std::size_t w = static_cast<std::size_t>(r - l);
    const int parts = ao <= 256 ? std::clamp(rows / 256, 1, 4) : 1;
    std::vector<int> c(static_cast<std::size_t>(parts) + 1);
    for (int k = 0; k <= parts; ++k) c[k] = t + static_cast<int>(static_cast<long long>(rows) * k / parts);
    // Boundary m (1..parts-1) keeps rows [c_m, c_m + o) when moving up, the
    // rows [c_m + o, c_m) when moving down.
    std::vector<std::uint32_t> saved(static_cast<std::size_t>(parts > 1 ? parts - 1 : 0) * ao * w);
    auto keep = [&](int m, int j) { return saved.data() + (static_cast<std::size_t>(m - 1) * ao + j) * w; };
    for (int m = 1; m < parts; ++m)
        for (int j = 0; j < ao; ++j) {
            const int sy = o > 0 ? c[m] + j : c[m] + o + j;
            std::memcpy(keep(m, j), b.ScanLine(sy) + l, w * sizeof(std::uint32_t));
        }
    ForRows(parts, 1, [&](int k0, int k1) {
        for (int k = k0; k < k1; ++k) {
            if (o > 0) {
                for (int y = c[k]; y < c[k + 1]; ++y) {
                    const int sy = y + o;
                    const std::uint32_t* from =
                        (k + 1 < parts && sy >= c[k + 1]) ? keep(k + 1, sy - c[k + 1]) : b.ScanLine(sy) + l;
                    std::memmove(b.ScanLine(y) + l, from, w * sizeof(std::uint32_t));
                }
            } else {
                for (int y = c[k + 1] - 1; y >= c[k]; --y) {
                    const int sy = y + o;
                    const std::uint32_t* from =
                        (k > 0 && sy < c[k]) ? keep(k, sy - (c[k] + o)) : b.ScanLine(sy) + l;
                    std::memmove(b.ScanLine(y) + l, from, w * sizeof(std::uint32_t));
                }
            }
        }
    });
}

}  // namespace

// Rows are independent unless the copy moves rows within one bitmap, so
// large copies share the rows out among threads.
void CopyBlock(Bitmap& dst, int x, int y, const Bitmap& src, const Rect& sr) {
    long long l = std::max(sr.left, 0), t = std::max(sr.top, 0);
    long long r = std::min(sr.right, src.Width()), b = std::min(sr.bottom, src.Height());
    const long long ox = static_cast<long long>(x) - sr.left, oy = static_cast<long long>(y) - sr.top;
    l = std::max(l + ox, 0LL) - ox;
    t = std::max(t + oy, 0LL) - oy;
    r = std::min(r + ox, static_cast<long long>(dst.Width())) - ox;
    b = std::min(b + oy, static_cast<long long>(dst.Height())) - oy;
    if (l >= r || t >= b) return;
    if (&dst == &src && oy != 0) {
        if (ox != 0) {  // a diagonal move: not needed by the displays
            Canvas c(dst);
            c.CopyRect({x, y, x + sr.Width(), y + sr.Height()}, src, sr);
            return;
        }
        MoveRows(dst, static_cast<int>(l + ox), static_cast<int>(r + ox), static_cast<int>(t + oy),
                 static_cast<int>(b + oy), static_cast<int>(-oy));
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(r - l) * sizeof(std::uint32_t);
    const int rows = static_cast<int>(b - t);
    ForRows(rows, 128, [&](int i0, int i1) {
        for (int i = i0; i < i1; ++i) {
            const int sy = static_cast<int>(t) + i;
            std::memmove(dst.ScanLine(static_cast<int>(sy + oy)) + (l + ox), src.ScanLine(sy) + l, bytes);
        }
    });
}

void FillBlack(Bitmap& b, const Rect& r) {
    const int l = std::max(r.left, 0), t = std::max(r.top, 0);
    const int rr = std::min(r.right, b.Width()), bb = std::min(r.bottom, b.Height());
    if (l >= rr || t >= bb) return;
    const std::uint32_t black = ColorToPixel(kBlack);
    ForRows(bb - t, 128, [&](int i0, int i1) {
        for (int y = t + i0; y < t + i1; ++y) std::fill(b.ScanLine(y) + l, b.ScanLine(y) + rr, black);
    });
}

}  // namespace kvd
