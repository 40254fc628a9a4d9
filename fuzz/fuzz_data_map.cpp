// libFuzzer target: the data map set over arbitrary file contents mapped as
// a one-file series, then the first and last sample of every virtual trace
// (and every sample of small records) read through the map.
#include <cstdint>

#include "fuzz/fuzz_support_records.h"
#include "records/QTRMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrec::Silence();
    const std::string name = fuzzrec::WriteTemp("fuzz_map", data, size);
    if (name.empty()) return 0;
    kvd::BthName B;
    if (!kvd::SetBthName(B, name)) return 0;
    kvd::TDataMapSet map;
    map.GetFilesCMap(B);
    if (!map.Fcmp()) return 0;
    const std::int32_t n = map.VNtrc(), tsz = map.Gtsz();
    const bool all = std::int64_t(n) * tsz <= (1 << 20);
    volatile std::int64_t sink = 0;
    for (std::int32_t v = 0; v < n; ++v) {
        const std::int32_t* p = map.VTrcP(v);
        if (!p) continue;
        sink = sink + p[0] + p[tsz - 1] + map.VTSmpVal(v, tsz);
        if (all)
            for (std::int32_t i = 0; i < tsz; ++i) sink = sink + p[i];
        std::string fn;
        std::int32_t t;
        map.VtnToFnmTn(v, fn, t);
    }
    for (const kvd::CMapDesc& c : map.CmapA()) fuzzrec::UseHeader(c.Chdr.get());
    return 0;
}
