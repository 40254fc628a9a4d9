#pragma once
// The data map set: a numbered series of QTR or SEG-2 record files mapped
// into memory and seen as one long record of virtual traces: the traces of
// the first file, one empty trace (the gap), the traces of the second file,
// one gap, and so on.
//
// Every virtual trace is reached as a pointer to 32-bit integer samples,
// each trace exactly as the record loader converts that file alone
// (ReadTrcI32: 32-bit floats as they stand, 64-bit floats times 2^23, both
// rounded halves to even and saturated; SEG-D groups from the first sample
// on; other codes read as zeros). Every trace of every file is checked to
// lie inside that file before anything is read.
//
// Files that change on disk: each file is read once, at load, after its
// description and checked against it (a file shortened meanwhile is refused
// with code 3), and its samples are converted into one block of private
// memory that holds the whole batch. Nothing of a loaded batch looks at
// its files again, so a file shortened, overwritten or deleted by another
// program afterwards changes nothing on display and cannot fault a redraw.
// The cost is the samples themselves, 4 x traces x samples bytes (14.4 MB
// for 100 files of 24 traces of 1500 samples; blocks of 2 MB and more are
// rounded up to 2 MB), plus one file's bytes while loading.
//
// Numbering: virtual traces V, files F and traces T inside a file count
// from 0; samples S from 1. File f with n_f traces holds virtual traces
// s_f .. s_f + n_f - 1 with s_0 = 0 and s_{f+1} = s_f + n_f + 1.
//
// Loading (GetFilesCMap) either replaces the shown batch or, on an error of
// a file (codes 1 to 7, 17), leaves it as it was; no memory for the new
// batch (code 8) has already released it. The map set shows no
// message itself (the format dispatcher reports missing and unknown files).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/mapped_file.h"
#include "records/BthName.h"
#include "records/QTRFile.h"

namespace kvd {

// MapErr codes (0 = none).
inline constexpr std::int32_t kMapNoNames = 1;     // the series has no files
inline constexpr std::int32_t kMapReadErr = 2;     // a header could not be read
inline constexpr std::int32_t kMapSizeErr = 3;     // a trace lies beyond its file's end
inline constexpr std::int32_t kMapTszErr = 4;      // another samples-per-trace count
inline constexpr std::int32_t kMapSrtErr = 5;      // another sample interval
inline constexpr std::int32_t kMapDlsErr = 6;      // another delay
inline constexpr std::int32_t kMapFileErr = 7;     // a file could not be read in
inline constexpr std::int32_t kMapCmpErr = 8;      // no memory for converted samples
inline constexpr std::int32_t kMapFormatErr = 17;  // a QTR sample format without conversion

// The compound map of one file: how the viewer sees it.
struct CMapDesc {
    HdrArea Chdr;                            // copy of the file's header area with FmCd 2
    std::uint16_t Nch = 0;                   // traces of this file
    std::int32_t Tsz = 0;                    // samples per trace
    std::int64_t Tmsz = 0;                   // 4 x Tsz, bytes
    std::vector<const std::int32_t*> TrcpA;  // Nch pointers to the samples, trace 0 first
    std::string Path;                        // full path of the file
};

class TDataMapSet {
public:
    TDataMapSet() = default;
    TDataMapSet(const TDataMapSet&) = delete;
    TDataMapSet& operator=(const TDataMapSet&) = delete;

    // Loads the series B (all files mapped at once); the result is in MapErr.
    void GetFilesCMap(const BthName& B);
    // Forgets the batch (frees its memory).
    void Release();

    // Text of MapErr; empty for 0 and unknown codes. Codes 2 to 8 and 17
    // begin with the file's full path.
    std::string ErrorMsg() const;

    // File and trace of V; -1, -1 for a gap or an invalid V.
    void VtnToFnTn(std::int32_t V, std::int32_t& F, std::int32_t& T) const;
    // Samples of V (Tsz of them); nullptr for a gap or an invalid V.
    const std::int32_t* VTrcP(std::int32_t V) const;
    // The file name of V without folder, from its header's Flnm (the tail of
    // the path it was read from), and T; empty and -1 for a gap or an
    // invalid V.
    void VtnToFnmTn(std::int32_t V, std::string& Name, std::int32_t& T) const;
    // Sample S (from 1) of V; 0 for a gap, an invalid V, S < 1 or S > Tsz.
    std::int32_t VTSmpVal(std::int32_t V, std::int32_t S) const;

    // ---- state (written only by GetFilesCMap and Release) ----
    bool Fcmp() const { return Fcmp_; }  // a batch is mapped
    std::int32_t Ncmp() const { return static_cast<std::int32_t>(CmapA_.size()); }
    const std::vector<CMapDesc>& CmapA() const { return CmapA_; }
    const BthName& Cbnm() const { return Cbnm_; }  // the series shown (batch caption)
    std::int32_t Gtsz() const { return Gtsz_; }    // samples per trace of the batch
    std::int32_t GDls() const { return GDls_; }    // delay of the batch, samples
    float GSrt() const { return GSrt_; }           // sample interval of the batch, s
    std::int32_t Ntrc() const { return Ntrc_; }    // traces of all files
    std::int32_t VNtrc() const { return VNtrc_; }  // virtual traces: Ntrc + Ncmp - 1
    std::int32_t MapErr() const { return MapErr_; }
    const std::string& Fnm0() const { return Fnm0_; }  // the file the last error names

private:
    struct SrcFile;
    bool MapSrcFiles(const BthName& B, std::vector<SrcFile>& src);
    void BuildCMap(std::vector<SrcFile>& src, const BthName& B);
    const CMapDesc* FileOf(std::int32_t V, std::int32_t& T) const;

    std::string Fnm0_;
    bool Fcmp_ = false;
    BthName Cbnm_;
    std::vector<CMapDesc> CmapA_;
    MappedFile Samples_;               // the samples of every file, converted
    std::vector<std::int32_t> Start_;  // first virtual trace of each file
    std::int32_t Gtsz_ = 0;
    std::int32_t GDls_ = 0;
    float GSrt_ = 0;
    std::int32_t Ntrc_ = 0;
    std::int32_t VNtrc_ = 0;
    std::int32_t MapErr_ = 0;
};

// The program's one map set (made on first use, lives until the end).
TDataMapSet& DataMapSet();

}  // namespace kvd
