#pragma once
// Pixel block work of the record displays: plain copies, moves within one
// bitmap and black fills, shared out among a few threads by rows. Every
// pixel ends as one thread would leave it.
#include <cstdint>

#include "platform/core/parallel.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/Canvas.h"

namespace kvd {

// Picture work is memory bound: it gains nothing beyond a few threads.
inline constexpr int kDrawThreads = 4;

// Splits n rows (or bands of rows) over the pool in ranges of at least
// minChunk: f(begin, end) for each range.
template <class F>
void ForRows(int n, int minChunk, F&& f) {
    ParallelRanges(
        n, minChunk, [&](std::int64_t b, std::int64_t e) { f(static_cast<int>(b), static_cast<int>(e)); },
        kDrawThreads);
}

// Plain copy of `sr` of `src` to (x, y) of `dst`, clipped to both bitmaps
// like Canvas::CopyRect; `dst` may be `src` (a move).
void CopyBlock(Bitmap& dst, int x, int y, const Bitmap& src, const Rect& sr);

// Fills `r` of `b` (clipped) with black.
void FillBlack(Bitmap& b, const Rect& r);

}  // namespace kvd
