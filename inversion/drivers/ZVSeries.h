#pragma once
// What the batch Z-V page and the comparison page read before they draw:
// the results named by a numbered series or by the comparison's slots, each
// file read once into its own entry. A file that cannot be read is marked
// missing and its entry holds an empty record, never its neighbour's; the
// module's reader has already told the user why. And the comparison's
// number of files, parsed from its edit box without exceptions.
#include <cstdint>
#include <string>
#include <vector>

#include "records/BthName.h"
#include "records/KVDFile.h"

namespace kvd {

// One result of a series or a comparison slot.
struct ZVFEntry {
    std::string Name;   // the file named for it (shown under its panel)
    bool Read = false;  // read; false: missing, Rec is empty
    ZVFilRcd Rec;       // the record as read (InitZVF when missing)
};

// Names of files 1..BthN of the series.
std::vector<std::string> SeriesNames(const BthName& Bn);
// Reads the files in order with M's reader, one entry per name.
std::vector<ZVFEntry> ReadEntries(ZVFModule& M, const std::vector<std::string>& names);

// ---- the comparison's number of files ----

inline constexpr std::int32_t kCmpMinFiles = 2;
inline constexpr std::int32_t kCmpMaxFiles = 5;

enum class CmpCount {
    Ok,          // n is the number in the text, 2..5
    Corrected,   // the number lay outside 2..5: n is the nearer bound
    NotInteger,  // no integer (a 32-bit decimal, blanks around it allowed): n unchanged
};
CmpCount ParseCmpCount(const std::string& text, std::int32_t& n);
// "文件数应大于等于2且小于等于5！"
std::string CmpCountText();
// "'<text>' is not a valid integer value"
std::string NotIntegerText(const std::string& text);

}  // namespace kvd
