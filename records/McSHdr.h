#pragma once
// McSEIS-170f headers: the first 6144 bytes of the file, fields written as
// decimal text at fixed positions. Only the header is read; the traces are
// never loaded.
#include <cstdint>
#include <string>

#include "records/QTRData.h"
#include "records/QTRFile.h"

namespace kvd {

// Reads the header of `name` into H (replaced on success, untouched on
// failure; a refusal is reported). Sets flags.FileOk.
bool McSReadHdr(PHdrRcd& H, const std::string& name, RecordFlags& flags);
// The header built from a 6144-byte McSEIS-170f header; nullptr with the
// message text in `err` when it is refused.
HdrArea McSParseHdr(const std::uint8_t* hdr6144, const std::string& name, std::string& err);

}  // namespace kvd
