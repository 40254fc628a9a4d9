// Speed of the X-T display driver at screen sizes: full redraws in density
// and wiggle mode, and single scroll steps (with the picture shown).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/bench_image.h"
#include "platform/core/image_control.h"
#include "platform/core/parallel.h"
#include "platform/draw/Bitmap.h"
#include "records/QTRFile.h"
#include "viewer/XTMntDrv.h"

namespace {

using kvdbench::BenchImage;

// Repeatable noise from a linear congruential generator with a fixed seed. x >> 8 stays below
// 2^24, so the modulo gives 0..399999 and the samples span -200000..199999.
std::unique_ptr<kvd::TrcSet> Record(int nch, int tsz) {
    auto rec = std::make_unique<kvd::TrcSet>(nch, tsz);
    rec->NewHdr();
    rec->Hdr->Srt = 0.00025f;
    std::uint32_t x = 12345;
    for (int t = 0; t < nch; ++t)
        for (int s = 0; s < tsz; ++s) {
            x = x * 1664525u + 1013904223u;
            rec->TrcpA[t][s] = static_cast<std::int32_t>(x >> 8) % 400000 - 200000;
        }
    return rec;
}

// The strips of the fixed-cell text engine are 45 px wide and 16 px high.
struct Setup {
    // The bitmap adds the 45 px and 16 px text strips to the data area, so the traces get the full
    // w x h (1900 x 1000 by default).
    Setup(int nch, int tsz, int gap, int w = 1900, int h = 1000) : img(w + 45, h + 16), drv(&img) {
        rec = Record(nch, tsz);
        // After SetData the gap is stepped down or up, one call at a time, until St.gpT equals
        // gap.
        drv.SetData(rec.get());
        while (drv.St.gpT > gap) drv.DecGap();
        while (drv.St.gpT < gap) drv.IncGap();
    }
    BenchImage img;
    kvd::TXTMntDrv drv;
    std::unique_ptr<kvd::TrcSet> rec;
};

void BM_DensityRedraw_96x8192(benchmark::State& st) {
    Setup s(96, 8192, static_cast<int>(st.range(0)));
    for (auto _ : st) {
        s.drv.Redraw();
        benchmark::ClobberMemory();
    }
}
// Argument: the trace gap, 4 and then 1.
BENCHMARK(BM_DensityRedraw_96x8192)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DensityRedrawShown_96x8192(benchmark::State& st) {
    Setup s(96, 8192, 4);
    for (auto _ : st) {
        s.drv.Redraw();
        // ShowImg after each redraw adds the cost of showing the picture to the timing.
        s.drv.ShowImg();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DensityRedrawShown_96x8192)->Unit(benchmark::kMillisecond);

void BM_DensityRedraw_1900x1000_gap1(benchmark::State& st) {
    // The previous thread count is kept and restored after the run.
    const int old = kvd::SetParallelThreads(static_cast<int>(st.range(0)));
    Setup s(1900, 4096, 1);
    for (auto _ : st) {
        s.drv.Redraw();
        benchmark::ClobberMemory();
    }
    kvd::SetParallelThreads(old);
}
BENCHMARK(BM_DensityRedraw_1900x1000_gap1)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WiggleRedraw_110_gap16(benchmark::State& st) {
    Setup s(110, 4096, 16);
    // An argument of 1 or 0 sets FcBB for the whole run.
    s.drv.St.FcBB = st.range(0) != 0;
    for (auto _ : st) {
        s.drv.Redraw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WiggleRedraw_110_gap16)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One step left then one right (two steps per iteration), picture shown.
void BM_ScrollStepHorizontal(benchmark::State& st) {
    // 4000 traces, far more than 1900 pixels hold. The view is shifted by 100 before timing, so
    // the steps start away from the first position.
    Setup s(4000, 4096, static_cast<int>(st.range(0)));
    s.drv.SftLeft(100);
    for (auto _ : st) {
        s.drv.stpLeft();
        s.drv.stpRight();
        benchmark::ClobberMemory();
    }
    // Two steps per iteration, so items per second read as steps per second.
    st.SetItemsProcessed(st.iterations() * 2);
}
BENCHMARK(BM_ScrollStepHorizontal)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_ScrollStepVertical(benchmark::State& st) {
    Setup s(1900, 8192, 1);
    s.drv.DecTime();
    s.drv.SftUp(5);
    for (auto _ : st) {
        s.drv.stpUp();
        s.drv.stpDown();
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 2);
}
BENCHMARK(BM_ScrollStepVertical)->Unit(benchmark::kMillisecond);

void BM_WiggleScrollStep_110_gap16(benchmark::State& st) {
    Setup s(300, 4096, 16);
    s.drv.SftLeft(10);
    for (auto _ : st) {
        s.drv.stpLeft();
        s.drv.stpRight();
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 2);
}
BENCHMARK(BM_WiggleScrollStep_110_gap16)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The driver's part of a step alone (picture moved and completed, not shown).
void BM_ScrollStepNoShow(benchmark::State& st) {
    // The same 4000-trace view, shifted by 8 each way per iteration, with no ShowImg call.
    Setup s(4000, 4096, 1);
    s.drv.SftLeft(100);
    for (auto _ : st) {
        s.drv.SftLeft(8);
        s.drv.SftRight(8);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 2);
}
BENCHMARK(BM_ScrollStepNoShow)->Unit(benchmark::kMillisecond);

void BM_ShowImg(benchmark::State& st) {
    // ShowImg alone, repeated on a picture that nothing redraws in the loop.
    Setup s(4000, 4096, 1);
    for (auto _ : st) {
        s.drv.ShowImg();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShowImg)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
