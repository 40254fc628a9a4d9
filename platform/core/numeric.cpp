/*
 * Rounds long doubles to saturated 32-bit integers and formats numbers through snprintf, first
 * into a stack buffer and into a string of the exact length when the text is longer.
 */
#include "platform/core/numeric.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kvd {

std::int32_t RoundI32(long double v) {
    if (!std::isfinite(v)) return 0;
    // nearbyintl honours the current rounding mode, which is always
    // round-to-nearest-even in this program.
    long double r = std::nearbyintl(v);
    // The saturation check runs after rounding, so 3e9 gives INT32_MAX and a value rounding to
    // 2147483647 returns the same limit.
    if (r >= 2147483647.0L) return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0L) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

static std::string Printf(const char* fmt, int width, int decimals, long double v) {
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, fmt, width, decimals, v);
    if (n < 0) return std::string();
    // n excludes the terminating NUL, so the text fits only while n is below the buffer size.
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    // One extra byte is allocated for the NUL that snprintf writes; the resize then drops it. A
    // width of 200, for example, takes this path.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), fmt, width, decimals, v);
    big.resize(static_cast<size_t>(n));
    return big;
}

// width and decimals fill the two '*' fields in that order.
std::string FmtF(long double v, int width, int decimals) { return Printf("%*.*Lf", width, decimals, v); }

std::string FmtE(long double v, int width, int decimals) { return Printf("%*.*Le", width, decimals, v); }

std::string FmtI(long long v, int width) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%*lld", width, v);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');  // a wide field
    std::snprintf(big.data(), big.size(), "%*lld", width, v);
    big.resize(static_cast<size_t>(n));
    return big;
}

}  // namespace kvd
