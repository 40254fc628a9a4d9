#pragma once
// The format dispatcher: types a record file by its first word and hands
// each request to the reader of its format (QTR: QTRData.h, SEG-2:
// Seg2File.h, McSEIS-170f: McSHdr.h, SIR-10: SIRHdr.h); the file description
// for mapping. The sample converters it loads with are in SmpConv.h.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/QTRData.h"
#include "records/QTRFile.h"
#include "records/SmpConv.h"

namespace kvd {

// File type codes (FType).
constexpr std::int32_t kFtMissing = -2;  // the file does not exist
constexpr std::int32_t kFtUnknown = -1;  // not recognised or not openable
constexpr std::int32_t kFtQTR = 0;
constexpr std::int32_t kFtSEG2 = 1;
constexpr std::int32_t kFtMcSEIS = 2;
constexpr std::int32_t kFtSIR10 = 3;

// Description of one stored file for the data maps.
struct FileDesc {
    PStr63 DtFlnm{};                    // file that holds the samples (tail of the path)
    std::uint16_t STypeN = 0;           // source type: 0 QTR, 1 SEG-2
    std::uint16_t FmCd = 0;             // sample format code of the stored samples
    std::uint16_t Nch = 0;              // number of traces
    std::uint32_t Tsz = 0;              // samples per trace
    std::uint32_t Tmsz = 0;             // bytes of one stored trace
    std::uint32_t Flsz = 0;             // file size, bytes
    float SclFct = 0;                   // stays 0: samples convert as the record loader's
    std::vector<std::uint32_t> TrcOfs;  // byte offset of each trace's samples
    std::string Path;                   // full path of DtFlnm (files are opened by it)
};
void ClrFileDesc(FileDesc& D);

// The dispatcher. Each side (X-T page, batch pages / data maps) has one,
// working with its own RecordFlags.
class FmtIO {
public:
    explicit FmtIO(RecordFlags& flags) : flags_(flags) {}
    virtual ~FmtIO() = default;

    std::int32_t FType = 1;  // type of the last file looked at

    RecordFlags& Flags() const { return flags_; }

    // Type code of the file (files under 4 bytes: -1).
    virtual std::int32_t GetFType(const std::string& name);
    // Loads a whole SEG-2 record into a new trace set (P replaced on success,
    // untouched on failure; other types are refused). Sets FType and FileOk.
    virtual void ReadData(std::unique_ptr<TrcSet>& P, const std::string& name);
    // Reads only the header of a file of any of the four types into H (H is
    // replaced on success, untouched on failure). Sets FType and FileOk.
    virtual void ReadHeader(PHdrRcd& H, const std::string& name);
    // Header and file description of a QTR or SEG-2 file, for mapping. Only
    // a missing or unknown file and the QTR header reader's refusals are
    // reported; a damaged SEG-2 file is left to the map's one message.
    virtual void ReadHdrDesc(PHdrRcd& H, FileDesc& D, const std::string& name);
    // Writes P as a SEG-2 file after the overwrite rule. Sets FileOk.
    virtual void SaveSEG2(const TrcSet* P, const std::string& name);

private:
    // Clears FileOk and types the file; a missing file ("not found !") or an
    // unknown one (name + unknownText) is reported and gives false.
    bool TypeFile(const std::string& name, const char* unknownText);

    RecordFlags& flags_;
};

// The dispatchers of the two data-input modules (X-T side with QTRData's
// flags, batch side with BQTRData's).
FmtIO& DataIORQNA();
FmtIO& BDataIO();

}  // namespace kvd
