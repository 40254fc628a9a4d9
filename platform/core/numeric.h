#pragma once
// Number rules shared by every subsystem.
//
// Rounding a floating value to an integer takes the nearest integer with
// halves to the even neighbour. A NaN or an infinity gives 0; a finite value
// outside the 32-bit range saturates to its end of the range.
#include <cstdint>
#include <string>

namespace kvd {

std::int32_t RoundI32(long double v);

// Fixed-point text with C printf semantics ("%*.*Lf"): right-aligned in
// `width` characters (wider when the number needs it), `decimals` places,
// ties as printf rounds them (exact binary value, halves to even).
std::string FmtF(long double v, int width, int decimals);

// Exponent text with C printf semantics ("%*.*Le").
std::string FmtE(long double v, int width, int decimals);

// Integer text right-aligned in `width` characters ("%*lld").
std::string FmtI(long long v, int width = 0);

}  // namespace kvd
