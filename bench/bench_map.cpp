// Mapping a numbered series of record files as one long record, and
// drawing it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_image.h"
#include "platform/core/dialogs.h"
#include "platform/core/mapped_file.h"
#include "platform/core/parallel.h"
#include "records/DataIO.h"
#include "records/QTRMap.h"
#include "viewer/MapMntDrv.h"

namespace {

class Quiet : public kvd::MessageService {
public:
    kvd::MsgAnswer Show(kvd::MsgKind, const std::string&) override { return kvd::MsgAnswer::Yes; }
};

// n files REC001.<ext> .. of nch x tsz samples in a fresh folder; SEG-2
// files hold 32-bit integers (fmCd 2) or floats (4, as field shots do), QTR
// files the format fmCd (1 or 2).
std::filesystem::path Series(int n, int nch, int tsz, bool seg2, std::uint8_t fmCd) {
    auto dir = std::filesystem::temp_directory_path() / ("bench_map_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    kvd::TrcSet P(nch, tsz);
    for (int k = 0; k < nch; ++k)
        for (int i = 0; i < tsz; ++i) P.TrcpA[k][i] = (k * 7919 + i * 31) % 65536 - 32768;
    P.NewHdr();
    P.Hdr->Srt = 0.001f;
    kvd::QTRData().OvrAll = true;
    for (int f = 1; f <= n; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "REC%03d.%s", f, seg2 ? "SG2" : "DAT");
        const std::string path = (dir / name).string();
        if (seg2) {
            kvd::DataIORQNA().SaveSEG2(&P, path);
            if (fmCd == 4) {
                // The same samples as floats: every trace's format code and data.
                std::FILE* fp = std::fopen(path.c_str(), "r+b");
                for (int k = 0; k < nch; ++k) {
                    std::uint8_t td[32];
                    std::uint32_t ptr = 0;
                    std::fseek(fp, 32 + 4 * k, SEEK_SET);
                    std::fread(&ptr, 4, 1, fp);
                    std::fseek(fp, ptr, SEEK_SET);
                    std::fread(td, 1, 32, fp);
                    td[12] = 4;
                    std::fseek(fp, ptr, SEEK_SET);
                    std::fwrite(td, 1, 32, fp);
                    std::vector<float> v(P.TrcpA[k], P.TrcpA[k] + tsz);
                    std::fseek(fp, ptr + (td[2] | td[3] << 8), SEEK_SET);
                    std::fwrite(v.data(), 4, v.size(), fp);
                }
                std::fclose(fp);
            }
        } else {
            kvd::WriteQTR(&P, path);
            if (fmCd == 1) {
                // Rewrite the traces as 16-bit samples behind the same header.
                std::vector<std::uint8_t> b(kvd::HdrBytes(P.Hdr) + std::size_t(nch) * tsz * 2);
                std::memcpy(b.data(), P.Hdr, kvd::HdrBytes(P.Hdr));
                b[40] = 1;
                for (int k = 0; k < nch; ++k)
                    for (int i = 0; i < tsz; ++i) {
                        const auto v = static_cast<std::int16_t>(P.TrcpA[k][i]);
                        std::memcpy(&b[kvd::HdrBytes(P.Hdr) + (std::size_t(k) * tsz + i) * 2], &v, 2);
                    }
                std::FILE* fp = std::fopen(path.c_str(), "wb");
                std::fwrite(b.data(), 1, b.size(), fp);
                std::fclose(fp);
            }
        }
    }
    return dir;
}

// Args: files, traces, samples, SEG-2 (1) or QTR (0), QTR sample format.
void BM_MapSeries(benchmark::State& st) {
    Quiet q;
    kvd::SetMessageService(&q);
    const int n = static_cast<int>(st.range(0));
    const bool seg2 = st.range(3) != 0;
    const auto dir = Series(n, static_cast<int>(st.range(1)), static_cast<int>(st.range(2)), seg2,
                            static_cast<std::uint8_t>(st.range(4)));
    kvd::BthName B;
    kvd::SetBthName(B, (dir / (seg2 ? "REC001.SG2" : "REC001.DAT")).string());
    B.BthN = n;
    for (auto _ : st) {
        kvd::TDataMapSet map;
        map.GetFilesCMap(B);
        if (map.MapErr() != 0) st.SkipWithError(map.ErrorMsg().c_str());
        benchmark::DoNotOptimize(map.VTrcP(map.VNtrc() - 1));
    }
    std::filesystem::remove_all(dir);
    kvd::SetMessageService(nullptr);
}

// The floor of any conversion: first writes to the same amount of fresh
// memory (100 files x 24 x 1500 samples x 4 bytes).
void BM_FreshMemory(benchmark::State& st) {
    for (auto _ : st) {
        kvd::MappedFile m;
        m.MapMemory(static_cast<std::size_t>(st.range(0)));
        std::memset(m.MutableData(), 1, m.Size());
        benchmark::DoNotOptimize(m.MutableData());
    }
}

// A full redraw of 1899 virtual traces (76 files of 24 traces of 4096
// samples and the gaps) at gap 1 on a 1900 x 1000 data area. Arg: threads
// (0: all).
void BM_DrawBatch_1900_gap1(benchmark::State& st) {
    Quiet q;
    kvd::SetMessageService(&q);
    const auto dir = Series(76, 24, 4096, false, 2);
    kvd::BthName B;
    kvd::SetBthName(B, (dir / "REC001.DAT").string());
    B.BthN = 76;
    kvd::TDataMapSet map;
    map.GetFilesCMap(B);
    if (map.MapErr() != 0) st.SkipWithError(map.ErrorMsg().c_str());
    kvdbench::BenchImage img(1900 + 45, 1000 + 16);
    kvd::TMapMntDrv drv(&img);
    drv.SetData(&map);
    while (drv.St.gpT > 1) drv.DecGap();
    const int old = kvd::SetParallelThreads(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        drv.Redraw();
        benchmark::ClobberMemory();
    }
    kvd::SetParallelThreads(old);
    st.counters["traces"] = drv.St.Gnch;
    std::filesystem::remove_all(dir);
    kvd::SetMessageService(nullptr);
}

}  // namespace

BENCHMARK(BM_DrawBatch_1900_gap1)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreshMemory)->Arg(int64_t{100} * 24 * 1500 * 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapSeries)
    ->ArgNames({"files", "nch", "tsz", "seg2", "fmcd"})
    ->Args({100, 24, 1500, 1, 2})
    ->Args({100, 24, 1500, 1, 4})
    ->Args({100, 24, 1500, 0, 2})
    ->Args({100, 24, 1500, 0, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
