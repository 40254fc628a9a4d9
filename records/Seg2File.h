#pragma once
// The SEG-2 reader and writer. Files are read in the revision-1 layout
// (little-endian) and written with 32-bit integer samples and 8-bit
// descriptor strings. The dispatcher (DataIO.h) reaches files through them;
// tests and fuzzing call them on bytes in memory.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/QTRFile.h"

namespace kvd {

class ByteSrc;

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
// Why a load gave no trace set: the file cannot hold the record (Refused;
// nothing shown), or the trace set could not be allocated (Memory; "Memory
// error !" already shown).
enum class Seg2LoadErr { None, Refused, Memory };
// Loads every trace with trace 1's format and count into a new trace set,
// whose header becomes `hdr` (owned on success). nullptr when refused: a
// trace's data block or samples pass the end of the file, or the N traces'
// samples together would take more bytes than the file holds.
std::unique_ptr<TrcSet> Seg2LoadTraces(ByteSrc& src, const Seg2Desc& d, HdrArea& hdr, Seg2LoadErr& err);
std::unique_ptr<TrcSet> Seg2LoadTraces(ByteSrc& src, const Seg2Desc& d, HdrArea& hdr);

// The SEG-2 image of a trace set (file bytes), built from its header.
std::vector<std::uint8_t> Seg2Image(const TrcSet& P);

// Removes leading blanks and trailing zeros, keeping one digit after '.'.
void TrimNum(std::string& text);

// A SEG-2 number text as a 32-bit float: "m", or "mEe" read as m multiplied
// e times by 10 in extended precision; 0 when a part is not a valid number.
float Seg2NumVal(const std::string& text);

}  // namespace kvd
