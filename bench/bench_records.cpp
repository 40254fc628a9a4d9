// Loading and saving SEG-2 records at field sizes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/dialogs.h"
#include "records/DataIO.h"

namespace {

// Answers Yes to every message, so no prompt from the I/O code waits for a user during timing.
class Quiet : public kvd::MessageService {
public:
    kvd::MsgAnswer Show(kvd::MsgKind, const std::string&) override { return kvd::MsgAnswer::Yes; }
};

std::unique_ptr<kvd::TrcSet> Record(int nch, int tsz) {
    auto P = std::make_unique<kvd::TrcSet>(nch, tsz);
    // A fixed pattern in -32768..32767: trace k and sample i give (7919k + 31i) mod 65536, shifted
    // down by 32768.
    for (int k = 0; k < nch; ++k)
        for (int i = 0; i < tsz; ++i) P->TrcpA[k][i] = (k * 7919 + i * 31) % 65536 - 32768;
    P->NewHdr();
    P->Hdr->GAMd = kvd::kGALinear;
    P->Hdr->GatMd = 1;
    P->Hdr->GSpc = 2;
    P->Hdr->XSOf = 5;
    P->Hdr->Srt = 0.00025f;
    return P;
}

// The process id keeps two runs at once from writing the same file.
std::string TempName() { return "/tmp/bench_records_" + std::to_string(::getpid()) + ".sg2"; }

void BM_SaveSeg2(benchmark::State& st) {
    Quiet q;
    kvd::SetMessageService(&q);
    auto P = Record(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    const std::string name = TempName();
    kvd::QTRData().OvrAll = true;
    for (auto _ : st) kvd::DataIORQNA().SaveSEG2(P.get(), name);
    std::remove(name.c_str());
    kvd::SetMessageService(nullptr);
}

void BM_LoadSeg2(benchmark::State& st) {
    Quiet q;
    kvd::SetMessageService(&q);
    auto P = Record(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    const std::string name = TempName();
    kvd::QTRData().OvrAll = true;
    // The file is written once, untimed, and each iteration reads it into a fresh TrcSet.
    kvd::DataIORQNA().SaveSEG2(P.get(), name);
    for (auto _ : st) {
        std::unique_ptr<kvd::TrcSet> R;
        kvd::DataIORQNA().ReadData(R, name);
        benchmark::DoNotOptimize(R.get());
    }
    std::remove(name.c_str());
    kvd::SetMessageService(nullptr);
}

}  // namespace

// Arguments: traces, then samples per trace.
BENCHMARK(BM_SaveSeg2)->Args({24, 1024})->Args({96, 4096})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSeg2)->Args({24, 1024})->Args({96, 4096})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
