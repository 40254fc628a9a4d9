#include "inversion/drivers/ZVCmpDrv.h"

#include <algorithm>

namespace kvd {

namespace {

bool SlotIndex(std::int32_t K) { return K >= 0 && K < kCmpSlots; }

bool HasPoints(const ZVFilRcd& Rec) { return Rec.FVlm > 0 && !Rec.Fq.empty() && !Rec.Vr.empty(); }

}  // namespace

void StoreSlot(ZVCmpState& S, const VelFrame& F, std::int32_t K) {
    if (!SlotIndex(K)) return;
    CmpSlot& s = S.Slot[static_cast<std::size_t>(K)];
    const std::size_t n = std::min(F.MVA.size(), F.MZA.size());
    s.ZVlm = static_cast<std::int32_t>(n);
    s.MVA.assign(n, 0.0f);
    s.MZA.assign(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i)
        if (F.MVA[i] > 0) {
            s.MVA[i] = F.MVA[i];
            s.MZA[i] = F.MZA[i];
        }
}

void EmptySlot(ZVCmpState& S, std::int32_t K) {
    if (!SlotIndex(K)) return;
    S.Slot[static_cast<std::size_t>(K)] = CmpSlot{};
}

void DrawSlots(VelFrame& F, const ZVCmpState& S, std::int32_t K) {
    const std::int32_t last = std::clamp<std::int32_t>(K, 0, kCmpSlots - 1);
    for (std::int32_t j = 0; j <= last; ++j) {
        const CmpSlot& s = S.Slot[static_cast<std::size_t>(j)];
        DrawPoints(F, s.MVA, s.MZA, kCmpCol[static_cast<std::size_t>(j)]);
    }
}

TZVCmpDrv::TZVCmpDrv(ImageControl* Gimg, ScreenSize screen) : TZVMntDrv(Gimg, screen) {}

std::int32_t TZVCmpDrv::LastSlot() const {
    return std::clamp<std::int32_t>(Cmp.CmpZVFlm - 1, 0, kCmpSlots - 1);
}

void TZVCmpDrv::JointoData(const ZVFilRcd& Rec) {
    if (HasPoints(Rec) || !Cmp.FCmpNew) {
        TZVMntDrv::JointoData(Rec);
        return;
    }
    // Nothing to store: the slot must not keep an older comparison's curve.
    EmptySlot(Cmp, Cmp.CmpZVFN);
    // The first file of a load forgets the previous load's current curve;
    // a later one leaves the last curve that had points as the current one.
    if (Cmp.CmpZVFN <= 0) TZVMntDrv::JointoData(Rec);
    if (!JoiningLast()) return;
    if (Frm.Fdata) {
        DrawFrame(Frm);
        DrawSlots(Frm, Cmp, Cmp.CmpZVFN);
    }
    BmptoImg();
}

void TZVCmpDrv::DatatoBmpC(std::int32_t K) {
    DrawFrame(Frm);
    if (Cmp.FCmpNew) StoreSlot(Cmp, Frm, K);
    DrawSlots(Frm, Cmp, K);
}

void TZVCmpDrv::DatatoBmp() {
    DrawFrame(Frm);
    DrawSlots(Frm, Cmp, LastSlot());
}

void TZVCmpDrv::ShowNewCurve() {
    DatatoBmpC(Cmp.CmpZVFN);
    // Each file's scales replace the previous one's; the last file's stand
    // and its drawing shows every slot.
    if (JoiningLast()) BmptoImg();
}

}  // namespace kvd
