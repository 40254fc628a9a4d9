#include "records/KVDFile.h"

#include <algorithm>
#include <cstring>

#include "platform/core/text.h"

namespace kvd {

std::string ZVFName::str() const {
    std::size_t n = Len > kCap ? kCap : Len;
    return std::string(Chr, n);
}

void ZVFName::set(std::string_view text) {
    std::string t = Utf8Tail(text, kCap);
    std::memset(Chr, 0, sizeof Chr);
    std::memcpy(Chr, t.data(), t.size());
    Len = static_cast<std::uint8_t>(t.size());
}

std::uint8_t* ZVFilRcd::Image() {
    return reinterpret_cast<std::uint8_t*>(this) + offsetof(ZVFilRcd, IdCd);
}
const std::uint8_t* ZVFilRcd::Image() const {
    return reinterpret_cast<const std::uint8_t*>(this) + offsetof(ZVFilRcd, IdCd);
}

void ClrZVF(ZVFilRcd& R) {
    std::memset(R.Image(), 0, kZVFPlainSize);
    R.Fq.clear();
    R.Fq.shrink_to_fit();
    R.Vr.clear();
    R.Vr.shrink_to_fit();
}

void InitZVF(ZVFilRcd& R) {
    ClrZVF(R);
    R.IdCd = kZVFId;
    R.XTFlnm.set("NODATA0.DAT");
    R.ZVFlnm.set("NONAME0.ZVF");
}

void CopyZVF(const ZVFilRcd& Src, ZVFilRcd& Dst) {
    if (&Src == &Dst) return;
    std::memcpy(Dst.Image(), Src.Image(), kZVFPlainSize);
    if (Src.FVlm > 0) {
        auto n = static_cast<std::size_t>(Src.FVlm);
        Dst.Fq.assign(n, 0.0f);
        Dst.Vr.assign(n, 0.0f);
        std::memcpy(Dst.Fq.data(), Src.Fq.data(), std::min(n, Src.Fq.size()) * sizeof(float));
        std::memcpy(Dst.Vr.data(), Src.Vr.data(), std::min(n, Src.Vr.size()) * sizeof(float));
    } else {
        Dst.Fq.clear();
        Dst.Fq.shrink_to_fit();
        Dst.Vr.clear();
        Dst.Vr.shrink_to_fit();
    }
}

ZVFModule KVDFile(ZVFLang::Chinese);
ZVFModule BKVDFile(ZVFLang::English);
ZVFModule CBKVDFile(ZVFLang::English);

static ZVFilRcd InitedZVF() {
    ZVFilRcd r;
    InitZVF(r);
    return r;
}

ZVFilRcd ZVRcdA = InitedZVF();
ZVFilRcd ZVRcdC = InitedZVF();
ZVFilRcd ZVRcdX = InitedZVF();
FVMtxRcd FVMtxM;
FVMtxRcd FVMtxV;

// File routines follow in the next step; these keep the library linkable.
void ZVFModule::ReadZVF(ZVFilRcd&, const std::string&) { ZvfOk = false; }
void ZVFModule::WriteZVF(ZVFilRcd&, const std::string&) { ZvfOk = false; }
void ZVFModule::ZVFToText(ZVFilRcd&, const std::string&) { ZvfOk = false; }
void ZVFModule::ZVFInfo(const ZVFilRcd&, std::vector<std::string>& Lines) const { Lines.clear(); }
void ZVFModule::MdlInfo(const ZVFilRcd&, std::vector<std::string>& Lines) const { Lines.clear(); }

}  // namespace kvd
