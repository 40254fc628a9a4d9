// libFuzzer target: the SEG-2 reader (descriptors, header, trace loading)
// over arbitrary bytes in memory, then every use of the header and a write
// of the loaded record.
#include <cstdint>

#include "fuzz/fuzz_support_records.h"
#include "records/RecFileIO.h"
#include "records/Seg2File.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrec::Silence();
    kvd::MemSrc src(data, size);
    kvd::Seg2Desc d;
    if (!kvd::Seg2ReadDesc(src, d)) return 0;
    kvd::HdrArea h = kvd::Seg2DescToHdr(d, "/tmp/fuzz.sg2");
    if (!h) return 0;
    fuzzrec::UseHeader(h.get());
    std::unique_ptr<kvd::TrcSet> P = kvd::Seg2LoadTraces(src, d, h);
    if (P && P->Nch <= 64 && P->Tsz <= 4096) {
        std::vector<std::uint8_t> img = kvd::Seg2Image(*P);
        kvd::MemSrc again(img.data(), img.size());
        kvd::Seg2Desc d2;
        if (!img.empty() && !kvd::Seg2ReadDesc(again, d2)) __builtin_trap();  // our own file must read
    }
    return 0;
}
