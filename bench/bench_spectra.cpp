// Speed of the trace spectra computed when a record is loaded (one real
// transform per trace), at field sizes, on one thread and on the pool.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "platform/core/parallel.h"
#include "records/QTRFile.h"
#include "viewer/XFSpc.h"

namespace {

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

// range(0) traces, range(1) samples, range(2) threads (0: the pool's default).
void BM_TakeSpectra(benchmark::State& st) {
    auto rec = Record(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    const int saved = kvd::SetParallelThreads(static_cast<int>(st.range(2)));
    kvd::XFSpcState S;
    S.Gwd = 256;
    S.Ght = 200;
    for (auto _ : st) {
        kvd::TakeSpectra(S, *rec);
        benchmark::DoNotOptimize(S.maxA);
    }
    kvd::SetParallelThreads(saved);
}
BENCHMARK(BM_TakeSpectra)
    ->Args({24, 1500, 1})
    ->Args({24, 1500, 0})
    ->Args({96, 4096, 1})
    ->Args({96, 4096, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
