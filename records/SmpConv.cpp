/*
 * Converts stored trace samples to 32-bit integers in place. ReadTrcI32 ties the converters to the
 * stored formats: it reads a trace's bytes straight into the destination when they fit there, and
 * through the scratch buffer for 64-bit floats, which take twice the room.
 */
#include "records/SmpConv.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/le_bytes.h"
#include "platform/core/numeric.h"
#include "records/RecFileIO.h"

namespace kvd {

void I16ToI32(void* buf, std::int32_t n) {
    auto* b = static_cast<std::uint8_t*>(buf);
    // Works backwards because each 4-byte output overwrites the 2-byte inputs at 2i and 2i+1,
    // which have already been read.
    for (std::int32_t i = n - 1; i >= 0; --i) {
        std::int16_t s;
        std::memcpy(&s, b + 2 * std::int64_t(i), 2);
        const std::int32_t v = s;
        std::memcpy(b + 4 * std::int64_t(i), &v, 4);
    }
}

void SegDToI32(void* buf, std::int32_t g) {
    auto* b = static_cast<std::uint8_t*>(buf);
    for (std::int32_t j = g - 1; j >= 0; --j) {
        std::uint8_t in[10];
        std::memcpy(in, b + 10 * std::int64_t(j), 10);  // the output overlaps this group's input
        std::int32_t out[4];
        for (int i = 0; i < 4; ++i) {
            // Bytes 0 and 1 hold four 4-bit exponents, low nibble first. Example: exponent 3 and
            // mantissa -2, which becomes -1 in one's complement, give -8.
            const int e = (in[i / 2] >> ((i % 2) * 4)) & 0x0F;
            std::int32_t m = static_cast<std::int16_t>(LeU16(in + 2 + 2 * std::ptrdiff_t(i)));
            if (m < 0) ++m;  // one's complement mantissa
            out[i] = static_cast<std::int32_t>(std::int64_t(m) * (std::int64_t(1) << e));
        }
        std::memcpy(b + 16 * std::int64_t(j), out, 16);
    }
}

void F32ToI32(void* buf, std::int32_t n) {
    auto* b = static_cast<std::uint8_t*>(buf);
    for (std::int32_t i = 0; i < n; ++i) {
        float f;
        std::memcpy(&f, b + 4 * std::int64_t(i), 4);
        const std::int32_t v = SampleI32(f);
        std::memcpy(b + 4 * std::int64_t(i), &v, 4);
    }
}

void F64ToI32(void* buf, std::int32_t n) {
    auto* b = static_cast<std::uint8_t*>(buf);
    for (std::int32_t i = 0; i < n; ++i) {
        double d;
        std::memcpy(&d, b + 8 * std::int64_t(i), 8);
        const std::int32_t v = SampleI32(static_cast<float>(d) * 8388608.0f);
        std::memcpy(b + 4 * std::int64_t(i), &v, 4);
    }
}

std::int64_t StoredTrcBytes(std::int32_t fmt, std::int64_t n) {
    switch (fmt) {
        case 1: return 2 * n;
        case 2:
        case 4: return 4 * n;
        // Counts whole groups of four only: 10 samples make 2 groups, 20 bytes.
        case 3: return n / 4 * 10;
        case 5: return 8 * n;
        default: return -1;
    }
}

bool ReadTrcI32(ByteSrc& src, std::int64_t start, std::int32_t fmt, std::int32_t n, std::int32_t* dst,
                std::vector<std::uint8_t>& scratch) {
    const std::int64_t bytes = StoredTrcBytes(fmt, n);
    // An unknown format or a count below 1 reads nothing and still succeeds.
    if (bytes < 0 || n < 1) return true;
    if (fmt == 5) {
        // Twice the trace's own size: converted on the side, then copied.
        scratch.resize(static_cast<std::size_t>(bytes));
        if (!src.Read(start, bytes, scratch.data())) return false;
        F64ToI32(scratch.data(), n);
        std::memcpy(dst, scratch.data(), 4 * static_cast<std::size_t>(n));
        return true;
    }
    // The stored samples take no more room than the converted ones.
    if (!src.Read(start, bytes, dst)) return false;
    switch (fmt) {
        case 1: I16ToI32(dst, n); break;
        case 3: SegDToI32(dst, n / 4); break;
        case 4: F32ToI32(dst, n); break;
        default: break;
    }
    return true;
}

}  // namespace kvd
