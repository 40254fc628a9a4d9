/*
 * Reads the first 512 bytes of a SIR-10 file and builds a header area from them, with one trace
 * per scan and sps samples per trace. The sample interval comes from the two floats at bytes 22
 * and 26. Each refusal is shown as a message.
 */
#include "records/SIRHdr.h"

#include <cstring>

#include "platform/core/dialogs.h"
#include "platform/core/le_bytes.h"
#include "records/RecFileIO.h"

namespace kvd {

bool SIRReadHdr(PHdrRcd& H, const std::string& name, RecordFlags& flags) {
    flags.FileOk = false;
    FileSrc src(name);
    if (!src.IsOpen()) return false;
    const char* const bad = "Data format not readable. Loading failure ! ";
    std::uint8_t b[512];
    if (src.Size() < 512 || !src.Read(0, 512, b)) {
        ShowMessage(bad);
        return false;
    }
    if (LeU16(b) != 0x00FF) {
        ShowMessage("No SIR-10 file. Loading failure ! ");
        return false;
    }
    const std::int64_t hdrSize = LeU16(b + 2), sps = LeU16(b + 4), bits = LeU16(b + 6);
    float w0, w1;
    std::memcpy(&w0, b + 22, 4);
    std::memcpy(&w1, b + 26, 4);
    if (sps < 1) {
        ShowMessage(bad);
        return false;
    }
    // Counts scans in whole 512-byte blocks, minus the header, per sps; e.g. size 10300, header
    // 1024, sps 512 gives (10240-1024)/512 = 18 scans, or 9 at 16 bits.
    std::int64_t scans = (src.Size() / 512 * 512 - hdrSize) / sps;
    if (bits == 16) scans /= 2;
    if (scans < 0 || scans > 65535) {
        ShowMessage(bad);
        return false;
    }
    HdrArea n(NewHdrArea(kHdrBlock));
    if (!n) {
        ShowMessage("Memory error !");
        return false;
    }
    n->IdCd = 0xCC;
    n->FmCd = 2;
    n->Nch = static_cast<std::uint16_t>(scans);
    n->Tsz = static_cast<std::int32_t>(sps);
    // The span w1 - w0, read as nanoseconds, is spread over the sps samples in long double before
    // narrowing to float.
    n->Srt = static_cast<float>(((long double)w1 - (long double)w0) * 1e-9L / (long double)sps);
    n->Flnm.SetTail(name);
    // The old header is freed only once the new one exists, so H is left untouched on any failure.
    FreeHdr(H);
    H = n.release();
    flags.FileOk = true;
    return true;
}

}  // namespace kvd
