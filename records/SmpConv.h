#pragma once
// Sample converters, in place: the buffer holds the stored samples and
// receives 32-bit signed integers.
#include <cmath>
#include <cstdint>

#include "platform/core/numeric.h"

namespace kvd {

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

}  // namespace kvd
