#pragma once
// X-F plot driver: the dispersion curves of the loaded record as points of
// phase velocity V (to the right) against half wavelength L = V / (2 f)
// (downward), on the velocity plot frame (VelFrame.h) with the depth title
// "L(m)0.0".
//
// Four curve sets, one shown at a time by the display mode Vmode:
//   0  the all-trace curve (the frame's main curve MVA/MZA), blue;
//   1  every neighbouring trace pair, pair p in ramp colour
//      PairColorIndex(p, XVlm) (the nearest pair red, the farthest near
//      black), shifted right by 4p px, with a marker at (Xd0 + 4p, Yd0);
//   2  the constant-offset curve, blue;
//   3  the variable-offset curve, each point in the colour mode 1 gives the
//      first pair of its bin's window.
// Pairs are numbered from 0 in order of increasing offset (the rows of the
// pair matrix). Points whose velocity is not above 0, or whose velocity or
// half wavelength is not finite, are not drawn; nor are points beyond the
// bitmap's grid.
#include <cstdint>
#include <vector>

#include "dispersion/drivers/VelFrame.h"
#include "records/KVDFile.h"
#include "viewer/XTMntUtl.h"

namespace kvd {

// The X-F display's ramp, from PalKey.
const PalRamp& LVPalCol();

// Ramp index of pair row p (0-based) of `pairs`: 255 - p * 255 / pairs,
// rounded (halves to even), kept within 0..255.
int PairColorIndex(int p, int pairs);

struct LVCurves {
    // ---- JointoData (with the frame's main curve) ----
    std::vector<std::vector<float>> MZM;  // pair curves: XVlm rows of half wavelengths, m
    std::vector<std::vector<float>> MVM;  // pair curves: velocities, m/s
    std::int32_t XVlm = 0;                // pair rows (the pair matrix's Xlm)

    // ---- JointoDataCX: each curve with its own record's length ----
    std::vector<float> MZC, MVC;     // constant-offset curve: m, m/s
    std::vector<float> MZX, MVX;     // variable-offset curve: m, m/s
    std::int32_t Fqc0 = 0;           // first frequency bin of the variable-offset band (Fq1)
    std::int32_t Fqc1 = 0;           // last bin of that band (Fq2)
    std::int32_t XTrlm = 0;          // traces of the variable-offset record
    std::int32_t XStkNTr = 0;        // its window, trace pairs
    std::vector<std::uint8_t> XCol;  // ramp index of each variable-offset point

    // ---- the page (ChangeVmode; set to 0 before each JointoData) ----
    std::int32_t Vmode = 0;  // 0 all traces, 1 pairs, 2 constant offset, 3 variable offset
};

// Renderers over the frame's bitmap (after DrawFrame).
void DrawPairs(VelFrame& F, const LVCurves& C);
void DrawVariable(VelFrame& F, const LVCurves& C);

// Ramp index of each variable-offset point: the window's first pair of its
// bin (the estimator's window starts for Fq1..Fq2, Trlm traces, StkNTr
// pairs), coloured as mode 1 colours it among `pairs` rows (Trlm - 1 when
// `pairs` is 0). Points beyond the band take its last bin.
std::vector<std::uint8_t> VariableColors(const ZVFilRcd& Rec, std::int32_t pairs);

class TLVMntDrv : public TVelPlotDrv {
public:
    explicit TLVMntDrv(ImageControl* Gimg, ScreenSize screen = PrimaryScreenSize());

    // The all-trace curve and the pair matrix: chooses the scales, draws and
    // repaints. A record without points clears every curve and draws nothing.
    void JointoData(const ZVFilRcd& Rec, const FVMtxRcd& M);
    // A constant-offset (StkMd 0) or variable-offset (StkMd 1) curve, shown
    // at the next redraw; other modes change nothing.
    void JointoDataCX(const ZVFilRcd& Rec);
    // Only with data: every curve released, the empty image.
    void ClearData();
    // Only with data and another mode: redraw and repaint.
    void ChangeVmode(int m);

    void DatatoBmp() override;

    LVCurves Lv;  // the X-F curves and mode
};

}  // namespace kvd
