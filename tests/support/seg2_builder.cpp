/*
 * Builds SEG-2 file images in memory, following the layout in the header. BuildSeg2 writes the
 * 32-byte file descriptor and a zeroed pointer area, then appends the file strings. For each trace
 * it stores the trace's start offset in the pointer area and appends a 32-byte trace descriptor,
 * the trace's strings and its data. Strings packs the string entries, Put16 and Put32 store
 * little-endian integers at fixed offsets, and Raw copies sample vectors byte for byte. The
 * override fields in Seg2Def and Seg2TraceDef let a test write descriptors that disagree with the
 * content, and Seg2TracePtr reads back a pointer that BuildSeg2 stored.
 */
#include "tests/support/seg2_builder.h"

#include <cstring>
#include <sstream>

namespace kvdtest {

namespace {

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Each entry is 2 length bytes, the text and termSize terminator bytes, and its length field
// covers all three. For example, "UNITS METERS" (12 bytes) with termSize 1 gives L = 15. At most
// the two bytes in def.term are copied; any further terminator bytes stay zero from the resize.
std::vector<std::uint8_t> Strings(const std::vector<std::string>& s, const Seg2Def& def) {
    std::vector<std::uint8_t> out;
    for (const std::string& t : s) {
        const std::size_t L = 2 + t.size() + def.termSize;
        const std::size_t at = out.size();
        out.resize(at + L, 0);
        Put16(out, at, static_cast<std::uint32_t>(L));
        std::memcpy(&out[at + 2], t.data(), t.size());
        for (int i = 0; i < def.termSize && i < 2; ++i) out[at + 2 + t.size() + i] = def.term[i];
    }
    // Pads the whole area to a multiple of 4, so 15 bytes become 16.
    out.resize((out.size() + 3) / 4 * 4, 0);
    return out;
}

template <class T>
std::vector<std::uint8_t> Raw(const std::vector<T>& s) {
    std::vector<std::uint8_t> b(s.size() * sizeof(T));
    if (!s.empty()) std::memcpy(b.data(), s.data(), b.size());
    return b;
}

}  // namespace

std::vector<std::uint8_t> BuildSeg2(const Seg2Def& def) {
    const std::size_t n = def.traces.size();
    // M is the size of the pointer area. By default it holds 4 bytes per trace, so 3 traces give M
    // = 12 and a 44-byte start before the file strings.
    const std::size_t M = def.ptrBytes < 0 ? 4 * n : static_cast<std::size_t>(def.ptrBytes);
    std::vector<std::uint8_t> f(32 + M, 0);
    Put16(f, 0, 0x3A55);
    Put16(f, 2, def.revision);
    Put16(f, 4, static_cast<std::uint32_t>(M));
    Put16(f, 6, static_cast<std::uint32_t>(def.nField < 0 ? n : def.nField));
    f[8] = def.termSize;
    f[9] = def.term[0];
    f[10] = def.term[1];
    f[11] = 1;
    f[12] = 0x0A;
    const std::vector<std::uint8_t> fs = Strings(def.fileStrings, def);
    f.insert(f.end(), fs.begin(), fs.end());
    for (std::size_t k = 0; k < n; ++k) {
        const Seg2TraceDef& t = def.traces[k];
        // A trace's slot is filled only if the pointer area holds it, so a ptrBytes below 4n
        // leaves the later traces without pointers. f.size() is read before the descriptor is
        // appended, so it is the offset where this trace's descriptor begins.
        if (4 * k + 4 <= M) Put32(f, 32 + 4 * k, static_cast<std::uint32_t>(f.size()));
        const std::vector<std::uint8_t> ts = Strings(t.strings, def);
        const std::size_t at = f.size();
        f.resize(at + 32, 0);
        Put16(f, at, 0x4422);
        // By default this is the descriptor plus its padded strings, which is the distance from
        // the descriptor to the data.
        Put16(f, at + 2,
              static_cast<std::uint32_t>(t.blockSizeField < 0 ? 32 + ts.size() : t.blockSizeField));
        Put32(f, at + 4, static_cast<std::uint32_t>(t.dataSizeField < 0 ? t.data.size() : t.dataSizeField));
        Put32(f, at + 8, t.nsmp);
        f[at + 12] = t.fmt;
        f.insert(f.end(), ts.begin(), ts.end());
        f.insert(f.end(), t.data.begin(), t.data.end());
    }
    return f;
}

// Decodes slot k of the pointer area as a little-endian 32-bit value, with no check that k lies
// inside M.
std::uint32_t Seg2TracePtr(const std::vector<std::uint8_t>& file, std::size_t k) {
    const std::size_t at = 32 + 4 * k;
    return std::uint32_t(file[at]) | (std::uint32_t(file[at + 1]) << 8) |
           (std::uint32_t(file[at + 2]) << 16) | (std::uint32_t(file[at + 3]) << 24);
}

std::vector<std::uint8_t> Seg2Data16(const std::vector<std::int16_t>& s) { return Raw(s); }
std::vector<std::uint8_t> Seg2Data32(const std::vector<std::int32_t>& s) { return Raw(s); }
std::vector<std::uint8_t> Seg2DataF32(const std::vector<float>& s) { return Raw(s); }
std::vector<std::uint8_t> Seg2DataF64(const std::vector<double>& s) { return Raw(s); }

// Each sample is 1000 x (k+1) + i, so every value names its trace and sample: trace index 2,
// sample 5 holds 3005.
Seg2Def Seg2Plain(int n, std::uint32_t nsmp, float src, float r0, float dr) {
    Seg2Def def;
    def.fileStrings = {"TRACE_SORT AS_ACQUIRED", "UNITS METERS"};
    for (int k = 0; k < n; ++k) {
        Seg2TraceDef t;
        std::ostringstream s, r;
        s << "SOURCE_LOCATION " << src;
        r << "RECEIVER_LOCATION " << (r0 + dr * static_cast<float>(k));
        t.strings = {"CHANNEL_NUMBER " + std::to_string(k + 1), "SAMPLE_INTERVAL 0.001", "DELAY 0", s.str(),
                     r.str()};
        t.fmt = 2;
        t.nsmp = nsmp;
        std::vector<std::int32_t> v(nsmp);
        for (std::uint32_t i = 0; i < nsmp; ++i) v[i] = 1000 * (k + 1) + static_cast<std::int32_t>(i);
        t.data = Seg2Data32(v);
        def.traces.push_back(std::move(t));
    }
    return def;
}

}  // namespace kvdtest
