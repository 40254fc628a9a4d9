#pragma once
// Z-V plot driver: a dispersion curve drawn as depth z = 0.5 V / f (half a
// wavelength, downward) against phase velocity V (to the right) on the
// velocity plot frame (dispersion/drivers/VelFrame.h) with the depth title
// "Z(m)0.0"; over it, on the image, a layer model as a velocity-depth
// staircase (one layer dotted), the model's computed points, its fitness
// or its layer table, and a horizontal depth cursor on one curve point that
// the page moves with its up-down control or by dragging.
//
// Shape: the frame's state is TVelPlotDrv::Frm; what this driver adds is
// ZVModelView (the model shown, written by SetModel) and ZVCursor (the
// depth cursor: the page writes CsrI and Csrlm, the driver the rest). The
// renderers are free functions over (frame, model or cursor, canvas); the
// class is the thin owner the pages call.
//
// Drawing on the image: the curve points are in the bitmap (DatatoBmp); the
// model, its points and texts are drawn on the image's picture at every
// BmptoImg; the cursor and drag lines are NOT-XOR lines on the image only,
// so drawing one twice restores the picture and every repaint wipes them
// (Fcsr is left as it was; the pages erase before and redraw after).
//
// The comparison page's driver (five curves in their colours) derives from
// this one: JointoData keeps the steps and calls the virtual ShowNewCurve
// for the drawing, and the scale steps redraw through the virtual
// DatatoBmp, so a variant overrides those two and nothing else.
//
// Units: m, m/s, Hz. Colours are 0x00BBGGRR. Layer k of a model is element
// [k] (1-based); curve point i is element [i] (0-based).
#include <cstdint>
#include <string>

#include "dispersion/drivers/VelFrame.h"
#include "inversion/engine/ZVSInv.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/Canvas.h"
#include "records/KVDFile.h"

namespace kvd {

inline constexpr ColorRef kZVCsrCol = 0x0000FF;     // cursor line: red
inline constexpr ColorRef kZVMcsCol = 0x00FFFF;     // drag line: yellow
inline constexpr ColorRef kZVBuiltCol = 0x008000;   // the hand-built model: green
inline constexpr ColorRef kZVFittedCol = 0x0000FF;  // the model being fitted: red (255)
inline constexpr std::int32_t kNoDrag = -255;       // CsrMosY without a drag

// The model shown over the plot (SetModel, PutMdlHV).
struct ZVModelView {
    const LyrMdlRcd* Pmdl = nullptr;  // the page's model, not owned; nullptr: none
    ColorRef MdlCol = kZVFittedCol;   // model, computed points and texts
    bool Ffitshow = true;             // write the fitness lines at the next model drawing
};

// The depth cursor and its drag.
struct ZVCursor {
    // ---- the page ----
    std::int32_t CsrI = 0;   // curve point (0-based) the cursor stands on
    std::int32_t Csrlm = 0;  // highest point the cursor may be dragged to
    // ---- the driver ----
    std::int32_t CsrY = 0;           // image row of the cursor line
    std::int32_t CsrMosY = kNoDrag;  // image row of the drag line; kNoDrag: none
    ColorRef CsrCol = kZVCsrCol;     // cursor line colour
    ColorRef McsCol = kZVMcsCol;     // drag line colour
    bool Fcsr = false;               // the cursor line is drawn on the image
};

// ---- renderers on the image's picture (image coordinates) ----

// The staircase of M in `col` (pen width 1, copy mode), cut at the plot's
// right and bottom edges; layer M.OptLyr filled with a staggered dot
// pattern from GLft + 2 (or + 4 on the rows between) in steps of 4, every
// second row, short of the layer's velocity and base.
void DrawStaircase(Canvas& c, const VelFrame& F, const LyrMdlRcd& M, ColorRef col);
// The model's computed points (DVc at SFq) as 3 x 3 outlines in `col`,
// those whose column is left of GRht and row above GBtm.
void DrawComputed(Canvas& c, const VelFrame& F, const LyrMdlRcd& M, ColorRef col);
// "Fitness0 = " (black) and "Fitness1 = " (in `col`) with "%8.6f", on
// white, ending 4 px above the plot's bottom.
void DrawFitness(Canvas& c, const VelFrame& F, const LyrMdlRcd& M, ColorRef col);
// The layer table in `col` on white, ending 4 px above the plot's bottom:
// "No. H(m)   Vs(m/s)", one row per layer ("%2d %8.2f %8.1f"), then
// "Fitness =" and Fitnes1 as a 32-bit float ("%8.6f").
void DrawLayerTable(Canvas& c, const VelFrame& F, const LyrMdlRcd& M, ColorRef col);
// One-pixel horizontal line from (x0, y) to (x1, y), x1 left out, in the
// NOT-XOR mode: drawing it twice restores the picture.
void XorRow(Canvas& c, int x0, int x1, int y, ColorRef col);

// ---- cursor logic (no drawing) ----

// Image row of curve point i: GTop + round(MZA[i] * ZsclTab[zfN]).
std::int32_t PointRow(const VelFrame& F, std::int32_t i);
// Whether (X, Y) lies on the shown cursor line: Fcsr, GLft <= X <= GRht,
// |Y - CsrY| <= 2 and Csrlm > 0.
bool OnCursorLine(const VelFrame& F, const ZVCursor& C, int X, int Y);
// The point among 0..Csrlm nearest in depth to z (the first of equals);
// 0 when z >= maxZ.
std::int32_t NearestPoint(const VelFrame& F, std::int32_t Csrlm, float z);

class TZVMntDrv : public TVelPlotDrv {
public:
    explicit TZVMntDrv(ImageControl* Gimg, ScreenSize screen = PrimaryScreenSize());

    // The curve of Rec: chooses the scales, draws and repaints; forgets the
    // model; the cursor stands (hidden) on the last point, which is also
    // Csrlm. A record without points forgets the curve and draws nothing.
    void JointoData(const ZVFilRcd& Rec);
    // Only with data: curve and model forgotten, the empty image.
    void ClearData();
    // The frame and the curve points into the bitmap.
    void DatatoBmp() override;

    // The model to draw (nullptr: none) and its colour; repaints with data.
    void SetModel(const LyrMdlRcd* AModel, ColorRef AColor);
    // Repaints with the layer table in place of the fitness lines; only
    // with a model whose Fitnes1 is not 0.
    void PutMdlHV();

    // Toggles the cursor line at point CsrI (stepping the depth scale down
    // once when the point lies at or below the plot's bottom).
    void PutCsr();
    // Erases a shown cursor line.
    void ClrCsr();
    // Draws a shown cursor line again after a repaint wiped it, so that the
    // next toggle erases rather than draws.
    void RedrawCsr();
    bool XYonCsr(int X, int Y) const { return OnCursorLine(Frm, Csr, X, Y); }
    // The three steps of a drag (image coordinates). Done as the page's
    // dragging flag: Dn starts a drag on the cursor line, Mv follows it
    // within the band from point Csrlm's row (2 px allowance) to the plot's
    // bottom or abandons it, Up snaps the cursor to the nearest point and
    // says whether it moved.
    void CsrMosDn(int X, int Y, bool& Done);
    void CsrMosMv(int X, int Y, bool& Done);
    void CsrMosUp(int X, int Y, bool& Done);

    ZVModelView Mv;  // the model shown
    ZVCursor Csr;    // the depth cursor

protected:
    // Draws a curve JointoData has just taken (here: DatatoBmp, BmptoImg).
    virtual void ShowNewCurve();
    void DrawOnImage(Canvas& c) override;
    void ScaleStepped() override;

private:
    bool CursorPointValid() const;
};

// ---- printing the plot (its picture: PlotPicture, VelFrame.h) ----

// Prints the plot at the printer's scale: each plot pixel becomes
// sx x sy printer pixels, sx = round(printer ppi / screen ppi) (at least
// 1, likewise sy), at the top left of the printable area, in one document.
// A plot that would not fit the printable area at that scale is printed
// whole, as large as fits with the same proportions (PrintedSize).
// Nothing without an installed printer or when the set-up dialog is
// cancelled; printing errors are shown with the printer's text, and a
// document begun is always ended.
void PrintPlot(TVelPlotDrv& drv, const std::string& title);

}  // namespace kvd
