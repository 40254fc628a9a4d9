#pragma once
// SIR-10 ground-radar headers: a 512-byte header (little-endian) before the
// scans. Only the header is read; the scans are never loaded.
#include <string>

#include "records/QTRData.h"
#include "records/QTRFile.h"

namespace kvd {

// Reads the header of `name` into H (replaced on success, untouched on
// failure; a refusal is reported). Sets flags.FileOk.
bool SIRReadHdr(PHdrRcd& H, const std::string& name, RecordFlags& flags);

}  // namespace kvd
