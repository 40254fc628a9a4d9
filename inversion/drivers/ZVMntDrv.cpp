/*
 * Draws a layer model over the Z-V plot's image, runs the depth cursor and its mouse drag, and
 * prints any velocity plot. The renderers take the frame's edges and scales and paint in image
 * coordinates, clipping by hand at GRht and GBtm. TZVMntDrv calls them from DrawOnImage on each
 * image refresh. The cursor methods share ZVCursor: each PutCsr draws one XOR line and flips Fcsr,
 * so ClrCsr and RedrawCsr depend on Fcsr matching what the image shows. A drag runs CsrMosDn, then
 * any number of CsrMosMv, then CsrMosUp, with CsrMosY holding the row of the drawn drag line or
 * kNoDrag.
 */
#include "inversion/drivers/ZVMntDrv.h"

#include <algorithm>
#include <cmath>

#include "platform/core/busy.h"
#include "platform/core/dialogs.h"
#include "platform/core/numeric.h"
#include "platform/draw/Printer.h"

namespace kvd {

namespace {

// Image positions far outside any picture are held here, so that sums with
// the plot's edges cannot overflow and every test against the edges still
// comes out as for the true value.
constexpr long long kFar = 1 << 24;

// kFar is 2^24 = 16777216, so a column of 5e9 becomes 16777216 and still lies right of any GRht.
int Clamped(long long v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); }

// Image column of velocity v and row of depth z.
int ImgCol(const VelFrame& F, float v) { return Clamped(static_cast<long long>(F.GLft) + VelPx(F, v)); }
int ImgRow(const VelFrame& F, float z) { return Clamped(static_cast<long long>(F.GTop) + DepthPx(F, z)); }

// Text on white in the image's font.
void TextOn(Canvas& c, ColorRef col) {
    // The font is reset to its defaults before its colour is set, and the opaque white brush
    // paints a box behind each string.
    c.font = FontSpec{};
    c.font.color = col;
    c.brush = {kPlotWhite, BrushStyle::Solid};
    c.textTransparent = false;
}

}  // namespace

// ---- renderers -------------------------------------------------------------

void DrawStaircase(Canvas& c, const VelFrame& F, const LyrMdlRcd& M, ColorRef col) {
    // Layers past kLyrMax are ignored even when Lyrlm counts more. Layers are indexed 1..n.
    const int n = std::min(M.Lyrlm, kLyrMax);
    if (n < 1) return;
    c.pen = {col, 1, PenMode::Copy};
    // x and y hold the previous step's corner. Starting at (GLft, GTop) lets layer 1 move the pen
    // instead of drawing a step from the edge.
    int x = F.GLft, y = F.GTop;
    float z = 0;  // depth of the layer's base, summed as the model stores it
    for (int i = 1; i <= n; ++i) {
        const int xi = ImgCol(F, M.Vb[i]);
        // The step across to this layer's velocity, at the previous base.
        if (i == 1) {
            // When the first velocity lies right of the plot the pen is not moved. The vertical
            // segment below is skipped for that column too.
            if (xi <= F.GRht) c.MoveTo(xi, y);
        } else if (y <= F.GBtm) {
            // The previous column lies inside the plot, so the step runs from it to the new
            // column, cut at GRht.
            if (x <= F.GRht) {
                c.LineTo(std::min(xi, F.GRht), y);
            } else if (xi <= F.GRht) {
                c.MoveTo(F.GRht, y);
                c.LineTo(xi, y);
            }
        }
        // The sum is formed in long double and rounded to float after each layer.
        z = static_cast<float>(static_cast<long double>(z) + M.Th[i]);
        const int yi = ImgRow(F, z);
        // Only a layer whose top lies above GBtm gets its vertical segment and dots. Later layers
        // still update x and y.
        if (y < F.GBtm) {
            if (xi <= F.GRht) c.LineTo(xi, std::min(yi, F.GBtm));
            if (M.OptLyr == i) {
                const int xe = std::min(xi, F.GRht), ye = std::min(yi, F.GBtm);
                int row = 0;
                // Dots go on every second row, from 2 below the layer's top to short of ye. For
                // example, a layer from y = 100 to 110 gets rows 102, 104, 106 and 108, starting
                // at GLft + 2, + 4, + 2, + 4.
                for (int r = y + 2; r < ye; r += 2, ++row)
                    for (int cc = F.GLft + (row % 2 == 0 ? 2 : 4); cc < xe; cc += 4) c.SetPixel(cc, r, col);
            }
        }
        x = xi;
        y = yi;
    }
}

void DrawComputed(Canvas& c, const VelFrame& F, const LyrMdlRcd& M, ColorRef col) {
    // n is the smallest of SFVlm (a negative count taken as 0) and the two arrays' sizes, so the
    // loop never reads past either array.
    const std::size_t n =
        std::min({static_cast<std::size_t>(std::max(M.SFVlm, 0)), M.DVc.size(), M.SFq.size()});
    for (std::size_t j = 0; j < n; ++j) {
        const float v = M.DVc[j];
        // Half a wavelength: v = 200 m/s at f = 10 Hz gives z = 0.5 * 200 / 10 = 10 m.
        const float z = static_cast<float>(0.5L * v / M.SFq[j]);
        const int x = ImgCol(F, v), y = ImgRow(F, z);
        // The strict tests skip points lying on the right or bottom edge.
        if (x < F.GRht && y < F.GBtm) DrawMark(c, {x, y}, col);
    }
}

void DrawFitness(Canvas& c, const VelFrame& F, const LyrMdlRcd& M, ColorRef col) {
    const std::string s0 = "Fitness0 = " + FmtF(M.Fitnes0, 8, 6);
    const std::string s1 = "Fitness1 = " + FmtF(M.Fitnes1, 8, 6);
    TextOn(c, 0x000000);
    const int h = c.TextHeight(s0);
    // Both lines use s0's height. The second line ends 4 px above GBtm, and the first sits one
    // line higher.
    c.TextOut(F.GLft + 8, F.GBtm - 2 * h - 4, s0);
    c.font.color = col;
    c.TextOut(F.GLft + 8, F.GBtm - h - 4, s1);
}

void DrawLayerTable(Canvas& c, const VelFrame& F, const LyrMdlRcd& M, ColorRef col) {
    const int n = std::clamp(M.Lyrlm, 0, kLyrMax);
    TextOn(c, col);
    const int h = c.TextHeight("A");
    const int x = F.GLft + 8;
    // The table holds n + 2 lines: the header, n rows and the fitness line, ending 4 px above
    // GBtm. For example, 3 layers with h = 16 start 5 * 16 + 4 = 84 px above GBtm.
    int y = F.GBtm - 4 - (n + 2) * h;
    c.TextOut(x, y, "No. H(m)   Vs(m/s)");
    for (int i = 1; i <= n; ++i) {
        y += h;
        c.TextOut(x, y, FmtI(i, 2) + " " + FmtF(M.Th[i], 8, 2) + " " + FmtF(M.Vb[i], 8, 1));
    }
    y += h;
    c.TextOut(x, y, "Fitness =" + FmtF(static_cast<float>(M.Fitnes1), 8, 6));
}

void XorRow(Canvas& c, int x0, int x1, int y, ColorRef col) {
    c.pen = {col, 1, PenMode::NotXor};
    c.MoveTo(x0, y);
    c.LineTo(x1, y);
}

// ---- cursor logic ----------------------------------------------------------

std::int32_t PointRow(const VelFrame& F, std::int32_t i) {
    // An index outside MZA gives GTop instead of reading past the array.
    if (i < 0 || static_cast<std::size_t>(i) >= F.MZA.size()) return F.GTop;
    return ImgRow(F, F.MZA[static_cast<std::size_t>(i)]);
}

bool OnCursorLine(const VelFrame& F, const ZVCursor& C, int X, int Y) {
    // The row difference is taken in 64 bits so that it cannot overflow.
    return C.Fcsr && X >= F.GLft && X <= F.GRht && std::abs(static_cast<long long>(Y) - C.CsrY) <= 2 &&
           C.Csrlm > 0;
}

std::int32_t NearestPoint(const VelFrame& F, std::int32_t Csrlm, float z) {
    if (z >= F.maxZ) return 0;
    // last is held at MZA's last index even if Csrlm is larger. With an empty MZA it is -1, the
    // loop does not run, and the result is 0.
    const std::int32_t last = std::min<std::int32_t>(Csrlm, static_cast<std::int32_t>(F.MZA.size()) - 1);
    std::int32_t k = 0;
    // A point more than 100000 m away is never chosen, which leaves k at 0.
    long double best = 100000;
    for (std::int32_t i = 0; i <= last; ++i) {
        const long double d = std::fabs(static_cast<long double>(F.MZA[static_cast<std::size_t>(i)]) - z);
        if (d < best) {  // the first of equal distances stays
            best = d;
            k = i;
        }
    }
    return k;
}

// ---- the driver ------------------------------------------------------------

TZVMntDrv::TZVMntDrv(ImageControl* Gimg, ScreenSize screen) : TVelPlotDrv(Gimg, kZTitle, screen) {}

void TZVMntDrv::JointoData(const ZVFilRcd& Rec) {
    // When TakeMainCurve fails, no scales are chosen and nothing is drawn.
    if (!TakeMainCurve(Frm, Rec)) return;
    GetGrph(Frm);
    ChooseScales(Frm);
    // The model is dropped before ShowNewCurve, so the new curve's refresh does not paint the old
    // model over it.
    Mv.Pmdl = nullptr;
    Frm.Fdata = true;
    ShowNewCurve();
    // The refresh has wiped any cursor line, so Fcsr is cleared rather than toggled.
    Csr.Fcsr = false;
    // With ZVlm = 0, Csrlm and CsrI both become -1, which CursorPointValid rejects.
    Csr.Csrlm = Frm.ZVlm - 1;
    Csr.CsrI = Csr.Csrlm;
}

void TZVMntDrv::ShowNewCurve() {
    DatatoBmp();
    BmptoImg();
}

void TZVMntDrv::ClearData() {
    if (!Frm.Fdata) return;
    Frm.MZA.clear();
    Frm.MVA.clear();
    Frm.ZVlm = 0;
    Mv.Pmdl = nullptr;
    Frm.Fdata = false;
    BmptoImg();
}

void TZVMntDrv::DatatoBmp() {
    DrawFrame(Frm);
    DrawPoints(Frm, Frm.MVA, Frm.MZA, kPointBlue);
}

void TZVMntDrv::DrawOnImage(Canvas& c) {
    if (!Mv.Pmdl || Mv.Pmdl->Lyrlm < 1) return;
    const LyrMdlRcd& M = *Mv.Pmdl;
    DrawStaircase(c, Frm, M, Mv.MdlCol);
    // A model never computed has neither points nor fitness to show.
    if (M.Fitnes0 == 0 && M.Fitnes1 == 0) return;
    DrawComputed(c, Frm, M, Mv.MdlCol);
    // PutMdlHV clears Ffitshow for exactly one drawing. Setting it back here makes later refreshes
    // show the fitness lines again.
    if (Mv.Ffitshow)
        DrawFitness(c, Frm, M, Mv.MdlCol);
    else
        Mv.Ffitshow = true;  // only the table's own repaint goes without
}

void TZVMntDrv::SetModel(const LyrMdlRcd* AModel, ColorRef AColor) {
    Mv.Pmdl = AModel;
    Mv.MdlCol = AColor;
    // Without data the model is only stored, and it shows at the next BmptoImg.
    if (Frm.Fdata) BmptoImg();
}

void TZVMntDrv::PutMdlHV() {
    if (!Mv.Pmdl || Mv.Pmdl->Fitnes1 == 0) return;
    // Clearing the flag before BmptoImg makes that refresh leave out the fitness lines, and the
    // table is drawn where they would be.
    Mv.Ffitshow = false;
    BmptoImg();
    if (!Frm.Gimg || !Frm.Fdata) return;
    Canvas c(Frm.Gimg->Picture());
    DrawLayerTable(c, Frm, *Mv.Pmdl, Mv.MdlCol);
    Frm.Gimg->Repaint();
}

bool TZVMntDrv::CursorPointValid() const {
    return Frm.Fdata && Frm.Gimg && Csr.CsrI >= 0 && static_cast<std::size_t>(Csr.CsrI) < Frm.MZA.size();
}

void TZVMntDrv::PutCsr() {
    if (!CursorPointValid()) return;
    std::int32_t y = PointRow(Frm, Csr.CsrI);
    // The point lies at or below the plot's bottom. The depth scale is stepped once and the row is
    // recomputed at the new scale.
    if (y >= Frm.GBtm) {
        // The point lies below the plot: one step out, whose redraw may show
        // a shown cursor again (ScaleStepped); this call takes no other.
        DecZscl();
        y = PointRow(Frm, Csr.CsrI);
    }
    Canvas c(Frm.Gimg->Picture());
    // This line spans GLft to GLft + Gwd, while the drag lines end at GRht.
    XorRow(c, Frm.GLft, Frm.GLft + Frm.Gwd, y, Csr.CsrCol);
    Frm.Gimg->Repaint();
    Csr.CsrY = y;
    // Any drag ends with each toggle.
    Csr.CsrMosY = kNoDrag;
    Csr.Fcsr = !Csr.Fcsr;
}

void TZVMntDrv::ClrCsr() {
    // Because PutCsr toggles, calling it while the line is shown erases it.
    if (Csr.Fcsr) PutCsr();
}

void TZVMntDrv::RedrawCsr() {
    if (!Csr.Fcsr) return;
    // The repaint has already wiped the line, so Fcsr is cleared first. PutCsr then draws the line
    // and sets Fcsr true again.
    Csr.Fcsr = false;
    PutCsr();
}

// The step's repaint wiped a shown cursor: draw it at the new scale.
void TZVMntDrv::ScaleStepped() { RedrawCsr(); }

void TZVMntDrv::CsrMosDn(int X, int Y, bool& Done) {
    if (!OnCursorLine(Frm, Csr, X, Y) || !Frm.Gimg) {
        Done = false;
        return;
    }
    // The drag line starts on the cursor's row, XORed in the drag colour over the cursor line.
    Csr.CsrMosY = Csr.CsrY;
    Canvas c(Frm.Gimg->Picture());
    XorRow(c, Frm.GLft, Frm.GRht, Csr.CsrMosY, Csr.McsCol);
    Frm.Gimg->Repaint();
    Done = true;
}

void TZVMntDrv::CsrMosMv(int X, int Y, bool& Done) {
    // With no drag in progress, Done is left as the caller set it.
    if (!Csr.Fcsr || Csr.CsrMosY < 0 || !Frm.Gimg) return;
    Canvas c(Frm.Gimg->Picture());
    // The previous drag line is erased by drawing it a second time.
    XorRow(c, Frm.GLft, Frm.GRht, Csr.CsrMosY, Csr.McsCol);
    // Rows up to 2 px above point Csrlm's row are accepted. The row is computed in 64 bits.
    const long long ytop = static_cast<long long>(PointRow(Frm, Csr.Csrlm)) - 2;
    if (X >= Frm.GLft && X <= Frm.GRht && Y >= ytop && Y < Frm.GBtm) {
        Csr.CsrMosY = Y;
        XorRow(c, Frm.GLft, Frm.GRht, Csr.CsrMosY, Csr.McsCol);
        Done = true;
    } else {
        Csr.CsrMosY = kNoDrag;  // the drag is abandoned with no line left
        Done = false;
    }
    Frm.Gimg->Repaint();
}

void TZVMntDrv::CsrMosUp(int X, int Y, bool& Done) {
    if (!Csr.Fcsr || Csr.CsrMosY < 0 || !Frm.Gimg) return;
    {
        Canvas c(Frm.Gimg->Picture());
        // This scope ends its canvas before ClrCsr and PutCsr open their own.
        XorRow(c, Frm.GLft, Frm.GRht, Csr.CsrMosY, Csr.McsCol);
        Frm.Gimg->Repaint();
    }
    // Here the band has no 2 px allowance above Csrlm's row, unlike CsrMosMv.
    const std::int32_t ytop = PointRow(Frm, Csr.Csrlm);
    if (!(X >= Frm.GLft && X <= Frm.GRht && Y >= ytop && Y < Frm.GBtm)) {
        Done = false;
        return;
    }
    // This inverts PointRow. For example, Y 150 px below GTop at 5 px per metre gives z = 30 m.
    const float z = static_cast<float>(static_cast<long double>(Y - Frm.GTop) /
                                       ZsclTab[static_cast<std::size_t>(Frm.zfN)]);
    const std::int32_t k = NearestPoint(Frm, Csr.Csrlm, z);
    // When the nearest point is the current one, nothing is redrawn.
    if (k == Csr.CsrI) {
        Done = false;
        return;
    }
    // The line is erased at the old row, the index moves, and the line is drawn at the new point's
    // row.
    ClrCsr();
    Csr.CsrI = k;
    PutCsr();
    Done = true;
}

// ---- printing the plot -----------------------------------------------------

void PrintPlot(TVelPlotDrv& drv, const std::string& title) {
    PrinterService* prn = CurrentPrinter();
    if (!prn || !prn->SetupDialog()) return;
    if (!prn->BeginDoc(title)) {
        ShowWarning(prn->ErrorText());
        return;
    }
    bool ok = true;
    {
        BusyCursor busy;
        const long double screen = ScreenPixelsPerInch();
        // For example, a 600 ppi printer with a 96 ppi screen gives 6.25, rounded to 6. A printer
        // coarser than the screen still gets 1.
        const int sx = std::max(1, RoundI32(prn->PixelsPerInchX() / screen));
        const int sy = std::max(1, RoundI32(prn->PixelsPerInchY() / screen));
        const Bitmap one = PlotPicture(drv);
        if (!one.Empty()) {
            // A plot too large for the page at that scale is made smaller
            // as a whole rather than cut at the page's edge.
            const PrintSize s =
                PrintedSize(one.Width(), one.Height(), sx, sy, prn->PageWidth(), prn->PageHeight());
            Bitmap two;
            // A side over kMaxSide or a failed allocation counts as a printing error and shows the
            // printer's text.
            if (s.width > Bitmap::kMaxSide || s.height > Bitmap::kMaxSide ||
                !two.SetSize(s.width, s.height)) {
                ok = false;
            } else {
                Canvas c(two);
                // CopyRect stretches the screen bitmap onto the larger printed size.
                c.CopyRect({0, 0, two.Width(), two.Height()}, one, {0, 0, one.Width(), one.Height()});
                ok = prn->PrintBitmap(0, 0, two);
            }
        }
    }
    // The document is ended whatever happened to the page.
    if (!prn->EndDoc()) ok = false;
    if (!ok) ShowWarning(prn->ErrorText());
}

}  // namespace kvd
