#include "records/BthName.h"

#include <string_view>

#include "platform/core/text.h"

namespace kvd {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte length of the first n characters of s (all of s when shorter).
std::size_t HeadBytes(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < s.size(); ++k) {
        ++i;
        while (i < s.size() && IsContinuation(s[i])) ++i;
    }
    return i;
}

// Byte position where the last n characters of s begin.
std::size_t TailStart(std::string_view s, std::size_t n) {
    std::size_t i = s.size();
    for (std::size_t k = 0; k < n && i > 0; ++k) {
        --i;
        while (i > 0 && IsContinuation(s[i])) --i;
    }
    return i;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal text of file I's number, padded with zeros in front (in front of
// a '-' as well) to Dfxd characters.
std::string NumberText(const BthName& B, std::int32_t I) {
    const std::int64_t step = std::int64_t(I) - 1;
    const std::int64_t n = B.Finc ? std::int64_t(B.OrgOrd) + step : std::int64_t(B.OrgOrd) - step;
    std::string t = std::to_string(n);
    if (B.Dfxd > 0 && t.size() < static_cast<std::size_t>(B.Dfxd))
        t.insert(0, static_cast<std::size_t>(B.Dfxd) - t.size(), '0');
    return t;
}

}  // namespace

void ClrBthName(BthName& B) { B = BthName{}; }

bool SetBthName(BthName& B, const std::string& Name, std::string* err) {
    ClrBthName(B);
    B.Orgnm = Name;
    // The extension runs from the last '.' after the last folder separator.
    const std::size_t sep = Name.find_last_of("/\\:");
    const std::size_t dot = Name.find_last_of('.');
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) {
        const std::string_view ext = std::string_view(Name).substr(dot);
        B.Extnm = std::string(ext.substr(0, HeadBytes(ext, 4)));
    }
    B.Hdnm = Name.substr(0, TailStart(Name, Utf8Length(B.Extnm)));

    std::size_t p = B.Hdnm.size();
    while (p > 0 && IsDigit(B.Hdnm[p - 1])) --p;
    if (p < B.Hdnm.size()) {
        const std::size_t digits = p;
        if (p > 0 && B.Hdnm[p - 1] == '-') --p;
        const std::string num = B.Hdnm.substr(p);
        // Read in 64 bits, stopping as soon as the value leaves the 32-bit
        // range (any count of leading zeros is fine).
        std::int64_t v = 0;
        bool fits = true;
        for (std::size_t i = digits; i < B.Hdnm.size() && fits; ++i) {
            v = v * 10 + (B.Hdnm[i] - '0');
            if (v > std::int64_t(INT32_MAX) + 1) fits = false;
        }
        const bool neg = p < digits;
        if (neg) v = -v;
        if (!fits || v > INT32_MAX) {
            if (err) *err = "'" + num + "' is not a valid integer value";
            ClrBthName(B);
            return false;
        }
        B.Hdnm.resize(p);
        B.OrgOrd = static_cast<std::int32_t>(v);
        B.Orgfxd = static_cast<std::int32_t>(num.size());
        B.Ford = true;
        B.Finc = true;
        const std::string file = FileNamePart(Name);
        if ((num.size() >= 4 && !file.empty() && IsDigit(file[0])) || num[0] == '0') B.Dfxd = B.Orgfxd;
    }
    B.BthN = 1;
    if (err) err->clear();
    return true;
}

std::string BthFileName(const BthName& B, std::int32_t I) {
    if (B.Orgnm.empty()) return std::string();
    if (B.Ford && B.BthN >= 2) {
        if (I < 1 || I > B.BthN) return std::string();
        return B.Hdnm + NumberText(B, I) + B.Extnm;
    }
    return B.Orgnm;
}

std::string BthLastName(const BthName& B) {
    if (B.Orgnm.empty()) return std::string();
    if (B.Ford && B.BthN > 1) return FileNamePart(B.Hdnm + NumberText(B, B.BthN) + B.Extnm);
    return FileNamePart(B.Orgnm);
}

std::string BthCaption(const BthName& B) {
    if (B.Orgnm.empty()) return "? ... ?";
    if (B.BthN != 1) return B.Orgnm + " ... " + BthLastName(B);
    return B.Orgnm;
}

}  // namespace kvd
