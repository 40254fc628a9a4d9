#pragma once
// The format dispatcher: types a record file by its first word and hands
// each request to the reader of its format (QTR, SEG-2, McSEIS-170f,
// SIR-10); the sample converters; the file description for mapping.
//
// SEG-2 files are read in the revision-1 layout (little-endian) and written
// with 32-bit integer samples and 8-bit descriptor strings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/QTRData.h"
#include "records/QTRFile.h"

namespace kvd {

class ByteSrc;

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
    float SclFct = 0;                   // multiplier for float samples; 0 means 2^23
    std::vector<std::uint32_t> TrcOfs;  // byte offset of each trace's samples
    std::string Path;                   // full path of DtFlnm (files are opened by it)
};
void ClrFileDesc(FileDesc& D);

// Sample converters, in place: the buffer holds the stored samples and
// receives 32-bit signed integers.
// 16-bit signed -> 32-bit, n samples.
void I16ToI32(void* buf, std::int32_t n);
// g groups of four SEG-D 20-bit samples (10 bytes each) -> 4g samples. The
// mantissa is a one's-complement 16-bit number shifted left by its exponent.
void SegDToI32(void* buf, std::int32_t g);
// 32-bit float -> nearest integer (halves to even), saturated, NaN 0.
void F32ToI32(void* buf, std::int32_t n);
// 64-bit float -> 32-bit float x 2^23, saturated, nearest (halves to even).
void F64ToI32(void* buf, std::int32_t n);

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
    // Header and file description of a QTR or SEG-2 file, for mapping.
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

// ---- SEG-2 reader and writer (also used directly by tests and fuzzing) ----

// One trace as described by its trace descriptor block and strings.
struct Seg2Trace {
    std::uint32_t Ptr = 0;     // byte offset of the descriptor block
    std::uint16_t BlkSz = 0;   // descriptor block size, bytes
    std::uint32_t DataSz = 0;  // data block size, bytes
    std::uint32_t Nsmp = 0;    // number of samples
    std::uint8_t Fmt = 0;      // data format code 1..5
    float Srt = 0, Delay = 0;  // s
    float Src[3] = {0, 0, 0};  // source x, y, z
    float Rcv[3] = {0, 0, 0};  // receiver x, y, z
};

// What the reader takes from a SEG-2 file's descriptors.
struct Seg2Desc {
    std::uint16_t N = 0;         // number of traces
    std::string Term;            // string terminator (0..3 characters)
    std::string Unit;            // UNIT text (letters)
    std::string Sort;            // TRACE_SORT text ('_' read as blank)
    std::int32_t LocCnt = 0;     // location values in use: 0, 1 or 3
    std::vector<Seg2Trace> Trc;  // N traces
};

// Reads the descriptors and keywords; false for anything not a sound SEG-2
// file (no message).
bool Seg2ReadDesc(ByteSrc& src, Seg2Desc& d);
// Builds a header area from the descriptors (nullptr when the geometry table
// cannot be had). `name` goes into Flnm.
HdrArea Seg2DescToHdr(const Seg2Desc& d, const std::string& name);
// Loads every trace with trace 1's format and count into a new trace set,
// whose header becomes `hdr` (owned on success). nullptr when refused.
std::unique_ptr<TrcSet> Seg2LoadTraces(ByteSrc& src, const Seg2Desc& d, HdrArea& hdr);

// The SEG-2 image of a trace set (file bytes), built from its header.
std::vector<std::uint8_t> Seg2Image(const TrcSet& P);

// Removes leading blanks and trailing zeros, keeping one digit after '.'.
void TrimNum(std::string& text);

// A SEG-2 number text as a 32-bit float: "m", or "mEe" read as m multiplied
// e times by 10 in extended precision; 0 when a part is not a valid number.
float Seg2NumVal(const std::string& text);

// ---- McSEIS-170f and SIR-10 headers ----
bool McSReadHdr(PHdrRcd& H, const std::string& name, RecordFlags& flags);
bool SIRReadHdr(PHdrRcd& H, const std::string& name, RecordFlags& flags);
// The header built from a 6144-byte McSEIS-170f header; nullptr with the
// message text in `err` when it is refused.
HdrArea McSParseHdr(const std::uint8_t* hdr6144, const std::string& name, std::string& err);

}  // namespace kvd
