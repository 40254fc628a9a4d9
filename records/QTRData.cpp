/*
 * Reads and checks the header area of a QTR record file, and writes a trace set's header and
 * traces as one. Each call reports through one of two independent flag sets. Reading checks the
 * first block and the declared area size before it allocates anything. Writing checks overwrite
 * permission, the folder and free space before it creates the file.
 */
#include "records/QTRData.h"

#include <cstring>
#include <vector>

#include "platform/core/busy.h"
#include "platform/core/dialogs.h"
#include "platform/core/filesys.h"
#include "platform/core/text.h"
#include "records/RecFileIO.h"

namespace kvd {

// Function-local statics: each flag set is made on first use and lives as long as the program, so
// the two sides never share FileOk or OvrAll.
RecordFlags& QTRData() {
    static RecordFlags f;
    return f;
}

RecordFlags& BQTRData() {
    static RecordFlags f;
    return f;
}

std::int64_t DiskFreeOf(const std::string& name) { return DiskFree(name); }

bool ReadQTRHdr(PHdrRcd& H, const std::string& name, RecordFlags& flags) {
    flags.FileOk = false;
    FileSrc src(name);
    if (!src.IsOpen()) {
        ShowWarning("File " + name + " access error");
        return false;
    }
    const std::string notQtr = name + " not QTR Format !";
    std::uint8_t block[kHdrBlock];
    if (src.Size() < kHdrBlock || !src.Read(0, kHdrBlock, block)) {
        ShowMessage(notQtr);
        return false;
    }
    const std::uint16_t id = HdrFmCd(block);
    if (id == kNotQTR) {
        ShowMessage(notQtr);
        return false;
    }
    if (id == kOldHdr) CnvOldHdr(block);

    // Check the area before anything is allocated: it must be sizeable in
    // 16 bits, lie inside the file, and its used end and geometry table must
    // lie inside the area.
    HdrRcd h0;
    // The fields are copied into h0 so they are read by value. An old header converted above keeps
    // HdSz 0, so it always takes the single-block path below and keeps its converted bytes.
    std::memcpy(&h0, block, sizeof h0);
    if (h0.HdSz > kMaxHdSz) {
        ShowMessage(notQtr);
        return false;
    }
    // For example, HdSz 2 gives 1536 bytes, and the file must hold all of them.
    const std::uint32_t size = (std::uint32_t(h0.HdSz) + 1) * kHdrBlock;
    if (static_cast<std::int64_t>(size) > src.Size() || HdrEndOfs(&h0) > size) {
        ShowMessage(notQtr);
        return false;
    }
    HdrArea area(NewHdrArea(size));
    if (!area) {
        ShowMessage("Memory error !");
        return false;
    }
    if (size == kHdrBlock) {
        std::memcpy(area.get(), block, kHdrBlock);
    } else if (!src.Read(0, size, area.get())) {
        ShowMessage(notQtr);
        return false;
    }
    area->Flnm.SetTail(name);
    FreeHdr(H);
    H = area.release();
    flags.FileOk = true;
    return true;
}

bool WriteQTR(TrcSet* P, const std::string& name, RecordFlags& flags) {
    flags.FileOk = false;
    if (!P || !P->Hdr) return false;
    if (!MayOverwrite(name, flags.OvrAll, "Overwrite ")) return false;
    const auto accessError = [&name] {
        ShowWarning("File " + name + " access error");
        return false;
    };
    // A missing folder is no matter of free space.
    if (!FolderExists(FolderOf(name))) return accessError();
    // The total is formed in 64 bits: the header area plus Tmsz bytes for each of Nch traces.
    const std::int64_t needed = std::int64_t(HdrBytes(P->Hdr)) + std::int64_t(P->Tmsz) * P->Nch;
    if (DiskFreeOf(name) < needed) {
        ShowWarning("No disk free space");
        return false;
    }
    FileSink out(name);
    if (!out.IsOpen()) return accessError();
    bool ok;
    {
        BusyCursor busy;
        // Flnm and FmCd are set on the caller's header before writing and stay set even when the
        // write then fails.
        P->Hdr->Flnm.SetTail(name);
        P->Hdr->FmCd = P->FmCd;
        ok = out.Write(P->Hdr, HdrBytes(P->Hdr));
        // The loop stops at the first failed write or missing trace buffer.
        for (std::int32_t k = 0; ok && k < P->Nch; ++k) {
            if (!P->TrcpA || !P->TrcpA[k]) {
                ok = false;
                break;
            }
            ok = out.Write(P->TrcpA[k], static_cast<std::size_t>(P->Tmsz));
        }
        // A record without its buffers is abandoned: the old file stays.
        if (ok)
            ok = out.Close();
        else
            out.Abandon();
    }
    if (!ok) return accessError();
    flags.FileOk = true;
    return true;
}

}  // namespace kvd
