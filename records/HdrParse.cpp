#include "records/HdrParse.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace kvd {

bool ParseDecimal(const std::string& s, long double& v) {
    std::size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0 || i != s.size()) return false;
    v = std::strtold(s.c_str(), nullptr);
    return true;
}

bool ParseInteger(const std::string& s, long long& v) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i == s.size()) return false;
    for (std::size_t j = i; j < s.size(); ++j)
        if (!IsDigit(s[j])) return false;
    // Anything beyond the range of a 32-bit exponent is as good as infinite.
    errno = 0;
    v = std::strtoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE) v = (s[0] == '-') ? -100000 : 100000;
    return true;
}

// Steps of a spread count as equal within 1e-4 of the first step: positions
// written as text (1.22 m) differ in their last float bits.
bool StepsEqual(const float* d, std::size_t n) {
    for (std::size_t i = 1; i < n; ++i) {
        const long double tol = 1e-4L * std::fabs((long double)d[0]);
        const long double diff = std::fabs((long double)d[i] - d[0]);
        if (!(diff <= tol)) return false;
    }
    return true;
}

}  // namespace kvd
