// Speed of the F-K display: the whole dB image of a 512-column x 4096-row
// spectrum redrawn into a 1900 x 1000 image (target: 10 ms), after a gain
// change (which also finds the colour steps again) and one scroll step
// (eight rows).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/bench_image.h"
#include "dispersion/drivers/FKMntDrv.h"
#include "platform/core/parallel.h"

namespace {

constexpr int kKlm = 512, kFlm = 4096;

// Noise spanning about 80 dB with a ridge along k = f / 8.
std::vector<float> Spectrum() {
    std::vector<float> a(static_cast<std::size_t>(kKlm) * kFlm);
    std::mt19937 g(3);
    std::uniform_real_distribution<float> u(-4.0f, 0.0f);
    for (int f = 0; f < kFlm; ++f)
        for (int k = 0; k < kKlm; ++k) {
            const int d = k - f / 8;
            a[static_cast<std::size_t>(f) * kKlm + k] =
                std::pow(10.0f, u(g)) + 50.0f * std::exp(-0.1f * d * d);
        }
    return a;
}

struct Display {
    kvdbench::BenchImage img{1900, 1000};
    kvd::TFKMntDrv drv{&img};
    Display() { drv.ShowSpectrum(kKlm, kFlm, Spectrum(), 0.1f, 0.001f); }
};

// Runs with st.range(0) threads (0: the machine's), then restores them.
struct Threads {
    explicit Threads(const benchmark::State& st)
        : old(kvd::SetParallelThreads(static_cast<int>(st.range(0)))) {}
    ~Threads() { kvd::SetParallelThreads(old); }
    int old;
};

void BM_FKRedraw(benchmark::State& st) {
    const Threads threads(st);
    Display d;
    for (auto _ : st) d.drv.BmptoImg();
    benchmark::DoNotOptimize(d.img.Picture().Bits());
}
BENCHMARK(BM_FKRedraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FKGainChange(benchmark::State& st) {
    const Threads threads(st);
    Display d;
    int g = 0;
    for (auto _ : st) d.drv.SetGain(g = g == 6 ? -6 : 6);
}
BENCHMARK(BM_FKGainChange)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FKScrollStep(benchmark::State& st) {
    const Threads threads(st);
    Display d;
    int n = 8;
    for (auto _ : st) {
        const int fst = d.drv.St().Fst;
        d.drv.SftFqc(n);
        if (d.drv.St().Fst == fst) d.drv.SftFqc(n = -n);
    }
}
BENCHMARK(BM_FKScrollStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
