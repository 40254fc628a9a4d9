/*
 * Builds a QTR header area from the first 6144 bytes of a McSEIS-170f file, where each field is
 * decimal text at a fixed byte position. McSReadHdr reads and checks the block. McSParseHdr builds
 * a one-block area with linear geometry, and the shot and receiver coordinates decide whether it
 * stays linear or gets a 1D, 2D or 3D table appended. The caller's pointer is replaced only after
 * the whole parse succeeds.
 */
#include "records/McSHdr.h"

#include <cstring>
#include <vector>

#include "platform/core/dialogs.h"
#include "platform/core/numeric.h"
#include "records/HdrParse.h"
#include "records/RecFileIO.h"

namespace kvd {

namespace {

// Takes bytes from..to inclusive as text and trims the blanks around it; an all-blank field gives
// an empty string.
std::string Field(const std::uint8_t* h, std::size_t from, std::size_t to) {
    std::string s(reinterpret_cast<const char*>(h + from), to - from + 1);
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::string();
    const std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// ok tells whether the trimmed field parsed as an integer; a field that does not parse gives 0.
long long IntField(const std::uint8_t* h, std::size_t from, std::size_t to, bool& ok) {
    long long v = 0;
    ok = ParseInteger(Field(h, from, to), v);
    return ok ? v : 0;
}

float RealField(const std::uint8_t* h, std::size_t from, std::size_t to) {
    long double v = 0;
    return ParseDecimal(Field(h, from, to), v) ? static_cast<float>(v) : 0.0f;
}

}  // namespace

HdrArea McSParseHdr(const std::uint8_t* h, const std::string& name, std::string& err) {
    err.clear();
    bool ok = false;
    // The trace count is read first because it bounds the coordinate loop: with 99 traces the last
    // entry starts at 2927 + 32 x 98 = 6063 and ends at byte 6080, inside the 6144-byte block.
    const long long nch = IntField(h, 2867, 2868, ok);
    // The field holds two digits; anything else would index past the header.
    if (!ok || nch < 1 || nch > 99) {
        err = "No McSEIS-170f format. Loading failure !";
        return nullptr;
    }
    HdrArea H(NewHdrArea(kHdrBlock));
    if (!H) {
        err = "Memory error !";
        return nullptr;
    }
    H->IdCd = 0xCC;
    H->FmCd = 2;
    H->GAMd = kGALinear;
    H->GatMd = 1;
    H->Flnm.SetTail(name);
    H->RcdNbr = static_cast<std::uint16_t>(IntField(h, 2816, 2819, ok));
    H->Nch = static_cast<std::uint16_t>(nch);
    const long long tsz = IntField(h, 2870, 2873, ok);
    H->Tsz = static_cast<std::int32_t>(tsz);
    // The interval is in milliseconds, since Srt holds seconds: 0.5 gives Srt 0.0005. The delay is
    // divided by the same interval to give whole samples, so a delay of 10 with interval 0.5 sets
    // Dls 20.
    const float itv = RealField(h, 2875, 2879);
    H->Srt = static_cast<float>((long double)itv / 1000.0L);
    const float delay = RealField(h, 2881, 2889);
    H->Dls = RoundI32((long double)delay / (long double)itv);

    float shot[3] = {RealField(h, 2906, 2911), RealField(h, 2913, 2918), RealField(h, 2920, 2925)};
    std::vector<float> rx(nch), ry(nch), rz(nch);
    // dim ends as the highest axis with any nonzero shot or receiver coordinate: any x gives 1,
    // any y gives 2, any z gives 3. When every coordinate is 0, dim stays 0 and GAMd becomes
    // kGANone.
    int dim = 0;
    if (shot[0] != 0) dim = 1;
    for (long long k = 0; k < nch; ++k) {
        const std::size_t b = 2927 + 32 * std::size_t(k);
        rx[k] = RealField(h, b + 1, b + 5);
        ry[k] = RealField(h, b + 7, b + 11);
        rz[k] = RealField(h, b + 13, b + 17);
        if (rx[k] != 0 && dim < 1) dim = 1;
    }
    for (long long k = 0; k < nch; ++k) {
        if (ry[k] != 0 && dim < 2) dim = 2;
        if (rz[k] != 0) dim = 3;
    }
    if (shot[1] != 0 && dim < 2) dim = 2;
    if (shot[2] != 0) dim = 3;

    // The append functions may free the area and put a larger one in its place, so ownership goes
    // to a raw pointer for the call and is taken back afterwards. On failure that pointer is the
    // unchanged original, and H frees it on return.
    auto grow = [&](bool (*add)(PHdrRcd&)) {
        PHdrRcd p = H.release();
        const bool r = add(p);
        H.reset(p);
        return r;
    };
    if (dim == 0) {
        H->GAMd = kGANone;
    } else if (dim == 1) {
        // Equal receiver steps keep linear geometry, with XSOf as the first receiver coordinate
        // and GSpc as the first step (0 for a single trace). Otherwise each trace gets a table
        // entry whose receiver lies at the shot plus its coordinate.
        std::vector<float> dk(nch > 1 ? nch - 1 : 0);
        for (std::size_t k = 0; k < dk.size(); ++k) dk[k] = rx[k + 1] - rx[k];
        if (StepsEqual(dk.data(), dk.size())) {
            H->XSLc = shot[0];
            H->XSOf = rx[0];
            H->GSpc = dk.empty() ? 0.0f : dk[0];
        } else {
            if (!grow(&NewCrd1DTab)) return nullptr;
            Crd1DRcd* t = Crd1DTabP(H.get());
            for (long long k = 0; k < nch; ++k) {
                Crd1DRcd e{shot[0], shot[0] + rx[k]};
                // Entries are written with memcpy, so the table start needs no alignment.
                std::memcpy(t + k, &e, sizeof e);
            }
        }
    } else if (dim == 2) {
        if (!grow(&NewCrd2DTab)) return nullptr;
        Crd2DRcd* t = Crd2DTabP(H.get());
        for (long long k = 0; k < nch; ++k) {
            Crd2DRcd e{shot[0], shot[1], shot[0] + rx[k], shot[1] + ry[k]};
            std::memcpy(t + k, &e, sizeof e);
        }
    } else {
        if (!grow(&NewCrd3DTab)) return nullptr;
        Crd3DRcd* t = Crd3DTabP(H.get());
        for (long long k = 0; k < nch; ++k) {
            Crd3DRcd e{shot[0], shot[1], shot[2], shot[0] + rx[k], shot[1] + ry[k], shot[2] + rz[k]};
            std::memcpy(t + k, &e, sizeof e);
        }
    }
    return H;
}

bool McSReadHdr(PHdrRcd& H, const std::string& name, RecordFlags& flags) {
    flags.FileOk = false;
    FileSrc src(name);
    if (!src.IsOpen()) return false;
    std::vector<std::uint8_t> h(6144);
    if (src.Size() < 6144 || !src.Read(0, 6144, h.data())) {
        ShowMessage("No McSEIS-170f file. Loading failure ! ");
        return false;
    }
    if (h[0] != '0' || h[1] != '4') {
        ShowMessage("No McSEIS-170f format. Loading failure !");
        return false;
    }
    std::string err;
    HdrArea n = McSParseHdr(h.data(), name, err);
    if (!n) {
        // err stays empty when a table append failed, because AppendTab has already shown its own
        // message.
        if (!err.empty()) ShowMessage(err);
        return false;
    }
    FreeHdr(H);
    H = n.release();
    flags.FileOk = true;
    return true;
}

}  // namespace kvd
