/*
 * Manages QTR header areas, which are zeroed byte arrays of whole 512-byte blocks that hold the
 * 192-byte record and an optional per-trace geometry table. Old headers are recognised and
 * converted in place. Table lookups are checked against the area bounds before a pointer is
 * returned, and appending a table may swap in a larger area. Trace positions, display units of the
 * sample interval and TrcSet buffer management build on these.
 */
#include "records/QTRFile.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/core/dialogs.h"
#include "platform/core/le_bytes.h"
#include "platform/core/text.h"

namespace kvd {

template <std::size_t Cap>
void PStr<Cap>::SetTail(std::string_view s) {
    // The text is cut to Cap bytes on a whole-character boundary, and the field is zeroed first so
    // bytes behind the text are 0 in a written file.
    std::string t = Utf8Tail(s, Cap);
    std::memset(Ch, 0, Cap);
    std::memcpy(Ch, t.data(), t.size());
    Len = static_cast<std::uint8_t>(t.size());
}

template <std::size_t Cap>
void PStr<Cap>::SetHead(std::string_view s) {
    std::string t = Utf8Head(s, Cap);
    std::memset(Ch, 0, Cap);
    std::memcpy(Ch, t.data(), t.size());
    Len = static_cast<std::uint8_t>(t.size());
}

template <std::size_t Cap>
void PStr<Cap>::Clear() {
    Len = 0;
    std::memset(Ch, 0, Cap);
}

// The members are defined in this file, so only these two capacities can be used; any other would
// fail to link.
template struct PStr<31>;
template struct PStr<63>;

namespace {

std::int16_t RdI16(const std::uint8_t* p) { return static_cast<std::int16_t>(LeU16(p)); }
float RdF32(const std::uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// Entry size of the table of a geometry mode (0: no table).
std::uint32_t TabEntryBytes(std::uint16_t gaMd) {
    switch (gaMd) {
        case kGA1D: return sizeof(Crd1DRcd);
        case kGA2D: return sizeof(Crd2DRcd);
        case kGA3D: return sizeof(Crd3DRcd);
        case kGAOfs: return sizeof(OfsRcd);
        default: return 0;
    }
}

// Start of H's table for mode gaMd when it fits inside the area.
std::uint8_t* TabP(const HdrRcd* H, std::uint16_t gaMd) {
    // The table must start behind the 192-byte record and end inside the area, and its end is
    // formed in 64 bits so no count can wrap. For example, 24 traces of 3D entries at offset 192
    // end at 768, past a 512-byte area, so the result is nullptr.
    if (!H || H->GAMd != gaMd) return nullptr;
    std::uint64_t end = std::uint64_t(H->GATabOfs) + std::uint64_t(H->Nch) * TabEntryBytes(gaMd);
    if (H->GATabOfs < sizeof(HdrRcd) || end > HdrBytes(H)) return nullptr;
    return const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(H)) + H->GATabOfs;
}

bool AppendTab(PHdrRcd& H, std::uint16_t gaMd) {
    if (!H) return false;
    const std::uint32_t size = HdrBytes(H);
    std::uint32_t endOfs = HdrEndOfs(H);
    if (endOfs > size) endOfs = size;            // a damaged EndOfs never points past the area
    if (endOfs < kHdrUsed0) endOfs = kHdrUsed0;  // nor into the record itself
    // The table goes at the current used end, so a table already there is not overwritten. For
    // example, 99 traces of 3D entries need 2376 bytes and end at 2568.
    const std::uint64_t need = std::uint64_t(H->Nch) * TabEntryBytes(gaMd);
    const std::uint64_t newEnd = endOfs + need;
    if (newEnd > kMaxHdrBytes) {
        ShowMessage("Too many traces for the header !");
        return false;
    }
    if (size - endOfs < need) {
        PHdrRcd n = NewHdrArea(static_cast<std::uint32_t>(newEnd));
        if (!n) {
            ShowMessage("Memory error !");
            return false;
        }
        // The new area is rounded up to whole blocks, for example 2568 bytes to 3072 (HdSz 5).
        // Copying the old area over it also copies the old HdSz, so the new value is saved and put
        // back.
        const std::uint16_t hdSz = n->HdSz;
        std::memcpy(n, H, size);
        n->HdSz = hdSz;
        FreeHdr(H);
        H = n;
    }
    H->GATabOfs = static_cast<std::uint16_t>(endOfs);
    H->EndOfs = static_cast<std::uint16_t>(newEnd);
    H->GAMd = gaMd;
    return true;
}

}  // namespace

std::int32_t SmpBytes(std::uint8_t fmCd) {
    switch (fmCd) {
        case 0: return 1;
        case 1: return 2;
        case 2:
        case 4: return 4;
        case 5: return 8;
        case 6: return 10;
        case 32: return 2;
        case 33: return 4;
        case 34:
        case 36: return 8;
        case 37: return 16;
        case 38: return 20;
        default: return 0;  // 3 (SEG-D 20-bit) has no whole size; 35 and others unknown
    }
}

PHdrRcd NewHdrArea(std::uint32_t bytes) {
    // A request of 0 bytes gives one block. Sizes round up to whole blocks, so 600 bytes becomes
    // 1024 with HdSz 1, and the array is value-initialised to zeros.
    if (bytes == 0) bytes = kHdrBlock;
    std::uint32_t size = (bytes + kHdrBlock - 1) / kHdrBlock * kHdrBlock;
    if (size > kMaxHdrBytes) return nullptr;
    auto* p = new (std::nothrow) std::uint8_t[size]();
    if (!p) return nullptr;
    auto* H = reinterpret_cast<HdrRcd*>(p);
    H->HdSz = static_cast<std::uint16_t>(size / kHdrBlock - 1);
    return H;
}

PHdrRcd CopyHdr(const HdrRcd* H) {
    if (!H) return nullptr;
    std::uint32_t size = HdrBytes(H);
    if (size > kMaxHdrBytes) return nullptr;
    auto* p = new (std::nothrow) std::uint8_t[size];
    if (!p) return nullptr;
    std::memcpy(p, H, size);
    return reinterpret_cast<HdrRcd*>(p);
}

std::uint32_t HdrBytes(const HdrRcd* H) { return H ? (std::uint32_t(H->HdSz) + 1) * kHdrBlock : 0; }

void FreeHdr(PHdrRcd& H) {
    // Areas are allocated as uint8_t arrays and are released the same way; once H is nullptr, a
    // second call does nothing.
    if (H) delete[] reinterpret_cast<std::uint8_t*>(H);
    H = nullptr;
}

std::uint32_t HdrEndOfs(const HdrRcd* H) {
    if (!H) return 0;
    return H->EndOfs == 0 ? kHdrUsed0 : H->EndOfs;
}

std::uint16_t HdrFmCd(const std::uint8_t* block) {
    const std::uint8_t b0 = block[0], b1 = block[1];
    // A current header starts CC 00 and carries its format code at byte 40.
    if (b0 == 0xCC && b1 == 0) return block[40];
    if ((b0 == 0xCC && b1 == 0xCC) || (b0 == 0xDD && b1 == 0xDD)) return kOldHdr;
    return kNotQTR;
}

void CnvOldHdr(std::uint8_t* block) {
    std::uint8_t o[512];
    // The old bytes are kept in o because the block is zeroed and rebuilt. HdSz and EndOfs stay 0,
    // so the result is a one-block area with its used end at 192.
    std::memcpy(o, block, 512);
    std::memset(block, 0, 512);
    auto* H = reinterpret_cast<HdrRcd*>(block);
    H->IdCd = 0xCC;
    H->RvsN = 1;
    H->GAMd = kGALinear;
    H->FmCd = LeU16(o) == 0xCCCC ? 1 : 2;
    H->RcdNbr = LeU16(o + 2);
    H->Nch = LeU16(o + 4);
    std::memcpy(&H->Srt, o + 14, 4);
    H->Tsz = RdI16(o + 26);
    H->Dls = RdI16(o + 28);
    const std::int16_t sof = RdI16(o + 6), spc = RdI16(o + 8);
    H->XSOf = static_cast<float>(sof);
    H->GSpc = static_cast<float>(spc);

    const std::int16_t fold = static_cast<std::int16_t>(LeU16(o + 140));
    const std::int16_t n = static_cast<std::int16_t>(LeU16(o + 4));
    // With 6, 12, 24 or 48 traces, the word at 140 is taken as the fold. Spacing 5, 24 traces and
    // fold 6 give Ncdp 4 and XStp 5 x 0.25 x 24 / 6 = 5. Other counts give mode 5, with half the
    // spacing as both XStp and GSpc.
    if (fold == 0) {
        H->GatMd = 1;
    } else if (fold == 1) {
        H->GatMd = 2;
    } else if (n == 6 || n == 12 || n == 24 || n == 48) {
        H->GatMd = 4;
        H->Nfld = static_cast<std::uint16_t>(fold);
        H->Ncdp = static_cast<std::uint16_t>(n / fold);
        H->XStp = static_cast<float>((long double)spc * 0.25L * (long double)n / (long double)fold);
    } else {
        H->GatMd = 5;
        H->XStp = static_cast<float>((long double)spc * 0.5L);
        H->GSpc = H->XStp;
        H->XSOf = 0;
    }

    const std::int16_t flt = RdI16(o + 32);
    // Codes 1 and 3 give FltMd 1, and codes 2 and 4 give FltMd 2. Codes 1 and 2 use fixed 96
    // dB/oct slopes, while 3 and 4 read the slopes from the old header.
    if (flt >= 1 && flt <= 4) {
        H->FltMd = (flt == 1 || flt == 3) ? 1 : 2;
        H->LPF = static_cast<float>(RdI16(o + 34));
        H->HPF = static_cast<float>(RdI16(o + 36));
        if (flt <= 2) {
            H->LSlp = 96;
            H->HSlp = 96;
        } else {
            H->LSlp = RdI16(o + 44);
            H->HSlp = RdI16(o + 46);
        }
    }

    const std::uint16_t gain = LeU16(o + 48);
    if (gain != 0) {
        H->PGCMd = gain;
        H->LBW = RdI16(o + 50);
        H->HBW = RdI16(o + 52);
        H->BlG = RdF32(o + 56);
        H->ExG = RdF32(o + 60);
        H->LnG = RdF32(o + 64);
    }
}

OfsRcd* OfsTabP(HdrRcd* H) { return reinterpret_cast<OfsRcd*>(TabP(H, kGAOfs)); }
Crd1DRcd* Crd1DTabP(HdrRcd* H) { return reinterpret_cast<Crd1DRcd*>(TabP(H, kGA1D)); }
Crd2DRcd* Crd2DTabP(HdrRcd* H) { return reinterpret_cast<Crd2DRcd*>(TabP(H, kGA2D)); }
Crd3DRcd* Crd3DTabP(HdrRcd* H) { return reinterpret_cast<Crd3DRcd*>(TabP(H, kGA3D)); }
const OfsRcd* OfsTabP(const HdrRcd* H) { return reinterpret_cast<const OfsRcd*>(TabP(H, kGAOfs)); }
const Crd1DRcd* Crd1DTabP(const HdrRcd* H) { return reinterpret_cast<const Crd1DRcd*>(TabP(H, kGA1D)); }
const Crd2DRcd* Crd2DTabP(const HdrRcd* H) { return reinterpret_cast<const Crd2DRcd*>(TabP(H, kGA2D)); }
const Crd3DRcd* Crd3DTabP(const HdrRcd* H) { return reinterpret_cast<const Crd3DRcd*>(TabP(H, kGA3D)); }

bool NewCrd1DTab(PHdrRcd& H) { return AppendTab(H, kGA1D); }
bool NewCrd2DTab(PHdrRcd& H) { return AppendTab(H, kGA2D); }
bool NewCrd3DTab(PHdrRcd& H) { return AppendTab(H, kGA3D); }

float TrcXPos(const HdrRcd* H, std::uint16_t k) {
    if (!H) return 0;
    const bool inTab = k >= 1 && k <= H->Nch;
    switch (H->GAMd) {
        case kGALinear: {
            // GatMd 2 places every trace at XSOf. A nonzero YSOf gives the straight-line distance
            // with the sign of x. For example, k 3, GSpc 2 and XSOf -5 give x = -1, and YSOf 3
            // then gives -sqrt(10), about -3.162.
            if (H->GatMd == 2) return H->XSOf;
            const float x = static_cast<float>((long double)(k - 1) * H->GSpc + H->XSOf);
            if (H->YSOf != 0) {
                const float r =
                    static_cast<float>(std::sqrt((long double)H->YSOf * H->YSOf + (long double)x * x));
                return x < 0 ? -r : r;
            }
            return x;
        }
        case kGA1D: {
            const Crd1DRcd* t = Crd1DTabP(H);
            if (!t || !inTab) return 0;
            // Entries are copied out with memcpy because a table inside the packed area need not
            // be aligned. A missing table, or k outside 1..Nch, gives 0.
            Crd1DRcd e;
            std::memcpy(&e, t + (k - 1), sizeof e);
            return e.RX - e.SX;
        }
        case kGA2D: {
            const Crd2DRcd* t = Crd2DTabP(H);
            if (!t || !inTab) return 0;
            Crd2DRcd e;
            std::memcpy(&e, t + (k - 1), sizeof e);
            const float dx = e.RX - e.SX, dy = e.RY - e.SY;
            return static_cast<float>(std::sqrt((long double)dx * dx + (long double)dy * dy));
        }
        case kGA3D: {
            const Crd3DRcd* t = Crd3DTabP(H);
            if (!t || !inTab) return 0;
            Crd3DRcd e;
            std::memcpy(&e, t + (k - 1), sizeof e);
            const float dx = e.RX - e.SX, dy = e.RY - e.SY, dz = e.RZ - e.SZ;
            return static_cast<float>(
                std::sqrt((long double)dx * dx + (long double)dy * dy + (long double)dz * dz));
        }
        case kGAOfs: {
            const OfsRcd* t = OfsTabP(H);
            if (!t || !inTab) return 0;
            OfsRcd e;
            std::memcpy(&e, t + (k - 1), sizeof e);
            return e.Ofs;
        }
        default: return 0;
    }
}

void SrtUnit(float& value, std::string& unit, std::int32_t& decimals, float Srt) {
    const long double s = Srt;
    // An Srt of 0 falls into the ns case with value 0. From 9e-6 s to 0.005 s the unit is ms:
    // 0.00025 s shows as 0.25 with 2 decimals, and 0.000125 s as 0.125 with 3.
    if (s > 0.005L) {
        unit = std::string("s");
        value = Srt;
        decimals = 3;
    } else if (s < 9e-7L) {
        unit = "ns";
        value = static_cast<float>(s * 1e9L);
        decimals = 3;
    } else if (s < 9e-6L) {
        unit = "mcs";
        value = static_cast<float>(s * 1e6L);
        decimals = 2;
    } else {
        unit = "ms";
        value = static_cast<float>(s * 1000.0L);
        decimals = (s <= 0.00019L) ? 3 : 2;
    }
}

// ---- TrcSet ----

TrcSet::~TrcSet() { TrcSet::Done(); }

void TrcSet::Init(std::int32_t nch, std::int32_t tsz) {
    Done();
    TrcpA = nullptr;
    FmCd = 2;
    Nch = nch < 0 ? 0 : nch;
    Tsz = tsz;
    OK = true;
    // Sizes are checked in 64 bits: a negative or huge count from a file must
    // never give short buffers that a loader then overruns.
    const std::int64_t bytes = std::int64_t(Tsz) * SmpBytes(FmCd) * Nch;
    // For example, 1000 traces of 600000 samples need 2.4e9 bytes, which is above INT32_MAX, so
    // the set is left empty with OK false.
    if (nch < 0 || (Nch > 0 && Tsz < 1) || bytes > INT32_MAX) {
        Nch = 0;
        Tsz = 0;
        SetSize();
        OK = false;
        Hdr = nullptr;
        ShowMessage("Memory error !");
        return;
    }
    SetSize();
    // The table has at least one slot. A failed trace buffer stays nullptr and Nch is kept, so
    // Done still frees the buffers that were made. If the table itself fails, Nch becomes 0 and
    // Done never indexes it.
    TrcpA = new (std::nothrow) PInt32Trc[Nch > 0 ? Nch : 1]();
    if (!TrcpA) {
        Nch = 0;
        OK = false;
    } else {
        for (std::int32_t k = 0; k < Nch; ++k) {
            TrcpA[k] = new (std::nothrow) std::int32_t[Tsz]();
            if (!TrcpA[k]) OK = false;
        }
    }
    if (!OK) ShowMessage("Memory error !");
    Hdr = nullptr;
}

void TrcSet::SetSize() {
    // Formed in 64 bits: sizes that do not fit are marked -1 rather than
    // wrapping to small, plausible values.
    Bps = SmpBytes(FmCd);
    const std::int64_t tmsz = std::int64_t(Tsz) * Bps;
    const std::int64_t tssz = tmsz * Nch;
    // For example, Tsz 1e9 at 4 bytes per sample gives 4e9 bytes, so both Tmsz and Tssz become -1.
    Tmsz = (tmsz >= INT32_MIN && tmsz <= INT32_MAX) ? static_cast<std::int32_t>(tmsz) : -1;
    Tssz = (Tmsz != -1 && tssz >= INT32_MIN && tssz <= INT32_MAX) ? static_cast<std::int32_t>(tssz) : -1;
}

void TrcSet::Done() {
    if (TrcpA) {
        for (std::int32_t k = 0; k < Nch; ++k) delete[] TrcpA[k];
        delete[] TrcpA;
        TrcpA = nullptr;
    }
    FreeHdr(Hdr);
}

void TrcSet::NewHdr() {
    // A set whose buffers failed gets no header. The new area is one zeroed block, and Nch is
    // narrowed to 16 bits.
    if (!OK) return;
    FreeHdr(Hdr);
    Hdr = NewHdrArea(kHdrBlock);
    if (!Hdr) {
        ShowMessage("Memory error !");
        return;
    }
    Hdr->IdCd = 0xCC;
    Hdr->FmCd = FmCd;
    Hdr->Nch = static_cast<std::uint16_t>(Nch);
    Hdr->Tsz = Tsz;
}

}  // namespace kvd
