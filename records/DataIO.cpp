#include "records/DataIO.h"

#include "platform/core/busy.h"
#include "platform/core/dialogs.h"
#include "platform/core/filesys.h"
#include "platform/core/le_bytes.h"
#include "records/McSHdr.h"
#include "records/RecFileIO.h"
#include "records/SIRHdr.h"
#include "records/Seg2File.h"

namespace kvd {

namespace {

const char* const kWrongType = "数据格式不对，不能用本处理系统！！";

}  // namespace

void ClrFileDesc(FileDesc& D) { D = FileDesc{}; }

std::int32_t FmtIO::GetFType(const std::string& name) {
    if (!FileExists(name)) return kFtMissing;
    FileSrc src(name);
    std::uint8_t b[4];
    if (!src.IsOpen() || src.Size() < 4 || !src.Read(0, 4, b)) return kFtUnknown;
    switch (LeU16(b)) {
        case 0x00CC:
        case 0xCCCC:
        case 0xDDDD: return kFtQTR;
        case 0x3A55: return kFtSEG2;
        case 0x3430: return kFtMcSEIS;
        case 0x00FF: return kFtSIR10;
        default: return kFtUnknown;
    }
}

bool FmtIO::TypeFile(const std::string& name, const char* unknownText) {
    flags_.FileOk = false;
    FType = GetFType(name);
    if (FType == kFtMissing) {
        ShowMessage(name + " not found !");
        return false;
    }
    if (FType == kFtUnknown) {
        ShowMessage(name + unknownText);
        return false;
    }
    return true;
}

namespace {

// Reads a SEG-2 file's descriptor blocks; a damaged file is reported.
bool ReadSeg2Desc(FileSrc& src, Seg2Desc& d, const std::string& name) {
    if (src.IsOpen() && Seg2ReadDesc(src, d)) return true;
    ShowMessage(name + " not readable !");
    return false;
}

}  // namespace

void FmtIO::ReadHeader(PHdrRcd& H, const std::string& name) {
    RecordFlags& fl = flags_;
    if (!TypeFile(name, " not readable !")) return;
    switch (FType) {
        case kFtQTR: ReadQTRHdr(H, name, fl); return;
        case kFtMcSEIS: McSReadHdr(H, name, fl); return;
        case kFtSIR10: SIRReadHdr(H, name, fl); return;
        default: break;
    }
    FileSrc src(name);
    Seg2Desc d;
    if (!ReadSeg2Desc(src, d, name)) return;
    HdrArea n = Seg2DescToHdr(d, name);
    if (!n) return;  // the geometry table could not be had; already reported
    FreeHdr(H);
    H = n.release();
    fl.FileOk = true;
}

void FmtIO::ReadData(std::unique_ptr<TrcSet>& P, const std::string& name) {
    if (!TypeFile(name, " not readable !")) return;
    if (FType != kFtSEG2) {
        ShowMessage(kWrongType);
        return;
    }
    FileSrc src(name);
    Seg2Desc d;
    if (!ReadSeg2Desc(src, d, name)) return;
    HdrArea h = Seg2DescToHdr(d, name);
    if (!h) return;
    Seg2LoadErr err;
    std::unique_ptr<TrcSet> n = Seg2LoadTraces(src, d, h, err);
    if (!n) {
        if (err == Seg2LoadErr::Refused) ShowMessage(name + " not readable !");
        return;
    }
    P = std::move(n);
    flags_.FileOk = true;
}

void FmtIO::ReadHdrDesc(PHdrRcd& H, FileDesc& D, const std::string& name) {
    if (!TypeFile(name, " format unknown !")) return;
    FileDesc nd;
    nd.DtFlnm.SetTail(name);
    nd.Path = name;
    PHdrRcd nh = nullptr;
    if (FType == kFtQTR) {
        if (!ReadQTRHdr(nh, name, flags_)) return;
        HdrArea own(nh);
        flags_.FileOk = false;
        const std::int64_t flsz = FileSize(name);
        const std::int32_t bps = SmpBytes(own->FmCd);
        // Float QTR files are described with their own trace size; a format
        // without a whole sample size gets none, and the map refuses it by
        // its format. Offsets that 32 bits cannot hold describe no file the
        // map could take; the map says so, in one message.
        const std::int32_t tsz = own->Tsz > 0 ? own->Tsz : 0;  // a packed field: read, not referenced
        const std::int64_t tmsz = std::int64_t(tsz) * bps;
        const std::int64_t last = std::int64_t(HdrBytes(own.get())) + std::int64_t(own->Nch) * tmsz;
        if (flsz < 0 || flsz > UINT32_MAX || tmsz > UINT32_MAX || last > UINT32_MAX) return;
        nd.STypeN = 0;
        nd.Nch = own->Nch;
        nd.FmCd = own->FmCd;
        nd.Tsz = static_cast<std::uint32_t>(tsz);
        nd.Tmsz = static_cast<std::uint32_t>(tmsz);
        nd.Flsz = static_cast<std::uint32_t>(flsz);
        nd.TrcOfs.resize(nd.Nch);
        for (std::uint32_t i = 0; i < nd.Nch; ++i)
            nd.TrcOfs[i] = static_cast<std::uint32_t>(HdrBytes(own.get()) + i * tmsz);
        nh = own.release();
    } else if (FType == kFtSEG2) {
        // A damaged file is reported once, by the map's refusal.
        FileSrc src(name);
        Seg2Desc d;
        if (!src.IsOpen() || !Seg2ReadDesc(src, d)) return;
        if (src.Size() > UINT32_MAX) return;  // offsets of a description are 32-bit
        HdrArea h = Seg2DescToHdr(d, name);
        if (!h) return;
        nd.STypeN = 1;
        nd.Nch = d.N;
        nd.FmCd = d.Trc[0].Fmt;
        nd.Tsz = d.Trc[0].Nsmp;
        nd.Tmsz = d.Trc[0].DataSz;
        nd.Flsz = static_cast<std::uint32_t>(src.Size());
        nd.TrcOfs.resize(d.N);
        for (std::size_t k = 0; k < d.N; ++k) {
            const std::uint64_t o = std::uint64_t(d.Trc[k].Ptr) + d.Trc[k].BlkSz;
            if (o > UINT32_MAX) return;
            nd.TrcOfs[k] = static_cast<std::uint32_t>(o);
        }
        nh = h.release();
    } else {
        return;  // McSEIS-170f and SIR-10 files are not mapped
    }
    FreeHdr(H);
    H = nh;
    D = std::move(nd);
    flags_.FileOk = true;
}

void FmtIO::SaveSEG2(const TrcSet* P, const std::string& name) {
    flags_.FileOk = false;
    if (!P || !P->Hdr) return;
    if (!MayOverwrite(name, flags_.OvrAll, "Overwrite ")) return;
    const auto accessError = [&name] { ShowWarning("File " + name + " access error"); };
    // No layout of SEG-2 can hold the record, or there is no folder to hold
    // the file (which no free space would mend).
    std::vector<std::uint8_t> img = Seg2Image(*P);
    if (img.empty() || !FolderExists(FolderOf(name))) return accessError();
    if (DiskFreeOf(name) < static_cast<std::int64_t>(img.size())) {
        ShowMessage("Disk memory unsufficient. ");
        return;
    }
    FileSink out(name);
    if (!out.IsOpen()) return accessError();
    bool ok;
    {
        BusyCursor busy;
        ok = out.Write(img.data(), img.size());
        ok = out.Close() && ok;  // a failure leaves the old file
    }
    if (!ok) return accessError();
    flags_.FileOk = true;
}

FmtIO& DataIORQNA() {
    static FmtIO io(QTRData());
    return io;
}

FmtIO& BDataIO() {
    static FmtIO io(BQTRData());
    return io;
}

}  // namespace kvd
