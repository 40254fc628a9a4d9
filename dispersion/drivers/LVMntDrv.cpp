/*
 * Draws dispersion curves on the velocity plot it inherits from TVelPlotDrv. JointoData takes the
 * main curve and one curve per trace pair from a matrix, JointoDataCX adds a curve from a stacked
 * record, and DatatoBmp redraws the frame with the one set that Vmode selects. JointoData resets
 * every curve set except Vmode, so JointoDataCX must come after it. The variable-window colours
 * also read the pair count that JointoData stores. Pair and window colours come from one shared
 * 256-colour ramp, with 255 for the first pair.
 */
#include "dispersion/drivers/LVMntDrv.h"

#include <algorithm>

#include "dispersion/engine/FKSFFT.h"
#include "platform/core/numeric.h"

namespace kvd {

namespace {

PalRamp BuildRamp() {
    PalRamp col{};
    BM24C256 bytes{};
    InitPal(col, bytes);
    return col;
}

// A curve's points from a record: its own FVlm points (a re-extraction on
// the F-K page may have changed their number since the hand-over).
void TakeCurve(const ZVFilRcd& Rec, std::vector<float>& MZ, std::vector<float>& MV) {
    // n is the smallest of the point count (clamped at 0) and both array sizes, so a short Fq or
    // Vr is never read past its end; HalfWaves then derives MZ from Fq and the copied velocities.
    const std::size_t n =
        std::min({static_cast<std::size_t>(std::max(Rec.FVlm, 0)), Rec.Fq.size(), Rec.Vr.size()});
    MV.assign(Rec.Vr.begin(), Rec.Vr.begin() + static_cast<std::ptrdiff_t>(n));
    HalfWaves(Rec.Fq, MV, MZ);
}

}  // namespace

const PalRamp& LVPalCol() {
    static const PalRamp col = BuildRamp();
    return col;
}

// Pair p maps to 255 - 255p/pairs. For example, p = 0 gives 255, and pairs = 4 with p = 1 gives
// 191.25, which rounds to 191.
int PairColorIndex(int p, int pairs) {
    if (pairs <= 0) return 255;
    // 255 p / pairs formed before the subtraction, so that exact halves
    // (255 p / pairs = k + 1/2) go to the even neighbour.
    return std::clamp(RoundI32(255.0L - 255.0L * p / pairs), 0, 255);
}

std::vector<std::uint8_t> VariableColors(const ZVFilRcd& Rec, std::int32_t pairs) {
    const std::size_t n = static_cast<std::size_t>(std::max(Rec.FVlm, 0));
    std::vector<std::uint8_t> col(n, 255);
    if (n == 0) return col;
    // Without a pair count, the colours spread over the record's Trlm - 1 pairs.
    if (pairs <= 0) pairs = Rec.Trlm - 1;
    const std::vector<std::int32_t> St = TKVDFT2D::XFWindowStarts(Rec.Fq1, Rec.Fq2, Rec.Trlm, Rec.StkNTr);
    for (std::size_t i = 0; i < n; ++i) {
        // Point i takes the start of its own window, and points beyond the start list reuse the
        // last start. An empty list counts as trace 1, which gives index 255.
        const std::int32_t first = St.empty() ? 1 : St[std::min(i, St.size() - 1)];
        col[i] = static_cast<std::uint8_t>(PairColorIndex(first - 1, pairs));
    }
    return col;
}

void DrawPairs(VelFrame& F, const LVCurves& C) {
    Canvas c(F.Mbmp);
    const PalRamp& pal = LVPalCol();
    for (int p = 0; p < C.XVlm && p < static_cast<int>(C.MVM.size()); ++p) {
        const ColorRef col = pal[static_cast<std::size_t>(PairColorIndex(p, C.XVlm))];
        DrawMark(c, {F.Xd0 + 4 * p, F.Yd0}, col);
        const std::vector<float>& mv = C.MVM[static_cast<std::size_t>(p)];
        const std::vector<float>& mz = C.MZM[static_cast<std::size_t>(p)];
        const std::size_t n = std::min(mv.size(), mz.size());
        Point at;
        for (std::size_t i = 0; i < n; ++i)
            if (PointInBmp(F, mv[i], mz[i], 4 * p, at)) DrawMark(c, at, col);
    }
}

void DrawVariable(VelFrame& F, const LVCurves& C) {
    Canvas c(F.Mbmp);
    const PalRamp& pal = LVPalCol();
    const std::size_t n = std::min({C.MVX.size(), C.MZX.size(), C.XCol.size()});
    Point at;
    for (std::size_t i = 0; i < n; ++i)
        if (PointInBmp(F, C.MVX[i], C.MZX[i], 0, at)) DrawMark(c, at, pal[C.XCol[i]]);
}

TLVMntDrv::TLVMntDrv(ImageControl* Gimg, ScreenSize screen) : TVelPlotDrv(Gimg, kLTitle, screen) {
    Lv.Vmode = 0;
}

void TLVMntDrv::JointoData(const ZVFilRcd& Rec, const FVMtxRcd& M) {
    const std::int32_t mode = Lv.Vmode;
    Lv = LVCurves{};
    Lv.Vmode = mode;
    // A record without a usable main curve leaves every curve set empty, and the image is not
    // redrawn.
    if (!TakeMainCurve(Frm, Rec)) return;
    const std::size_t n = static_cast<std::size_t>(Frm.ZVlm);
    Lv.XVlm = std::max(M.Xlm, 0);
    Lv.MVM.assign(static_cast<std::size_t>(Lv.XVlm), std::vector<float>(n, 0.0f));
    Lv.MZM.assign(static_cast<std::size_t>(Lv.XVlm), std::vector<float>(n, 0.0f));
    for (std::size_t p = 0; p < Lv.MVM.size(); ++p) {
        // Pairs the matrix lacks stay all zero in both MVM and MZM; a row shorter than the main
        // curve keeps zero velocities past its end.
        if (p >= M.VrM.size()) break;
        const std::vector<float>& row = M.VrM[p];
        std::copy_n(row.begin(), std::min(n, row.size()), Lv.MVM[p].begin());
        HalfWaves(Rec.Fq, Lv.MVM[p], Lv.MZM[p]);
    }
    GetGrph(Frm);
    ChooseScales(Frm);
    Frm.Fdata = true;
    DatatoBmp();
    BmptoImg();
}

void TLVMntDrv::JointoDataCX(const ZVFilRcd& Rec) {
    // A mode 0 stack feeds display mode 2 and a mode 1 stack feeds display mode 3; any other stack
    // mode is ignored, and nothing is redrawn here.
    if (Rec.StkMd == 0) {
        TakeCurve(Rec, Lv.MZC, Lv.MVC);
    } else if (Rec.StkMd == 1) {
        TakeCurve(Rec, Lv.MZX, Lv.MVX);
        Lv.Fqc0 = Rec.Fq1;
        Lv.Fqc1 = Rec.Fq2;
        Lv.XTrlm = Rec.Trlm;
        Lv.XStkNTr = Rec.StkNTr;
        // Uses the XVlm of the last JointoData; 0 falls back to Trlm - 1.
        Lv.XCol = VariableColors(Rec, Lv.XVlm);
    }
}

void TLVMntDrv::ClearData() {
    if (!Frm.Fdata) return;
    const std::int32_t mode = Lv.Vmode;
    Lv = LVCurves{};
    Lv.Vmode = mode;
    Frm.MZA.clear();
    Frm.MVA.clear();
    Frm.ZVlm = 0;
    Frm.Fdata = false;
    BmptoImg();
}

void TLVMntDrv::ChangeVmode(int m) {
    // m is not range-checked.
    if (!Frm.Fdata || m == Lv.Vmode) return;
    Lv.Vmode = m;
    DatatoBmp();
    BmptoImg();
}

void TLVMntDrv::DatatoBmp() {
    DrawFrame(Frm);
    // A mode outside 0..3 leaves only the frame.
    switch (Lv.Vmode) {
        case 0: DrawPoints(Frm, Frm.MVA, Frm.MZA, kPointBlue); break;
        case 1: DrawPairs(Frm, Lv); break;
        case 2: DrawPoints(Frm, Lv.MVC, Lv.MZC, kPointBlue); break;
        case 3: DrawVariable(Frm, Lv); break;
        default: break;
    }
}

}  // namespace kvd
