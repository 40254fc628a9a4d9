// The X-T display's state mapping and its renderers: density and wiggle
// traces, scales with their position bars, palette key and zone outline.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/core/numeric.h"
#include "platform/draw/Canvas.h"
#include "viewer/PixBlock.h"
#include "viewer/XTMntDrv.h"

namespace kvd {

// ---- mapping -------------------------------------------------------------------

int XTMntState::TrcX(int Tn) const {
    if (!Wiggle()) return (Tn - Stt) * gpT + gpT / 2;
    return (Tn - Stt) * gpT + dtA;
}

int XTMntState::TrcN(int X) const {
    int t = X / gpT + Stt;
    if (Wiggle()) t -= 2;
    if (X % gpT > gpT / 2) ++t;
    return t;
}

int XTMntState::SmpY(int Sn) const {
    return static_cast<int>((static_cast<long long>(Sn) - static_cast<long long>(Pge) * Pgsz) / Tsc - 1);
}

int XTMntState::SmpN(int Y) const {
    return static_cast<int>(std::clamp<long long>(RowSmp(Y), 1, std::max(Gtsz, 1)));
}

int XTMntState::TrcLft() const { return Wiggle() ? std::max(Stt - 2, 1) : Stt; }

int XTMntState::TrcRht() const { return std::min(Gnch, Stt + Mtr + (Wiggle() ? 1 : -1)); }

int XTMntState::SmpTop() const { return Pge * Pgsz + Tsc; }

int XTMntState::SmpBtm() const {
    return static_cast<int>(
        std::min<long long>(Gtsz, static_cast<long long>(Pge) * Pgsz + static_cast<long long>(Mht) * Tsc));
}

bool XTMntState::ZoneInView() const {
    if (!Zone) return false;
    const CntZone& z = *Zone;
    return z.CntTrc1 != 0 && TrcLft() <= z.CntTrc2 && TrcRht() >= z.CntTrc1 && SmpTop() <= z.CntSmp2 &&
           SmpBtm() >= z.CntSmp1;
}

bool XTMntState::XYinData(int X, int Y) const {
    return Fdata && X < Mwd && Y < Mht && RowSmp(Y) <= Gtsz && TrcN(X) <= Gnch;
}

bool XTMntState::OnTimeLine(long long s) const {
    const long long period = 100LL * Tsc;
    const long long m = (static_cast<long long>(DlsN) + s) % period;
    return (m < 0 ? -m : m) < Tsc;
}

std::string XTMntState::TimeText(long long samples) const {
    const long double v = static_cast<long double>(samples) * static_cast<long double>(Tmul);
    return FmtF(v, 8, Tdc);
}

namespace {

// Bar position: a * w / n formed as a single float, rounded halves to even.
int BarPos(long long a, long long w, long long n) {
    const float f = static_cast<float>(static_cast<long double>(a) * w / n);
    return RoundI32(f);
}

// The white part of a position bar: p, q for a view of n units from a in a
// bar of w px over `total` units, kept within `limit` px.
void BarPart(long long a, long long n, long long w, long long total, long long limit, int& p, int& q) {
    p = BarPos(a, w, total);
    q = BarPos(n, w, total);
    if (q < 1) q = 1;
    if (static_cast<long long>(p) + q > limit) {
        if (p > 0)
            --p;
        else
            --q;
    }
}

// Rows r1..r2 (r2 >= r1): 1 where the row lies on a time line.
std::vector<std::uint8_t> TimeLineRows(const XTMntState& st, int r1, int r2) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(r2 - r1 + 1));
    for (int r = r1; r <= r2; ++r) rows[r - r1] = st.OnTimeLine(st.RowSmp(r)) ? 1 : 0;
    return rows;
}

// The last row that shows a sample (s grows with r, and s >= 1 always).
long long LastSampleRow(const XTMntState& st) {
    return (st.Gtsz - static_cast<long long>(st.Pge) * st.Pgsz) / st.Tsc - 1;
}

}  // namespace

void ScaleTextStyle(Canvas& c) {
    c.font = FontSpec{};
    c.font.color = kBlack;
    c.textTransparent = false;
    c.brush.style = BrushStyle::Solid;
    c.brush.color = kWhite;
}

// ---- traces --------------------------------------------------------------------

namespace {

// One trace down `rows` rows: n pixels from d per row, the samples from q
// every tsc, lines[k] set on time lines. Every value arrives by value, so
// the compiler keeps them in registers across the pixel stores.
void DensityRun(std::uint32_t* d, std::size_t pitch, int n, const std::int32_t* q, int tsc, int rows,
                const std::uint8_t* lines, const std::uint32_t* lut, std::uint32_t white, int sh) {
    for (int k = 0; k < rows; ++k, q += tsc, d += pitch) {
        std::uint32_t pix;
        if (lines[k]) {
            pix = white;
        } else {
            const std::int64_t a =
                std::min<std::int64_t>(std::max<std::int64_t>(SampleAmp(*q, sh), -128), 127);
            pix = lut[a + 128];
        }
        for (int i = 0; i < n; ++i) d[i] = pix;
    }
}

}  // namespace

void DrawDensityTrcs(const XTMntState& st, Bitmap& mbmp, const TraceSource& trc, int T1, int T2, int R1,
                     int R2) {
    const int bw = mbmp.Width(), bh = mbmp.Height();
    const long long base = static_cast<long long>(st.Pge) * st.Pgsz;
    const int r1 = std::max(R1, 0);
    const int r2 = static_cast<int>(
        std::min<long long>({static_cast<long long>(R2), LastSampleRow(st), static_cast<long long>(bh) - 1}));
    const int t1 = std::max({T1, 1, st.Stt});
    // Traces from the bitmap's right edge on are not drawn.
    const int t2 = static_cast<int>(std::min<long long>(
        {static_cast<long long>(T2), st.Gnch, st.Stt + (static_cast<long long>(bw) - 1) / st.gpT}));
    if (r1 > r2 || t1 > t2) return;
    // Each trace's samples asked for once, not once per band.
    std::vector<const std::int32_t*> trcs(static_cast<std::size_t>(t2 - t1 + 1));
    for (int t = t1; t <= t2; ++t) trcs[t - t1] = trc(t);
    const std::vector<std::uint8_t> rowLine = TimeLineRows(st, r1, r2);
    const int sh = std::clamp(st.Asc, 0, 31);
    const std::uint32_t white = ColorToPixel(kWhite);
    std::uint32_t* bits = mbmp.Bits();
    const std::size_t pitch = static_cast<std::size_t>(bw);
    // Bands of rows, and one trace at a time down a band: each trace's
    // samples are read in order, and a band's rows (a few hundred pages)
    // stay in the caches and the TLB while all traces pass. Bands are
    // independent, so large pictures share them out among threads.
    constexpr int kBand = 64;
    constexpr int kAhead = 4;
    const int nBands = (r2 - r1) / kBand + 1;
    const long long bandPixels = static_cast<long long>(kBand) * (t2 - t1 + 1) * st.gpT;
    const int minBands = static_cast<int>(std::max<long long>(1, (1LL << 17) / std::max(bandPixels, 1LL)));
    const std::uint8_t* lines = rowLine.data();
    const std::uint32_t* lut = st.MpxC.data();
    const int stt = st.Stt, gap = st.gpT, tsc = st.Tsc;
    ForRows(nBands, minBands, [&](int b0, int b1) {
        for (int bi = b0; bi < b1; ++bi) {
            const int rb = r1 + bi * kBand;
            const int re = std::min(r2, rb + kBand - 1);
            for (int t = t1; t <= t2; ++t) {
                const int x0 = (t - stt) * gap;
                const int n = std::min(gap, bw - x0);
                const std::int32_t* p = trcs[t - t1];
                if (!p) continue;  // no samples: the background stays
                const long long first = base + static_cast<long long>(rb + 1) * tsc - 1;
                const std::int32_t* q = p + first;
                if (t + kAhead <= t2) {
                    // The hardware sees each trace's short run too late;
                    // ask for a later trace's run of this band now.
                    if (const std::int32_t* pn = trcs[t + kAhead - t1]) {
                        const char* c = reinterpret_cast<const char*>(pn + first);
                        const char* e = reinterpret_cast<const char*>(
                            pn + first + static_cast<long long>(re - rb) * tsc + 1);
                        const std::ptrdiff_t step = std::max<std::ptrdiff_t>(64, std::ptrdiff_t{4} * tsc);
                        for (; c < e; c += step) __builtin_prefetch(c);
                    }
                }
                DensityRun(bits + static_cast<std::size_t>(rb) * pitch + x0, pitch, n, q, tsc, re - rb + 1,
                           lines + (rb - r1), lut, white, sh);
            }
        }
    });
}

void DrawWiggleTrcs(const XTMntState& st, Bitmap& mbmp, const TraceSource& trc, int T1, int T2, int R1,
                    int R2) {
    const int bw = mbmp.Width(), bh = mbmp.Height();
    const long long lastRow = LastSampleRow(st);
    if (R1 < 0 || R1 > R2 || R1 > lastRow || R1 >= bh) return;
    const int last = static_cast<int>(
        std::min<long long>({static_cast<long long>(R2), lastRow, static_cast<long long>(bh) - 1}));
    // The partly visible neighbours are drawn too.
    const int a1 = T1 == st.Stt ? T1 - 2 : T1;
    const int a2 = T2 == st.Stt + st.Mtr - 1 ? T2 + 2 : T2;
    const std::vector<std::uint8_t> rowLine = TimeLineRows(st, R1, last);
    const int sh = std::clamp(st.Asc, 0, 31);
    const std::uint32_t white = ColorToPixel(kWhite);
    std::uint32_t* bits = mbmp.Bits();
    const std::size_t pitch = static_cast<std::size_t>(bw);
    const int dtA = st.dtA, tsc = st.Tsc;
    const long long gtsz = st.Gtsz;
    const bool fill = st.FcBB;
    // Row runs in white, clipped to the bitmap.
    auto run = [&](int r, long long xa, long long xb) {  // xa..xb inclusive
        xa = std::max<long long>(xa, 0);
        xb = std::min<long long>(xb, bw - 1);
        std::uint32_t* row = bits + static_cast<std::size_t>(r) * pitch;
        for (long long x = xa; x <= xb; ++x) row[x] = white;
    };
    for (int t = std::max(a1, 1); t <= std::min(a2, st.Gnch); ++t) {
        const int x0 = (t - st.Stt) * st.gpT + dtA;
        if (x0 + dtA <= 0 || x0 - dtA >= bw) continue;
        const std::int32_t* p = trc(t);
        if (!p) continue;
        const std::int32_t* q = p + (st.RowSmp(R1) - 1);
        int xp = 0;  // the pen's column on the row before
        for (int r = R1; r <= last; ++r, q += tsc) {
            const long long s = st.RowSmp(r);
            const int a = static_cast<int>(std::clamp<std::int64_t>(SampleAmp(*q, sh), -dtA, dtA - 1));
            const int x = x0 + a;
            if (r == R1) {
                run(r, x, x);
            } else {
                // The canvas's line from (xp, r - 1) to (x, r), end left out:
                // along x, the first major / 2 + 1 steps stay on the row above
                // (the minor step rounds halves towards the start).
                const int dx = x - xp;
                const int major = dx < 0 ? -dx : dx;
                if (major <= 1) {
                    run(r - 1, xp, xp);
                } else {
                    const int kc = major / 2 + 1;
                    if (dx > 0) {
                        run(r - 1, xp, xp + kc - 1);
                        run(r, xp + kc, x - 1);
                    } else {
                        run(r - 1, xp - kc + 1, xp);
                        run(r, x + 1, xp - kc);
                    }
                }
            }
            if (fill && a > 0) {
                run(r, x0, x);  // back to the zero line
            } else if (r == R2 || s + tsc > gtsz) {
                run(r, x, x);
            }
            if (rowLine[r - R1]) run(r, x0 - dtA, x0 + dtA - 1);
            xp = x;
        }
    }
}

// ---- scales --------------------------------------------------------------------

void DrawTrcBar(const XTMntState& st, Canvas& h) {
    h.brush.style = BrushStyle::Solid;
    h.brush.color = kBlack;
    h.FillRect({0, 1, st.Hmw, st.Pstsz});
    h.brush.color = kWhite;
    if (st.Stt == 1 && st.Mtr >= st.Gnch) {
        h.FillRect({1, 2, st.Hmw - 1, st.Pstsz - 1});
        return;
    }
    const long long a = st.Stt - 1;
    const long long n = a + st.Mtr < st.Gnch ? st.Mtr : st.Gnch - a;
    int p = 0, q = 0;
    BarPart(a, n, st.Hmw - 2, st.Gnch, st.Hmw - 1, p, q);
    h.FillRect({p + 1, 2, p + q + 1, st.Pstsz - 1});
}

int LastTrcLabelX(const XTMntState& st, int leftEnd, int w) {
    int x = (st.Gnch - st.Stt) * st.gpT + (st.Wiggle() ? st.dtA : 0);
    if (x < leftEnd)
        x = leftEnd;
    else if (x + w > st.Hmw)
        x = st.Hmw - w;
    return x;
}

void DrawTrcNumbers(const XTMntState& st, Canvas& h) {
    ScaleTextStyle(h);
    const std::string left = "Trace No. " + FmtI(st.Stt);
    h.TextOut(0, st.Pstsz, left);
    const int wl = h.TextWidth(left) + 8;
    const long long lastPos = static_cast<long long>(st.Stt) + st.Mtr - 1;
    if (lastPos <= st.Gnch) {
        const std::string r = FmtI(lastPos);
        h.TextOut(st.Hmw - h.TextWidth(r), st.Pstsz, r);
    } else {
        const std::string r = FmtI(st.Gnch);
        h.TextOut(LastTrcLabelX(st, wl, h.TextWidth(r)), st.Pstsz, r);
    }
}

void DrawTimeScale(const XTMntState& st, Canvas& v) {
    v.brush.style = BrushStyle::Solid;
    v.brush.color = kBlack;
    v.FillRect({1, 0, st.Pstsz, st.Vmh + 1});
    v.brush.color = kWhite;
    const long long base = static_cast<long long>(st.Pge) * st.Pgsz;
    if (st.Pge == 0 && static_cast<long long>(st.Mht) * st.Tsc >= st.Gtsz) {
        v.FillRect({2, 1, st.Pstsz - 1, st.Vmh});
    } else {
        const long long span = static_cast<long long>(st.Vmh) * st.Tsc;
        const long long n = span + base < st.Gtsz ? span : st.Gtsz - base;
        int p = 0, q = 0;
        BarPart(base, n, st.Vmh - 1, st.Gtsz, st.Vmh - 1, p, q);
        v.FillRect({2, p + 1, st.Pstsz - 1, p + q + 1});
    }
    ScaleTextStyle(v);
    if (st.Pge == 0) v.TextOut(st.Pstsz, 0, st.TimeText(st.DlsN));
    for (int i = 0; i < st.Vmh; ++i) {
        const long long s = st.RowSmp(i);
        if (st.OnTimeLine(s)) v.TextOut(st.Pstsz, i - 6, st.TimeText(st.DlsN + s));
    }
    // The strip is as wide as "00000.00"; in a face whose letters run wider
    // than its digits the caption would be cut at the right edge. It moves
    // left into the blank corner under the position bar, and only when the
    // whole strip is too narrow does it take a smaller font.
    const std::string cap = "Time(" + st.Tunt + ")";
    const int room = v.Target().Width();
    ShrinkFontToFit(v, cap, room);
    const int x = std::clamp(room - v.TextWidth(cap), 0, st.Pstsz);
    v.TextOut(x, v.Target().Height() - v.TextHeight(cap), cap);
}

// ---- palette key ---------------------------------------------------------------

void DrawPaletteKey(const XTMntState& st, Bitmap& key) {
    const int W = key.Width(), H = key.Height();
    if (W <= 0 || H <= 0) return;
    key.Fill(kBlack);
    Canvas c(key);
    c.brush.style = BrushStyle::Solid;
    if (!st.Wiggle()) {
        const int step = 256 / W;
        const int ramp = std::clamp(st.colN, 0, 3);
        for (int x = 0; x < W; ++x) {
            const int e = std::min(255, x * step);
            c.brush.color = PltTab[ramp][e];
            c.FillRect({x, 0, x + 1, H});
        }
        c.brush.color = kWhite;
        c.FillRect({2, H / 2 - 1, 10, H / 2 + 1});
        c.brush.color = kBlack;
        c.FillRect({W - 10, H / 2 - 1, W - 2, H / 2 + 1});
        c.FillRect({W - 7, H / 2 - 4, W - 5, H / 2 + 4});
        return;
    }
    c.pen.color = kWhite;
    c.pen.width = 1;
    c.pen.mode = PenMode::Copy;
    const int mid = W / 2;
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int y = 0; y < H; ++y) {
        // One row only: no period to draw, the trace sits on its zero line.
        const long double ph = H > 1 ? 2.0L * pi * y / (H - 1) : 0.0L;
        const int x = mid + RoundI32(static_cast<long double>(W) / 2.0L * std::sin(ph));
        if (y == 0) {
            c.SetPixel(x, y, kWhite);
            c.MoveTo(x, y);
        } else {
            c.LineTo(x, y);
        }
        if (st.FcBB && x > mid) {
            c.LineTo(mid - 1, y);
            c.MoveTo(x, y);
        } else if (y == H - 1) {
            c.SetPixel(x, y, kWhite);
        }
    }
}

// ---- zone outline --------------------------------------------------------------

void DrawZoneOutline(const XTMntState& st, Bitmap& sbmp) {
    if (!st.Zone) return;
    const CntZone& z = *st.Zone;
    // The zone's traces must lie in its tables; a broken state draws nothing.
    if (z.CntMode != 1 || !z.BandOk()) return;
    int L = st.TrcLft(), R = st.TrcRht();
    if (z.CntTrc1 > R || z.CntTrc2 < L) return;
    // Run on to key traces beyond the view's edges (the band's ends are key
    // traces, so the searches stop within it).
    L = std::max(L, z.CntTrc1);
    R = std::min(R, z.CntTrc2);
    while (L > z.CntTrc1 && !z.CntKey[L]) --L;
    while (R < z.CntTrc2 && !z.CntKey[R]) ++R;
    Canvas c(sbmp);
    c.pen.width = 2;
    c.pen.color = kYellow;
    c.pen.mode = PenMode::Copy;
    if (L == R) {
        c.MoveTo(st.TrcX(L), st.SmpY(z.CntTop[L]));
        c.LineTo(st.TrcX(L), st.SmpY(z.CntBtm[L]) + 1);
        return;
    }
    c.MoveTo(st.TrcX(L), st.SmpY(z.CntTop[L]));
    for (int t = L + 1; t <= R; ++t)
        if (z.CntKey[t]) c.LineTo(st.TrcX(t), st.SmpY(z.CntTop[t]));
    c.MoveTo(st.TrcX(L), st.SmpY(z.CntBtm[L]));
    for (int t = L + 1; t <= R; ++t)
        if (z.CntKey[t]) c.LineTo(st.TrcX(t), st.SmpY(z.CntBtm[t]));
    // Vertical strokes at the key traces, at least 8 px apart.
    bool any = false;
    int lastX = 0;
    for (int t = L; t <= R; ++t) {
        if (!z.CntKey[t]) continue;
        const int x = st.TrcX(t);
        if (any && x - lastX < 8) continue;
        c.MoveTo(x, st.SmpY(z.CntTop[t]));
        c.LineTo(x, st.SmpY(z.CntBtm[t]) + 1);
        lastX = x;
        any = true;
    }
}

}  // namespace kvd
