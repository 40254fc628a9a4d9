// Inversion engine speed: model dispersion curves and fitting steps on 10-
// and 30-layer models, on one thread and on all of them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "inversion/engine/ZVSInv.h"
#include "platform/core/parallel.h"

namespace {

// n layers of 1.5 m, S velocity rising from 120 m/s, over a faster half-space.
kvd::LyrMdlRcd Layered(int n) {
    // The model's layer arrays are 1-based: Vb[1]..Vb[n] and Th[1]..Th[n] are set, and index 0 is
    // left untouched.
    kvd::LyrMdlRcd m;
    m.Lyrlm = n;
    for (int k = 1; k <= n; ++k) {
        // Layers rise by 12 m/s from 120 m/s, and the last one jumps above the trend. For n = 10,
        // layers 1 to 9 run from 120 to 216 m/s and layer 10 is 260 m/s.
        m.Vb[k] = (k == n) ? 140.0f + 12.0f * n : 120.0f + 12.0f * (k - 1);
        m.Th[k] = 1.5f;
    }
    m.SFVlm = 32;
    const double p0 = 1.0 / 5, p1 = 1.0 / 60;
    // The 32 frequencies have evenly spaced periods from 1/5 s to 1/60 s, so i = 0 gives 5 Hz and
    // i = 31 gives 60 Hz.
    for (int i = 0; i < 32; ++i) m.SFq.push_back(static_cast<float>(1.0 / (p0 - i * (p0 - p1) / 31)));
    m.SVr.assign(32, 0.0f);
    m.DVc.assign(32, 0.0f);
    return m;
}

int Threads(const benchmark::State& st) {
    // An argument of 0 means all threads, so the counter reads the pool's own count back.
    return st.range(1) == 0 ? kvd::ParallelThreads() : static_cast<int>(st.range(1));
}

void BM_Curve32(benchmark::State& st) {
    kvd::SetParallelThreads(static_cast<int>(st.range(1)));
    kvd::LyrMdlRcd m = Layered(static_cast<int>(st.range(0)));
    kvd::TFRaylCal c;
    for (auto _ : st) {
        c.GetMdlVc0(m);
        benchmark::DoNotOptimize(m.DVc.data());
    }
    st.counters["threads"] = Threads(st);
    // Setting 0 restores the pool's default thread count for the next benchmark.
    kvd::SetParallelThreads(0);
}

void BM_FitStep(benchmark::State& st) {
    kvd::SetParallelThreads(static_cast<int>(st.range(1)));
    const int n = static_cast<int>(st.range(0));
    kvd::LyrMdlRcd truth = Layered(n);
    kvd::TFRaylCal c;
    c.GetMdlVc0(truth);
    kvd::LyrMdlRcd start = truth;
    // The observed curve is the true model's own, so the fit starts from exact data. The loop
    // below then perturbs the layers (+6% odd, -5% even) to give it something to recover.
    start.SVr = truth.DVc;
    for (int k = 1; k <= n; ++k) start.Vb[k] *= (k % 2) ? 1.06f : 0.95f;
    kvd::TVbThOpt opt;
    // FitMdl runs once, untimed. Each timed OptMdl starts from an untimed copy of start, so every
    // iteration does the same work.
    opt.FitMdl(start);
    for (auto _ : st) {
        st.PauseTiming();
        kvd::LyrMdlRcd m = start;
        st.ResumeTiming();
        opt.OptMdl(m);
        benchmark::DoNotOptimize(m.Vb);
    }
    st.counters["threads"] = Threads(st);
    kvd::SetParallelThreads(0);
}

void BM_ThreeModes111(benchmark::State& st) {
    kvd::SetParallelThreads(static_cast<int>(st.range(1)));
    const kvd::LyrMdlRcd m = Layered(static_cast<int>(st.range(0)));
    kvd::ZVFilRcd r;
    r.Lyrlm = m.Lyrlm;
    for (int k = 0; k < m.Lyrlm; ++k) {
        // ZVFilRcd's layer arrays start at 0 and the model's at 1, hence the shift by one.
        r.Vb[k] = m.Vb[k + 1];
        r.Th[k] = m.Th[k + 1];
    }
    r.minF = 5;
    r.maxF = 60;
    // (60 - 5) / 0.5 + 1 = 111.
    r.dF = 0.5f;  // 111 frequencies
    kvd::TFRaylCal c;
    kvd::FVMtxRcd mt;
    for (auto _ : st) {
        c.GetFilVcN(r, mt);
        benchmark::DoNotOptimize(mt.VrM.data());
    }
    st.counters["threads"] = Threads(st);
    kvd::SetParallelThreads(0);
}

// Arguments: layers, threads (0 = all).
BENCHMARK(BM_Curve32)
    ->Args({10, 1})
    ->Args({10, 0})
    ->Args({30, 1})
    ->Args({30, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitStep)
    ->Args({10, 1})
    ->Args({10, 0})
    ->Args({30, 1})
    ->Args({30, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeModes111)->Args({10, 1})->Args({10, 0})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::printf("inversion engine: %d threads available\n", kvd::ParallelThreads());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
