#pragma once
// Sample converters, in place: the buffer holds the stored samples and
// receives 32-bit signed integers.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/numeric.h"

namespace kvd {

class ByteSrc;

// A float sample as a 32-bit one: RoundI32's nearest (halves to even),
// saturated, infinities included (RoundI32 alone gives them 0); NaN gives 0.
// Worked in float, as RoundI32 of the same value gives it but some fifty
// times faster: batches of field shots are millions of samples.
inline std::int32_t SampleI32(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0f) return INT32_MAX;
    if (f <= -2147483648.0f) return INT32_MIN;
    // Below 2^23 the sum's float rounds to a whole number, halves to even
    // (2^23 is even); from 2^23 on a float is whole already.
    const float a = std::fabs(f);
    if (a < 8388608.0f) f = std::copysign((a + 8388608.0f) - 8388608.0f, f);
    return static_cast<std::int32_t>(f);  // whole and in range: exact
}

// 16-bit signed -> 32-bit, n samples.
void I16ToI32(void* buf, std::int32_t n);
// g groups of four SEG-D 20-bit samples (10 bytes each) -> 4g samples. The
// mantissa is a one's-complement 16-bit number shifted left by its exponent.
void SegDToI32(void* buf, std::int32_t g);
// 32-bit float -> nearest integer (halves to even), saturated (infinities
// too), NaN 0.
void F32ToI32(void* buf, std::int32_t n);
// 64-bit float -> 32-bit float x 2^23, saturated (infinities too), nearest
// (halves to even), NaN 0.
void F64ToI32(void* buf, std::int32_t n);

// Bytes of one stored trace of n samples in format fmt (1 16-bit, 2 32-bit
// integers, 3 SEG-D groups, 4 32-bit, 5 64-bit floats); -1 for any other
// code, whose samples are not known.
std::int64_t StoredTrcBytes(std::int32_t fmt, std::int64_t n);

// The one way a stored trace becomes 32-bit samples, for the record loader
// and the data maps alike: reads StoredTrcBytes(fmt, n) bytes at `start` of
// src and converts them into dst (n samples) with the converters above.
// SEG-D groups fill the first 4 x (n div 4) samples; samples not converted
// (those after the groups; all of them for an unknown code, which reads
// nothing) keep what dst held. `scratch` holds 64-bit floats on the way.
// False when the bytes cannot be read.
bool ReadTrcI32(ByteSrc& src, std::int64_t start, std::int32_t fmt, std::int32_t n, std::int32_t* dst,
                std::vector<std::uint8_t>& scratch);

}  // namespace kvd
