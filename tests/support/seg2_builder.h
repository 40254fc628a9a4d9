#pragma once
// An independent builder of SEG-2 files from the standard's revision-1
// layout (little-endian): 32-byte file descriptor, pointer sub-block, file
// descriptor strings, then per trace a 32-byte descriptor, its strings and
// its data block. String entries: 16-bit length (offset to the next entry),
// text, terminator; string areas padded to multiples of 4.
#include <cstdint>
#include <string>
#include <vector>

namespace kvdtest {

struct Seg2TraceDef {
    std::vector<std::string> strings;  // e.g. "SAMPLE_INTERVAL 0.001"
    std::uint8_t fmt = 2;              // data format code
    std::uint32_t nsmp = 0;            // number of samples
    std::vector<std::uint8_t> data;    // data block
    std::int64_t dataSizeField = -1;   // -1: data.size()
    std::int64_t blockSizeField = -1;  // -1: the real block size
};

struct Seg2Def {
    std::vector<std::string> fileStrings;  // e.g. "UNITS FEET"
    std::vector<Seg2TraceDef> traces;
    std::int64_t ptrBytes = -1;  // M; -1: 4 x N
    std::int64_t nField = -1;    // N; -1: traces.size()
    std::uint8_t termSize = 1;
    std::uint8_t term[2] = {0, 0};
    std::uint16_t revision = 1;
};

std::vector<std::uint8_t> BuildSeg2(const Seg2Def& def);

// Byte offset of trace k's (0-based) descriptor block in a built file.
std::uint32_t Seg2TracePtr(const std::vector<std::uint8_t>& file, std::size_t k);

// Data blocks of the common formats.
std::vector<std::uint8_t> Seg2Data16(const std::vector<std::int16_t>& s);
std::vector<std::uint8_t> Seg2Data32(const std::vector<std::int32_t>& s);
std::vector<std::uint8_t> Seg2DataF32(const std::vector<float>& s);
std::vector<std::uint8_t> Seg2DataF64(const std::vector<double>& s);

// A plain record: n traces of `nsmp` 32-bit samples (value 1000 x trace +
// sample), source at `src`, receivers at r0 + k x dr, interval 0.001 s.
Seg2Def Seg2Plain(int n, std::uint32_t nsmp, float src, float r0, float dr);

}  // namespace kvdtest
