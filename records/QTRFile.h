#pragma once
// The QTR record header (HdrRcd), the header area that holds it, its
// geometry tables, and the in-memory trace set (TrcSet).
//
// Byte order: every field of a header area is little-endian, as on disk.
// Header area: (HdSz + 1) x 512 bytes; HdrRcd is bytes 0..191, an optional
// geometry table lies at GATabOfs, the bytes up to EndOfs are in use (EndOfs
// 0 means 192). A PHdrRcd always points at the start of a whole area, never
// at a bare 192-byte record; areas are made by NewHdrArea/CopyHdr and freed
// by FreeHdr (or by the owning TrcSet). Areas hold at most 127 blocks.
// Trace numbers are 1-based; TrcpA element 0 holds trace 1.
//
// The records are packed: many fields lie at unaligned offsets. Read and
// assign them by value; never bind a reference or pointer to one (test
// macros take references: write EXPECT_EQ(+H->Srt, x) or float(H->Srt)).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kvd {

// Length-prefixed 8-bit string of fixed capacity, as stored in files. A
// length byte above the capacity is clamped on reading.
#pragma pack(push, 1)
template <std::size_t Cap>
struct PStr {
    std::uint8_t Len;  // characters in use (bytes)
    char Ch[Cap];      // text, not terminated

    static constexpr std::size_t kCap = Cap;
    std::size_t Length() const { return Len > Cap ? Cap : Len; }
    std::string Str() const { return std::string(Ch, Length()); }
    // Stores the last whole UTF-8 characters that fit (a path keeps the end
    // that names the file); unused bytes are zeroed.
    void SetTail(std::string_view s);
    // Stores the first whole UTF-8 characters that fit.
    void SetHead(std::string_view s);
    void Clear();
};
#pragma pack(pop)

using PStr31 = PStr<31>;
using PStr63 = PStr<63>;

#pragma pack(push, 1)
struct HdrRcd {
    std::uint8_t IdCd;         // identification, 0xCC
    std::uint8_t IdRsv;        // 0 in a current header
    std::uint16_t RvsN;        // revision number (1 after old-header conversion)
    std::uint16_t HdSz;        // header area size in 512-byte blocks, minus 1
    std::uint16_t EndOfs;      // end of used header bytes; 0 reads as 192
    PStr31 Flnm;               // path of the file read from / last written (tail)
    std::uint8_t FmCd;         // sample format code (see SmpBytes)
    std::uint8_t FmRsv;        // reserved, 0
    std::uint16_t RcdNbr;      // record number
    std::uint16_t Nch;         // number of traces
    std::int32_t Tsz;          // samples per trace
    float Srt;                 // sample interval, s
    std::int32_t Dls;          // delay of the first sample, samples
    std::uint8_t Resev[6];     // reserved, 0
    std::uint16_t GAMd;        // geometry mode: 0, 17, 29, 45, 61, 255
    std::uint16_t GatMd;       // gather mode 0..6
    std::uint16_t GATabOfs;    // byte offset of the geometry table in the area
    float GSpc;                // trace spacing, m
    float XSOf;                // shot offset along the line (trace 1 from source), m
    float YSOf;                // shot offset across the line, m
    float XSLc;                // shot location (CDP location for CDP gathers), m
    float XStp;                // CDP spacing, m
    std::uint16_t Nfld;        // fold
    std::uint16_t Ncdp;        // CDPs per file
    std::uint8_t GARsv[2];     // reserved, 0
    std::uint16_t SrcHdrOfs;   // not used, 0
    std::uint16_t SrcBthOfs;   // not used, 0
    std::uint16_t FltMd;       // filter history: low 4 bits 1 band pass, 2 band balance
    float LPF;                 // low cut frequency, Hz
    float HPF;                 // high cut frequency, Hz
    std::int16_t LSlp;         // low-cut slope, dB/oct
    std::int16_t HSlp;         // high-cut slope, dB/oct
    std::uint8_t FltRsv[12];   // reserved, 0
    std::uint16_t PGCMd;       // gain history 0..8
    std::int32_t LBW;          // gain balance window start, samples after delay
    std::int32_t HBW;          // gain balance window end, samples after delay
    float BlG;                 // common gain factor
    float ExG;                 // exponential gain factor
    float LnG;                 // linear gain factor
    std::uint8_t PGCRsv[12];   // reserved, 0
    std::uint16_t NMOMd;       // not used, 0
    std::uint16_t VTabOfs;     // not used, 0
    std::uint16_t NVRcd;       // not used, 0
    float CnVlc;               // not used, 0
    std::uint8_t VlcRsv[6];    // reserved, 0
    std::uint8_t ApndOfs[16];  // not used, 0
};

// Geometry table entries, one per trace, trace 1 first (32-bit floats, m).
struct OfsRcd {
    float Ofs;
};  // GAMd 255
struct Crd1DRcd {
    float SX, RX;
};  // GAMd 29
struct Crd2DRcd {
    float SX, SY, RX, RY;
};  // GAMd 45
struct Crd3DRcd {
    float SX, SY, SZ, RX, RY, RZ;
};  // GAMd 61
#pragma pack(pop)

static_assert(sizeof(HdrRcd) == 192, "HdrRcd is a 192-byte file record");
static_assert(offsetof(HdrRcd, Flnm) == 8);
static_assert(offsetof(HdrRcd, FmCd) == 40);
static_assert(offsetof(HdrRcd, Nch) == 44);
static_assert(offsetof(HdrRcd, Tsz) == 46);
static_assert(offsetof(HdrRcd, Srt) == 50);
static_assert(offsetof(HdrRcd, Dls) == 54);
static_assert(offsetof(HdrRcd, GAMd) == 64);
static_assert(offsetof(HdrRcd, GATabOfs) == 68);
static_assert(offsetof(HdrRcd, GSpc) == 70);
static_assert(offsetof(HdrRcd, XStp) == 86);
static_assert(offsetof(HdrRcd, Nfld) == 90);
static_assert(offsetof(HdrRcd, SrcHdrOfs) == 96);
static_assert(offsetof(HdrRcd, FltMd) == 100);
static_assert(offsetof(HdrRcd, LSlp) == 110);
static_assert(offsetof(HdrRcd, PGCMd) == 126);
static_assert(offsetof(HdrRcd, LBW) == 128);
static_assert(offsetof(HdrRcd, BlG) == 136);
static_assert(offsetof(HdrRcd, NMOMd) == 160);
static_assert(offsetof(HdrRcd, CnVlc) == 166);
static_assert(offsetof(HdrRcd, ApndOfs) == 176);
static_assert(sizeof(Crd3DRcd) == 24 && sizeof(Crd2DRcd) == 16 && sizeof(Crd1DRcd) == 8);

using PHdrRcd = HdrRcd*;

constexpr std::uint32_t kHdrBlock = 512;       // bytes per header block
constexpr std::uint32_t kHdrUsed0 = 192;       // EndOfs when 0
constexpr std::uint16_t kMaxHdSz = 126;        // largest HdSz (127 blocks)
constexpr std::uint32_t kMaxHdrBytes = 65024;  // largest header area

// Geometry modes (GAMd).
constexpr std::uint16_t kGANone = 0, kGALinear = 17, kGA1D = 29, kGA2D = 45, kGA3D = 61, kGAOfs = 255;

// Results of HdrFmCd besides a format code.
constexpr std::uint16_t kOldHdr = 0xAAAA;
constexpr std::uint16_t kNotQTR = 0xFFFF;

// Bytes per sample of a format code (0 for codes without a whole size,
// including 3, SEG-D 20-bit, four samples in 10 bytes).
std::int32_t SmpBytes(std::uint8_t fmCd);

// A fresh zeroed header area of `bytes` (rounded up to whole blocks, at most
// kMaxHdrBytes) with HdSz set; nullptr when it cannot be had.
PHdrRcd NewHdrArea(std::uint32_t bytes);
// A copy of H's whole area (HdrBytes(H) bytes); nullptr when H is nullptr or
// memory fails.
PHdrRcd CopyHdr(const HdrRcd* H);
// Size of H's header area, (HdSz + 1) x 512.
std::uint32_t HdrBytes(const HdrRcd* H);
// Frees H's area when set; H becomes nullptr.
void FreeHdr(PHdrRcd& H);
// End of the used header bytes (EndOfs, 0 read as 192).
std::uint32_t HdrEndOfs(const HdrRcd* H);

// Owns one header area (frees it with FreeHdr).
struct HdrAreaFree {
    void operator()(HdrRcd* h) const {
        PHdrRcd p = h;
        FreeHdr(p);
    }
};
using HdrArea = std::unique_ptr<HdrRcd, HdrAreaFree>;

// Identifies the first 512 bytes of a file: FmCd for a current header,
// kOldHdr for an old one, kNotQTR for anything else.
std::uint16_t HdrFmCd(const std::uint8_t* block);
// Converts an old 512-byte header into a current one in place.
void CnvOldHdr(std::uint8_t* block);

// Geometry table of H when GAMd selects it and the whole table (Nch entries)
// lies inside the area; else nullptr.
OfsRcd* OfsTabP(HdrRcd* H);
Crd1DRcd* Crd1DTabP(HdrRcd* H);
Crd2DRcd* Crd2DTabP(HdrRcd* H);
Crd3DRcd* Crd3DTabP(HdrRcd* H);
const OfsRcd* OfsTabP(const HdrRcd* H);
const Crd1DRcd* Crd1DTabP(const HdrRcd* H);
const Crd2DRcd* Crd2DTabP(const HdrRcd* H);
const Crd3DRcd* Crd3DTabP(const HdrRcd* H);

// Append an empty (zeroed) geometry table of Nch entries and set GAMd to 29,
// 45 or 61. H may be replaced by a larger area (the old one is freed). An
// area that would pass 65024 bytes is refused with a message: false, H
// unchanged.
bool NewCrd1DTab(PHdrRcd& H);
bool NewCrd2DTab(PHdrRcd& H);
bool NewCrd3DTab(PHdrRcd& H);

// Position (offset from the source) of trace k (1-based), m.
float TrcXPos(const HdrRcd* H, std::uint16_t k);

// The sample interval Srt (s) in a display unit: "s", "ms", "mcs" or "ns",
// with the number of decimals to show.
void SrtUnit(float& value, std::string& unit, std::int32_t& decimals, float Srt);

// One trace of 32-bit samples (sample i at [i], 0-based) and the table of
// traces (element k - 1 holds trace k).
using Int32Trc = std::int32_t;
using PInt32Trc = std::int32_t*;
using Int32Set = PInt32Trc;
using PInt32Set = PInt32Trc*;

// One record in memory. Owns its trace buffers, the table and its header
// area; Done frees them (the destructor too).
class TrcSet {
public:
    std::uint8_t FmCd = 2;      // sample format of the buffers (always 2)
    bool OK = false;            // every trace buffer was allocated
    std::int32_t Tsz = 0;       // samples per trace
    std::int32_t Bps = 0;       // bytes per sample
    std::int32_t Tmsz = 0;      // bytes per trace
    PInt32Set TrcpA = nullptr;  // Nch trace buffers, element 0 = trace 1
    std::int32_t Nch = 0;       // number of traces
    std::int32_t Tssz = 0;      // bytes of all traces
    PHdrRcd Hdr = nullptr;      // owned header area, or nullptr

    TrcSet() = default;
    // Same as constructing empty and calling Init.
    TrcSet(std::int32_t nch, std::int32_t tsz) { Init(nch, tsz); }
    virtual ~TrcSet();
    TrcSet(const TrcSet&) = delete;
    TrcSet& operator=(const TrcSet&) = delete;

    // Makes Nch zero-filled traces of Tsz samples. When a buffer cannot be
    // had (or the sizes are impossible: Tsz < 1 with traces, more than 2 GiB
    // in all) OK is false and "Memory error !" is shown. Any previous
    // content is freed first.
    void Init(std::int32_t nch, std::int32_t tsz);
    virtual void SetSize();  // Bps, Tmsz, Tssz from FmCd, Tsz, Nch
    virtual void Done();     // frees buffers, table and header
    virtual void NewHdr();   // fresh 512-byte header (IdCd, FmCd, Nch, Tsz)

    // Trace k (1-based) or nullptr.
    std::int32_t* Trc(std::int32_t k) const { return (TrcpA && k >= 1 && k <= Nch) ? TrcpA[k - 1] : nullptr; }
};
using PTrcSet = TrcSet*;

}  // namespace kvd
