#pragma once
// Trace spectrum panel: the amplitude spectrum of every trace of a record,
// computed once when the record is taken, and the spectrum of one chosen
// trace drawn as a bar graph with a frequency cursor and a compression step
// ("band": frequency bins per pixel column).
//
// Conventions: traces are numbered from 1, bins from 0 (bin k is k * dF Hz),
// pixel columns from 0. The graph is Gwd x Ght pixels, bars grow upwards
// from the white baseline on row Ght - 1; every trace shares the scale of
// the record's largest amplitude. The cursor is a yellow line drawn in XOR
// mode: drawing it twice removes it. Colours are 0x00BBGGRR.
//
// Shape: the state below (each group of fields says who writes it), small
// renderers over the state and a bitmap, and TXFSpc as the thin owner that
// calls them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/draw/Bitmap.h"
#include "records/QTRFile.h"

namespace kvd {

class ImageControl;

struct XFSpcState {
    // Layout: set once when the panel is made.
    std::int32_t Gwd = 0;  // graph width, px
    std::int32_t Ght = 0;  // graph height, px

    // Spectra: written by TakeSpectra (the record taken) and ClearSpectra.
    std::int32_t Fqlm = 0;    // bins kept per trace (0 .. Fqlm - 1; the Nyquist bin is dropped)
    std::int32_t Gnch = 0;    // traces
    std::int32_t Fdc = 2;     // decimals of the cursor frequency text
    float dF = 0;             // frequency step of the bins, Hz
    float maxF = 0;           // Nyquist frequency, Hz
    float maxA = 0;           // largest amplitude over all traces and bins
    float Fmul = 1;           // Hz to the display unit
    std::string Funt = "Hz";  // display unit: "Hz", "kHz" or "mHz"
    std::vector<float> Mspc;  // Gnch rows of Fqlm amplitudes, trace 1 first
    bool Fdata = false;       // spectra present

    // View: written by the panel's Cursor, Band and Trace setters (and set
    // to their first values by the first record taken).
    std::int32_t CsrI = 32;  // cursor column, 0 .. Gwd - 1
    std::int32_t CsrB = 32;  // cursor frequency in bins, as last placed; kept through band changes
    std::int32_t TrcI = 1;   // trace shown, 1 .. Gnch
    std::int32_t Bstp = 1;   // band step: bins per column, 1 .. Bndlm
    std::int32_t Bndlm = 1;  // largest band step, Fqlm div Gwd (at least 1)
    bool Fcsr = false;       // the cursor line is on the picture
};

// The display unit of a bin step d (Hz): above 49999 "mHz" (x 1e-6),
// above 49 "kHz" (x 0.001), else "Hz"; two decimals always.
void FqUnit(XFSpcState& S, float d);

// Computes the spectra of P (at least one trace of at least one sample, a
// sample interval in its header) into S: Fqlm, Gnch, maxF, dF, unit, Mspc,
// maxA, Bndlm, Fdata. The view fields keep their values, brought into the
// new ranges.
void TakeSpectra(XFSpcState& S, const TrcSet& P);
void ClearSpectra(XFSpcState& S);

// Renderers.
// The bars of trace TrcI on a black graph; columns whose bin lies past the
// spectra are empty; an all-zero record draws the baseline only.
void DrawSpc(const XFSpcState& S, Bitmap& b);
// The cursor line at CsrI, XOR yellow, rows 0 .. Ght - 1.
void DrawCsrLine(const XFSpcState& S, Bitmap& b);
// " " + the cursor frequency in 8 characters with Fdc decimals + unit.
std::string CsrTxt(const XFSpcState& S);
// " 0 to " + the graph's upper frequency in 6 characters with 1 decimal + unit.
std::string BndTxt(const XFSpcState& S);

class TXFSpc {
public:
    using TextSink = std::function<void(const std::string&)>;

    // Gimg: the panel's image (not owned; its client size is the graph's);
    // Cedt and Bedt receive the cursor and range texts (may be empty).
    TXFSpc(ImageControl* Gimg, TextSink Cedt, TextSink Bedt);
    TXFSpc(const TXFSpc&) = delete;
    TXFSpc& operator=(const TXFSpc&) = delete;

    // Computes and draws the spectra of P (nullptr or an empty record:
    // nothing happens). A panel that held no spectra starts at trace 1,
    // column 32, band step 1.
    void JointoData(const TrcSet* P);
    // Forgets the spectra (the image keeps its last drawing).
    void ClearData();

    // The three setters; values are brought into their ranges. Each does
    // nothing without spectra or when the value is the current one.
    void Cursor(int v);
    // The cursor stays on its frequency: on the column nearest to it
    // (halves to the even column, at most Gwd - 1), so a round trip of band
    // steps brings it back to its column.
    void Band(int v);
    void Trace(int v);

    const XFSpcState& St() const { return S; }

private:
    void ShowCsr();  // DrawCsr: toggles the cursor line
    void HideCsr();
    void Show();  // the picture to the screen

    XFSpcState S;
    ImageControl* Gimg;
    TextSink Cedt, Bedt;
};

}  // namespace kvd
