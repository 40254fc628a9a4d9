#pragma once
// Sample converters, in place: the buffer holds the stored samples and
// receives 32-bit signed integers.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/numeric.h"

namespace kvd {

class ByteSrc;

// A float sample as a 32-bit one: nearest (halves to even), saturated,
// infinities included (RoundI32 alone gives them 0); NaN gives 0.
inline std::int32_t SampleI32(float f) {
    return std::isinf(f) ? (f > 0 ? INT32_MAX : INT32_MIN) : RoundI32(f);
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
