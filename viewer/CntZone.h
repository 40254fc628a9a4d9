#pragma once
// The interference zone of a record: one band across a range of traces with
// a top and a bottom sample on every trace of it.
//
// Owned by the workspace (one per loaded record), written only by the
// interference marking, outlined by the X-T display (which holds a pointer
// to it and never writes it) and cut by the X-T page. Traces and samples are
// numbered from 1; the per-trace tables are 1-based (element t for trace t,
// element 0 unused) and hold the traces of the record they were sized for.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace kvd {

struct CntZone {
    CntZone() = default;
    explicit CntZone(int nch) { SetTrcs(nch); }

    int CntMode = 0;           // marking mode: 0 off, 1 band
    int CntTrc1 = 0;           // first trace of the band (a key trace), 0 = no band
    int CntTrc2 = 0;           // last trace of the band (a key trace)
    int CntSmp1 = 0;           // least top sample of any key trace since the band began
    int CntSmp2 = 0;           // greatest bottom sample of any key trace since then
    std::vector<int> CntTop;   // [1..Ntrc()] top sample of the band per trace
    std::vector<int> CntBtm;   // [1..Ntrc()] bottom sample per trace
    std::vector<bool> CntKey;  // [1..Ntrc()] the trace's limits were set by hand

    // Tables for a record of `nch` traces (none for nch < 1), all zero, and
    // no band; the mode stays.
    void SetTrcs(int nch) {
        const std::size_t n = nch > 0 ? static_cast<std::size_t>(nch) + 1 : 0;
        CntTop.assign(n, 0);
        CntBtm.assign(n, 0);
        CntKey.assign(n, false);
        ClearBand();
    }
    // No band; the tables keep their contents (a new band clears the key
    // flags it grows over).
    void ClearBand() { CntTrc1 = CntTrc2 = CntSmp1 = CntSmp2 = 0; }
    // Traces the tables hold.
    int Ntrc() const {
        const std::size_t n = std::min({CntTop.size(), CntBtm.size(), CntKey.size()});
        return n == 0 ? 0 : static_cast<int>(n) - 1;
    }
    bool HasTrc(int t) const { return t >= 1 && t <= Ntrc(); }
    // A band whose first and last trace lie in the tables, in order.
    bool BandOk() const { return CntTrc1 >= 1 && CntTrc2 >= CntTrc1 && CntTrc2 <= Ntrc(); }
};

}  // namespace kvd
