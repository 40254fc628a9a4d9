/*
 * Picks the ridge of one F-K row and records it per frequency row. ClimbToPeak walks from a chosen
 * column to the nearest strict peak, BandEdges walks circularly down the strict descents on both
 * sides, and FindRidge joins the two. The pick functions keep the FKPicks arrays and their
 * MFmin..MFmax range together, and PickRow finds and stores a ridge in one call.
 */
#include "dispersion/engine/FKRidge.h"

#include <algorithm>

namespace kvd {

std::int32_t ClimbToPeak(std::span<const float> a, std::int32_t k) {
    const std::int32_t n = static_cast<std::int32_t>(a.size());
    // No row of fewer than three columns has a column with two neighbours.
    if (n < 3 || k < 0 || k >= n) return kNoPick;
    // peak(j) reads both neighbours, so it is only called for j in 1..n-2; the loop bounds below
    // keep it there.
    auto peak = [&](std::int32_t j) { return a[j + 1] < a[j] && a[j - 1] < a[j]; };
    int dir = 0;  // +1 climb right, -1 left
    if (k == 0) {
        if (a[1] > a[0]) dir = 1;
    } else if (k == n - 1) {
        if (a[k - 1] > a[k]) dir = -1;
    } else if (peak(k)) {
        return k;
    } else if (a[k - 1] < a[k]) {
        dir = 1;
    } else if (a[k + 1] < a[k]) {
        dir = -1;
    } else {
        // A trough or a flat: equal neighbours count as the left one larger.
        dir = a[k - 1] >= a[k + 1] ? -1 : 1;
    }
    if (dir > 0) {
        // Example: n = 5, k = 1 climbing right tests columns 2 and 3, never 4, which has no right
        // neighbour.
        while (k < n - 2)
            if (peak(++k)) return k;
    } else if (dir < 0) {
        while (k > 1)
            if (peak(--k)) return k;
    }
    return kNoPick;
}

void BandEdges(std::span<const float> a, std::int32_t k, std::int32_t& k1, std::int32_t& k2) {
    // FindRidge calls this only with a found peak, so n >= 3 and k lies inside the row.
    const std::int32_t n = static_cast<std::int32_t>(a.size());
    auto prev = [n](std::int32_t j) { return j == 0 ? n - 1 : j - 1; };
    auto next = [n](std::int32_t j) { return j == n - 1 ? 0 : j + 1; };
    // A strict descent cannot go round the circle, so both walks end.
    std::int32_t j = k;
    while (a[prev(j)] < a[j]) j = prev(j);
    k1 = j;
    j = k;
    while (a[next(j)] < a[j]) j = next(j);
    k2 = j;
}

RidgeCell FindRidge(std::span<const float> a, std::int32_t k) {
    RidgeCell c;
    c.k = ClimbToPeak(a, k);
    if (!c.Found()) return c;
    BandEdges(a, c.k, c.k1, c.k2);
    return c;
}

void ResetPicks(FKPicks& P, std::int32_t Flm) {
    // A negative Flm gives empty arrays, so every row then counts as unpicked.
    const std::size_t n = static_cast<std::size_t>(std::max(Flm, 0));
    P.MFK0.assign(n, kNoPick);
    P.MFK1.assign(n, kNoPick);
    P.MFK2.assign(n, 0);
    // Against these marks, the first stored row f sets MFmax, and sets MFmin when f is below
    // kNoPickMin.
    P.MFmin = kNoPickMin;
    P.MFmax = kNoPick;
}

void ClearPicks(FKPicks& P) {
    std::fill(P.MFK0.begin(), P.MFK0.end(), kNoPick);
    std::fill(P.MFK1.begin(), P.MFK1.end(), kNoPick);
    P.MFmin = kNoPickMin;
    P.MFmax = kNoPick;
}

bool RowPicked(const FKPicks& P, std::int32_t f) {
    return f >= 0 && static_cast<std::size_t>(f) < P.MFK0.size() && P.MFK0[f] >= 0;
}

void SetRowPick(FKPicks& P, std::int32_t f, const RidgeCell& c) {
    if (!c.Found() || f < 0 || static_cast<std::size_t>(f) >= P.MFK0.size()) return;
    P.MFK0[f] = c.k;
    P.MFK1[f] = c.k1;
    P.MFK2[f] = c.k2;
    P.MFmax = std::max(P.MFmax, f);
    P.MFmin = std::min(P.MFmin, f);
}

RidgeCell PickRow(FKPicks& P, std::span<const float> a, std::int32_t f, std::int32_t k) {
    const RidgeCell c = FindRidge(a, k);
    SetRowPick(P, f, c);
    return c;
}

}  // namespace kvd
