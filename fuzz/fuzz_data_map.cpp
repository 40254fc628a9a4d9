// libFuzzer target: the data map set over a numbered series of two to four
// files made from one file image, then every virtual trace read through the
// map, before and after a file of the series is cut short on disk.
//
// Input: one byte c (2 + c mod 3 files), then for each file after the first
// an edit of 6 bytes (offset, 16 bits; value; flags; length, 16 bits), then
// the first file's image. File k is that image with, when flags bit 0 is
// set, the byte at offset mod size replaced by value, and cut to the length
// when it is neither 0 nor beyond the end. Most members thus match the first
// but for one field, which reaches the checks that compare a member with the
// first file.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support_records.h"
#include "records/QTRMap.h"

namespace {

// Member k (from 1) of this process's series: NAME_<pid>_<k>.dat.
std::string Member(int k) {
    return "/tmp/fuzz_map_" + std::to_string(::getpid()) + "_" + std::to_string(k) + ".dat";
}

bool WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return fuzzrec::WriteBytes(name, bytes.data(), bytes.size());
}

// Every sample of every virtual trace (the first and last of each when the
// batch is large), the names and the header copies.
void ReadAll(const kvd::TDataMapSet& map) {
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrec::Silence();
    if (size < 1) return 0;
    const int files = 2 + data[0] % 3;
    const std::size_t head = 1 + 6 * std::size_t(files - 1);
    if (size < head) return 0;
    const std::vector<std::uint8_t> image(data + head, data + size);
    if (!WriteFile(Member(1), image)) return 0;
    for (int k = 2; k <= files; ++k) {
        const std::uint8_t* e = data + 1 + 6 * (k - 2);
        std::vector<std::uint8_t> b = image;
        const std::size_t at = std::size_t(e[0] | e[1] << 8), len = std::size_t(e[4] | e[5] << 8);
        if ((e[3] & 1) && !b.empty()) b[at % b.size()] = e[2];
        if (len != 0 && len < b.size()) b.resize(len);
        if (!WriteFile(Member(k), b)) return 0;
    }
    kvd::BthName B;
    if (!kvd::SetBthName(B, Member(1))) return 0;
    B.BthN = files;
    kvd::TDataMapSet map;
    map.GetFilesCMap(B);
    (void)map.ErrorMsg();
    if (!map.Fcmp()) return 0;
    ReadAll(map);
    // What is on display never looks at its files again.
    if (!WriteFile(Member(2), {0x55})) return 0;
    ReadAll(map);
    return 0;
}
