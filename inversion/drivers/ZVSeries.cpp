/*
 * Builds the file names of a numbered series, reads each named file into its own entry, and parses
 * the comparison's file count, bounding it to 2..5.
 */
#include "inversion/drivers/ZVSeries.h"

#include <charconv>

namespace kvd {

std::vector<std::string> SeriesNames(const BthName& Bn) {
    std::vector<std::string> names;
    // A zero or negative BthN gives an empty list.
    if (Bn.BthN <= 0) return names;
    names.reserve(static_cast<std::size_t>(Bn.BthN));
    for (std::int32_t i = 1; i <= Bn.BthN; ++i) names.push_back(BthFileName(Bn, i));
    return names;
}

std::vector<ZVFEntry> ReadEntries(ZVFModule& M, const std::vector<std::string>& names) {
    std::vector<ZVFEntry> out(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        ZVFEntry& e = out[i];
        e.Name = names[i];
        // A fresh record each time: a failed read leaves it as it was, so a
        // missing file never inherits the file before it.
        InitZVF(e.Rec);
        M.ReadZVF(e.Rec, e.Name);
        e.Read = M.ZvfOk;
        // A failed read is reset again, so a missing entry holds only the InitZVF state.
        if (!e.Read) InitZVF(e.Rec);
    }
    return out;
}

CmpCount ParseCmpCount(const std::string& text, std::int32_t& n) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    // "+5" becomes "5". "+-5" keeps its plus sign and fails below.
    if (b + 1 < e && text[b] == '+' && text[b + 1] != '-') ++b;  // from_chars takes a minus only
    std::int32_t v = 0;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    const auto [p, ec] = std::from_chars(first, last, v);
    // Empty text, a value beyond 32 bits, or trailing characters such as "3x" give NotInteger and
    // leave n untouched.
    if (first == last || ec != std::errc{} || p != last) return CmpCount::NotInteger;
    // For example, "9" sets n to 5 and "-1" sets n to 2, both Corrected.
    if (v > kCmpMaxFiles) {
        n = kCmpMaxFiles;
        return CmpCount::Corrected;
    }
    if (v < kCmpMinFiles) {
        n = kCmpMinFiles;
        return CmpCount::Corrected;
    }
    n = v;
    return CmpCount::Ok;
}

std::string CmpCountText() { return "文件数应大于等于2且小于等于5！"; }

std::string NotIntegerText(const std::string& text) { return "'" + text + "' is not a valid integer value"; }

}  // namespace kvd
