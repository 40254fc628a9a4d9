#include "records/QTRMap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/busy.h"
#include "platform/core/numeric.h"
#include "platform/core/text.h"
#include "records/DataIO.h"
#include "records/RecFileIO.h"
#include "records/SmpConv.h"

namespace kvd {

namespace {

// Converted samples of one file may take at most this many times the file's
// size (or kMinConvCap): only traces that share their bytes, which no sound
// file has, could ask for more.
constexpr std::int64_t kConvPerFileByte = 4;
constexpr std::int64_t kMinConvCap = std::int64_t{64} << 20;

// QTR files hold one of these formats or cannot be shown.
bool QtrConvertible(std::uint16_t fmCd) { return fmCd == 1 || fmCd == 2 || fmCd == 4 || fmCd == 5; }

}  // namespace

struct TDataMapSet::SrcFile {
    HdrArea H;   // the file's header area
    FileDesc D;  // its description
};

void TDataMapSet::GetFilesCMap(const BthName& B) {
    BusyCursor busy;
    std::vector<SrcFile> src;
    if (MapSrcFiles(B, src)) BuildCMap(src, B);
}

bool TDataMapSet::MapSrcFiles(const BthName& B, std::vector<SrcFile>& src) {
    MapErr_ = 0;
    const std::int32_t N = B.BthN;
    if (N < 1) {
        MapErr_ = kMapNoNames;
        return false;
    }
    std::int32_t tsz0 = 0, dls0 = 0;
    float srt0 = 0;
    std::int64_t virt = 0;
    for (std::int32_t i = 1; i <= N; ++i) {
        Fnm0_ = BthFileName(B, i);
        SrcFile s;
        PHdrRcd h = nullptr;
        BDataIO().ReadHdrDesc(h, s.D, Fnm0_);
        s.H.reset(h);
        if (!BQTRData().FileOk || !s.H) {
            MapErr_ = kMapReadErr;
            break;
        }
        const FileDesc& D = s.D;
        if (D.STypeN == 0 && !QtrConvertible(D.FmCd)) {
            MapErr_ = kMapFormatErr;
            break;
        }
        // Every trace, read as Tsz samples from its offset, must end inside
        // the file; sums in 64 bits.
        const std::int64_t tsz = D.Tsz;
        bool sizeOk = D.Nch >= 1 && D.TrcOfs.size() == D.Nch && tsz >= 1 && tsz <= INT32_MAX;
        if (sizeOk) {
            const std::int64_t bytes = std::max<std::int64_t>(StoredTrcBytes(D.FmCd, tsz), 0);
            for (std::uint32_t o : D.TrcOfs)
                if (std::int64_t(o) + bytes > std::int64_t(D.Flsz)) sizeOk = false;
            if (4 * tsz * D.Nch > std::max(kConvPerFileByte * std::int64_t(D.Flsz), kMinConvCap))
                sizeOk = false;
        }
        if (!sizeOk) {
            MapErr_ = kMapSizeErr;
            break;
        }
        // An interval that is no positive number equals no other, its own
        // kind included: such a file times nothing.
        if (!(s.H->Srt > 0) || !std::isfinite(s.H->Srt)) {
            MapErr_ = kMapSrtErr;
            break;
        }
        if (i == 1) {
            tsz0 = s.H->Tsz;
            srt0 = s.H->Srt;
            dls0 = s.H->Dls;
        } else if (s.H->Tsz != tsz0) {
            MapErr_ = kMapTszErr;
            break;
        } else if (s.H->Srt != srt0) {
            MapErr_ = kMapSrtErr;
            break;
        } else if (s.H->Dls != dls0) {
            MapErr_ = kMapDlsErr;
            break;
        }
        virt += D.Nch + (i > 1 ? 1 : 0);
        if (virt > INT32_MAX) {
            Fnm0_ = D.Path;
            MapErr_ = kMapFileErr;
            break;
        }
        src.push_back(std::move(s));
    }
    if (MapErr_ != 0) {
        src.clear();
        return false;
    }
    return true;
}

void TDataMapSet::BuildCMap(std::vector<SrcFile>& src, const BthName& B) {
    MapErr_ = 0;
    // One block holds the samples of the whole batch.
    std::size_t total = 0;
    for (const SrcFile& s : src) total += 4 * std::size_t(s.D.Tsz) * s.D.Nch;
    Fnm0_ = src.front().D.Path;
    MappedFile samples;
    if (!samples.MapMemory(total)) {
        MapErr_ = kMapCmpErr;
        Release();
        return;
    }
    std::int32_t* at = reinterpret_cast<std::int32_t*>(samples.MutableData());
    std::vector<CMapDesc> maps;
    maps.reserve(src.size());
    MappedFile file;  // one file at a time, in memory used again for each
    std::vector<std::uint8_t> scratch;
    for (SrcFile& s : src) {
        const FileDesc& D = s.D;
        Fnm0_ = D.Path;
        // The file is read once, here; the batch never looks at it again,
        // so what happens to it afterwards cannot reach the display.
        if (!file.LoadFile(D.Path)) {
            MapErr_ = kMapFileErr;
            break;
        }
        // It may have shrunk since its description was read.
        if (file.Size() < D.Flsz) {
            MapErr_ = kMapSizeErr;
            break;
        }
        CMapDesc c;
        c.Nch = D.Nch;
        c.Tsz = static_cast<std::int32_t>(D.Tsz);
        c.Tmsz = 4 * std::int64_t(D.Tsz);
        c.Path = D.Path;
        c.Chdr.reset(CopyHdr(s.H.get()));
        if (!c.Chdr) {
            MapErr_ = kMapCmpErr;
            break;
        }
        c.Chdr->FmCd = 2;
        c.TrcpA.resize(D.Nch);
        // Converted as the record loader converts the file alone.
        MemSrc bytes(file.Data(), file.Size());
        for (std::size_t k = 0; k < D.Nch; ++k) {
            ReadTrcI32(bytes, D.TrcOfs[k], D.FmCd, c.Tsz, at, scratch);
            c.TrcpA[k] = at;
            at += c.Tsz;
        }
        maps.push_back(std::move(c));
    }
    if (MapErr_ != 0) {
        // A file that changed since its description keeps the batch shown;
        // no memory for it has taken the batch along.
        if (MapErr_ == kMapCmpErr) Release();
        return;
    }
    Release();
    Samples_ = std::move(samples);
    CmapA_ = std::move(maps);
    Fcmp_ = true;
    Cbnm_ = B;
    Start_.resize(CmapA_.size());
    std::int32_t v = 0;
    for (std::size_t f = 0; f < CmapA_.size(); ++f) {
        Start_[f] = v;
        v += CmapA_[f].Nch + 1;
        Ntrc_ += CmapA_[f].Nch;
    }
    VNtrc_ = Ntrc_ + Ncmp() - 1;
    Gtsz_ = CmapA_[0].Tsz;
    GDls_ = CmapA_[0].Chdr->Dls;
    GSrt_ = CmapA_[0].Chdr->Srt;
}

void TDataMapSet::Release() {
    CmapA_.clear();
    Samples_.Close();
    Start_.clear();
    Fcmp_ = false;
    ClrBthName(Cbnm_);
    Gtsz_ = GDls_ = Ntrc_ = VNtrc_ = 0;
    GSrt_ = 0;
}

std::string TDataMapSet::ErrorMsg() const {
    switch (MapErr_) {
        case 1: return "No file names.";
        case 2: return Fnm0_ + " disk access error.";
        case 3: return Fnm0_ + " file size error.";
        case 4: return Fnm0_ + " has not equal Trace Size.";
        case 5: return Fnm0_ + " has not equal Sample Interval.";
        case 6: return Fnm0_ + " has not equal Delay Time.";
        case 7: return Fnm0_ + " file mapping error.";
        case 8: return Fnm0_ + " file mapping error(c).";
        case 9: return "No map data to load down.";
        case 10: return "Data map N out of range.";
        case 11: return "Not enough memory to load down.";
        case 12: return "No mapping files to copy.";
        case 13: return "Mapping files already copied.";
        case 14: return "Mapping error in copy.";
        case 15: return "No header data to Mapping.";
        case 16: return "Mapping error by headers.";
        case 17: return Fnm0_ + " has a sample format that cannot be shown.";
        default: return std::string();
    }
}

const CMapDesc* TDataMapSet::FileOf(std::int32_t V, std::int32_t& T) const {
    T = -1;
    if (!Fcmp_ || V < 0 || V >= VNtrc_) return nullptr;
    const auto it = std::upper_bound(Start_.begin(), Start_.end(), V);
    const std::size_t f = static_cast<std::size_t>(it - Start_.begin()) - 1;
    const std::int32_t t = V - Start_[f];
    if (t >= CmapA_[f].Nch) return nullptr;  // the gap after file f
    T = t;
    return &CmapA_[f];
}

void TDataMapSet::VtnToFnTn(std::int32_t V, std::int32_t& F, std::int32_t& T) const {
    const CMapDesc* c = FileOf(V, T);
    F = c ? static_cast<std::int32_t>(c - CmapA_.data()) : -1;
}

const std::int32_t* TDataMapSet::VTrcP(std::int32_t V) const {
    std::int32_t T;
    const CMapDesc* c = FileOf(V, T);
    return c ? c->TrcpA[static_cast<std::size_t>(T)] : nullptr;
}

void TDataMapSet::VtnToFnmTn(std::int32_t V, std::string& Name, std::int32_t& T) const {
    const CMapDesc* c = FileOf(V, T);
    Name = c ? FileNamePart(c->Chdr->Flnm.Str()) : std::string();
}

std::int32_t TDataMapSet::VTSmpVal(std::int32_t V, std::int32_t S) const {
    std::int32_t T;
    const CMapDesc* c = FileOf(V, T);
    if (!c || S < 1 || S > c->Tsz) return 0;
    return c->TrcpA[static_cast<std::size_t>(T)][S - 1];
}

TDataMapSet& DataMapSet() {
    static TDataMapSet set;
    return set;
}

}  // namespace kvd
