// F-K transform, mode filter with extraction, and the phase-velocity curves
// at realistic record sizes, on one thread and on all of them.
//   S  =  24 traces x 1024 samples, band 4
//   L  =  96 traces x 4096 samples, band 16
//   XL = 240 traces x 8192 samples, band 16
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "dispersion/engine/FKSFFT.h"
#include "platform/core/parallel.h"

namespace {

struct Case {
    const char* name;
    int nch, tsz, band;
};
constexpr Case kCases[] = {{"S", 24, 1024, 4}, {"L", 96, 4096, 16}, {"XL", 240, 8192, 16}};

// A slow plane wave in noise, 1 ms sampling, 2 m spacing.
std::unique_ptr<kvd::TrcSet> MakeRecord(const Case& c) {
    auto P = std::make_unique<kvd::TrcSet>(c.nch, c.tsz);
    P->NewHdr();
    P->Hdr->GAMd = kvd::kGALinear;
    P->Hdr->GatMd = 1;
    P->Hdr->Srt = 0.001f;
    P->Hdr->GSpc = 2.0f;
    P->Hdr->XSOf = 5.0f;
    std::mt19937 g(1);
    std::normal_distribution<double> noise(0, 1000);
    for (int k = 0; k < c.nch; ++k) {
        const double x = 5.0 + 2.0 * k;
        for (int n = 0; n < c.tsz; ++n) {
            const double t = n * 0.001 - x / 200.0;
            const double w = t > 0 ? std::sin(2 * M_PI * 25 * t) * std::exp(-t * 8) : 0;
            P->TrcpA[k][n] = static_cast<std::int32_t>(std::lround(1e5 * w + noise(g)));
        }
    }
    return P;
}

kvd::FKPicks Picks(const kvd::TKVDFT2D& T) {
    kvd::FKPicks p;
    p.MFK0.assign(static_cast<std::size_t>(T.flm), -255);
    p.MFK1.assign(static_cast<std::size_t>(T.flm), -255);
    p.MFK2.assign(static_cast<std::size_t>(T.flm), 0);
    p.MFmin = T.flm / 16;
    p.MFmax = T.flm / 2;
    for (int f = p.MFmin; f <= p.MFmax; ++f) {
        const int k = (f * 7) % T.hN;
        p.MFK0[f] = k;
        p.MFK1[f] = (k - T.hN / 16 + T.hN) % T.hN;
        p.MFK2[f] = (k + T.hN / 16) % T.hN;
    }
    return p;
}

void SetThreads(benchmark::State& st) {
    kvd::SetParallelThreads(static_cast<int>(st.range(1)));
    st.counters["threads"] = kvd::ParallelThreads();
    st.SetLabel(std::string(kCases[st.range(0)].name) + " threads=" + std::to_string(kvd::ParallelThreads()));
}

// The first transform of a record: a new object, whose memory is fresh.
void BM_TransformFirst(benchmark::State& st) {
    const Case& c = kCases[st.range(0)];
    auto P = MakeRecord(c);
    SetThreads(st);
    for (auto _ : st) {
        auto T = std::make_unique<kvd::TKVDFT2D>();
        T->JointoData(P.get(), 256, c.band, 8);
        benchmark::DoNotOptimize(T->Col(0));
        st.PauseTiming();
        T.reset();
        st.ResumeTiming();
    }
    kvd::SetParallelThreads(0);
}

// The transform repeated on the same object, as the F-K page does on each
// band hand-over of the same record.
void BM_TransformRepeat(benchmark::State& st) {
    const Case& c = kCases[st.range(0)];
    auto P = MakeRecord(c);
    SetThreads(st);
    kvd::TKVDFT2D T;
    T.JointoData(P.get(), 256, c.band, 8);
    for (auto _ : st) {
        T.JointoData(P.get(), 256, c.band, 8);
        benchmark::DoNotOptimize(T.Col(0));
    }
    kvd::SetParallelThreads(0);
}

// The first filter run on a new spectrum, then the extraction.
void BM_Extraction(benchmark::State& st) {
    const Case& c = kCases[st.range(0)];
    auto P = MakeRecord(c);
    auto E = std::make_unique<kvd::TrcSet>(c.nch, c.tsz);
    SetThreads(st);
    kvd::TKVDFT2D T;
    T.JointoData(P.get(), 256, c.band, 8);
    const kvd::FKPicks p = Picks(T);
    for (auto _ : st) {
        st.PauseTiming();
        T.JointoData(P.get(), 256, c.band, 8);
        st.ResumeTiming();
        T.KBndIFFT(p);
        T.ExtractData(E.get());
    }
    kvd::SetParallelThreads(0);
}

// A later filter run (new picks): the spectrum is rebuilt from the record
// first.
void BM_Refilter(benchmark::State& st) {
    const Case& c = kCases[st.range(0)];
    auto P = MakeRecord(c);
    SetThreads(st);
    kvd::TKVDFT2D T;
    T.JointoData(P.get(), 256, c.band, 8);
    const kvd::FKPicks p = Picks(T);
    T.KBndIFFT(p);
    for (auto _ : st) T.KBndIFFT(p);
    kvd::SetParallelThreads(0);
}

void BM_Curves(benchmark::State& st) {
    const Case& c = kCases[st.range(0)];
    auto P = MakeRecord(c);
    SetThreads(st);
    kvd::TKVDFT2D T;
    T.JointoData(P.get(), 256, c.band, 8);
    T.KBndIFFT(Picks(T));
    kvd::ZVFilRcd A, C, X;
    kvd::FVMtxRcd M;
    for (auto _ : st) {
        T.CFVFilOut(A, 1, c.nch);
        T.MFVFilOut(M);
        T.CFVFilOut(C, 1, c.nch);
        T.XFVFilOut(X, std::max(c.nch / 4, 2));
    }
    kvd::SetParallelThreads(0);
}

void Args(benchmark::internal::Benchmark* b) {
    for (int c = 0; c < 3; ++c)
        for (int th : {1, 0}) b->Args({c, th});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

// One 1-D complex transform of 4096 points (the F-K buffer's kernel).
void BM_FFT4096(benchmark::State& st) {
    kvd::TFFTBuf B(2048);  // vN = 4096
    std::mt19937 g(2);
    std::normal_distribution<float> d(0, 1000);
    for (int k = 0; k < 2 * B.vN; ++k) B.Pbuf[k] = d(g);
    for (auto _ : st) {
        B.doCFFT();  // unitary: the values neither grow nor shrink
        benchmark::DoNotOptimize(B.Pbuf);
    }
}

BENCHMARK(BM_TransformFirst)->Apply(Args);
BENCHMARK(BM_TransformRepeat)->Apply(Args);
BENCHMARK(BM_FFT4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Extraction)->Apply(Args);
BENCHMARK(BM_Refilter)->Apply(Args);
BENCHMARK(BM_Curves)->Apply(Args);
BENCHMARK_MAIN();
