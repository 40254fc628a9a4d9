#include "viewer/XTMntDrv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/busy.h"
#include "platform/core/numeric.h"
#include "platform/core/parallel.h"
#include "platform/draw/Canvas.h"

namespace kvd {

namespace {

// Picture work is memory bound: it gains nothing beyond a few threads.
constexpr int kDrawThreads = 4;

// Splits rows (or trace bands) over the pool; every row is drawn exactly as
// on one thread.
template <class F>
void ForRows(int n, int minChunk, F&& f) {
    ParallelRanges(
        n, minChunk, [&](std::int64_t b, std::int64_t e) { f(static_cast<int>(b), static_cast<int>(e)); },
        kDrawThreads);
}

const std::string kScaleProbe = "00000.00";

// Floor division for a positive divisor.
long long FloorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

// Bar position: a * w / n formed as a single float, rounded halves to even.
int BarPos(long long a, long long w, long long n) {
    const float f = static_cast<float>(static_cast<long double>(a) * w / n);
    return RoundI32(f);
}

// Plain copy of `sr` of `src` to (x, y) of `dst`, clipped to both bitmaps
// like Canvas::CopyRect. Rows are independent unless the copy moves rows
// within one bitmap, so large copies share the rows out among threads.
// Rows [t, e) of `b`, columns [l, r), take the pixels of the rows o further
// down (o > 0) or up (o < 0). Done in chunks of rows on several threads: the
// rows just past each chunk boundary that a chunk reads and its neighbour
// overwrites are saved first, so every chunk reads original pixels only.
void MoveRows(Bitmap& b, int l, int r, int t, int e, int o) {
    const int rows = e - t;
    const int ao = o < 0 ? -o : o;
    const std::size_t w = static_cast<std::size_t>(r - l);
    const int parts = ao <= 256 ? std::clamp(rows / 256, 1, 4) : 1;
    std::vector<int> c(static_cast<std::size_t>(parts) + 1);
    for (int k = 0; k <= parts; ++k) c[k] = t + static_cast<int>(static_cast<long long>(rows) * k / parts);
    // Boundary m (1..parts-1) keeps rows [c_m, c_m + o) when moving up, the
    // rows [c_m + o, c_m) when moving down.
    std::vector<std::uint32_t> saved(static_cast<std::size_t>(parts > 1 ? parts - 1 : 0) * ao * w);
    auto keep = [&](int m, int j) { return saved.data() + (static_cast<std::size_t>(m - 1) * ao + j) * w; };
    for (int m = 1; m < parts; ++m)
        for (int j = 0; j < ao; ++j) {
            const int sy = o > 0 ? c[m] + j : c[m] + o + j;
            std::memcpy(keep(m, j), b.ScanLine(sy) + l, w * sizeof(std::uint32_t));
        }
    ForRows(parts, 1, [&](int k0, int k1) {
        for (int k = k0; k < k1; ++k) {
            if (o > 0) {
                for (int y = c[k]; y < c[k + 1]; ++y) {
                    const int sy = y + o;
                    const std::uint32_t* from =
                        (k + 1 < parts && sy >= c[k + 1]) ? keep(k + 1, sy - c[k + 1]) : b.ScanLine(sy) + l;
                    std::memmove(b.ScanLine(y) + l, from, w * sizeof(std::uint32_t));
                }
            } else {
                for (int y = c[k + 1] - 1; y >= c[k]; --y) {
                    const int sy = y + o;
                    const std::uint32_t* from =
                        (k > 0 && sy < c[k]) ? keep(k, sy - (c[k] + o)) : b.ScanLine(sy) + l;
                    std::memmove(b.ScanLine(y) + l, from, w * sizeof(std::uint32_t));
                }
            }
        }
    });
}

void CopyBlock(Bitmap& dst, int x, int y, const Bitmap& src, const Rect& sr) {
    long long l = std::max(sr.left, 0), t = std::max(sr.top, 0);
    long long r = std::min(sr.right, src.Width()), b = std::min(sr.bottom, src.Height());
    const long long ox = static_cast<long long>(x) - sr.left, oy = static_cast<long long>(y) - sr.top;
    l = std::max(l + ox, 0LL) - ox;
    t = std::max(t + oy, 0LL) - oy;
    r = std::min(r + ox, static_cast<long long>(dst.Width())) - ox;
    b = std::min(b + oy, static_cast<long long>(dst.Height())) - oy;
    if (l >= r || t >= b) return;
    if (&dst == &src && oy != 0) {
        if (ox != 0) {  // a diagonal move: not needed by the displays
            Canvas c(dst);
            c.CopyRect({x, y, x + sr.Width(), y + sr.Height()}, src, sr);
            return;
        }
        MoveRows(dst, static_cast<int>(l + ox), static_cast<int>(r + ox), static_cast<int>(t + oy),
                 static_cast<int>(b + oy), static_cast<int>(-oy));
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(r - l) * sizeof(std::uint32_t);
    const int rows = static_cast<int>(b - t);
    ForRows(rows, 128, [&](int i0, int i1) {
        for (int i = i0; i < i1; ++i) {
            const int sy = static_cast<int>(t) + i;
            std::memmove(dst.ScanLine(static_cast<int>(sy + oy)) + (l + ox), src.ScanLine(sy) + l, bytes);
        }
    });
}

void FillBlack(Bitmap& b, const Rect& r) {
    const int l = std::max(r.left, 0), t = std::max(r.top, 0);
    const int rr = std::min(r.right, b.Width()), bb = std::min(r.bottom, b.Height());
    if (l >= rr || t >= bb) return;
    const std::uint32_t black = ColorToPixel(kBlack);
    ForRows(bb - t, 128, [&](int i0, int i1) {
        for (int y = t + i0; y < t + i1; ++y) std::fill(b.ScanLine(y) + l, b.ScanLine(y) + rr, black);
    });
}

}  // namespace

// ---- construction --------------------------------------------------------------

TXTMntDrv::TXTMntDrv(ImageControl* Simg, const TitlePlate& plate) : plate_(plate) {
    {
        Canvas vc(Vbmp);
        Hht = Pstsz + vc.TextHeight(kScaleProbe);
        Vwd = Pstsz + vc.TextWidth(kScaleProbe);
    }
    colN = 0;
    SetPalette(0);
    FcBB = true;
    CcN = CtN = 1;
    Fcsr = false;
    SetCsrMode(false);
    Gimg = Simg;
    Resize();
    Mcsr.SetGimg(Gimg);
}

TXTMntDrv::~TXTMntDrv() {
    // The installed handlers call back into this object.
    if (Fcsr && Gimg) Gimg->SetHandlers(Smsv);
    Mcsr.Forget();
}

void TXTMntDrv::SetCsrDsc(TextSink Trn, TextSink Tim, TextSink Smp) {
    Ctrn = std::move(Trn);
    Ctim = std::move(Tim);
    Csmp = std::move(Smp);
}

// ---- data ----------------------------------------------------------------------

void TXTMntDrv::SetData(PTrcSet PSrcTst) {
    if (!PSrcTst) return;
    Ptst = PSrcTst;
    PMTrc = PSrcTst->TrcpA;
    Fdata = true;
    Gnch = PSrcTst->Nch;
    Gtsz = PSrcTst->Tsz;
    DlsN = PSrcTst->Hdr ? PSrcTst->Hdr->Dls : 0;
    const float srt = PSrcTst->Hdr ? PSrcTst->Hdr->Srt : 0.0f;
    SrtUnit(Tmul, Tunt, Tdc, srt);
    StartView(11);
}

void TXTMntDrv::StartView(std::int32_t asc) {
    Stt = 1;
    Tsc = 1;
    Asc = asc;
    Pge = 0;
    Pglm = Gtsz / Pgsz;
    // The least compression at which Gtsz div (Tsc + 1) <= Mht.
    if (Gtsz > Mht) Tsc = std::max<std::int32_t>(1, Gtsz / (Mht + 1));
    gpT = 1;
    for (std::int32_t g = 128; g >= 2; g /= 2) {
        const std::int32_t room = g >= 8 ? Mwd / g - 3 : Mwd / g;
        if (Gnch <= room) {
            gpT = g;
            break;
        }
    }
    dtA = 2 * gpT;
    d2A = 4 * gpT;
    Mtr = Mwd / gpT - (gpT >= 8 ? 3 : 0);
    if (Mtr < 1) Mtr = 1;
    CcN = 1;
    CtN = 1;
    Redraw();
    ShowImg();
}

void TXTMntDrv::FreeData() {
    if (!Fdata) return;
    SetCsrMode(false);
    Fdata = false;
    Ptst = nullptr;
    PMTrc = nullptr;
    Redraw();
    ShowImg();
}

void TXTMntDrv::ResetMTrc(PInt32Set PSTrc) {
    if (!Fdata) return;
    PMTrc = PSTrc;
    Redraw();
    ShowImg();
}

void TXTMntDrv::RcvImg() {
    Redraw();
    ShowImg();
}

const std::int32_t* TXTMntDrv::TrcData(std::int32_t t) const {
    if (!PMTrc || t < 1 || t > Gnch) return nullptr;
    return PMTrc[t - 1];
}

void TXTMntDrv::Resize() {
    Gwd = Gimg ? Gimg->ClientWidth() : 0;
    Ght = Gimg ? Gimg->ClientHeight() : 0;
    if (Gwd < 0) Gwd = 0;
    if (Ght < 0) Ght = 0;
    // A data area of at least 1 x 2 pixels keeps every loop finite and every
    // row and trace index in range.
    const std::int32_t w = std::max<std::int32_t>(Gwd - Vwd, 1);
    const std::int32_t h = std::max<std::int32_t>(Ght - Hht, 2);
    Mtr = w / gpT + (w % gpT != 0 ? 1 : 0) - (gpT >= 8 ? 3 : 0);
    if (Mtr < 1) Mtr = 1;
    Mwd = w;
    Mht = h;
    Mbmp.SetSize(Mwd, Mht);
    sbmp_.SetSize(Mwd, Mht);
    Hmw = w;
    Hwd = Hmw + Pstsz;
    Vht = std::max<std::int32_t>(Ght, Mht);
    Vmh = Mht;
    Hbmp.SetSize(Hwd, Hht);
    Vbmp.SetSize(Vwd, Vht);
    if (Gimg) Gimg->Picture().SetSize(Gwd, Ght);
    if (Fdata) {
        if (gpT < 8) ClrMbmp();
        Redraw();
    } else {
        ClrMbmp();
        ClrScales();
    }
    ShowImg();
}

// ---- slots ---------------------------------------------------------------------

void TXTMntDrv::SetPalette(int N) {
    if (N < 0 || N > 3) N = 0;
    PlttoBmC(PltTab[N], MbmC);
    PlttoPix(PltTab[N], MpxC);
}

void TXTMntDrv::ClrMbmp() { FillBlack(Mbmp, {0, 0, Mwd, Mht}); }

void TXTMntDrv::ClrScales() {
    Hbmp.Fill(kWhite);
    Vbmp.Fill(kWhite);
}

void TXTMntDrv::Redraw() {
    ClrMbmp();
    if (Fdata) {
        DrawTrcs(Stt, Stt + Mtr - 1, 0, Mht - 1);
        DrawScales();
    }
    Fnew = true;
}

int TXTMntDrv::GetGain() { return -Asc; }

void TXTMntDrv::SetGain(int G) {
    G = std::clamp(G, -31, 0);
    if (Fdata && Asc != -G) {
        Asc = -G;
        Redraw();
        ShowImg();
    } else {
        Fnew = false;
    }
}

int TXTMntDrv::StpTrcs() { return gpT >= 8 ? 1 : 8 / gpT; }

int TXTMntDrv::PageSmps() { return Pgsz * Tsc; }

bool TXTMntDrv::OnTimeLine(long long s) const {
    const long long period = 100LL * Tsc;
    const long long m = (static_cast<long long>(DlsN) + s) % period;
    return (m < 0 ? -m : m) < Tsc;
}

void TXTMntDrv::DrawTrcs(int T1, int T2, int R1, int R2) {
    if (!Fdata) return;
    BusyCursor busy;
    const int bw = Mbmp.Width(), bh = Mbmp.Height();
    const long long base = static_cast<long long>(Pge) * Pgsz;
    // Rows whose sample lies in 1..Gtsz (s grows with r, and s >= 1 always).
    const long long lastRow = (Gtsz - base) / Tsc - 1;
    const int sh = std::clamp(Asc, 0, 31);
    const std::uint32_t white = ColorToPixel(kWhite);
    std::uint32_t* bits = Mbmp.Bits();
    const std::size_t pitch = static_cast<std::size_t>(bw);

    if (gpT < 8) {
        const int r1 = std::max(R1, 0);
        const int r2 = static_cast<int>(
            std::min<long long>({static_cast<long long>(R2), lastRow, static_cast<long long>(bh) - 1}));
        const int t1 = std::max({T1, 1, Stt});
        const int t2 = std::min(T2, Gnch);
        if (r1 > r2 || t1 > t2) return;
        rowLine_.resize(static_cast<std::size_t>(r2 - r1 + 1));
        for (int r = r1; r <= r2; ++r)
            rowLine_[r - r1] = OnTimeLine(base + static_cast<long long>(r + 1) * Tsc) ? 1 : 0;
        // Bands of rows, and one trace at a time down a band: each trace's
        // samples are read in order, and a band's rows (a few hundred pages)
        // stay in the caches and the TLB while all traces pass. Bands are
        // independent, so large pictures share them out among threads.
        constexpr int kBand = 64;
        constexpr int kAhead = 4;
        const int nBands = (r2 - r1) / kBand + 1;
        const long long bandPixels = static_cast<long long>(kBand) * (t2 - t1 + 1) * gpT;
        const int minBands =
            static_cast<int>(std::max<long long>(1, (1LL << 17) / std::max(bandPixels, 1LL)));
        const std::uint8_t* lines = rowLine_.data();
        const std::uint32_t* lut = MpxC.data();
        const int stt = Stt, gap = gpT, tsc = Tsc;
        ForRows(nBands, minBands, [&](int b0, int b1) {
            for (int bi = b0; bi < b1; ++bi) {
                const int rb = r1 + bi * kBand;
                const int re = std::min(r2, rb + kBand - 1);
                for (int t = t1; t <= t2; ++t) {
                    const int x0 = (t - stt) * gap;
                    if (x0 >= bw) break;
                    const int n = std::min(gap, bw - x0);
                    const std::int32_t* p = TrcData(t);
                    if (!p) continue;  // no samples: the background stays
                    const long long first = base + static_cast<long long>(rb + 1) * tsc - 1;
                    const std::int32_t* q = p + first;
                    if (t + kAhead <= t2) {
                        // The hardware sees each trace's short run too late;
                        // ask for a later trace's run of this band now.
                        if (const std::int32_t* pn = TrcData(t + kAhead)) {
                            const char* c = reinterpret_cast<const char*>(pn + first);
                            const char* e = reinterpret_cast<const char*>(
                                pn + first + static_cast<long long>(re - rb) * tsc + 1);
                            const std::ptrdiff_t step = std::max<std::ptrdiff_t>(64, std::ptrdiff_t{4} * tsc);
                            for (; c < e; c += step) __builtin_prefetch(c);
                        }
                    }
                    std::uint32_t* d = bits + static_cast<std::size_t>(rb) * pitch + x0;
                    for (int r = rb; r <= re; ++r, q += tsc, d += pitch) {
                        std::uint32_t pix;
                        if (lines[r - r1]) {
                            pix = white;
                        } else {
                            const std::int64_t a =
                                std::min<std::int64_t>(std::max<std::int64_t>(SampleAmp(*q, sh), -128), 127);
                            pix = lut[a + 128];
                        }
                        for (int i = 0; i < n; ++i) d[i] = pix;
                    }
                }
            }
        });
        return;
    }

    // Wiggle mode: the partly visible neighbours are drawn too.
    const int a1 = T1 == Stt ? T1 - 2 : T1;
    const int a2 = T2 == Stt + Mtr - 1 ? T2 + 2 : T2;
    if (R1 < 0 || R1 > R2 || R1 > lastRow || R1 >= bh) return;
    const int last = static_cast<int>(
        std::min<long long>({static_cast<long long>(R2), lastRow, static_cast<long long>(bh) - 1}));
    rowLine_.resize(static_cast<std::size_t>(last - R1 + 1));
    for (int r = R1; r <= last; ++r)
        rowLine_[r - R1] = OnTimeLine(base + static_cast<long long>(r + 1) * Tsc) ? 1 : 0;
    // Row runs in white, clipped to the bitmap.
    auto run = [&](int r, long long xa, long long xb) {  // xa..xb inclusive
        xa = std::max<long long>(xa, 0);
        xb = std::min<long long>(xb, bw - 1);
        std::uint32_t* row = bits + static_cast<std::size_t>(r) * pitch;
        for (long long x = xa; x <= xb; ++x) row[x] = white;
    };
    for (int t = std::max(a1, 1); t <= std::min(a2, Gnch); ++t) {
        const int x0 = (t - Stt) * gpT + dtA;
        if (x0 + dtA <= 0 || x0 - dtA >= bw) continue;
        const std::int32_t* p = TrcData(t);
        if (!p) continue;
        const std::int32_t* q = p + (base + static_cast<long long>(R1 + 1) * Tsc - 1);
        int xp = 0;  // the pen's column on the row before
        for (int r = R1; r <= last; ++r, q += Tsc) {
            const long long s = base + static_cast<long long>(r + 1) * Tsc;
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
            if (FcBB && a > 0) {
                run(r, x0, x);  // back to the zero line
            } else if (r == R2 || s + Tsc > Gtsz) {
                run(r, x, x);
            }
            if (rowLine_[r - R1]) run(r, x0 - dtA, x0 + dtA - 1);
            xp = x;
        }
    }
}

// ---- scales --------------------------------------------------------------------

std::string TXTMntDrv::TimeText(long long samples) const {
    const long double v = static_cast<long double>(samples) * static_cast<long double>(Tmul);
    return FmtF(v, 8, Tdc);
}

void TXTMntDrv::DrawScales() {
    ClrScales();
    if (!Fdata) return;
    {
        // Trace position bar.
        Canvas h(Hbmp);
        h.brush.style = BrushStyle::Solid;
        h.brush.color = kBlack;
        h.FillRect({0, 1, Hmw, Pstsz});
        h.brush.color = kWhite;
        if (Stt == 1 && Mtr >= Gnch) {
            h.FillRect({1, 2, Hmw - 1, Pstsz - 1});
        } else {
            const long long a = Stt - 1;
            const long long n = a + Mtr < Gnch ? Mtr : Gnch - a;
            const long long W = Hmw - 2;
            int p = BarPos(a, W, Gnch);
            int q = BarPos(n, W, Gnch);
            if (q == 0) q = 1;
            if (static_cast<long long>(p) + q > Hmw - 1) {
                if (p > 0)
                    --p;
                else
                    --q;
            }
            h.FillRect({p + 1, 2, p + q + 1, Pstsz - 1});
        }
        DrawTrcLabels(h);
    }
    {
        // Time position bar.
        Canvas v(Vbmp);
        v.brush.style = BrushStyle::Solid;
        v.brush.color = kBlack;
        v.FillRect({1, 0, Pstsz, Vmh + 1});
        v.brush.color = kWhite;
        const long long base = static_cast<long long>(Pge) * Pgsz;
        if (Pge == 0 && static_cast<long long>(Mht) * Tsc >= Gtsz) {
            v.FillRect({2, 1, Pstsz - 1, Vmh});
        } else {
            const long long a = base;
            const long long span = static_cast<long long>(Vmh) * Tsc;
            const long long n = span + a < Gtsz ? span : Gtsz - a;
            const long long H = Vmh - 1;
            int p = BarPos(a, H, Gtsz);
            int q = BarPos(n, H, Gtsz);
            if (q < 1) q = 1;
            if (static_cast<long long>(p) + q > Vmh - 1) {
                if (p > 0)
                    --p;
                else
                    --q;
            }
            v.FillRect({2, p + 1, Pstsz - 1, p + q + 1});
        }
        v.font = FontSpec{};
        v.font.color = kBlack;
        v.textTransparent = false;
        v.brush.color = kWhite;
        if (Pge == 0) v.TextOut(Pstsz, 0, TimeText(DlsN));
        for (int i = 0; i < Vmh; ++i) {
            const long long s = base + static_cast<long long>(i + 1) * Tsc;
            if (OnTimeLine(s)) v.TextOut(Pstsz, i - 6, TimeText(DlsN + s));
        }
        const std::string cap = "Time(" + Tunt + ")";
        v.TextOut(Pstsz, Vbmp.Height() - v.TextHeight(cap), cap);
    }
}

void TXTMntDrv::DrawTrcLabels(Canvas& h) {
    // Black on the strip's white.
    h.font = FontSpec{};
    h.font.color = kBlack;
    h.textTransparent = false;
    h.brush.style = BrushStyle::Solid;
    h.brush.color = kWhite;
    const std::string left = "Trace No. " + FmtI(Stt);
    h.TextOut(0, Pstsz, left);
    const int wl = h.TextWidth(left) + 8;
    const long long lastPos = static_cast<long long>(Stt) + Mtr - 1;
    if (lastPos <= Gnch) {
        const std::string r = FmtI(lastPos);
        h.TextOut(Hmw - h.TextWidth(r), Pstsz, r);
    } else {
        const std::string r = FmtI(Gnch);
        const int w = h.TextWidth(r);
        int x = (Gnch - Stt) * gpT + (gpT >= 8 ? dtA : 0);
        if (x < wl)
            x = wl;
        else if (x + w > Hmw)
            x = Hmw - w;
        h.TextOut(x, Pstsz, r);
    }
}

// ---- composition ---------------------------------------------------------------

void TXTMntDrv::ShowImg() {
    if (!Gimg) return;
    Bitmap& pic = Gimg->Picture();
    if (Fdata) {
        if (MkinVw()) {
            DrawCntMrk();
        } else {
            // Sbmp would be a plain copy: made only when someone asks for it.
            sbmpStale_ = true;
            CopyBlock(pic, 0, 0, Mbmp, {0, 0, Hmw, Vmh});
        }
        Canvas ic(pic);
        ic.Draw(0, Ght - Hbmp.Height(), Hbmp);
        ic.Draw(Gwd - Vbmp.Width(), 0, Vbmp);
        // The picture under a shown cross was replaced: put the cross again
        // rather than paste a stale square back later.
        if (Mcsr.Fput) {
            Mcsr.Forget();
            if (Fcsr) {
                ClampCsr();
                PutCsrDsc();
            }
        }
    } else {
        Mcsr.Forget();
        DrawTitle(*Gimg, plate_);
    }
    Gimg->Repaint();
}

Bitmap& TXTMntDrv::Sbmp() {
    if (sbmpStale_) {
        if (sbmp_.Width() != Mwd || sbmp_.Height() != Mht) sbmp_.SetSize(Mwd, Mht);
        Canvas s(sbmp_);
        s.CopyRect({0, 0, Hmw, Vmh}, Mbmp, {0, 0, Hmw, Vmh});
        sbmpStale_ = false;
    }
    return sbmp_;
}

void TXTMntDrv::DrawCntMrk() {
    if (!Fdata || !Zone || !MkinVw()) return;
    {
        Canvas s(sbmp_);
        s.CopyRect({0, 0, Hmw, Vmh}, Mbmp, {0, 0, Hmw, Vmh});
        sbmpStale_ = false;
    }
    // The zone's traces must lie in its tables; a broken state draws nothing.
    const CntZone& z = *Zone;
    int L = TrcLft(), R = TrcRht();
    if (z.BandOk() && z.CntTrc1 <= R && z.CntTrc2 >= L) {
        L = std::max(L, z.CntTrc1);
        R = std::min(R, z.CntTrc2);
        while (L > z.CntTrc1 && !z.CntKey[L]) --L;
        while (R < z.CntTrc2 && !z.CntKey[R]) ++R;
        if (z.CntMode == 1) {
            Canvas c(sbmp_);
            c.pen.width = 2;
            c.pen.color = kYellow;
            c.pen.mode = PenMode::Copy;
            if (L == R) {
                c.MoveTo(TrcX(L), SmpY(z.CntTop[L]));
                c.LineTo(TrcX(L), SmpY(z.CntBtm[L]) + 1);
            } else {
                c.MoveTo(TrcX(L), SmpY(z.CntTop[L]));
                for (int t = L + 1; t <= R; ++t)
                    if (z.CntKey[t]) c.LineTo(TrcX(t), SmpY(z.CntTop[t]));
                c.MoveTo(TrcX(L), SmpY(z.CntBtm[L]));
                for (int t = L + 1; t <= R; ++t)
                    if (z.CntKey[t]) c.LineTo(TrcX(t), SmpY(z.CntBtm[t]));
                bool any = false;
                int lastX = 0;
                for (int t = L; t <= R; ++t) {
                    if (!z.CntKey[t]) continue;
                    const int x = TrcX(t);
                    if (any && x - lastX < 8) continue;
                    c.MoveTo(x, SmpY(z.CntTop[t]));
                    c.LineTo(x, SmpY(z.CntBtm[t]) + 1);
                    lastX = x;
                    any = true;
                }
            }
        }
    }
    if (Gimg) {
        Canvas ic(Gimg->Picture());
        ic.CopyRect({0, 0, Hmw, Vmh}, sbmp_, {0, 0, Hmw, Vmh});
    }
}

void TXTMntDrv::fillPltImg(ImageControl& Dimg) {
    const int W = Dimg.ClientWidth(), H = Dimg.ClientHeight();
    if (W <= 0 || H <= 0) return;
    Bitmap b(W, H, kBlack);
    Canvas c(b);
    c.brush.style = BrushStyle::Solid;
    if (gpT < 8) {
        const int step = 256 / W;
        for (int x = 0; x < W; ++x) {
            const int e = std::min(255, x * step);
            c.brush.color = PltTab[colN][e];
            c.FillRect({x, 0, x + 1, H});
        }
        c.brush.color = kWhite;
        c.FillRect({2, H / 2 - 1, 10, H / 2 + 1});
        c.brush.color = kBlack;
        c.FillRect({W - 10, H / 2 - 1, W - 2, H / 2 + 1});
        c.FillRect({W - 7, H / 2 - 4, W - 5, H / 2 + 4});
    } else {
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
            if (FcBB && x > mid) {
                c.LineTo(mid - 1, y);
                c.MoveTo(x, y);
            } else if (y == H - 1) {
                c.SetPixel(x, y, kWhite);
            }
        }
    }
    Dimg.Picture().SetSize(W, H);
    Canvas d(Dimg.Picture());
    d.Draw(0, 0, b);
    Dimg.Repaint();
}

// ---- mapping -------------------------------------------------------------------

int TXTMntDrv::TrcX(int Tn) const {
    if (gpT < 8) return (Tn - Stt) * gpT + gpT / 2;
    return (Tn - Stt) * gpT + dtA;
}

int TXTMntDrv::TrcN(int X) const {
    int t = X / gpT + Stt;
    if (gpT >= 8) t -= 2;
    if (X % gpT > gpT / 2) ++t;
    return t;
}

int TXTMntDrv::SmpY(int Sn) const {
    return static_cast<int>((static_cast<long long>(Sn) - static_cast<long long>(Pge) * Pgsz) / Tsc - 1);
}

int TXTMntDrv::SmpN(int Y) const {
    const long long s = static_cast<long long>(Pge) * Pgsz + static_cast<long long>(Y + 1) * Tsc;
    return static_cast<int>(std::clamp<long long>(s, 1, std::max(Gtsz, 1)));
}

int TXTMntDrv::TrcLft() const { return gpT < 8 ? Stt : std::max(Stt - 2, 1); }

int TXTMntDrv::TrcRht() const {
    return gpT < 8 ? std::min(Gnch, Stt + Mtr - 1) : std::min(Gnch, Stt + Mtr + 1);
}

int TXTMntDrv::SmpTop() const { return Pge * Pgsz + Tsc; }

int TXTMntDrv::SmpBtm() const {
    return static_cast<int>(
        std::min<long long>(Gtsz, static_cast<long long>(Pge) * Pgsz + static_cast<long long>(Mht) * Tsc));
}

bool TXTMntDrv::MkinVw() const {
    if (!Zone) return false;
    const CntZone& z = *Zone;
    return z.CntTrc1 != 0 && TrcLft() <= z.CntTrc2 && TrcRht() >= z.CntTrc1 && SmpTop() <= z.CntSmp2 &&
           SmpBtm() >= z.CntSmp1;
}

bool TXTMntDrv::XYinData(int X, int Y) const {
    return Fdata && X < Mwd && Y < Mht &&
           static_cast<long long>(Pge) * Pgsz + static_cast<long long>(Y + 1) * Tsc <= Gtsz &&
           TrcN(X) <= Gnch;
}

// ---- scrolling -----------------------------------------------------------------

void TXTMntDrv::SftLeft(int sftN) {
    if (!Fdata || Stt == Gnch) {
        Fnew = false;
        return;
    }
    const int k = std::min(sftN, Gnch - Stt);
    if (k < 1) {
        Fnew = false;
        return;
    }
    if (k < Mtr) {
        const int d = gpT * k;
        CopyBlock(Mbmp, 0, 0, Mbmp, {d, 0, Mwd, Mht});
        FillBlack(Mbmp, {Mwd - d, 0, Mwd, Mht});
        Stt += k;
        // One trace more than came into view: a partial last position was
        // drawn cut off before the move.
        DrawTrcs(std::max(Stt, Stt + Mtr - k - 1), Stt + Mtr - 1, 0, Mht - 1);
        DrawScales();
        Fnew = true;
    } else {
        Stt += Mtr > 1 ? Mtr - 1 : 1;
        Stt = std::min(Stt, Gnch);
        Redraw();
    }
}

void TXTMntDrv::SftRight(int sftN) {
    if (!Fdata || Stt == 1) {
        Fnew = false;
        return;
    }
    const int k = std::min(sftN, Stt - 1);
    if (k < 1) {
        Fnew = false;
        return;
    }
    if (k < Mtr) {
        const int d = gpT * k;
        CopyBlock(Mbmp, d, 0, Mbmp, {0, 0, Mwd - d, Mht});
        FillBlack(Mbmp, {0, 0, d, Mht});
        // Columns right of the last trace position stay black, as a full
        // redraw leaves them.
        if (gpT < 8 && static_cast<long long>(Mtr) * gpT < Mwd) FillBlack(Mbmp, {Mtr * gpT, 0, Mwd, Mht});
        Stt -= k;
        DrawTrcs(Stt, Stt + k - 1, 0, Mht - 1);
        DrawScales();
        Fnew = true;
    } else {
        Stt -= Mtr > 1 ? Mtr - 1 : 1;
        Stt = std::max(Stt, 1);
        Redraw();
    }
}

void TXTMntDrv::SftUp(int pgN) {
    if (!Fdata) {
        Fnew = false;
        return;
    }
    // The first block goes no further than Pglm - 2 * Tsc.
    long long m = std::min<long long>(pgN, FloorDiv(static_cast<long long>(Pglm) - 2LL * Tsc - Pge, Tsc));
    if (m < 1) {
        Fnew = false;
        return;
    }
    m = std::min<long long>(m, (Mht - 1) / Pgsz);
    const int d = static_cast<int>(Pgsz * m);
    if (d < Mht / 2) {
        CopyBlock(Mbmp, 0, 0, Mbmp, {0, d, Mwd, Mht});
        FillBlack(Mbmp, {0, Mht - d, Mwd, Mht});
        Pge += static_cast<int>(Tsc * m);
        DrawTrcs(Stt, Stt + Mtr - 1, Mht - d - 1, Mht - 1);
        DrawScales();
        Fnew = true;
    } else {
        Pge += static_cast<int>(Tsc * m);
        Redraw();
    }
}

void TXTMntDrv::SftDown(int pgN) {
    if (!Fdata || Pge == 0) {
        Fnew = false;
        return;
    }
    long long m = std::min<long long>(pgN, (Mht - 1) / Pgsz);
    if (m < 0) m = 0;
    const int d = static_cast<int>(Pgsz * m);
    if (Pge - Tsc * m >= 0 && d < Mht / 2) {
        CopyBlock(Mbmp, 0, d, Mbmp, {0, 0, Mwd, Mht - d});
        FillBlack(Mbmp, {0, 0, Mwd, d});
        Pge -= static_cast<int>(Tsc * m);
        DrawTrcs(Stt, Stt + Mtr - 1, 0, d);
        DrawScales();
        Fnew = true;
    } else {
        Pge = static_cast<int>(std::max<long long>(0, Pge - Tsc * m));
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
    if (!Fdata || gpT == 128) {
        Fnew = false;
        return;
    }
    gpT *= 2;
    Mtr = Mwd / gpT;
    dtA = 2 * gpT;
    d2A = 2 * dtA;
    if (gpT >= 8) Mtr -= 3;
    if (Mtr < 1) {
        Mtr = 1;
        Mwd = gpT >= 8 ? 4 * gpT : gpT;
        Mbmp.SetSize(Mwd, Mht);
    }
    if (gpT == 8)
        Asc = std::min(Asc + 4, 31);
    else if (gpT > 8 && Asc > 0)
        --Asc;
    Redraw();
    ShowImg();
}

void TXTMntDrv::DecGap() {
    if (!Fdata || gpT == 1) {
        Fnew = false;
        return;
    }
    gpT /= 2;
    Mtr = Mwd / gpT;
    dtA = 2 * gpT;
    d2A = 2 * dtA;
    if (gpT < 8) {
        if (gpT == 4) Asc = std::max(Asc - 4, 0);
        ClrMbmp();
    } else {
        Mtr -= 3;
        Asc = std::min(Asc + 1, 31);
    }
    if (Mtr < 1) Mtr = 1;
    Redraw();
    ShowImg();
}

void TXTMntDrv::IncTime() {
    if (!Fdata || (static_cast<long long>(Gtsz) - static_cast<long long>(Pge) * Pgsz) / Tsc <= 128) {
        Fnew = false;
        return;
    }
    ++Tsc;
    Redraw();
    ShowImg();
}

void TXTMntDrv::DecTime() {
    if (!Fdata || Tsc == 1) {
        Fnew = false;
        return;
    }
    --Tsc;
    Redraw();
    ShowImg();
}

void TXTMntDrv::IncColor() {
    if (!Fdata) {
        Fnew = false;
        return;
    }
    if (gpT < 8) {
        colN = (colN + 1) % 4;
        SetPalette(colN);
    }
    Redraw();
    ShowImg();
}

void TXTMntDrv::ChangeBW() {
    if (!Fdata) {
        Fnew = false;
        return;
    }
    if (gpT >= 8) FcBB = !FcBB;
    Redraw();
    ShowImg();
}

// ---- cursor --------------------------------------------------------------------

void TXTMntDrv::SetCsrMode(bool On) {
    if (!Fdata) {
        if (Fcsr) {
            Mcsr.Clear();
            if (Gimg) Gimg->SetHandlers(Smsv);
        }
        Fcsr = false;
        return;
    }
    if (On && !Fcsr) {
        Mcsr.CCol = gpT < 8 ? kWhite : kYellow;
        ClampCsr();
        CsrToXY();
        PutCsrDsc();
        Fcsr = true;
        if (Gimg) {
            Smsv = Gimg->Handlers();
            MouseHandlers h = Smsv;
            h.down = [this](MouseButton b, unsigned s, int x, int y) { CsrMouseDown(b, s, x, y); };
            h.move = [this](unsigned s, int x, int y) { CsrMouseMove(s, x, y); };
            Gimg->SetHandlers(std::move(h));
        }
    } else if (!On && Fcsr) {
        Mcsr.Clear();
        Fcsr = false;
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
    CsX = TrcX(CcN);
    CsY = SmpY(CtN);
}

void TXTMntDrv::ClampCsr() {
    if (CcN < Stt)
        CcN = Stt;
    else if (CcN >= Stt + Mtr)
        CcN = Stt + Mtr - 1;
    const long long base = static_cast<long long>(Pge) * Pgsz;
    long long t = base + Tsc * ((CtN - base) / Tsc);
    if (t <= base)
        t = base + Tsc;
    else if (t >= base + static_cast<long long>(Mht) * Tsc)
        t = base + static_cast<long long>(Mht - 1) * Tsc;
    CtN = static_cast<int>(t);
}

void TXTMntDrv::PutCsrDsc() {
    CsrToXY();
    Mcsr.Put(CsX, CsY);
    if (Ctrn) Ctrn(FmtI(CcN));
    if (Ctim) Ctim(TimeText(static_cast<long long>(CtN) + DlsN) + Tunt);
    if (Csmp) {
        // The cursor may rest on a trace or sample beyond the record (a view
        // wider or longer than the record); those read as nothing.
        const std::int32_t* p = TrcData(CcN);
        Csmp(p && CtN >= 1 && CtN <= Gtsz ? FmtI(p[CtN - 1]) : std::string());
    }
}

void TXTMntDrv::CsrLeft() {
    if (!Fdata || CcN <= 1) {
        Fnew = false;
        return;
    }
    --CcN;
    if (CcN < Stt) {
        Mcsr.Clear();
        SftRight(Stt - CcN);
        ShowImg();
    }
    PutCsrDsc();
    Fnew = true;
}

void TXTMntDrv::CsrRight() {
    if (!Fdata || CcN >= Gnch) {
        Fnew = false;
        return;
    }
    ++CcN;
    if (CcN > Stt + Mtr - 1) {
        Mcsr.Clear();
        SftLeft(CcN - Stt - Mtr + 1);
        ShowImg();
    }
    PutCsrDsc();
    Fnew = true;
}

void TXTMntDrv::CsrUp() {
    if (!Fdata || CtN <= Tsc) {
        Fnew = false;
        return;
    }
    CtN = std::max(CtN - Tsc, 1);
    if (CtN < Pge * Pgsz + Tsc) {
        Mcsr.Clear();
        SftDown(1);
        ShowImg();
    }
    ClampCsr();
    PutCsrDsc();
    Fnew = true;
}

void TXTMntDrv::CsrDown() {
    if (!Fdata || Gtsz - CtN <= Tsc) {
        Fnew = false;
        return;
    }
    CtN = std::min(CtN + Tsc, Gtsz);
    if (CtN > Pge * Pgsz + (Mht - 1) * Tsc) {
        Mcsr.Clear();
        SftUp(1);
        ShowImg();
    }
    ClampCsr();
    PutCsrDsc();
    Fnew = true;
}

void TXTMntDrv::PutCsrXY(int Cx, int Cy) {
    if (!Fdata || Cx >= Mwd || Cy >= Mht) return;
    const long long s = static_cast<long long>(Pge) * Pgsz + static_cast<long long>(Cy + 1) * Tsc;
    const int t = TrcN(Cx);
    if (s <= Gtsz && t <= Gnch) {
        CcN = t;
        CtN = static_cast<int>(s);
        ClampCsr();
        PutCsrDsc();
    }
}

}  // namespace kvd
