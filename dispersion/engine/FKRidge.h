#pragma once
// Picking the fundamental-mode ridge of an F-K spectrum, row by row.
//
// A row is the amplitudes a(0..Klm-1) of one frequency bin over the
// wavenumber columns (TKVDFT2D::AFRowOut). From a chosen column the pick
// climbs to the nearest strict peak of the row; the band of the pick runs
// from the peak down the strict descents on either side, walking circularly
// over the wavenumber axis, so a band may wrap through the axis end (first
// column not below the last). The picks are kept in FKPicks, the mode
// filter's input (TKVDFT2D::KBndIFFT).
//
// The F-K page picks through its display; a run without a display (tests, a
// batch run) transforms with the same sizes and picks with the same steps.
#include <cstdint>
#include <span>

#include "dispersion/engine/FKSFFT.h"

namespace kvd {

// What the F-K display asks of the transform: at least kFKMinBins frequency
// bins and a spatial length of at least kFKSpcPad times the trace count.
inline constexpr std::int32_t kFKMinBins = 256;
inline constexpr std::int32_t kFKSpcPad = 8;
// The band (sixteenths of the Nyquist frequency) taken where no user
// chooses one: a quarter of the Nyquist frequency.
inline constexpr std::int32_t kFKBand = 4;

// The mark of a row without a pick (MFK0, MFK1) and of "no peak".
inline constexpr std::int32_t kNoPick = -255;
// MFmin of an empty set of picks.
inline constexpr std::int32_t kNoPickMin = 8192;

// The ridge of one row: peak column k and band k1..k2 (wrapping when
// k1 >= k2); k = kNoPick when the climb found no peak.
struct RidgeCell {
    std::int32_t k = kNoPick;
    std::int32_t k1 = kNoPick;
    std::int32_t k2 = kNoPick;
    bool Found() const { return k >= 0; }
};

// The peak reached from column k (0..a.size()-1) of row a, all comparisons
// strict:
//  - k = 0 climbs right when a(1) > a(0), k = Klm-1 climbs left when
//    a(k-1) > a(k); otherwise neither end has a peak to climb to;
//  - inside, k is the peak when both neighbours are lower; else the climb
//    goes right when the left neighbour is lower, left when the right one
//    is, and from a trough or a flat left when a(k-1) >= a(k+1);
//  - a climb tests columns up to Klm-2 (right) or down to 1 (left) and
//    stops at the first strict peak.
// A found peak lies in 1..Klm-2. NaN amplitudes are never a peak and end
// every descent.
std::int32_t ClimbToPeak(std::span<const float> a, std::int32_t k);

// The band around peak k: each edge is the last cell of the strict descent
// from the peak, walking circularly (k1 to the left, k2 to the right).
void BandEdges(std::span<const float> a, std::int32_t k, std::int32_t& k1, std::int32_t& k2);

// Climb and band together.
RidgeCell FindRidge(std::span<const float> a, std::int32_t k);

// Picks for Flm rows, none picked (MFK2 zero-filled).
void ResetPicks(FKPicks& P, std::int32_t Flm);
// Forgets every pick: MFK0 and MFK1 := kNoPick, MFmin/MFmax to the empty
// marks; MFK2 keeps its values (unused while MFK0 marks no pick).
void ClearPicks(FKPicks& P);
// Row f (0..Flm-1) is picked.
bool RowPicked(const FKPicks& P, std::int32_t f);
// Stores cell c (found) as the pick of row f and widens MFmin..MFmax.
void SetRowPick(FKPicks& P, std::int32_t f, const RidgeCell& c);

// One pick of row f from column k, as a run without a display makes it:
// the row's ridge replaces its earlier pick. Returns the cell (not found:
// the picks are unchanged).
RidgeCell PickRow(FKPicks& P, std::span<const float> a, std::int32_t f, std::int32_t k);

}  // namespace kvd
