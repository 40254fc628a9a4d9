#pragma once
// Reading the header of a QTR record file and writing a whole trace set as
// a QTR record file, with the success and overwrite flags of each side.
//
// QTR record file: the header area ((HdSz + 1) x 512 bytes, see QTRFile.h),
// then Nch traces of Tsz samples of format FmCd, little-endian, no gaps.
#include <cstdint>
#include <string>

#include "records/QTRFile.h"

namespace kvd {

// The flags every record read and write reports through.
struct RecordFlags {
    bool FileOk = false;  // the last operation succeeded
    bool OvrAll = false;  // the user agreed to overwrite existing files
};

// The X-T page's side (reader, writer, SEG-2 load and save).
RecordFlags& QTRData();
// The batch pages' and data maps' side.
RecordFlags& BQTRData();

// Reads and checks the header area of a QTR file (current or old layout)
// into a new area; on success the previous H is freed and replaced and
// FileOk is set. On failure H is left as it was and one message is shown.
// Returns FileOk.
bool ReadQTRHdr(PHdrRcd& H, const std::string& name, RecordFlags& flags = QTRData());

// Writes P's header area and traces as a QTR file after the overwrite and
// free-space checks. Sets P's header Flnm (tail of name) and FmCd. Returns
// FileOk; a failed create, write or close shows "File <name> access error".
bool WriteQTR(TrcSet* P, const std::string& name, RecordFlags& flags = QTRData());

// Free bytes on the file system that would hold `name`.
std::int64_t DiskFreeOf(const std::string& name);

}  // namespace kvd
