/*
 * Draws an F-K amplitude spectrum as a grid of coloured cells with frequency and wavenumber
 * scales, and lets the user pick one ridge cell per frequency row for the mode filter. TFKMntDrv
 * owns the 2-D transform MFt2D and an FKView v_. JointoData and ShowSpectrum fill v_ through
 * TakeSpectrum. Scrolling, a dot size or gain change, or an overlay switch ends in BmptoImg, which
 * sizes the control's picture and redraws it whole. Cell colours follow a dB rule (FKColourIndex)
 * that FKColourMap speeds up, cached and rebuilt only when Pmax or the scale changes. SrhKsc draws
 * picks in place, and Filter runs the inverse transform once per set of picks, tracked by Fextr,
 * before extraction or curve output.
 */
#include "dispersion/drivers/FKMntDrv.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <utility>

#include "platform/core/busy.h"
#include "platform/core/numeric.h"
#include "platform/core/parallel.h"
#include "platform/draw/SysColors.h"

namespace kvd {

namespace {

// Picture work is memory bound: it gains nothing beyond a few threads.
constexpr int kDrawThreads = 4;

// Turns a natural log into log10 (log10 x = ln x / kLn10), so the dB formulas below can use
// std::log.
const long double kLn10 = std::log(10.0L);

// Strips leading spaces only, for the space-padded FmtF numbers on the K axis; a string of all
// spaces becomes empty.
std::string TrimLeft(const std::string& s) {
    const std::size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
}

// Fills `r` with the brush colour of `c`, clipped like every canvas call.
void Fill(Canvas& c, const Rect& r, ColorRef col) {
    c.brush.style = BrushStyle::Solid;
    c.brush.color = col;
    c.FillRect(r);
}

// Skips a rectangle with no positive width or height, and frames only the outline in the brush
// colour.
void Frame(Canvas& c, const Rect& r, ColorRef col) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    c.brush.style = BrushStyle::Solid;
    c.brush.color = col;
    c.FrameRect(r);
}

FKPalette MakePalette() {
    FKPalette p;
    InitPal(p.PalCol, p.PalRGB);
    PlttoPix(p.PalCol, p.PalPix);
    return p;
}

}  // namespace

// Built once on first use; a function-local static is initialised only once, even with several
// threads.
const FKPalette& FKPal() {
    static const FKPalette pal = MakePalette();
    return pal;
}

// ---- state -------------------------------------------------------------------

void InitFKView(FKView& v) {
    // A 1 x 1 bitmap serves only to measure the default font. Each scale strip is the probe text's
    // size plus Sclsz pixels for the position bar.
    Bitmap probe(1, 1);
    Canvas c(probe);
    v.Font = c.font;  // "MS Sans Serif" 8
    v.Sclsz = 5;
    v.Vwd = v.Sclsz + c.TextWidth(kFKScaleProbe);
    v.Hht = v.Sclsz + c.TextHeight(kFKScaleProbe);
    v.MkCol = kFKFrame;
    v.Gsz = 2;
    v.GdB = 0;
    v.AdB = 0.25f;
    v.Mdb = 1.0f;
    v.Klm = v.Flm = v.Kst = v.Fst = 0;
    v.Vmode = 0;
    v.PVcMtx = nullptr;
    v.Fdata = v.Fextr = false;
}

// D is the peak-to-mean ratio in dB, and AdB comes out as twice the dB per colour step that fits D
// into 255 steps. For D = 600: 600/2 = 300 > 255, so AdB becomes 2, then 600/3 = 200 and the loop
// stops; the result is 4. For D = 80, AdB halves to 0.5 (80 < 255), then 0.25 (160 < 255), stops
// at 320, and the result is 0.5.
float SetAdB(float Pmax, float Pavr) {
    const float r = static_cast<float>(static_cast<long double>(Pmax) / Pavr);
    const float D = static_cast<float>(20.0L * std::log(static_cast<long double>(r)) / kLn10);
    // Without a positive finite range neither loop below ends (or ends at 0).
    if (!(D > 0) || !std::isfinite(D)) return 0.25f;
    float AdB = 1.0f;
    if (D >= 255) {
        while (D / (1.0L + AdB) > 255) AdB = AdB + 1;
    } else {
        while (D / static_cast<long double>(AdB) < 255) AdB = AdB / 2;
    }
    AdB = 2 * AdB;
    return AdB > 0 ? AdB : 0.25f;
}

// AFK is taken by value and moved in. Negative sizes become 0, and the vector is padded with zeros
// or cut to Klm x Flm, so every index f * Klm + k below the limits is in bounds.
void TakeSpectrum(FKView& v, std::int32_t Klm, std::int32_t Flm, std::vector<float> AFK, float MdF,
                  float MdK) {
    v.Klm = std::max(Klm, 0);
    v.Flm = std::max(Flm, 0);
    v.AFK = std::move(AFK);
    v.AFK.resize(static_cast<std::size_t>(v.Klm) * static_cast<std::size_t>(v.Flm), 0.0f);
    v.MdF = MdF;
    v.MdK = MdK;
    // The mean is summed in a float, row by row, as the display always did.
    float sum = 0.0f, top = 0.0f;
    for (const float a : v.AFK) {
        sum = sum + a;
        if (a > top) top = a;
    }
    v.Pmax = top;
    // With Klm or Flm 0 the sum is 0 and the division gives NaN. SetAdB then sees a non-positive
    // range and returns 0.25.
    v.Pavr = static_cast<float>(static_cast<long double>(sum) / v.Flm / v.Klm);
    v.AdB = SetAdB(v.Pmax, v.Pavr);
    v.GdB = 0;
    v.Mdb = 1.0f;
    v.Kst = 0;
    v.Fst = 0;
    // A new spectrum drops the old picks, the velocity curve and any model overlay. Fextr is false
    // because no filter has run on it yet.
    ResetPicks(v.Pk, v.Flm);
    v.MFVC.assign(static_cast<std::size_t>(v.Flm), 0.0f);
    v.Vmode = 0;
    v.PVcMtx = nullptr;
    v.Fdata = true;
    v.Fextr = false;
}

// ---- colours -----------------------------------------------------------------

float FKColourScale(float AdB, float Mdb) {
    // q turns -ln(a/Pmax) into colour steps: x = -ln(r) * q = (dB below Pmax) / (AdB * Mdb).
    return static_cast<float>(20.0L / kLn10 / (static_cast<long double>(AdB) * Mdb));
}

// The index is 255 minus the steps below Pmax, clamped to 0..255. With AdB 0.5 and Mdb 1, an
// amplitude 10 dB below Pmax gives x = 20 and index 235. An amplitude above Pmax gives a negative
// x, clamped to index 255.
int FKColourIndex(float a, float Pmax, float q) {
    const float r = static_cast<float>(static_cast<long double>(a) / Pmax);
    if (r == 0) return 0;
    float x = static_cast<float>(-std::log(static_cast<long double>(r)) * q);
    if (x > 255) x = 255;
    if (x < 0) x = 0;
    return RoundI32(255.0L - x);  // a NaN gives 0
}

// lo_[i] becomes the least positive float whose index is at least i. Positive floats sort like
// their bit patterns, so each search runs over uint32 values.
FKColourMap::FKColourMap(float Pmax, float q) : pmax_(Pmax), q_(q) {
    // The index never falls as the amplitude grows (every step of the rule
    // is monotonic for a finite q > 0), so each index has a least amplitude.
    direct_ = !(q > 0) || !std::isfinite(q);
    if (direct_) return;
    constexpr std::uint32_t kInfBits = 0x7F800000u;  // +inf; bits 1 are the least positive float
    auto index = [&](std::uint32_t bits) { return FKColourIndex(std::bit_cast<float>(bits), Pmax, q); };
    // top_ is the highest index any amplitude reaches. Steps above it get +inf as their least
    // amplitude, so Index never climbs past top_.
    top_ = index(kInfBits);
    lo_[0] = 0.0f;
    std::uint32_t from = 1;  // no step lies below the one before
    for (int i = 1; i < 256; ++i) {
        if (i > top_) {
            lo_[i] = std::bit_cast<float>(kInfBits);
            continue;
        }
        // If the float where the last step began already reaches i, index i was skipped, and step
        // i starts at that same float.
        if (index(from) < i) {
            // index(bad) < i <= index(good). The step lies within a few
            // floats of where 255 - x = i - 1/2: gallop from there, then
            // halve the gap.
            std::uint32_t bad = from, good = kInfBits;
            // Solves 255 - ln(Pmax/a) * q = i - 1/2 for a: a = Pmax * exp(-(255.5 - i) / q).
            const float guess = static_cast<float>(Pmax * std::exp(-(255.5L - i) / q));
            std::uint32_t h =
                guess > 0 && std::isfinite(guess) ? std::bit_cast<std::uint32_t>(guess) : bad + 1;
            // Keeps h strictly between bad and +inf, so neither known end is tested again.
            h = std::clamp(h, bad + 1, kInfBits - 1);
            if (index(h) >= i) {
                good = h;
                // Gallops down from a good h by 1, 2, 4, ... floats until one falls below i. h -
                // bad > step keeps each probe above bad.
                for (std::uint32_t step = 1; h - bad > step; step *= 2) {
                    if (index(h - step) < i) {
                        bad = h - step;
                        break;
                    }
                    good = h - step;
                }
            } else {
                bad = h;
                for (std::uint32_t step = 1; kInfBits - h > step; step *= 2) {
                    if (index(h + step) >= i) {
                        good = h + step;
                        break;
                    }
                    bad = h + step;
                }
            }
            // Halves the gap while keeping index(bad) < i <= index(good). It ends with adjacent
            // bit patterns, so good is the least float of step i.
            while (good - bad > 1) {
                const std::uint32_t mid = bad + (good - bad) / 2;
                if (index(mid) >= i)
                    good = mid;
                else
                    bad = mid;
            }
            // The next step searches from here, since no step starts below the one before it.
            from = good;
        }
        lo_[i] = std::bit_cast<float>(from);
    }
    // Where each run of floats (one exponent, the same top mantissa bits)
    // starts among the steps.
    first_.assign(static_cast<std::size_t>(kInfBits >> kRunShift) + 1, 0);
    int i = 0;
    for (std::uint32_t r = 0; r < first_.size(); ++r) {
        const float start = std::bit_cast<float>(r << kRunShift);
        while (i < top_ && lo_[i + 1] <= start) ++i;
        first_[r] = static_cast<std::uint8_t>(i);
    }
}

// Returns the highest i with lo_[i] <= a. It starts from the run's entry, so only steps inside
// that run are walked.
int FKColourMap::Index(float a) const {
    if (direct_) return FKColourIndex(a, pmax_, q_);
    if (!(a > 0)) return 0;  // zero, negative zero or NaN
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(a);
    // +inf maps to top_. NaN and negative values were already sent to 0 above.
    if (bits >= 0x7F800000u) return top_;
    // A run spans 0.034 dB: a step or two of the finest colour steps.
    int i = first_[bits >> kRunShift];
    while (i < top_ && lo_[i + 1] <= a) ++i;
    return i;
}

// ---- layout ------------------------------------------------------------------

namespace {
// Whole cells that fit beside (below) the scale; never negative.
std::int32_t VisCols(const FKView& v) { return v.Gsz > 0 ? std::max(0, (v.Gwd - v.Vwd) / v.Gsz) : 0; }
std::int32_t VisRows(const FKView& v) { return v.Gsz > 0 ? std::max(0, (v.Ght - v.Hht) / v.Gsz) : 0; }
}  // namespace

// The last cell in view on each axis, or -1 when the axis has no cells.
std::int32_t Krht(const FKView& v) { return std::min(v.Klm, v.Kst + VisCols(v)) - 1; }
std::int32_t Fbtm(const FKView& v) { return std::min(v.Flm, v.Fst + VisRows(v)) - 1; }
// The plot's pixel size: cells in view times Gsz, plus one closing grid line. With Gsz 2, Kst 0,
// Klm 512 and room for 925 columns: Krht = 511 and Xlim = 512 * 2 + 1 = 1025.
std::int32_t Xlim(const FKView& v) { return std::max(0, Krht(v) - v.Kst + 1) * v.Gsz + 1; }
std::int32_t Ylim(const FKView& v) { return std::max(0, Fbtm(v) - v.Fst + 1) * v.Gsz + 1; }

namespace {
// The cell under pixel p of a view axis whose first shown cell is `st` and
// last `last`: the plot's closing line lies one cell past the last shown
// and belongs to it, so a pick never takes a cell out of view.
std::int32_t PixToCell(int p, int lim, std::int32_t Gsz, std::int32_t st, std::int32_t last) {
    // With Gsz 2, Kst 0 and lim 1025, pixel 1024 is the closing line: 1024 / 2 = 512, clamped to
    // cell 511.
    if (p < 0 || p > lim - 1 || last < st) return kNoPick;
    return std::min(p / Gsz + st, last);
}
}  // namespace

std::int32_t XtoK(const FKView& v, int x) { return PixToCell(x, Xlim(v), v.Gsz, v.Kst, Krht(v)); }
std::int32_t YtoF(const FKView& v, int y) { return PixToCell(y, Ylim(v), v.Gsz, v.Fst, Fbtm(v)); }

// The rectangle covers the cell and both of its bounding grid lines, Gsz + 1 pixels a side, so
// neighbouring frames share a line.
Rect CellRct(const FKView& v, std::int32_t f, std::int32_t k) {
    if (f < v.Fst || f > Fbtm(v) || k < v.Kst || k > Krht(v)) return {};
    const int x = (k - v.Kst) * v.Gsz, y = (f - v.Fst) * v.Gsz;
    return {x, y, x + v.Gsz + 1, y + v.Gsz + 1};
}

// ---- renderers ---------------------------------------------------------------

void AFKtoBmp(const FKView& v, const FKColourMap& map, Bitmap& dst) {
    // The temporary bitmap is exactly xl x yl, so the inner call never takes this branch again.
    const int xl = Xlim(v), yl = Ylim(v);
    if (dst.Width() < xl || dst.Height() < yl) {
        // Only a picture smaller than the plot: draw whole, show the part.
        Bitmap whole(xl, yl);
        AFKtoBmp(v, map, whole);
        Canvas(dst).Draw(0, 0, whole);
        return;
    }
    const std::uint32_t black = ColorToPixel(kBlack);
    // Since xl = cells * Gsz + 1, ncol and nrow are exactly the cells in view.
    const int ncol = (xl - 1) / v.Gsz, nrow = (yl - 1) / v.Gsz;
    // The chunks below write scanlines 0..yl-2 only, so the closing row is drawn here.
    std::fill(dst.ScanLine(yl - 1), dst.ScanLine(yl - 1) + xl, black);  // the closing line
    const PixRamp& pal = FKPal().PalPix;
    // Chunks of 32 cell rows on up to kDrawThreads threads. Each chunk writes only its own
    // scanlines and has its own colour buffer, so no two threads touch the same pixels.
    ParallelRanges(
        nrow, 32,
        [&](std::int64_t b, std::int64_t e) {
            std::vector<std::uint32_t> row(static_cast<std::size_t>(ncol));  // one colour per visible cell
            for (std::int64_t i = b; i < e; ++i) {
                const int y0 = static_cast<int>(i) * v.Gsz;
                std::fill(dst.ScanLine(y0), dst.ScanLine(y0) + xl, black);  // grid line
                if (!v.Fdata) {
                    for (int j = 1; j < v.Gsz; ++j)
                        std::fill(dst.ScanLine(y0 + j), dst.ScanLine(y0 + j) + xl, black);
                    continue;
                }
                // Points at the first visible cell (Kst) of frequency row Fst + i.
                const float* a = v.AFK.data() + static_cast<std::size_t>(v.Fst + i) * v.Klm + v.Kst;
                for (int c = 0; c < ncol; ++c) row[c] = pal[map.Index(a[c])];
                // Each colour is looked up once per cell and reused for the Gsz - 1 pixel rows.
                // With Gsz 3 a line reads black, c, c, black, c, c, ..., and ends in a black pixel
                // at column xl - 1.
                for (int j = 1; j < v.Gsz; ++j) {
                    std::uint32_t* p = dst.ScanLine(y0 + j);
                    for (int c = 0; c < ncol; ++c) {
                        *p++ = black;
                        for (int s = 1; s < v.Gsz; ++s) *p++ = row[c];
                    }
                    *p = black;
                }
            }
        },
        kDrawThreads);
}

void DrawFAxis(const FKView& v, Canvas& c) {
    const int xl = Xlim(v), yl = Ylim(v);
    const std::int32_t fb = Fbtm(v);
    // The labels give the frequencies of the first and last rows in view (row times MdF).
    const std::string s1 = FmtF(v.Fst * static_cast<long double>(v.MdF), 6, 2);
    const std::string s2 = FmtF(fb * static_cast<long double>(v.MdF), 6, 2);
    Fill(c, {xl, 0, xl + v.Vwd, yl + v.Hht}, kWhite);
    Fill(c, {xl + 1, 0, xl + v.Sclsz, yl + 1}, kBlack);
    // Which part of all rows is in view.
    const int a = RoundI32(static_cast<long double>(fb - v.Fst + 1) * (yl - 1) / v.Flm);
    const int b = RoundI32(static_cast<long double>(v.Fst) * (yl - 1) / v.Flm);
    Fill(c, {xl + 2, b + 1, xl + 4, a + b + 1}, kWhite);
    c.font = v.Font;
    c.font.color = kBlack;
    c.brush.color = kWhite;
    c.textTransparent = false;
    c.TextOut(xl + v.Sclsz, 0, s1);
    c.TextOut(xl + v.Sclsz, yl - c.TextHeight(s2), s2);
    c.TextOut(xl + v.Sclsz, yl, "F (Hz)");
}

void DrawKAxis(const FKView& v, Canvas& c) {
    const int xl = Xlim(v), yl = Ylim(v);
    const std::int32_t kr = Krht(v);
    const std::string s1 = "K (1/m) " + TrimLeft(FmtF(v.Kst * static_cast<long double>(v.MdK), 8, 2));
    const std::string s2 = TrimLeft(FmtF(kr * static_cast<long double>(v.MdK), 8, 2));
    Fill(c, {0, yl, xl, yl + v.Hht}, kWhite);
    Fill(c, {0, yl + 1, xl + 1, yl + v.Sclsz}, kBlack);
    // The same visible-share bar as on the F axis, here along the bottom strip for the columns in
    // view.
    const int a = RoundI32(static_cast<long double>(kr - v.Kst + 1) * (xl - 1) / v.Klm);
    const int b = RoundI32(static_cast<long double>(v.Kst) * (xl - 1) / v.Klm);
    Fill(c, {b + 1, yl + 2, a + b + 1, yl + 4}, kWhite);
    c.font = v.Font;
    c.font.color = kBlack;
    c.brush.color = kWhite;
    c.textTransparent = false;
    c.TextOut(0, yl + v.Sclsz, s1);
    c.TextOut(xl - c.TextWidth(s2), yl + v.Sclsz, s2);
}

void DrawCell(const FKView& v, Canvas& c, std::int32_t f, std::int32_t k, ColorRef col) {
    Frame(c, CellRct(v, f, k), col);
}

// Only rows that are picked and in view are drawn. The band spans cells MFK1..MFK2, and its frame
// includes the closing grid line on the right.
void DrawBand(const FKView& v, Canvas& c, std::int32_t f, ColorRef col) {
    if (!RowPicked(v.Pk, f) || f < v.Fst || f > Fbtm(v)) return;
    const int y = (f - v.Fst) * v.Gsz, bottom = y + v.Gsz + 1;
    const int xl = Xlim(v);
    const std::int32_t kr = Krht(v);
    const std::int32_t K1 = v.Pk.MFK1[f], K2 = v.Pk.MFK2[f];
    // Pixel edges are clipped to the plot, so a band reaching past the view stays inside 0..xl.
    const int left = std::max(0, (K1 - v.Kst) * v.Gsz);
    const int right = std::min(xl, (K2 - v.Kst + 1) * v.Gsz + 1);
    if (K1 < K2) {
        if (kr >= K1 && v.Kst <= K2) Frame(c, {left, y, right, bottom}, col);
    } else {
        // Wrapped through the axis end: up to K2 and from K1.
        if (v.Kst <= K2) Frame(c, {0, y, right, bottom}, col);
        if (kr >= K1) Frame(c, {left, y, xl, bottom}, col);
    }
}

// MFmax < 0 means no pick range. All bands are drawn before any white centre cell, so a
// neighbouring band's shared line never covers a cell.
void DrawPicks(const FKView& v, Canvas& c) {
    if (v.Pk.MFmax < 0) return;
    for (std::int32_t f = v.Pk.MFmin; f <= v.Pk.MFmax; ++f) DrawBand(v, c, f, v.MkCol);
    for (std::int32_t f = v.Pk.MFmin; f <= v.Pk.MFmax; ++f)
        if (RowPicked(v.Pk, f)) DrawCell(v, c, f, v.Pk.MFK0[f], kWhite);
}

// Row 0 of VrM holds the frequencies and rows 1 and up one velocity per mode. Both Xlm and the
// real vector sizes limit the loops, and at least one mode row is needed.
void DrawMdlVc(const FKView& v, Canvas& c) {
    if (!v.PVcMtx) return;
    const FVMtxRcd& M = *v.PVcMtx;
    const std::int32_t rows = std::min<std::int32_t>(M.Xlm, static_cast<std::int32_t>(M.VrM.size()));
    if (rows < 2) return;
    for (std::int32_t i = 0; i < M.Vlm && static_cast<std::size_t>(i) < M.VrM[0].size(); ++i) {
        const float F = M.VrM[0][i];
        const std::int32_t f = RoundI32(static_cast<long double>(F) / v.MdF);
        for (std::int32_t m = 1; m < rows; ++m) {
            if (static_cast<std::size_t>(i) >= M.VrM[m].size()) continue;
            const float V = M.VrM[m][i];
            // 0 marks no root; a velocity that is not a number has no cell.
            if (V == 0 || !std::isfinite(V)) continue;
            // k comes from the wavenumber F / V. With F = 20 Hz, V = 200 m/s and MdK 0.005, the
            // wavenumber is 0.1 1/m and k = 20. CellRct drops cells out of view.
            const std::int32_t k = RoundI32(static_cast<long double>(F) / V / v.MdK);
            DrawCell(v, c, f, k, m == 1 ? kWhite : kClBtnFace);
        }
    }
}

// ---- texts -------------------------------------------------------------------

std::string FKPointText(float F, float K) {
    // The velocity is F / K. F = 20 Hz and K = 0.1 1/m give 200 m/s, and K = 0 reads " Inf.".
    const std::string vel = K == 0 ? " Inf." : FmtF(static_cast<long double>(F) / K, 6, 1);
    return " F " + FmtF(F, 7, 2) + "Hz   V " + vel + "m/s";
}

// 256 steps of AdB * Mdb dB each: AdB 0.5 and Mdb 1 read "-128dB".
std::string GainMsg(const FKView& v) { return FmtF(-256.0L * v.AdB * v.Mdb, 4, 0) + "dB"; }

std::string CsrMsg(const FKView& v, int X, int Y) {
    if (!v.Fdata) return " No data.";
    const std::int32_t f = YtoF(v, Y), k = XtoK(v, X);
    if (f < 0 || k < 0) return "";  // outside the plot, or no cell shown
    const float F = static_cast<float>(f * static_cast<long double>(v.MdF));
    const float K = static_cast<float>(k * static_cast<long double>(v.MdK));
    return FKPointText(F, K);
}

std::string SrhMsg(const FKView& v, std::int32_t f) {
    if (!v.Fdata || v.Pk.MFmax < 0 || f < v.Pk.MFmin || f > v.Pk.MFmax || !RowPicked(v.Pk, f)) return "";
    const float F = static_cast<float>(f * static_cast<long double>(v.MdF));
    const float K = static_cast<float>(v.Pk.MFK0[f] * static_cast<long double>(v.MdK));
    return FKPointText(F, K);
}

// ---- the driver --------------------------------------------------------------

TFKMntDrv::TFKMntDrv(ImageControl* Gimg) : gimg_(Gimg) { InitFKView(v_); }

// Runs the transform on the record, then copies out one amplitude row per frequency. A bad_alloc
// of the Klm x Flm copy counts as a failure like a failed transform.
bool TFKMntDrv::JointoData(PTrcSet P, std::int32_t FsgN) {
    BusyCursor busy;
    bool ok = MFt2D.JointoData(P, kFKMinBins, FsgN, kFKSpcPad);
    if (ok) {
        try {
            const std::int32_t Klm = MFt2D.hN, Flm = MFt2D.flm;
            std::vector<float> AFK(static_cast<std::size_t>(Klm) * static_cast<std::size_t>(Flm));
            for (std::int32_t f = 0; f < Flm; ++f)
                MFt2D.AFRowOut(AFK.data() + static_cast<std::size_t>(f) * Klm, Klm - 1, f);
            TakeSpectrum(v_, Klm, Flm, std::move(AFK), MFt2D.dF, MFt2D.dK);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    // On failure the transform is cleared and the view marked empty. The picture is still redrawn,
    // so it shows the empty state.
    if (!ok) {
        MFt2D.ClearData();
        v_.Fdata = v_.Fextr = false;
        v_.Vmode = 0;
        v_.PVcMtx = nullptr;
    }
    BmptoImg();
    return ok;
}

// Shows a ready spectrum without a transform, and clears MFt2D and its record pointer first.
void TFKMntDrv::ShowSpectrum(std::int32_t Klm, std::int32_t Flm, std::vector<float> AFK, float MdF,
                             float MdK) {
    MFt2D.ClearData();
    MFt2D.Ptst = nullptr;
    TakeSpectrum(v_, Klm, Flm, std::move(AFK), MdF, MdK);
    BmptoImg();
}

void TFKMntDrv::ClearData() {
    // Nothing shown means nothing to clear or redraw.
    if (!v_.Fdata) return;
    v_.Vmode = 0;
    v_.PVcMtx = nullptr;
    v_.Fdata = false;
    v_.Fextr = false;
    // The record may be freed from now on: the transform lets go of it, so
    // nothing can reach it before the next JointoData.
    MFt2D.ClearData();
    MFt2D.Ptst = nullptr;
    BmptoImg();
}

const FKColourMap& TFKMntDrv::ColourMap() {
    const float q = FKColourScale(v_.AdB, v_.Mdb);
    // Compares exact floats. A gain change alters q and rebuilds the map, while a scroll or dot
    // size change reuses it.
    if (map_.Pmax() != v_.Pmax || map_.Q() != q) map_ = FKColourMap(v_.Pmax, q);
    return map_;
}

// Gwd and Ght are set before any layout function reads them, because Xlim and Ylim depend on them.
void TFKMntDrv::BmptoImg() {
    if (!gimg_) return;
    Bitmap& pic = gimg_->Picture();
    const int W = std::max(0, gimg_->ClientWidth()), H = std::max(0, gimg_->ClientHeight());
    if (pic.Width() != W || pic.Height() != H) pic.SetSize(W, H);
    v_.Gwd = W;
    v_.Ght = H;
    if (v_.Fdata) {
        const int xr = Xlim(v_) + v_.Vwd, yb = Ylim(v_) + v_.Hht;
        Canvas c(pic);
        // Plot and scales cover (0, 0)..(xr, yb); the rest is surround.
        if (W > xr || H > yb) {
            Fill(c, {xr, 0, W, H}, kFKSurround);
            Fill(c, {0, yb, xr, H}, kFKSurround);
        }
        // The plot is drawn first, the scales next, then the model curves (Vmode not 0) or the
        // picks on top.
        AFKtoBmp(v_, ColourMap(), pic);
        DrawFAxis(v_, c);
        DrawKAxis(v_, c);
        if (v_.Vmode != 0)
            DrawMdlVc(v_, c);
        else
            DrawPicks(v_, c);
    } else {
        pic.Fill(kFKEmpty);
    }
    gimg_->Repaint();
}

namespace {
// One scroll of a view axis: first shown `st` of `lim` cells, `last` the
// last one shown, `vis` the cells that fit. False when nothing moves.
bool Scroll(std::int32_t& st, std::int32_t last, std::int32_t lim, std::int32_t vis, int n) {
    // Forward scrolling moves only while the last cell is not the end, and keeps the view full.
    // For lim 4096, vis 450, st 3640 and n 8: last 4089 < 4095, st becomes 3648, then 3648 + 450 >
    // 4096, so st = 3646.
    if (n >= 1) {
        if (last >= lim - 1) return false;
        st += n;
        if (st + vis > lim) st = lim - vis;
        // lim is at least 1 here, since lim 0 gives last = -1 and returns above. The clamp covers
        // vis > lim, where lim - vis is negative.
        st = std::clamp(st, 0, lim - 1);
        return true;
    }
    // Backward scrolling stops at 0. An n of 0 changes nothing and returns false.
    if (n < 0 && st > 0) {
        st = std::max(0, st + n);
        return true;
    }
    return false;
}
}  // namespace

void TFKMntDrv::SftKnb(int n) {
    if (v_.Fdata && Scroll(v_.Kst, Krht(v_), v_.Klm, VisCols(v_), n)) BmptoImg();
}

void TFKMntDrv::SftFqc(int n) {
    if (v_.Fdata && Scroll(v_.Fst, Fbtm(v_), v_.Flm, VisRows(v_), n)) BmptoImg();
}

void TFKMntDrv::SetDotSz(int v) {
    // A size below 1 is refused, so Gsz stays a positive divisor in the layout functions.
    if (v < 1 || v == v_.Gsz) return;
    v_.Gsz = v;
    if (v_.Fdata) BmptoImg();
}

void TFKMntDrv::SetGain(int v) {
    if (v == v_.GdB) return;
    v_.GdB = v;
    // Mdb = 10^(GdB/20). A gain of 6 gives about 1.995, which nearly doubles the dB per colour
    // step.
    v_.Mdb = static_cast<float>(std::exp(kLn10 * v_.GdB / 20.0L));
    if (v_.Fdata) BmptoImg();
}

void TFKMntDrv::FillGnImg(ImageControl& img) const {
    const int W = img.ClientWidth(), H = img.ClientHeight();
    if (W <= 0 || H <= 0) return;
    // A whole number of palette entries per pixel column: W = 64 gives step 4, so column 63 shows
    // colour 252.
    const int step = 256 / W;
    Bitmap bar(W, H);
    for (int y = 0; y < H; ++y) {
        std::uint32_t* p = bar.ScanLine(y);
        for (int x = 0; x < W; ++x) p[x] = ColorToPixel(FKPal().PalCol[std::min(x * step, 255)]);
    }
    Bitmap& pic = img.Picture();
    if (pic.Width() != W || pic.Height() != H) pic.SetSize(W, H);
    Canvas c(pic);
    c.Draw(0, 0, bar);
    img.Repaint();
}

// The matrix is held by pointer, not owned. The caller keeps it alive while it may be drawn, and
// it is dropped when no spectrum is shown.
void TFKMntDrv::SetVcMtx(const FVMtxRcd* M) {
    v_.PVcMtx = v_.Fdata ? M : nullptr;
    // A model sent back again may come in the same matrix, filled anew:
    // an overlay that is showing is drawn again either way.
    if (v_.Fdata && v_.Vmode != 0) BmptoImg();
}

void TFKMntDrv::SetVMode(int m) {
    if (!v_.Fdata || m == v_.Vmode) return;
    v_.Vmode = m;
    BmptoImg();
}

// ---- ridge picking -----------------------------------------------------------

void TFKMntDrv::SrhKsc(int X, int Y, std::int32_t& F, std::int32_t& K) {
    // Both outputs stay kNoPick unless a ridge is found in the clicked row.
    F = K = kNoPick;
    if (!v_.Fdata) return;
    const std::int32_t k = XtoK(v_, X), f = YtoF(v_, Y);
    if (k < 0 || f < 0) return;
    const std::span<const float> row(v_.AFK.data() + static_cast<std::size_t>(f) * v_.Klm,
                                     static_cast<std::size_t>(v_.Klm));
    // FindRidge searches the clicked frequency row, starting from the clicked cell k.
    const RidgeCell cell = FindRidge(row, k);
    if (!cell.Found()) return;
    F = f;
    K = cell.k;
    const std::int32_t old = v_.Pk.MFK0[f];
    // The same cell again leaves the picture and Fextr as they are.
    if (cell.k == old) return;
    v_.Fextr = false;  // the filter must run again
    Canvas c(gimg_->Picture());
    auto picked = [&](std::int32_t g) { return RowPicked(v_.Pk, g); };
    if (old >= 0) {
        // Black outlines restore the grid lines; the neighbours share the
        // erased lines, so their frames are drawn again.
        DrawBand(v_, c, f, kBlack);
        DrawCell(v_, c, f, old, kBlack);
        if (f > 0 && picked(f - 1)) {
            DrawBand(v_, c, f - 1, v_.MkCol);
            if (f - 1 > 0 && picked(f - 2)) DrawCell(v_, c, f - 2, v_.Pk.MFK0[f - 2], kWhite);
        }
        if (f < v_.Flm - 1 && picked(f + 1)) {
            DrawBand(v_, c, f + 1, v_.MkCol);
            if (f + 1 < v_.Flm - 1 && picked(f + 2)) DrawCell(v_, c, f + 2, v_.Pk.MFK0[f + 2], kWhite);
        }
    }
    // The new pick is stored before drawing, so DrawBand reads the new MFK1 and MFK2. The
    // neighbours' centre cells are drawn again because the new band's frame can cover their edges.
    SetRowPick(v_.Pk, f, cell);
    DrawBand(v_, c, f, v_.MkCol);
    DrawCell(v_, c, f, cell.k, kWhite);
    if (f > 0 && picked(f - 1)) DrawCell(v_, c, f - 1, v_.Pk.MFK0[f - 1], kWhite);
    if (f < v_.Flm - 1 && picked(f + 1)) DrawCell(v_, c, f + 1, v_.Pk.MFK0[f + 1], kWhite);
    // The update is drawn in place, and only a repaint follows, with no full BmptoImg.
    gimg_->Repaint();
}

void TFKMntDrv::ClearMFK() {
    if (!v_.Fdata || v_.Pk.MFmax < 0) return;
    ClearPicks(v_.Pk);
    BmptoImg();
    // Fextr is cleared after the redraw, so the next Filter runs the inverse transform again.
    v_.Fextr = false;
}

// The inverse transform runs only when Fextr is false, and Fextr then takes the transform's own
// result. Picking or clearing picks resets it.
bool TFKMntDrv::Filter() {
    if (!v_.Fdata || v_.Pk.MFmax < 0) return false;
    if (!v_.Fextr) {
        MFt2D.KBndIFFT(v_.Pk);
        v_.Fextr = MFt2D.Fextr;
    }
    return v_.Fextr;
}

// Filters first if needed, then writes the filtered traces into P. It returns false if there are
// no picks or the filter fails.
bool TFKMntDrv::ExtractData(PTrcSet P) {
    if (!v_.Fdata || v_.Pk.MFmax < 0) return false;
    BusyCursor busy;
    if (!Filter()) return false;
    return MFt2D.ExtractData(P);
}

// Fills MFVC from the filtered spectrum over traces Tr1..Tr2, after the same filter step as
// ExtractData.
void TFKMntDrv::GetFVC(std::int32_t Tr1, std::int32_t Tr2) {
    if (!v_.Fdata || v_.Pk.MFmax < 0) return;
    BusyCursor busy;
    if (!Filter()) return;
    MFt2D.VDataOut(v_.MFVC, Tr1, Tr2);
}

}  // namespace kvd
