// Drawing primitives at screen sizes: the display drivers scroll, fill and
// draw traces on bitmaps of about 1600 x 900 and save them as BMP.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/draw/Canvas.h"

namespace {

void BM_FillWhole(benchmark::State& st) {
    kvd::Bitmap b(1600, 900);
    kvd::Canvas cv(b);
    for (auto _ : st) {
        cv.brush.color ^= 0xFFFFFF;
        cv.FillRect({0, 0, 1600, 900});
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 1600 * 900);
}
BENCHMARK(BM_FillWhole);

// A scroll: the picture moved left within its own bitmap.
void BM_ScrollCopy(benchmark::State& st) {
    kvd::Bitmap b(1600, 900, 0x123456);
    kvd::Canvas cv(b);
    for (auto _ : st) {
        cv.CopyRect({0, 0, 1592, 900}, b, {8, 0, 1600, 900});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScrollCopy);

// Wiggle traces: short 1-pixel segments down the picture.
void BM_WiggleLines(benchmark::State& st) {
    kvd::Bitmap b(1600, 900);
    kvd::Canvas cv(b);
    cv.pen.color = 0xFFFFFF;
    for (auto _ : st) {
        for (int x0 = 4; x0 < 1600; x0 += 16) {
            cv.MoveTo(x0, 0);
            for (int y = 1; y < 900; ++y) cv.LineTo(x0 + ((y * 7) % 13) - 6, y);
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 100 * 899);
}
BENCHMARK(BM_WiggleLines);

// A cursor line drawn twice in NOT-XOR mode (show and erase).
void BM_NotXorCursor(benchmark::State& st) {
    kvd::Bitmap b(1600, 900, 0x808080);
    kvd::Canvas cv(b);
    cv.pen = {0x00FFFF, 1, kvd::PenMode::NotXor};
    for (auto _ : st) {
        cv.MoveTo(0, 450);
        cv.LineTo(1600, 450);
        cv.MoveTo(0, 450);
        cv.LineTo(1600, 450);
    }
}
BENCHMARK(BM_NotXorCursor);

// The zone outline: a width-2 polyline across the picture.
void BM_WidePolyline(benchmark::State& st) {
    kvd::Bitmap b(1600, 900);
    kvd::Canvas cv(b);
    cv.pen = {0x00FFFF, 2, kvd::PenMode::Copy};
    std::vector<kvd::Point> pts;
    for (int x = 0; x < 1600; x += 16) pts.push_back({x, 300 + (x % 96)});
    for (auto _ : st) {
        cv.Polyline(pts);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WidePolyline);

void BM_SaveBmp(benchmark::State& st) {
    kvd::Bitmap b(1600, 900, 0x00FF7F);
    const std::string path = "/tmp/kvd_bench_draw.bmp";
    for (auto _ : st)
        if (!b.SaveBmp(path)) st.SkipWithError("cannot write");
    std::remove(path.c_str());
    st.SetBytesProcessed(st.iterations() * (54 + 1600 * 3 * 900));
}
BENCHMARK(BM_SaveBmp);

}  // namespace

BENCHMARK_MAIN();
