#pragma once
// The description lines of a record header shown beside a record: file and
// path, counts, sample format, interval and delay, geometry, gather, filter
// and gain history, in columns of 28 characters (Unicode characters, not
// bytes). Two label sets: Chinese (X-T page) and English (batch page).
#include <string>
#include <vector>

#include "records/QTRFile.h"

namespace kvd {

enum class HdrLabels { Chinese, English };

// Clears `lines` and fills them from H; H nullptr gives one line, "No data
// file." or "没有数据文件.".
void HdrtoStrs(const HdrRcd* H, std::vector<std::string>& lines, HdrLabels labels);

}  // namespace kvd
