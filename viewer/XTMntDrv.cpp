// The X-T display driver: the operations that change the state, call the
// renderers (XTMntRnd.cpp) and compose the picture.
#include "viewer/XTMntDrv.h"

#include <algorithm>

#include "platform/core/busy.h"
#include "platform/core/numeric.h"
#include "platform/draw/Canvas.h"
#include "viewer/PixBlock.h"

namespace kvd {

namespace {

// The scales' extra height and width come from the size of this text plus Pstsz.
const std::string kScaleProbe = "00000.00";

// Floor division for a positive divisor.
long long FloorDiv(long long a, long long b) {
    long long q = a / b;
    // C++ division truncates toward zero, so a negative quotient with a remainder is lowered by
    // one. Example: -7 / 2 gives -3, corrected to -4.
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

}  // namespace

// ---- construction --------------------------------------------------------------

TXTMntDrv::TXTMntDrv(ImageControl* Simg, const TitlePlate& plate) : plate_(plate) {
    {
        Canvas vc(Vbmp);
        // Hht is the height of the horizontal scale and Vwd the width of the vertical one; Resize
        // needs both to size the data area.
        St.Hht = St.Pstsz + vc.TextHeight(kScaleProbe);
        St.Vwd = St.Pstsz + vc.TextWidth(kScaleProbe);
    }
    St.colN = 0;
    SetPalette(0);
    St.FcBB = true;
    St.CcN = St.CtN = 1;
    St.Fcsr = false;
    // Fcsr was just set false, so this only resets the cursor state.
    SetCsrMode(false);
    Gimg = Simg;
    // Resize sizes every bitmap from the image's client area and, with no record, shows blank
    // scales and the title.
    Resize();
    Mcsr.SetGimg(Gimg);
}

TXTMntDrv::~TXTMntDrv() {
    // The installed handlers call back into this object.
    if (St.Fcsr && Gimg) Gimg->SetHandlers(Smsv);
    Mcsr.Forget();
}

void TXTMntDrv::SetCsrDsc(TextSink Trn, TextSink Tim, TextSink Smp) {
    Ctrn = std::move(Trn);
    Ctim = std::move(Tim);
    Csmp = std::move(Smp);
}

// ---- data ----------------------------------------------------------------------

void TXTMntDrv::SetData(PTrcSet PSrcTst) {
    // A null set is ignored and the previous data stays shown.
    if (!PSrcTst) return;
    Ptst = PSrcTst;
    PMTrc = PSrcTst->TrcpA;
    St.Fdata = true;
    St.Gnch = PSrcTst->Nch;
    St.Gtsz = PSrcTst->Tsz;
    // Without a header the delay and the sample rate are taken as 0.
    St.DlsN = PSrcTst->Hdr ? PSrcTst->Hdr->Dls : 0;
    const float srt = PSrcTst->Hdr ? PSrcTst->Hdr->Srt : 0.0f;
    SrtUnit(St.Tmul, St.Tunt, St.Tdc, srt);
    StartView(11);
}

void TXTMntDrv::StartView(std::int32_t asc) {
    St.Stt = 1;
    St.Tsc = 1;
    St.Asc = asc;
    St.Pge = 0;
    // Pglm is the count of whole pages in the record (integer division).
    St.Pglm = St.Gtsz / St.Pgsz;
    // The least compression at which Gtsz div (Tsc + 1) <= Mht.
    if (St.Gtsz > St.Mht) St.Tsc = std::max<std::int32_t>(1, St.Gtsz / (St.Mht + 1));
    std::int32_t gap = 1;
    // The widest power-of-two gap, from 128 down to 2, whose position count holds every trace is
    // used; otherwise the gap is 1.
    for (std::int32_t g = 128; g >= 2; g /= 2) {
        if (St.Gnch <= XTMntState::Positions(St.Mwd, g)) {
            gap = g;
            break;
        }
    }
    St.SetGap(gap);
    St.Mtr = std::max(XTMntState::Positions(St.Mwd, gap), 1);
    St.CcN = 1;
    St.CtN = 1;
    Redraw();
    ShowImg();
}

void TXTMntDrv::FreeData() {
    if (!St.Fdata) return;
    // The cursor is turned off and the image's handlers restored before the data goes.
    SetCsrMode(false);
    St.Fdata = false;
    Ptst = nullptr;
    PMTrc = nullptr;
    Redraw();
    ShowImg();
}

void TXTMntDrv::ResetMTrc(PInt32Set PSTrc) {
    if (!St.Fdata) return;
    PMTrc = PSTrc;
    Redraw();
    ShowImg();
}

void TXTMntDrv::RcvImg() {
    Redraw();
    ShowImg();
}

const std::int32_t* TXTMntDrv::TrcData(std::int32_t t) const {
    // Traces are numbered from 1; no table or an index outside 1..Gnch gives nullptr, which the
    // renderers and PutCsrDsc receive as no data.
    if (!PMTrc || t < 1 || t > St.Gnch) return nullptr;
    return PMTrc[t - 1];
}

void TXTMntDrv::Resize() {
    St.Gwd = Gimg ? Gimg->ClientWidth() : 0;
    St.Ght = Gimg ? Gimg->ClientHeight() : 0;
    // Negative client sizes are treated as 0.
    if (St.Gwd < 0) St.Gwd = 0;
    if (St.Ght < 0) St.Ght = 0;
    // A data area of at least 1 x 2 pixels keeps every loop finite and every
    // row and trace index in range.
    const std::int32_t w = std::max<std::int32_t>(St.Gwd - St.Vwd, 1);
    const std::int32_t h = std::max<std::int32_t>(St.Ght - St.Hht, 2);
    // A partial last position counts.
    St.Mtr = std::max(XTMntState::Positions(w, St.gpT) + (w % St.gpT != 0 ? 1 : 0), 1);
    St.Mwd = w;
    St.Mht = h;
    Mbmp.SetSize(St.Mwd, St.Mht);
    sbmp_.SetSize(St.Mwd, St.Mht);
    St.Hmw = w;
    St.Hwd = St.Hmw + St.Pstsz;
    // The vertical scale is never shorter than the image.
    St.Vht = std::max<std::int32_t>(St.Ght, St.Mht);
    St.Vmh = St.Mht;
    Hbmp.SetSize(St.Hwd, St.Hht);
    Vbmp.SetSize(St.Vwd, St.Vht);
    if (Gimg) Gimg->Picture().SetSize(St.Gwd, St.Ght);
    if (St.Fdata) {
        if (!St.Wiggle()) ClrMbmp();
        Redraw();
    } else {
        ClrMbmp();
        // Without a record the scales are blanked.
        ClrScales();
    }
    ShowImg();
}

// ---- slots ---------------------------------------------------------------------

void TXTMntDrv::SetPalette(int N) {
    // Only palette numbers 0..3 are accepted; any other number falls back to 0.
    if (N < 0 || N > 3) N = 0;
    PlttoBmC(PltTab[N], St.MbmC);
    PlttoPix(PltTab[N], St.MpxC);
}

void TXTMntDrv::DrawTrcs(int T1, int T2, int R1, int R2) {
    if (!St.Fdata) return;
    // The busy cursor lasts for the whole draw.
    BusyCursor busy;
    // The renderers read traces through TrcData, so they get nullptr for traces beyond the record.
    const TraceSource trc = [this](std::int32_t t) { return TrcData(t); };
    if (St.Wiggle())
        DrawWiggleTrcs(St, Mbmp, trc, T1, T2, R1, R2);
    else
        DrawDensityTrcs(St, Mbmp, trc, T1, T2, R1, R2);
}

void TXTMntDrv::ClrMbmp() { FillBlack(Mbmp, {0, 0, St.Mwd, St.Mht}); }

void TXTMntDrv::ClrScales() {
    Hbmp.Fill(kWhite);
    Vbmp.Fill(kWhite);
}

void TXTMntDrv::Redraw() {
    ClrMbmp();
    if (St.Fdata) {
        // A full draw covers every position in view, Stt through Stt + Mtr - 1, and every row.
        DrawTrcs(St.Stt, St.Stt + St.Mtr - 1, 0, St.Mht - 1);
        DrawScales();
    }
    // Fnew is set even without data; callers use it to decide whether to show the picture.
    Fnew = true;
}

void TXTMntDrv::DrawScales() {
    ClrScales();
    if (!St.Fdata) return;
    {
        Canvas h(Hbmp);
        DrawTrcBar(St, h);
        DrawTrcLabels(h);
    }
    Canvas v(Vbmp);
    DrawTimeScale(St, v);
}

void TXTMntDrv::DrawTrcLabels(Canvas& h) { DrawTrcNumbers(St, h); }

int TXTMntDrv::GetGain() { return -St.Asc; }

void TXTMntDrv::SetGain(int G) {
    // Asc = -G, so the gain -31..0 maps to Asc 31..0; example G = -5 gives Asc 5.
    G = std::clamp(G, -31, 0);
    if (St.Fdata && St.Asc != -G) {
        St.Asc = -G;
        Redraw();
        ShowImg();
    } else {
        // No record or no change leaves the picture as it is and reports no change.
        Fnew = false;
    }
}

int TXTMntDrv::StpTrcs() { return St.StpTrcs(); }

// Samples per page at the current compression.
int TXTMntDrv::PageSmps() { return St.Pgsz * St.Tsc; }

// ---- composition ---------------------------------------------------------------

void TXTMntDrv::ShowImg() {
    if (!Gimg) return;
    Bitmap& pic = Gimg->Picture();
    if (St.Fdata) {
        // With the mark in view, DrawCntMrk fills Sbmp and the picture's data area in one pass.
        if (MkinVw()) {
            DrawCntMrk();
        } else {
            // Sbmp would be a plain copy: made only when someone asks for it.
            sbmpStale_ = true;
            CopyBlock(pic, 0, 0, Mbmp, {0, 0, St.Hmw, St.Vmh});
        }
        Canvas ic(pic);
        // The trace scale goes along the bottom edge and the time scale along the right edge.
        ic.Draw(0, St.Ght - Hbmp.Height(), Hbmp);
        ic.Draw(St.Gwd - Vbmp.Width(), 0, Vbmp);
        // The picture under a shown cross was replaced: put the cross again
        // rather than paste a stale square back later.
        if (Mcsr.Fput) {
            Mcsr.Forget();
            if (St.Fcsr) {
                ClampCsr();
                PutCsrDsc();
            }
        }
    } else {
        Mcsr.Forget();
        // With no record the image shows the title plate.
        DrawTitle(*Gimg, plate_);
    }
    Gimg->Repaint();
}

Bitmap& TXTMntDrv::Sbmp() {
    // Sbmp is copied from Mbmp only when marked stale, and resized first if the data area changed.
    if (sbmpStale_) {
        if (sbmp_.Width() != St.Mwd || sbmp_.Height() != St.Mht) sbmp_.SetSize(St.Mwd, St.Mht);
        Canvas s(sbmp_);
        s.CopyRect({0, 0, St.Hmw, St.Vmh}, Mbmp, {0, 0, St.Hmw, St.Vmh});
        sbmpStale_ = false;
    }
    return sbmp_;
}

void TXTMntDrv::DrawCntMrk() {
    // Without data or with the mark out of view, Sbmp and the picture are left as they are.
    if (!St.Fdata || !MkinVw()) return;
    const Rect area{0, 0, St.Hmw, St.Vmh};
    {
        Canvas s(sbmp_);
        s.CopyRect(area, Mbmp, area);
        sbmpStale_ = false;
    }
    DrawZoneOutline(St, sbmp_);
    if (Gimg) {
        Canvas ic(Gimg->Picture());
        // The picture is not repainted here; callers repaint it.
        ic.CopyRect(area, sbmp_, area);
    }
}

void TXTMntDrv::fillPltImg(ImageControl& Dimg) {
    const int W = Dimg.ClientWidth(), H = Dimg.ClientHeight();
    // A control with no area is left untouched.
    if (W <= 0 || H <= 0) return;
    Dimg.Picture().SetSize(W, H);
    DrawPaletteKey(St, Dimg.Picture());
    Dimg.Repaint();
}

// ---- scrolling -----------------------------------------------------------------

void TXTMntDrv::SftLeft(int sftN) {
    // At the last trace nothing moves.
    if (!St.Fdata || St.Stt == St.Gnch) {
        Fnew = false;
        return;
    }
    // The shift is capped at the traces left past Stt.
    const int k = std::min(sftN, St.Gnch - St.Stt);
    if (k < 1) {
        Fnew = false;
        return;
    }
    // A shift shorter than the view scrolls the bitmap by gpT * k pixels (gap 8 and k 3 move it 24
    // px), blacks the freed strip and draws only the new traces.
    if (k < St.Mtr) {
        const int d = St.gpT * k;
        CopyBlock(Mbmp, 0, 0, Mbmp, {d, 0, St.Mwd, St.Mht});
        FillBlack(Mbmp, {St.Mwd - d, 0, St.Mwd, St.Mht});
        St.Stt += k;
        // One trace more than came into view: a partial last position was
        // drawn cut off before the move.
        DrawTrcs(std::max(St.Stt, St.Stt + St.Mtr - k - 1), St.Stt + St.Mtr - 1, 0, St.Mht - 1);
        DrawScales();
        Fnew = true;
    } else {
        // A shift of a whole view moves by Mtr - 1, so one trace stays in view, capped at Gnch,
        // and redraws everything.
        St.Stt += St.Mtr > 1 ? St.Mtr - 1 : 1;
        St.Stt = std::min(St.Stt, St.Gnch);
        Redraw();
    }
}

void TXTMntDrv::SftRight(int sftN) {
    if (!St.Fdata || St.Stt == 1) {
        Fnew = false;
        return;
    }
    const int k = std::min(sftN, St.Stt - 1);
    if (k < 1) {
        Fnew = false;
        return;
    }
    if (k < St.Mtr) {
        const int d = St.gpT * k;
        // The bitmap moves right, and the k traces that come in are drawn in the freed columns on
        // the left.
        CopyBlock(Mbmp, d, 0, Mbmp, {0, 0, St.Mwd - d, St.Mht});
        FillBlack(Mbmp, {0, 0, d, St.Mht});
        // Columns right of the last trace position stay black, as a full
        // redraw leaves them.
        if (!St.Wiggle() && static_cast<long long>(St.Mtr) * St.gpT < St.Mwd)
            FillBlack(Mbmp, {St.Mtr * St.gpT, 0, St.Mwd, St.Mht});
        St.Stt -= k;
        DrawTrcs(St.Stt, St.Stt + k - 1, 0, St.Mht - 1);
        DrawScales();
        Fnew = true;
    } else {
        // As in SftLeft, one trace of the old view stays in view.
        St.Stt -= St.Mtr > 1 ? St.Mtr - 1 : 1;
        St.Stt = std::max(St.Stt, 1);
        Redraw();
    }
}

void TXTMntDrv::SftUp(int pgN) {
    if (!St.Fdata) {
        Fnew = false;
        return;
    }
    // The first block goes no further than Pglm - 2 * Tsc.
    long long m =
        std::min<long long>(pgN, FloorDiv(static_cast<long long>(St.Pglm) - 2LL * St.Tsc - St.Pge, St.Tsc));
    // A negative FloorDiv result, or a page already at the limit, gives m < 1 and no scroll.
    if (m < 1) {
        Fnew = false;
        return;
    }
    // m is capped so the shift d = Pgsz * m stays below Mht rows. Example: Mht 500 and Pgsz 64
    // allow m up to 7, d up to 448.
    m = std::min<long long>(m, (St.Mht - 1) / St.Pgsz);
    const int d = static_cast<int>(St.Pgsz * m);
    // Less than half a screen is scrolled in place; more is redrawn.
    if (d < St.Mht / 2) {
        CopyBlock(Mbmp, 0, 0, Mbmp, {0, d, St.Mwd, St.Mht});
        FillBlack(Mbmp, {0, St.Mht - d, St.Mwd, St.Mht});
        // Pge counts Pgsz-sample pages while a row holds Tsc samples, so d rows are Tsc * m pages.
        // Example: Pgsz 64, Tsc 2, m 1 scrolls 64 rows and adds 2 to Pge, which is 128 samples.
        St.Pge += static_cast<int>(St.Tsc * m);
        // Redrawing starts one row above the freed strip.
        DrawTrcs(St.Stt, St.Stt + St.Mtr - 1, St.Mht - d - 1, St.Mht - 1);
        DrawScales();
        Fnew = true;
    } else {
        St.Pge += static_cast<int>(St.Tsc * m);
        Redraw();
    }
}

void TXTMntDrv::SftDown(int pgN) {
    if (!St.Fdata || St.Pge == 0) {
        Fnew = false;
        return;
    }
    long long m = std::min<long long>(pgN, (St.Mht - 1) / St.Pgsz);
    if (m < 0) m = 0;
    const int d = static_cast<int>(St.Pgsz * m);
    // The in-place scroll is used only when Pge stays non-negative and the shift is under half a
    // screen; otherwise Pge is clamped at 0 and the view redrawn.
    if (St.Pge - St.Tsc * m >= 0 && d < St.Mht / 2) {
        CopyBlock(Mbmp, 0, d, Mbmp, {0, 0, St.Mwd, St.Mht - d});
        FillBlack(Mbmp, {0, 0, St.Mwd, d});
        St.Pge -= static_cast<int>(St.Tsc * m);
        DrawTrcs(St.Stt, St.Stt + St.Mtr - 1, 0, d);
        DrawScales();
        Fnew = true;
    } else {
        St.Pge = static_cast<int>(std::max<long long>(0, St.Pge - St.Tsc * m));
        Redraw();
    }
}

void TXTMntDrv::stpLeft() {
    SftLeft(StpTrcs());
    if (Fnew) ShowImg();
}

void TXTMntDrv::stpRight() {
    SftRight(StpTrcs());
    if (Fnew) ShowImg();
}

void TXTMntDrv::stpUp() {
    SftUp(1);
    if (Fnew) ShowImg();
}

void TXTMntDrv::stpDown() {
    SftDown(1);
    if (Fnew) ShowImg();
}

// ---- zoom, gain, colour --------------------------------------------------------

void TXTMntDrv::IncGap() {
    // 128 is the widest gap.
    if (!St.Fdata || St.gpT == 128) {
        Fnew = false;
        return;
    }
    St.SetGap(2 * St.gpT);
    // Positions may be 0 when one gap is wider than the data area.
    St.Mtr = XTMntState::Positions(St.Mwd, St.gpT);
    if (St.Mtr < 1) {
        // Not one position fits: the data bitmap grows past the image's
        // data area, whose left part shows it (until the next Resize).
        St.Mtr = 1;
        St.Mwd = St.Wiggle() ? 4 * St.gpT : St.gpT;
        Mbmp.SetSize(St.Mwd, St.Mht);
    }
    if (St.gpT == XTMntState::kWiggleGap)
        St.Asc = std::min(St.Asc + 4, 31);  // density to wiggle: 24 dB
    else if (St.Wiggle() && St.Asc > 0)
        --St.Asc;
    Redraw();
    ShowImg();
}

void TXTMntDrv::DecGap() {
    if (!St.Fdata || St.gpT == 1) {
        Fnew = false;
        return;
    }
    const bool wasWiggle = St.Wiggle();
    St.SetGap(St.gpT / 2);
    St.Mtr = std::max(XTMntState::Positions(St.Mwd, St.gpT), 1);
    if (!St.Wiggle()) {
        if (wasWiggle) St.Asc = std::max(St.Asc - 4, 0);  // wiggle to density
        ClrMbmp();
    } else {
        // Narrowing within wiggle mode raises Asc by one, up to 31, the reverse of IncGap.
        St.Asc = std::min(St.Asc + 1, 31);
    }
    Redraw();
    ShowImg();
}

void TXTMntDrv::IncTime() {
    if (!St.Fdata ||
        (static_cast<long long>(St.Gtsz) - static_cast<long long>(St.Pge) * St.Pgsz) / St.Tsc <= 128) {
        Fnew = false;
        return;
    }
    ++St.Tsc;
    Redraw();
    ShowImg();
}

void TXTMntDrv::DecTime() {
    if (!St.Fdata || St.Tsc == 1) {
        Fnew = false;
        return;
    }
    --St.Tsc;
    Redraw();
    ShowImg();
}

void TXTMntDrv::IncColor() {
    if (!St.Fdata) {
        Fnew = false;
        return;
    }
    // Only density mode cycles the four palettes; wiggle mode just redraws.
    if (!St.Wiggle()) {
        St.colN = (St.colN + 1) % 4;
        SetPalette(St.colN);
    }
    Redraw();
    ShowImg();
}

void TXTMntDrv::ChangeBW() {
    if (!St.Fdata) {
        Fnew = false;
        return;
    }
    // Only wiggle mode toggles FcBB.
    if (St.Wiggle()) St.FcBB = !St.FcBB;
    Redraw();
    ShowImg();
}

// ---- cursor --------------------------------------------------------------------

void TXTMntDrv::SetCsrMode(bool On) {
    // Without data, a shown cursor is cleared and the image's handlers are restored.
    if (!St.Fdata) {
        if (St.Fcsr) {
            Mcsr.Clear();
            if (Gimg) Gimg->SetHandlers(Smsv);
        }
        St.Fcsr = false;
        return;
    }
    if (On && !St.Fcsr) {
        // The cross is placed and described before the handlers are replaced; only down and move
        // are swapped, and the other handlers are kept from Smsv.
        Mcsr.CCol = St.Wiggle() ? kYellow : kWhite;
        ClampCsr();
        CsrToXY();
        PutCsrDsc();
        St.Fcsr = true;
        if (Gimg) {
            Smsv = Gimg->Handlers();
            MouseHandlers h = Smsv;
            h.down = [this](MouseButton b, unsigned s, int x, int y) { CsrMouseDown(b, s, x, y); };
            h.move = [this](unsigned s, int x, int y) { CsrMouseMove(s, x, y); };
            Gimg->SetHandlers(std::move(h));
        }
    } else if (!On && St.Fcsr) {
        Mcsr.Clear();
        St.Fcsr = false;
        if (Gimg) Gimg->SetHandlers(Smsv);
    }
}

void TXTMntDrv::CsrMouseDown(MouseButton Button, unsigned, int X, int Y) {
    if (Button == MouseButton::Left) PutCsrXY(X, Y);
}

void TXTMntDrv::CsrMouseMove(unsigned, int X, int Y) {
    if (SetHandCursor) SetHandCursor(XYinData(X, Y));
}

void TXTMntDrv::CsrToXY() {
    St.CsX = St.TrcX(St.CcN);
    St.CsY = St.SmpY(St.CtN);
}

void TXTMntDrv::ClampCsr() {
    // The trace is kept inside the positions in view, Stt through Stt + Mtr - 1.
    if (St.CcN < St.Stt)
        St.CcN = St.Stt;
    else if (St.CcN >= St.Stt + St.Mtr)
        St.CcN = St.Stt + St.Mtr - 1;
    const long long base = static_cast<long long>(St.Pge) * St.Pgsz;
    // The sample is rounded down to a multiple of Tsc above the page base, then kept in (base,
    // base + (Mht - 1) * Tsc]. Example: base 128, Tsc 2, CtN 135 gives 134; CtN 120 gives 130.
    long long t = base + St.Tsc * ((St.CtN - base) / St.Tsc);
    if (t <= base)
        t = base + St.Tsc;
    else if (t >= base + static_cast<long long>(St.Mht) * St.Tsc)
        t = base + static_cast<long long>(St.Mht - 1) * St.Tsc;
    St.CtN = static_cast<int>(t);
}

void TXTMntDrv::PutCsrDsc() {
    CsrToXY();
    Mcsr.Put(St.CsX, St.CsY);
    if (Ctrn) Ctrn(FmtI(St.CcN));
    // The time shown is the sample number plus the record's delay, followed by the unit.
    if (Ctim) Ctim(St.TimeText(static_cast<long long>(St.CtN) + St.DlsN) + St.Tunt);
    if (Csmp) {
        // The cursor may rest on a trace or sample beyond the record (a view
        // wider or longer than the record); those read as nothing.
        const std::int32_t* p = TrcData(St.CcN);
        Csmp(p && St.CtN >= 1 && St.CtN <= St.Gtsz ? FmtI(p[St.CtN - 1]) : std::string());
    }
}

void TXTMntDrv::CsrLeft() {
    if (!St.Fdata || St.CcN <= 1) {
        Fnew = false;
        return;
    }
    --St.CcN;
    // A cursor that leaves the view scrolls it by just enough traces; the cross is cleared first,
    // and the description is updated whether or not the view scrolled.
    if (St.CcN < St.Stt) {
        Mcsr.Clear();
        SftRight(St.Stt - St.CcN);
        ShowImg();
    }
    PutCsrDsc();
    Fnew = true;
}

void TXTMntDrv::CsrRight() {
    if (!St.Fdata || St.CcN >= St.Gnch) {
        Fnew = false;
        return;
    }
    ++St.CcN;
    if (St.CcN > St.Stt + St.Mtr - 1) {
        Mcsr.Clear();
        SftLeft(St.CcN - St.Stt - St.Mtr + 1);
        ShowImg();
    }
    PutCsrDsc();
    Fnew = true;
}

void TXTMntDrv::CsrUp() {
    if (!St.Fdata || St.CtN <= St.Tsc) {
        Fnew = false;
        return;
    }
    St.CtN = std::max(St.CtN - St.Tsc, 1);
    // Above the first row in view the view scrolls down one block before the cursor is clamped.
    if (St.CtN < St.Pge * St.Pgsz + St.Tsc) {
        Mcsr.Clear();
        SftDown(1);
        ShowImg();
    }
    ClampCsr();
    PutCsrDsc();
    Fnew = true;
}

void TXTMntDrv::CsrDown() {
    if (!St.Fdata || St.Gtsz - St.CtN <= St.Tsc) {
        Fnew = false;
        return;
    }
    St.CtN = std::min(St.CtN + St.Tsc, St.Gtsz);
    // Below the last row in view the view scrolls up one block.
    if (St.CtN > St.Pge * St.Pgsz + (St.Mht - 1) * St.Tsc) {
        Mcsr.Clear();
        SftUp(1);
        ShowImg();
    }
    ClampCsr();
    PutCsrDsc();
    Fnew = true;
}

void TXTMntDrv::PutCsrXY(int Cx, int Cy) {
    // Clicks outside the data bitmap, or on a sample or trace beyond the record, leave the cursor
    // where it is.
    if (!St.Fdata || Cx >= St.Mwd || Cy >= St.Mht) return;
    const long long s = St.RowSmp(Cy);
    const int t = CsrTrcAt(Cx);
    if (s <= St.Gtsz && t <= St.Gnch) {
        St.CcN = t;
        St.CtN = static_cast<int>(s);
        ClampCsr();
        PutCsrDsc();
    }
}

}  // namespace kvd
