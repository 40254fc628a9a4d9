/*
 * Runs a mouse-driven marker that sets the sample limits of single traces in the zone's tables and
 * keeps the band between key traces interpolated. MouseDown picks a trace and builds the marker
 * from its limits or from the pointer. MouseMove drags the marker's ends or the whole bar,
 * snapping it to sample rows. MouseUp writes the released trace as a key, reinterpolates around it
 * and redraws. Pictures pass one way: Mbmp (data only) feeds Sbmp (data plus outline), Sbmp feeds
 * Cbmp (plus marker), and each is copied onto the image's picture; EraseMarker restores the
 * marker's rectangle from Sbmp, so Sbmp must stay current while a marker is shown.
 */
#include "viewer/XTMntCont.h"

#include <algorithm>

#include "platform/core/numeric.h"
#include "viewer/XTMntDrv.h"

namespace kvd {

void DrawMarker(MntMarker& m, Bitmap& b, ColorRef c) {
    // Crct reaches one pixel beyond the handles on every side (x Cxv-3..Cxv+3, y Ctv-1..Cbv+1), so
    // EraseMarker restoring it removes the bar and both handles.
    m.Crct = {m.Cxv - 3, m.Ctv - 1, m.Cxv + 3, m.Cbv + 1};
    Canvas k(b);
    k.pen.width = 2;
    k.pen.color = c;
    k.pen.mode = PenMode::Copy;
    k.brush.color = c;
    k.brush.style = BrushStyle::Solid;
    k.FillRect({m.Cxv - 3, m.Ctv - 1, m.Cxv + 3, m.Ctv + 4});
    k.MoveTo(m.Cxv, m.Ctv);
    k.LineTo(m.Cxv, m.Cbv);
    k.FillRect({m.Cxv - 3, m.Cbv - 4, m.Cxv + 3, m.Cbv + 1});
}

// Starting at max(t + 1, 1) makes t = 0 or a negative t search from trace 1; the scan stops at
// Ntrc, and 0 means no key was found.
int NextKey(const CntZone& z, int t) {
    for (int k = std::max(t + 1, 1); k <= z.Ntrc(); ++k)
        if (z.CntKey[k]) return k;
    return 0;
}

// Starting at min(t - 1, Ntrc) lets a t past the last trace search from the last trace down.
int PrevKey(const CntZone& z, int t) {
    for (int k = std::min(t - 1, z.Ntrc()); k >= 1; --k)
        if (z.CntKey[k]) return k;
    return 0;
}

void IntpKeys(CntZone& z, int i, int j) {
    // Nothing changes when either end has no trace, when the ends are adjacent, or when j lies
    // before i, since then no trace lies strictly between them.
    if (!z.HasTrc(i) || !z.HasTrc(j) || j - i < 2) return;
    auto run = [&](std::vector<int>& v) {
        // Each value comes from a running float sum rather than i + step * (m - i). Example: v[i]
        // = 100, v[j] = 112, j - i = 4 gives step 3 and values 103, 106, 109.
        const float step = static_cast<float>(static_cast<long double>(v[j] - v[i]) / (j - i));
        float acc = static_cast<float>(v[i]);
        for (int m = i + 1; m < j; ++m) {
            acc = static_cast<float>(static_cast<long double>(acc) + step);
            v[m] = RoundI32(acc);
        }
    };
    run(z.CntTop);
    run(z.CntBtm);
    // Only i and j stay keys, so NextKey and PrevKey skip the interpolated traces.
    for (int m = i + 1; m < j; ++m) z.CntKey[m] = false;
}

// ---- the tool ------------------------------------------------------------------

TMntCont::TMntCont(TXTMntDrv& Gdrv, CntZone& Z) : Gdrv(Gdrv), Z(Z), Gimg(Gdrv.Gimg) {
    // Clear empties the zone's band and, when a record is shown, puts the unmarked picture on the
    // image.
    Clear();
    Fenb = false;
}

TMntCont::~TMntCont() {
    // The installed handlers call back into this object.
    if (Fenb && Gimg) Gimg->SetHandlers(saved);
}

void TMntCont::SetEnabled(bool on) {
    // Asking for the current state, or having no image, changes nothing.
    if (on == Fenb || !Gimg) return;
    if (on) {
        // Without a record the tool stays disabled and no handler is replaced.
        if (!Gdrv.St.Fdata) return;
        // The new handler set starts as a copy of the saved one, so only down, move and up are
        // replaced; the lambdas capture this, and the destructor puts the saved handlers back.
        saved = Gimg->Handlers();
        MouseHandlers h = saved;
        h.down = [this](MouseButton b, unsigned s, int x, int y) { MouseDown(b, s, x, y); };
        h.move = [this](unsigned s, int x, int y) { MouseMove(s, x, y); };
        h.up = [this](MouseButton b, unsigned s, int x, int y) { MouseUp(b, s, x, y); };
        Gimg->SetHandlers(std::move(h));
        Fenb = true;
    } else {
        // Let go also after the record went: the saved handlers must come back.
        Gimg->SetHandlers(saved);
        Fenb = false;
        // Dropping Fmdn keeps a later enable from starting in the middle of a drag.
        M.Fmdn = false;
    }
}

bool TMntCont::Active() const { return Gdrv.St.Fdata && Z.CntMode == 1 && Z.Ntrc() > 0; }

// Keeps the grab width at least 8 px when the traces are drawn closely.
int TMntCont::PickGap() const { return std::max(Gdrv.St.gpT, 8); }

int TMntCont::TrcAt(int X) const {
    const int stp = std::max(Gdrv.StpTrcs(), 1);
    // The trace number is rounded down to a multiple of the step. Example: stp 4 and TrcN 10 give
    // 8; TrcN 3 gives 0, which the clamp raises to 1. The upper limit is the smaller of Gnch and
    // Ntrc, and never less than 1.
    const int k = (Gdrv.TrcN(X) / stp) * stp;
    return std::clamp(k, 1, std::max(std::min<int>(Gdrv.St.Gnch, Z.Ntrc()), 1));
}

void TMntCont::Cursor(MarkCursor c) {
    if (SetCursor) SetCursor(c);
}

void TMntCont::Unmark() {
    const Rect r{0, 0, Gdrv.St.Hmw, Gdrv.St.Vmh};
    // Sbmp() first refreshes a stale copy; Mbmp overwrites the data area of both Sbmp and the
    // picture, removing the outline and the marker.
    Canvas(Gdrv.Sbmp()).CopyRect(r, Gdrv.Mbmp, r);
    if (Gimg) Canvas(Gimg->Picture()).CopyRect(r, Gdrv.Mbmp, r);
}

void TMntCont::DrawBand() {
    // The display draws the outline on its second bitmap and shows it, as
    // it does after every redraw.
    Gdrv.DrawCntMrk();
    if (Gimg) Gimg->Repaint();
}

void TMntCont::PutMarker() {
    const Bitmap& s = Gdrv.Sbmp();
    // Cbmp is rebuilt from Sbmp on each call, so no earlier marker position stays in it.
    Cbmp = s;
    // DrawMarker also sets M.Crct, the rectangle the next EraseMarker restores.
    DrawMarker(M, Cbmp, Ccl);
    if (!Gimg) return;
    const Rect r{0, 0, Gdrv.St.Hmw, Gdrv.St.Vmh};
    Canvas(Gimg->Picture()).CopyRect(r, Cbmp, r);
    Gimg->Repaint();
}

void TMntCont::EraseMarker() {
    if (!Gimg) return;
    // This uses the Crct of the last PutMarker, so it must run before the marker is drawn at its
    // new place.
    Canvas(Gimg->Picture()).CopyRect(M.Crct, Gdrv.Sbmp(), M.Crct);
}

void TMntCont::Resize() {
    if (!Gdrv.St.Fdata) return;
    Unmark();
    DrawBand();
}

void TMntCont::Clear() {
    if (Gdrv.St.Fdata) {
        Unmark();
        if (Gimg) Gimg->Repaint();
    }
    M.Fmdn = false;
    M.Ccv = 0;
    Z.ClearBand();
}

std::string TMntCont::PutCntMsg() const {
    // The message needs marking mode 1 and a started band (CntTrc1 != 0).
    if (Z.CntMode == 1 && Z.CntTrc1 != 0)
        return "Mark band Trace No. " + FmtI(Z.CntTrc1) + " - " + FmtI(Z.CntTrc2) + " Samples " +
               FmtI(Z.CntSmp1) + " - " + FmtI(Z.CntSmp2);
    return "No Mark any contour.";
}

void TMntCont::KeepMinHeight(int t) {
    // Example: Mhmin 16, Ctv 100, Cbv 110. At the first sample in view Cbv becomes 116, otherwise
    // Ctv becomes 94.
    if (M.Cbv - M.Ctv >= Mhmin) return;
    // Lengthened downwards at the first sample in view, else upwards.
    if (t == Gdrv.SmpTop())
        M.Cbv = M.Ctv + Mhmin;
    else
        M.Ctv = M.Cbv - Mhmin;
}

void TMntCont::MouseDown(MouseButton Button, unsigned, int X, int Y) {
    if (Button != MouseButton::Left || !Active()) return;
    const int g = PickGap();
    // Presses left of the data, more than half a gap past the last trace column, or below the last
    // sample row in view are ignored; Fmdn then stays false.
    if (X < 0 || X > Gdrv.TrcX(Gdrv.TrcRht()) + g / 2 || Y < 0 || Y > Gdrv.SmpY(Gdrv.SmpBtm())) return;
    M.Cx = X;
    M.Cy = Y;
    int k = TrcAt(X);
    int t, b;
    // Without a band the marker is 2 * Mhmin rows tall and centred on the pointer: samples at Y -
    // Mhmin through Y + Mhmin - 1.
    if (Z.CntTrc1 == 0 || !Z.BandOk()) {
        t = Gdrv.SmpN(Y - Mhmin);
        b = Gdrv.SmpN(Y + Mhmin - 1);
    } else if (k < Z.CntTrc1 || k > Z.CntTrc2) {
        // A marker as high as the band's nearer end, centred on the pointer.
        const int e = k < Z.CntTrc1 ? Z.CntTrc1 : Z.CntTrc2;
        // h counts both end rows. Example: top row 40 and bottom row 79 give h = 40; at Y = 200
        // the marker covers rows 180..219.
        const int h = Gdrv.SmpY(Z.CntBtm[e]) - Gdrv.SmpY(Z.CntTop[e]) + 1;
        t = Gdrv.SmpN(Y - h / 2);
        b = Gdrv.SmpN(Y - h / 2 + h - 1);
    } else {
        // Inside the band the marker takes the trace's stored limits.
        t = Z.CntTop[k];
        b = Z.CntBtm[k];
        if (Y < Gdrv.SmpY(t) - 2 || Y > Gdrv.SmpY(b) + 2) k = 0;  // missed the band
    }
    if (k != 0) {
        M.Ccv = k;
        M.Ctv = Gdrv.SmpY(t);
        // Cbv is the row after the bottom sample's row, because the marker's bottom is excluded.
        M.Cbv = Gdrv.SmpY(b) + 1;
        M.Cxv = Gdrv.TrcX(k);
        KeepMinHeight(t);
        PutMarker();
        // The cursor zones match MouseMove: the middle (more than 3 px below the top and more than
        // 4 px above the bottom) moves the whole bar, the ends resize it.
        Cursor(M.Ctv + 3 < Y && Y < M.Cbv - 4 ? MarkCursor::Cross : MarkCursor::SizeNS);
    } else {
        // With Ccv 0, MouseMove only tracks the pointer and MouseUp returns after clearing Fmdn.
        M.Ccv = 0;
    }
    M.Fmdn = true;
}

void TMntCont::MouseMove(unsigned, int X, int Y) {
    if (!Active()) return;
    if (!M.Fmdn) {
        bool hand = Gdrv.XYinData(X, Y);
        const int n = Gdrv.TrcN(X);
        // Over a band trace the hand shows only within 2 px of that trace's stored limits.
        if (hand && Z.BandOk() && n >= Z.CntTrc1 && n <= Z.CntTrc2)
            hand = Gdrv.SmpN(Y + 2) >= Z.CntTop[n] && Gdrv.SmpN(Y - 2) <= Z.CntBtm[n];
        Cursor(hand ? MarkCursor::Hand : MarkCursor::Default);
        return;
    }
    if (M.Ccv != 0) {
        const int dx = X - M.Cx, dy = Y - M.Cy;
        const int h2 = PickGap() / 2;
        bool changed = false;
        // The grab area is narrower than the trace gap by about 1 px on each side and reaches 4 px
        // beyond each end; outside it the marker stays put.
        if (M.Cxv - h2 + 1 < X && X < M.Cxv + h2 - 1 && M.Ctv - 4 <= Y && Y < M.Cbv + 4) {
            if (Y <= M.Ctv + 3) {  // the top end
                Cursor(MarkCursor::SizeNS);
                // A resize that would leave the marker shorter than Mhmin is refused; the cursor
                // still changes.
                if (M.Cbv - Y >= Mhmin) {
                    M.Ctv = Y;
                    changed = true;
                }
            } else if (Y < M.Cbv - 4) {  // the middle: the whole marker
                Cursor(MarkCursor::Cross);
                M.Cxv = X + dx;
                // Top and bottom shift by the same dy, so the height is kept.
                M.Ctv += dy;
                M.Cbv += dy;
                changed = true;
            } else {  // the bottom end
                Cursor(MarkCursor::SizeNS);
                if (Y - M.Ctv >= Mhmin) {
                    M.Cbv = Y;
                    changed = true;
                }
            }
        } else {
            Cursor(MarkCursor::Default);
        }
        if (changed) {
            // The old marker is erased before its coordinates are snapped and drawn again.
            EraseMarker();
            const int k = TrcAt(M.Cxv);
            const int t = Gdrv.SmpN(M.Ctv);
            const int b = Gdrv.SmpN(M.Cbv - 1);
            // At the last trace the marker may go at most half a gap to the right of its column.
            if (k == Gdrv.St.Gnch && M.Cxv > Gdrv.TrcX(k) + h2) M.Cxv = Gdrv.TrcX(k) + h2;
            // The round trip through SmpN and SmpY puts the top and bottom on whole sample rows.
            M.Ctv = Gdrv.SmpY(t);
            M.Cbv = Gdrv.SmpY(b) + 1;
            KeepMinHeight(t);
            PutMarker();
        }
    }
    // Cx and Cy are updated on every move, so dx and dy are the change since the previous event.
    M.Cx = X;
    M.Cy = Y;
}

void TMntCont::MouseUp(MouseButton Button, unsigned, int, int) {
    if (Button != MouseButton::Left || !Active()) return;
    M.Fmdn = false;
    // Without a marker a release only ends the press.
    if (M.Ccv == 0) return;
    EraseMarker();
    Cursor(MarkCursor::Default);
    // p is clamped into the table range before it indexes CntKey.
    int p = std::clamp(M.Ccv, 1, Z.Ntrc());
    M.Ccv = 0;
    Z.CntKey[p] = false;  // the trace the marker was picked on gives up its key

    // The key goes to the trace where the marker was released, which may differ from the one it
    // was picked on.
    const int k = TrcAt(M.Cxv);
    const int t = Gdrv.SmpN(M.Ctv);
    const int b = Gdrv.SmpN(M.Cbv - 1);
    Z.CntTop[k] = t;
    Z.CntBtm[k] = b;
    Z.CntKey[k] = true;

    // The first key, or one placed after the band became invalid, starts a band of that one trace.
    if (Z.CntTrc1 == 0 || !Z.BandOk()) {
        Z.CntTrc1 = Z.CntTrc2 = k;
        Z.CntSmp1 = t;
        Z.CntSmp2 = b;
    } else {
        // The band's sample range only ever widens here.
        Z.CntSmp1 = std::min(Z.CntSmp1, t);
        Z.CntSmp2 = std::max(Z.CntSmp2, b);
        if (Z.CntTrc1 == Z.CntTrc2) {
            const int o = Z.CntTrc1;
            if (!Z.CntKey[o]) {  // the one key was moved
                Z.CntTrc1 = Z.CntTrc2 = k;
            } else if (o != k) {
                const int a = std::min(o, k), z = std::max(o, k);
                IntpKeys(Z, a, z);
                Z.CntTrc1 = a;
                Z.CntTrc2 = z;
            }
        } else {
            // The moved key's place in the band is handed to its neighbours.
            if (Z.CntTrc1 <= p && p <= Z.CntTrc2) {
                if (p == Z.CntTrc1) {
                    if (const int n = NextKey(Z, p)) Z.CntTrc1 = n;
                } else if (p == Z.CntTrc2) {
                    if (const int n = PrevKey(Z, p)) Z.CntTrc2 = n;
                }
            } else {
                // A p outside the band leaves no gap to fill later.
                p = 0;
            }
            // lo..hi tracks the span just reinterpolated. Example: band 10..30 with keys 10, 20,
            // 30 and the marker picked at 20 and released at 15. Key 20 is cleared, 15 becomes a
            // key, IntpKeys fills 15..30 and 10..15, and p = 20 lies inside lo..hi, so no further
            // step is needed.
            int lo = Z.CntTrc1, hi = Z.CntTrc2;
            if (Z.CntTrc1 > k) {
                // A key left of the band drops the keys between it and the old start; the NextKey
                // step below then fills that gap.
                for (int m = k + 1; m < Z.CntTrc1; ++m) Z.CntKey[m] = false;
                lo = k;
            }
            if (Z.CntTrc2 < k) {
                for (int m = Z.CntTrc2 + 1; m < k; ++m) Z.CntKey[m] = false;
                hi = k;
            }
            if (Z.CntTrc2 > k) {
                // The traces from k to the next key on the right are reinterpolated.
                if (const int j = NextKey(Z, k)) {
                    IntpKeys(Z, k, j);
                    hi = j;
                }
            }
            if (Z.CntTrc1 < k) {
                // The traces from the previous key on the left to k are reinterpolated.
                if (const int i = PrevKey(Z, k)) {
                    IntpKeys(Z, i, k);
                    lo = i;
                }
            }
            if (p != 0 && Z.CntTrc1 < p && p < Z.CntTrc2 && (p < lo || p > hi)) {
                // If p lost its key and lies outside the reinterpolated span, the keys around it
                // are joined again; when p is still a key (k == p), i == j and IntpKeys does
                // nothing.
                const int i = Z.CntKey[p] ? p : PrevKey(Z, p);
                const int j = Z.CntKey[p] ? p : NextKey(Z, p);
                if (i != 0 && j != 0) IntpKeys(Z, i, j);
            }
            // The band grows only on the side k lies beyond.
            if (Z.CntTrc1 > k)
                Z.CntTrc1 = k;
            else if (Z.CntTrc2 < k)
                Z.CntTrc2 = k;
        }
    }
    // The picture is rebuilt without the marker and the new outline is drawn.
    Unmark();
    DrawBand();
}

}  // namespace kvd
