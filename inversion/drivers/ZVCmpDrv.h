#pragma once
// Comparison plot driver: the Z-V plot driver with five curve slots, so
// that 2 to 5 results are overlaid in one depth-velocity plot, slot j in
// colour kCmpCol[j] (blue, red, black, silver, yellow), later slots drawn
// over earlier ones.
//
// Protocol of the comparison page (the fields of ZVCmpState's first group):
// to load, set FCmpNew and CmpZVFlm (2..5), CmpZVFN := 0, then for each
// file in order JointoData(its record) and CmpZVFN += 1. While FCmpNew is
// set each join stores its curve in slot CmpZVFN; the join of the last
// file (CmpZVFN = CmpZVFlm - 1) shows every slot at that file's scales.
// Before a scale step the page clears FCmpNew; the steps redraw slots
// 0..CmpZVFlm - 1 and never store (so a flag left set cannot copy the
// current curve into every slot).
//
// A result without points (a file that could not be read, or holds none)
// joined while loading empties its slot: no curve of an earlier comparison
// is drawn in its place. The current curve (scales, cursor) is then the
// last joined curve that had points; the last join always shows the
// picture, the empty image when no slot of this load had points.
//
// Everything else (frame, cursor, model, picture rectangle) is the Z-V
// driver's, on the current curve.
#include <array>
#include <cstdint>
#include <vector>

#include "inversion/drivers/ZVMntDrv.h"

namespace kvd {

inline constexpr int kCmpSlots = 5;
// Slot colours, 0x00BBGGRR: blue, red, black, silver, yellow.
inline constexpr std::array<ColorRef, kCmpSlots> kCmpCol{0xFF0000, 0x0000FF, 0x000000, 0xC0C0C0, 0x00FFFF};

// One stored curve.
struct CmpSlot {
    std::vector<float> MZA;  // depth of each point, m
    std::vector<float> MVA;  // velocity of each point, m/s (0 where the curve had none above 0)
    std::int32_t ZVlm = 0;   // number of points
};

struct ZVCmpState {
    // ---- the comparison page ----
    std::int32_t CmpZVFlm = 2;  // number of files compared, 2..5
    std::int32_t CmpZVFN = 0;   // slot (0-based) of the record being joined
    bool FCmpNew = false;       // files are being loaded: a join stores its curve
    // ---- the driver (JointoData while FCmpNew) ----
    std::array<CmpSlot, kCmpSlots> Slot;  // the stored curves, all empty at start
};

// ---- renderers ----

// Stores the frame's current curve in slot K (nothing when K is not 0..4).
void StoreSlot(ZVCmpState& S, const VelFrame& F, std::int32_t K);
// Empties slot K (nothing when K is not 0..4).
void EmptySlot(ZVCmpState& S, std::int32_t K);
// Marks the points of slot 0, then of each slot 1..4 up to K, in the slot
// colours on the bitmap, as the Z-V driver marks its curve.
void DrawSlots(VelFrame& F, const ZVCmpState& S, std::int32_t K);

class TZVCmpDrv : public TZVMntDrv {
public:
    explicit TZVCmpDrv(ImageControl* Gimg, ScreenSize screen = PrimaryScreenSize());

    // The Z-V driver's join; while loading, a record without points empties
    // its slot (see above) instead of leaving it as it was.
    void JointoData(const ZVFilRcd& Rec);
    // Frame, then the slots 0..K; while loading, the current curve is first
    // stored in slot K.
    void DatatoBmpC(std::int32_t K);
    // Redraw for the scale steps: frame and slots 0..CmpZVFlm - 1.
    void DatatoBmp() override;

    ZVCmpState Cmp;  // the slots and the page's protocol fields

protected:
    void ShowNewCurve() override;

private:
    // Highest slot a redraw shows: CmpZVFlm - 1 within 0..4.
    std::int32_t LastSlot() const;
    bool JoiningLast() const { return Cmp.CmpZVFN == Cmp.CmpZVFlm - 1; }
};

}  // namespace kvd
