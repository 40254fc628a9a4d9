#pragma once
// F-K display driver: the amplitude spectrum of the loaded record as a grid
// of coloured cells in dB below the strongest cell, one cell per frequency
// bin (rows, low frequencies at the top) and wavenumber bin (columns), with
// a frequency scale on the right and a wavenumber scale underneath, the
// ridge picks or the model dispersion curves drawn over it.
//
// Shape: the state is the struct FKView (each group of fields says who
// writes it); the steps that draw are free functions over the state and a
// bitmap or canvas; TFKMntDrv is the thin owner the F-K page talks to. It
// owns the transform (MFt2D), through which the main window also computes
// the dispersion curves.
//
// Geometry (pixels of the page's image, (0, 0) at the top left): with
// xl = Xlim = (Krht - Kst + 1) * Gsz + 1 and yl = Ylim = (Fbtm - Fst + 1) *
// Gsz + 1 the cells fill (0, 0)..(xl, yl); cell (row f, column k) starts at
// ((k - Kst) * Gsz, (f - Fst) * Gsz), its first pixel row and column are
// black grid lines, and so are the plot's last pixel row and column. The
// frequency scale takes Vwd pixels right of the plot, the wavenumber scale
// Hht pixels below it. Colour indices: 255 (red) is the strongest cell, each
// step AdB * Mdb dB lower, 0 (black) an amplitude of 0.
//
// Colours are 0x00BBGGRR.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dispersion/engine/FKRidge.h"
#include "dispersion/engine/FKSFFT.h"
#include "platform/core/image_control.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/Canvas.h"
#include "records/KVDFile.h"
#include "records/QTRFile.h"
#include "viewer/XTMntUtl.h"

namespace kvd {

inline constexpr ColorRef kFKEmpty = 0xFF7F00;     // the image without data
inline constexpr ColorRef kFKSurround = 0xFFBF00;  // the image around plot and scales
inline constexpr ColorRef kFKFrame = 0x969696;     // band frames (MkCol)
inline constexpr const char* kFKScaleProbe = "000.00";

// The display's one colour ramp (from PalKey): colours, byte form and the
// pixels our bitmaps take. Built once.
struct FKPalette {
    PalRamp PalCol{};
    BM24C256 PalRGB{};
    PixRamp PalPix{};
};
const FKPalette& FKPal();

struct FKView {
    // ---- fixed at construction (InitFKView) ----
    std::int32_t Sclsz = 5;     // width of the scale stripes, px
    std::int32_t Vwd = 0;       // frequency-scale margin: Sclsz + width of "000.00", px
    std::int32_t Hht = 0;       // wavenumber-scale margin: Sclsz + height of "000.00", px
    ColorRef MkCol = kFKFrame;  // band frames
    FontSpec Font;              // scale texts: "MS Sans Serif" 8

    // ---- the spectrum: TakeSpectrum, at each new transform ----
    std::int32_t Klm = 0;    // wavenumber columns (the transform's hN)
    std::int32_t Flm = 0;    // frequency rows (the transform's flm)
    std::vector<float> AFK;  // amplitudes, row f at AFK[f * Klm], Flm x Klm
    float Pmax = 0;          // largest amplitude
    float Pavr = 0;          // mean amplitude (summed in a float)
    float AdB = 0.25f;       // dB per colour step
    float MdK = 0;           // wavenumber step of a column, 1/m
    float MdF = 0;           // frequency step of a row, Hz
    bool Fdata = false;      // a spectrum is shown

    // ---- view: zoom, gain, scrolling (SetDotSz, SetGain, Sft*; TakeSpectrum resets) ----
    std::int32_t Gsz = 2;  // cell size, px: 2..4
    std::int32_t GdB = 0;  // display gain, dB: -12..12
    float Mdb = 1.0f;      // gain factor 10^(GdB/20)
    std::int32_t Kst = 0;  // first visible column
    std::int32_t Fst = 0;  // first visible row
    std::int32_t Gwd = 0;  // image width, px (at every redraw)
    std::int32_t Ght = 0;  // image height, px

    // ---- overlay: SetVMode, SetVcMtx (TakeSpectrum resets) ----
    std::int32_t Vmode = 0;            // 0 the picks, 1 the model curves
    const FVMtxRcd* PVcMtx = nullptr;  // model curves (not owned)

    // ---- picks: the ridge picking (TakeSpectrum resets) ----
    FKPicks Pk;               // ridge column and band per row
    std::vector<float> MFVC;  // phase velocities of the last GetFVC, per row, m/s
    bool Fextr = false;       // the mode filter has run for the current picks
};

// Vwd, Hht and the font from the installed text engine.
void InitFKView(FKView& v);

// Takes a spectrum of Flm rows of Klm amplitudes (row-major): Pmax, Pavr,
// AdB; gain 0 dB, view at row 0 and column 0, no picks, the pick overlay;
// zoom is kept. Fdata becomes true.
void TakeSpectrum(FKView& v, std::int32_t Klm, std::int32_t Flm, std::vector<float> AFK, float MdF,
                  float MdK);

// dB per colour step from the dynamic range D = 20 log10(Pmax/Pavr) (a
// float): from 1, counted up while D/(1 + AdB) > 255 when D >= 255, else
// halved while D/AdB < 255; then doubled. D = 60 gives 0.25, 240 gives 1,
// 600 gives 4. A range that is not a finite number above 0 (all amplitudes
// equal, an all-zero spectrum, a float mean rounded above the largest)
// gives 0.25.
float SetAdB(float Pmax, float Pavr);

// The colour rule: q = 20/ln 10/(AdB * Mdb) as a float; r = a/Pmax as a
// float; r = 0 gives 0; else x = -ln r * q as a float, clamped to 0..255,
// and the index is 255 - x rounded to nearest (halves to even).
float FKColourScale(float AdB, float Mdb);
int FKColourIndex(float a, float Pmax, float q);

// FKColourIndex for many cells: the smallest amplitude of every index is
// found once per (Pmax, q), so a cell costs a table look-up and a compare
// instead of a logarithm. Gives exactly FKColourIndex.
class FKColourMap {
public:
    FKColourMap() = default;
    FKColourMap(float Pmax, float q);
    int Index(float a) const;
    float Pmax() const { return pmax_; }
    float Q() const { return q_; }

private:
    static constexpr int kRunShift = 15;  // floats of one run share their top 17 bits
    float pmax_ = 0, q_ = 0;
    bool direct_ = true;               // the rule per cell (no table)
    int top_ = 0;                      // index of the largest amplitudes
    std::array<float, 256> lo_{};      // lo_[i]: least amplitude of index >= i
    std::vector<std::uint8_t> first_;  // per run of positive floats: the index at its start
};

// Layout.
std::int32_t Krht(const FKView& v);  // last visible column (Kst - 1 when none)
std::int32_t Fbtm(const FKView& v);  // last visible row
std::int32_t Xlim(const FKView& v);  // plot width with its closing line, px
std::int32_t Ylim(const FKView& v);
// Column and row under image pixel x (y): kNoPick outside 0..Xlim-1
// (0..Ylim-1) and without a cell shown; the closing line takes the last
// column (row) shown, Krht (Fbtm).
std::int32_t XtoK(const FKView& v, int x);
std::int32_t YtoF(const FKView& v, int y);
// The frame of cell (f, k) with both neighbours' grid lines; empty when the
// cell is not visible.
Rect CellRct(const FKView& v, std::int32_t f, std::int32_t k);

// Renderers.
// The cells with their grid lines into (0, 0)..(Xlim, Ylim) of dst.
void AFKtoBmp(const FKView& v, const FKColourMap& map, Bitmap& dst);
void DrawFAxis(const FKView& v, Canvas& c);
void DrawKAxis(const FKView& v, Canvas& c);
void DrawCell(const FKView& v, Canvas& c, std::int32_t f, std::int32_t k, ColorRef col);
void DrawBand(const FKView& v, Canvas& c, std::int32_t f, ColorRef col);
void DrawPicks(const FKView& v, Canvas& c);
void DrawMdlVc(const FKView& v, Canvas& c);

// Texts.
// " F " + F (7.2) + "Hz   V " + F/K (6.1, " Inf." for K = 0) + "m/s".
std::string FKPointText(float F, float K);
std::string GainMsg(const FKView& v);                 // span of the 256 steps, "%4.0f" + "dB"
std::string CsrMsg(const FKView& v, int X, int Y);    // frequency and velocity under (X, Y)
std::string SrhMsg(const FKView& v, std::int32_t f);  // the pick of row f, or ""

class TFKMntDrv {
public:
    explicit TFKMntDrv(ImageControl* Gimg);
    TFKMntDrv(const TFKMntDrv&) = delete;
    TFKMntDrv& operator=(const TFKMntDrv&) = delete;

    TKVDFT2D MFt2D;  // the transform of the shown record (the main window's curves use it)

    const FKView& St() const { return v_; }
    ImageControl* Gimg() const { return gimg_; }

    // Transforms record P up to band FsgN (1..16) and shows its spectrum.
    // A record the transform refuses leaves the display empty (false).
    bool JointoData(PTrcSet P, std::int32_t FsgN);
    // Shows a spectrum that did not come from the transform (tests,
    // benchmarks): picking works, the mode filter has nothing to filter.
    void ShowSpectrum(std::int32_t Klm, std::int32_t Flm, std::vector<float> AFK, float MdF, float MdK);
    // The empty look; the arrays stay, the transform lets go of the record.
    void ClearData();
    // Recomposes the whole image.
    void BmptoImg();
    // Scrolls by n columns (rows); n > 0 towards higher columns (rows).
    void SftKnb(int n);
    void SftFqc(int n);
    void SetDotSz(int v);  // zoom, 2..4
    void SetGain(int v);   // gain, dB
    // Paints the colour bar: column x of img gets PalCol[x * (256 div W)].
    void FillGnImg(ImageControl& img) const;
    // The model curves, kept only while a spectrum is shown; drawn at once
    // when the model overlay is showing (the matrix may be the one shown,
    // filled with a new model).
    void SetVcMtx(const FVMtxRcd* M);
    void SetVMode(int m);

    // Ridge picking. SrhKsc picks the row under (X, Y) at the peak nearest
    // X: F the row and K the ridge column, kNoPick in both without a peak.
    void SrhKsc(int X, int Y, std::int32_t& F, std::int32_t& K);
    void ClearMFK();
    // The mode filter (once per set of picks), then the filtered traces
    // into P; false when nothing was written.
    bool ExtractData(PTrcSet P);
    // The mode filter, then the phase velocities over traces Tr1..Tr2 into
    // MFVC.
    void GetFVC(std::int32_t Tr1, std::int32_t Tr2);

private:
    bool Filter();
    const FKColourMap& ColourMap();

    ImageControl* gimg_;
    FKView v_;
    FKColourMap map_;  // for the current Pmax and gain
};

}  // namespace kvd
