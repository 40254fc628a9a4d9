/*
 * Counts and cuts UTF-8 strings by recognising continuation bytes (10xxxxxx), so cuts fall on
 * character starts and padding counts characters rather than bytes.
 */
#include "platform/core/text.h"

namespace kvd {

static bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

std::string Utf8Tail(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return std::string(s);
    // Moving forward past continuation bytes drops a character cut in half; a two-byte character
    // straddling the cut is left out whole.
    std::size_t start = s.size() - maxBytes;
    while (start < s.size() && IsContinuation(static_cast<unsigned char>(s[start]))) ++start;
    return std::string(s.substr(start));
}

std::string Utf8Head(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return std::string(s);
    std::size_t end = maxBytes;
    while (end > 0 && IsContinuation(static_cast<unsigned char>(s[end]))) --end;
    return std::string(s.substr(0, end));
}

std::string PadRight(std::string_view s, std::size_t columns) {
    std::string r(s);
    std::size_t n = Utf8Length(s);
    if (n < columns) r.append(columns - n, ' ');
    return r;
}

std::string PadLeft(std::string_view s, std::size_t columns) {
    std::size_t n = Utf8Length(s);
    std::string r;
    if (n < columns) r.assign(columns - n, ' ');
    r.append(s);
    return r;
}

std::string FileNamePart(std::string_view path) {
    std::size_t p = path.find_last_of("/\\:");
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

}  // namespace kvd
