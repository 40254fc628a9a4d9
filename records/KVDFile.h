#pragma once
// Dispersion results: the result record ZVFilRcd, the velocity matrix
// FVMtxRcd, the ZVF result file ("*.ZVF"), its description lines and its
// text export ("*.TXT").
//
// ZVF file layout (all little-endian):
//   0      734 bytes   the record image (field offsets below)
//   734    4 x FVlm    Fq, 32-bit floats, element 0 first
//   734+4n 4 x FVlm    Vr, 32-bit floats
// and nothing after: the file is exactly 734 + 8 x FVlm bytes.
//
// In memory the 734-byte image lies whole inside ZVFilRcd, starting two
// bytes into the struct (behind `Lead`), so that every 32-bit field of the
// image is naturally aligned and the record needs no packing: fields can be
// passed by reference and used with std::min/std::max safely. The image
// offsets are checked below.
//
// Layer arrays (Va, Vb, Ro, Th) hold layers 1..32 with layer i at element
// [i - 1]; only the first Lyrlm entries mean anything, and Lyrlm is 0..32.
//
// Name fields are length-prefixed 8-bit strings of capacity 63 holding
// UTF-8; a path longer than 63 bytes keeps its last whole characters.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kvd {

static_assert(std::endian::native == std::endian::little, "the ZVF image is copied as little-endian bytes");

// A length byte and up to 63 bytes of text (bytes behind the text are not
// significant). A length byte above 63 found in a file reads as 63.
struct ZVFName {
    static constexpr std::size_t kCap = 63;
    std::uint8_t Len = 0;  // text length, bytes
    char Chr[kCap] = {};   // text bytes (UTF-8)

    std::string str() const;          // the text, length clamped to 63
    void set(std::string_view text);  // keeps the last <= 63 bytes, whole characters
    bool empty() const { return Len == 0; }
};
static_assert(sizeof(ZVFName) == 64 && alignof(ZVFName) == 1);

inline constexpr std::uint16_t kZVFId = 0xCC02;    // identification word (bytes 02 CC)
inline constexpr std::size_t kZVFImageSize = 734;  // record image in a file
inline constexpr std::size_t kZVFPlainSize = 726;  // plain data copied/zeroed as a block
inline constexpr int kZVFMaxLayers = 32;

struct ZVFilRcd {
    std::uint16_t Lead = 0;  // not part of the image: aligns the fields below

    // ---- the 734-byte image (offsets in the file in brackets) ----
    std::uint16_t IdCd = 0;    // [0] identification word, kZVFId
    ZVFName XTFlnm;            // [2] path of the source record
    ZVFName ZVFlnm;            // [66] path of this result (set by read and writers)
    std::int32_t Trlm = 0;     // [130] number of traces of the source record
    std::int32_t Fqlm = 0;     // [134] frequency bins of the transform (informative)
    std::int32_t Tr1 = 0;      // [138] first trace of the constant-offset stack, 1-based
    std::int32_t Tr2 = 0;      // [142] last trace of the constant-offset stack
    std::int32_t Fq1 = 0;      // [146] first frequency bin of the picked band
    std::int32_t Fq2 = 0;      // [150] last frequency bin of the picked band
    std::int32_t StkNTr = 0;   // [154] stack size: traces (mode 0) or trace pairs (mode 1)
    std::int32_t StkMd = 0;    // [158] stacking mode: 0 constant offset, 1 variable offset
    float Ofs = 0;             // [162] offset of trace 1 from the source, m
    float Gsp = 0;             // [166] trace spacing, m
    float Srt = 0;             // [170] sample interval, s
    float dF = 0;              // [174] frequency step, Hz
    float Slc = 0;             // [178] source location, m
    std::int32_t Lyrlm = 0;    // [182] model layers, 0..32; 0 = no model
    std::int32_t iFq1 = 0;     // [186] reserved, zero
    std::int32_t iFq2 = 0;     // [190] reserved, zero
    float Va[32] = {};         // [194] P-wave velocity, m/s; layer i at [i-1]
    float Vb[32] = {};         // [322] S-wave velocity, m/s; layer i at [i-1]
    float Ro[32] = {};         // [450] density, t/m^3; layer i at [i-1]
    float Th[32] = {};         // [578] thickness, m; layer i at [i-1]
    std::int32_t FVlm = 0;     // [706] number of curve points
    float minF = 0;            // [710] lower end of the frequency band, Hz
    float maxF = 0;            // [714] upper end of the frequency band, Hz
    float minV = 0;            // [718] lower end of the velocity band, m/s
    float maxV = 0;            // [722] upper end of the velocity band, m/s
    std::uint8_t Rsv[8] = {};  // [726] reserved (written as zeros, ignored on reading)
    // ---- end of the image ----

    // Curve points, element 0 first. Invariant: both hold exactly FVlm
    // elements (none when FVlm is 0).
    std::vector<float> Fq;  // point frequencies, Hz
    std::vector<float> Vr;  // point phase velocities, m/s

    // The 734 image bytes (and the first 726 plain-data bytes).
    std::uint8_t* Image();
    const std::uint8_t* Image() const;
};

// The image offsets are a file format.
static_assert(std::is_standard_layout_v<ZVFilRcd>);
#define KVD_ZVF_AT(field, pos) \
    static_assert(offsetof(ZVFilRcd, field) - offsetof(ZVFilRcd, IdCd) == (pos), #field)
KVD_ZVF_AT(IdCd, 0);
KVD_ZVF_AT(XTFlnm, 2);
KVD_ZVF_AT(ZVFlnm, 66);
KVD_ZVF_AT(Trlm, 130);
KVD_ZVF_AT(Fqlm, 134);
KVD_ZVF_AT(Tr1, 138);
KVD_ZVF_AT(Tr2, 142);
KVD_ZVF_AT(Fq1, 146);
KVD_ZVF_AT(Fq2, 150);
KVD_ZVF_AT(StkNTr, 154);
KVD_ZVF_AT(StkMd, 158);
KVD_ZVF_AT(Ofs, 162);
KVD_ZVF_AT(Gsp, 166);
KVD_ZVF_AT(Srt, 170);
KVD_ZVF_AT(dF, 174);
KVD_ZVF_AT(Slc, 178);
KVD_ZVF_AT(Lyrlm, 182);
KVD_ZVF_AT(iFq1, 186);
KVD_ZVF_AT(iFq2, 190);
KVD_ZVF_AT(Va, 194);
KVD_ZVF_AT(Vb, 322);
KVD_ZVF_AT(Ro, 450);
KVD_ZVF_AT(Th, 578);
KVD_ZVF_AT(FVlm, 706);
KVD_ZVF_AT(minF, 710);
KVD_ZVF_AT(maxF, 714);
KVD_ZVF_AT(minV, 718);
KVD_ZVF_AT(maxV, 722);
KVD_ZVF_AT(Rsv, 726);
static_assert(offsetof(ZVFilRcd, Rsv) + sizeof(ZVFilRcd::Rsv) - offsetof(ZVFilRcd, IdCd) == kZVFImageSize);
#undef KVD_ZVF_AT

// A matrix of velocities (memory only): Xlm rows of Vlm 32-bit floats,
// row 0 first. Uses: one row per neighbouring trace pair and one column per
// frequency bin of the picked band; or the model curves, four rows (row 0
// frequencies in Hz, rows 1..3 phase velocities in m/s of the fundamental,
// first and second higher mode, 0 where no root was found).
struct FVMtxRcd {
    std::int32_t Xlm = 0;                 // number of rows
    std::int32_t Vlm = 0;                 // number of columns
    std::vector<std::vector<float>> VrM;  // Xlm rows of Vlm values
};
using PFVMtxRcd = FVMtxRcd*;

// Zeroes the plain data, sets IdCd to kZVFId, releases the points and names
// the record "NODATA0.DAT" / "NONAME0.ZVF".
void InitZVF(ZVFilRcd& R);
// Zeroes the plain data (identification and names too) and releases the points.
void ClrZVF(ZVFilRcd& R);
// Deep copy: plain data as a block, then FVlm points (or none).
void CopyZVF(const ZVFilRcd& Src, ZVFilRcd& Dst);

// Which texts a result module speaks.
enum class ZVFLang { Chinese, English };

// Line ends and encoding of the text export.
inline constexpr std::string_view kZVFTextEncoding = "UTF-8";
inline constexpr std::string_view kZVFLineEnd = "\r\n";

// One result module: the read/write/export routines with their texts and
// their own flags. The program has three: KVDFile (Chinese; single-record
// pages), BKVDFile (English; batch Z-V page), CBKVDFile (English;
// comparison page). Their OvrAll flags are independent.
class ZVFModule {
public:
    explicit constexpr ZVFModule(ZVFLang lang) : lang_(lang) {}

    bool ZvfOk = false;   // the last ReadZVF / WriteZVF / ZVFToText succeeded
    bool OvrAll = false;  // set by a Yes to an overwrite question; stays set

    ZVFLang lang() const { return lang_; }

    // Reads the ZVF file Name into R. On any refusal R is left exactly as it
    // was. On success R.ZVFlnm becomes Name.
    void ReadZVF(ZVFilRcd& R, const std::string& Name);
    // Writes R as the ZVF file Name (asking before overwriting unless
    // OvrAll); sets R.ZVFlnm to Name once the file is created.
    void WriteZVF(ZVFilRcd& R, const std::string& Name);
    // Writes R as a text file (UTF-8, CR LF); sets R.ZVFlnm to Name once
    // the file is created.
    void ZVFToText(ZVFilRcd& R, const std::string& Name);

    // Description lines of the record (Lines is cleared first).
    void ZVFInfo(const ZVFilRcd& R, std::vector<std::string>& Lines) const;
    // Layer-model lines of the record (Lines is cleared first).
    void MdlInfo(const ZVFilRcd& R, std::vector<std::string>& Lines) const;

private:
    ZVFLang lang_;
};

extern ZVFModule KVDFile;    // Chinese texts
extern ZVFModule BKVDFile;   // English texts, batch Z-V page
extern ZVFModule CBKVDFile;  // English texts, comparison page

}  // namespace kvd
