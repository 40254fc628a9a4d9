#pragma once
// Number texts and spacing shared by the instrument header readers (SEG-2
// keyword values, McSEIS-170f fields).
#include <cstddef>
#include <string>

namespace kvd {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as a whole: [+-] digits [. digits] (at least one digit),
// in extended precision; false (v untouched) for anything else.
bool ParseDecimal(const std::string& s, long double& v);

// A whole number [+-] digits; one beyond the 64-bit range reads as +-100000
// (as good as infinite for an exponent). False for anything else.
bool ParseInteger(const std::string& s, long long& v);

// True when the n steps d[0..n-1] of a spread are equal (n < 2: always).
bool StepsEqual(const float* d, std::size_t n);

}  // namespace kvd
