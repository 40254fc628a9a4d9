/*
 * Carries out the velocity plot frame's steps over one VelFrame. InitFrame measures the label
 * margins and sizes the bitmap once, DrawFrame paints the grid and labels into it, and each
 * repaint runs FrameToImg, which lays the plot out (GetGrph) and copies the bitmap's top-left part
 * into the image. Data enter through TakeMainCurve; ChooseScales then needs GetGrph's Gwd and Ght,
 * and points go through PointInBmp on the same scale tables as the labels. TVelPlotDrv chains
 * DatatoBmp and then BmptoImg, and each scale step reruns both.
 */
#include "dispersion/drivers/VelFrame.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/numeric.h"

namespace kvd {

namespace {

// A line from (x0, y0) to (x1, y1) with both ends drawn (LineTo leaves the
// last pixel out).
void LineIncl(Canvas& c, int x0, int y0, int x1, int y1) {
    c.MoveTo(x0, y0);
    // A vertical line is lengthened by one row and any other by one column, so the end pixel that
    // LineTo omits is drawn.
    if (x0 == x1)
        c.LineTo(x1, y1 + 1);
    else
        c.LineTo(x1 + 1, y1);
}

}  // namespace

void InitFrame(VelFrame& F, ImageControl* img, std::string depthTitle, ScreenSize screen) {
    F.Gimg = img;
    F.Fdata = false;
    F.ZVlm = 0;
    F.MZA.clear();
    F.MVA.clear();
    F.DepthTitle = std::move(depthTitle);
    F.Font = FontSpec{};  // "MS Sans Serif", 8 point (-11 px)
    Canvas c(F.Mbmp);
    c.font = F.Font;
    F.Xd0 = c.TextWidth(kFrameProbe) + 2;
    F.Yd0 = c.TextHeight(kFrameProbe) + 2;
    // Example: a 1920-pixel-wide screen with Xd0 = 42 gives Xdlm = (1920 - 42) / 100 = 18 and Mwd
    // = 1800 + 42 + 8 = 1850; std::max keeps a screen narrower than the margin at 0 cells.
    F.Xdlm = std::max((screen.width - F.Xd0) / 100, 0);
    F.Ydlm = std::max((screen.height - F.Yd0) / 100, 0);
    F.Mwd = F.Xdlm * 100 + F.Xd0 + 8;
    F.Mht = F.Ydlm * 100 + F.Yd0 + 8;
    F.Mbmp.SetSize(F.Mwd, F.Mht);
    F.zfN = 1;
    F.vfN = 1;
}

void GetGrph(VelFrame& F) {
    if (F.Gimg) {
        F.Iwd = F.Gimg->ClientWidth();
        F.Iht = F.Gimg->ClientHeight();
    }
    // An image narrower than the margins leaves no cells, never fewer.
    const std::int32_t nx = std::clamp((F.Iwd - F.Xd0 - 8) / 50, 0, 2 * F.Xdlm);
    const std::int32_t ny = std::clamp((F.Iht - F.Yd0 - 8) / 50, 0, 2 * F.Ydlm);
    F.Gwd = 50 * nx;
    F.Ght = 50 * ny;
    F.GLft = (F.Iwd - (F.Gwd + F.Xd0 + 8)) / 2 + F.Xd0;
    F.GRht = F.GLft + F.Gwd;
    F.GTop = (F.Iht - (F.Ght + F.Yd0 + 8)) / 2 + F.Yd0;
    F.GBtm = F.GTop + F.Ght;
}

void DrawFrame(VelFrame& F) {
    Canvas c(F.Mbmp);
    c.font = F.Font;
    c.brush = {kPlotWhite, BrushStyle::Solid};
    c.FillRect({0, 0, F.Mwd, F.Mht});
    const int x0 = F.Xd0, y0 = F.Yd0;
    const int x1 = F.Xd0 + 100 * F.Xdlm, y1 = F.Yd0 + 100 * F.Ydlm;
    c.pen = {kHalfGrid, 1, PenMode::Copy};
    // The grey half-grid goes first so the black 100-pixel lines drawn after it overwrite the
    // crossings.
    for (int i = 0; i < F.Ydlm; ++i) LineIncl(c, x0, y0 + 100 * i + 50, x1, y0 + 100 * i + 50);
    for (int i = 0; i < F.Xdlm; ++i) LineIncl(c, x0 + 100 * i + 50, y0, x0 + 100 * i + 50, y1);
    c.pen = {kGridBlack, 1, PenMode::Copy};
    for (int i = 1; i < F.Ydlm; ++i) LineIncl(c, x0, y0 + 100 * i, x1, y0 + 100 * i);
    for (int i = 1; i < F.Xdlm; ++i) LineIncl(c, x0 + 100 * i, y0, x0 + 100 * i, y1);
    c.brush = {kGridBlack, BrushStyle::Solid};
    // FrameRect excludes its right and bottom edges, hence the + 1 to reach x1 and y1.
    c.FrameRect({x0, y0, x1 + 1, y1 + 1});

    c.brush = {kPlotWhite, BrushStyle::Solid};
    c.textTransparent = false;
    // Label k shows the metres or m/s at line k: with zfN 1 (0.5 px/m) the depth labels read
    // 200.0, 400.0, and so on; with vfN 1 (0.0625 px per m/s) the velocity labels read 1600, 3200,
    // and so on.
    const long double zs = ZsclTab[static_cast<std::size_t>(F.zfN)];
    const long double vs = VsclTab[static_cast<std::size_t>(F.vfN)];
    for (int k = 1; k <= F.Ydlm; ++k) {
        const std::string s = FmtF(k * 100.0L / zs, 6, 1);
        c.TextOut(x0 - c.TextWidth(s) - 1, y0 + 100 * k - c.TextHeight(s), s);
    }
    for (int k = 1; k <= F.Xdlm; ++k) {
        const std::string s = FmtF(k * 100.0L / vs, 4, 0);
        c.TextOut(x0 + 100 * k - c.TextWidth(s), y0 - c.TextHeight(s), s);
    }
    // The titles' last characters stand as the labels of the origin.
    c.TextOut(x0 - c.TextWidth(kVelTitle) + c.TextWidth("0"), y0 - c.TextHeight(kVelTitle), kVelTitle);
    c.TextOut(x0 - c.TextWidth(F.DepthTitle) - 1, y0, F.DepthTitle);
}

void FrameToImg(VelFrame& F) {
    if (!F.Gimg) return;
    Bitmap& pic = F.Gimg->Picture();
    const int w = F.Gimg->ClientWidth(), h = F.Gimg->ClientHeight();
    // The picture is resized only when the image's size has changed.
    if (pic.Width() != w || pic.Height() != h) pic.SetSize(w, h);
    Canvas c(pic);
    c.brush = {kPlotSurround, BrushStyle::Solid};
    c.FillRect({0, 0, w, h});
    GetGrph(F);
    // GetGrph has already run, so PicRct stays current even when there is no data.
    if (!F.Fdata) {
        c.brush = {kPlotEmpty, BrushStyle::Solid};
        c.FillRect({0, 0, F.Iwd, F.Iht});
        return;
    }
    // The source starts at the bitmap's (0, 0), so the image always shows the lowest velocities
    // and depths. The + 2 takes in the border pixel.
    c.CopyRect({F.GLft - F.Xd0, F.GTop - F.Yd0, F.GRht + 2, F.GBtm + 2}, F.Mbmp,
               {0, 0, F.Gwd + F.Xd0 + 2, F.Ght + F.Yd0 + 2});
    c.brush = {kPlotWhite, BrushStyle::Solid};
    // White strips of 7 px to the right and below, reaching the + 9 edge of PicRct.
    c.FillRect({F.GRht + 2, F.GTop - F.Yd0, F.GRht + 9, F.GBtm + 2});
    c.FillRect({F.GLft - F.Xd0, F.GBtm + 2, F.GRht + 9, F.GBtm + 9});
}

Rect PicRct(const VelFrame& F) { return {F.GLft - F.Xd0, F.GTop - F.Yd0, F.GRht + 9, F.GBtm + 9}; }

void ChooseScales(VelFrame& F) {
    // Comparisons with a NaN range are false, which keeps the largest scale.
    F.vfN = kVsclMax;
    // Counts down from the largest scale while the velocity span the plot covers is short of maxV.
    // Example: Gwd 650 and maxV 500 give 162.5 at vfN 7 and 325 at vfN 6, then stop at vfN 5 with
    // 650.
    while (static_cast<long double>(F.Gwd) / VsclTab[static_cast<std::size_t>(F.vfN)] < F.maxV && F.vfN > 1)
        --F.vfN;
    F.zfN = kZsclMax;
    while (static_cast<long double>(F.Ght) / ZsclTab[static_cast<std::size_t>(F.zfN)] < F.maxZ && F.zfN > 1)
        --F.zfN;
}

bool ScaleStepAllowed(const VelFrame& F, ScaleStep s) {
    if (!F.Fdata) return false;
    switch (s) {
        case ScaleStep::IncV: return F.vfN < kVsclMax;
        case ScaleStep::DecV: return F.vfN > 1;
        case ScaleStep::DecZ: return F.zfN > 1;
        case ScaleStep::IncZ: {
            // Zooming in stops before the shallowest point would leave the plot.
            if (F.zfN >= kZsclMax) return false;
            // Example: Ght 400 at zfN 9 would show 400 / 500 = 0.8 m at zfN 10, so IncZ is allowed
            // only when minZ < 0.8.
            const long double shown =
                static_cast<long double>(F.Ght) / ZsclTab[static_cast<std::size_t>(F.zfN) + 1];
            return shown > F.minZ;
        }
    }
    return false;
}

bool StepScale(VelFrame& F, ScaleStep s) {
    if (!ScaleStepAllowed(F, s)) return false;
    switch (s) {
        case ScaleStep::IncV: ++F.vfN; break;
        case ScaleStep::DecV: --F.vfN; break;
        case ScaleStep::IncZ: ++F.zfN; break;
        case ScaleStep::DecZ: --F.zfN; break;
    }
    return true;
}

std::int32_t VelPx(const VelFrame& F, float v) {
    return RoundI32(static_cast<long double>(v) * VsclTab[static_cast<std::size_t>(F.vfN)]);
}

std::int32_t DepthPx(const VelFrame& F, float z) {
    return RoundI32(static_cast<long double>(z) * ZsclTab[static_cast<std::size_t>(F.zfN)]);
}

bool PointInBmp(const VelFrame& F, float v, float z, int shift, Point& at) {
    // An infinite velocity would round to 0 and land on the depth axis.
    if (!std::isfinite(v) || !std::isfinite(z) || !(v > 0)) return false;
    // The sum is taken in 64 bits, so a large shift plus a large pixel count cannot overflow int.
    const long long dx = static_cast<long long>(shift) + VelPx(F, v);
    const long long dy = DepthPx(F, z);
    // A point on the grid's right or bottom line is still drawn.
    if (dx > 100LL * F.Xdlm || dy > 100LL * F.Ydlm) return false;
    at = {static_cast<int>(F.Xd0 + dx), static_cast<int>(F.Yd0 + dy)};
    return true;
}

void DrawMark(Canvas& c, Point at, ColorRef color) {
    c.brush = {color, BrushStyle::Solid};
    c.FrameRect({at.x - 1, at.y - 1, at.x + 2, at.y + 2});
}

void DrawPoints(VelFrame& F, const std::vector<float>& MV, const std::vector<float>& MZ, ColorRef color) {
    Canvas c(F.Mbmp);
    const std::size_t n = std::min(MV.size(), MZ.size());
    Point at;
    for (std::size_t i = 0; i < n; ++i)
        if (PointInBmp(F, MV[i], MZ[i], 0, at)) DrawMark(c, at, color);
}

void HalfWaves(const std::vector<float>& Fq, const std::vector<float>& Vr, std::vector<float>& MZ) {
    const std::size_t n = std::min(Fq.size(), Vr.size());
    MZ.resize(n);
    // Example: 300 m/s at 15 Hz gives 10 m; a 0 Hz point gives infinity or NaN, which the range
    // scan and PointInBmp leave out.
    for (std::size_t i = 0; i < n; ++i) MZ[i] = static_cast<float>(0.5L * Vr[i] / Fq[i]);
}

bool TakeMainCurve(VelFrame& F, const ZVFilRcd& Rec) {
    const std::size_t n =
        std::min({static_cast<std::size_t>(std::max(Rec.FVlm, 0)), Rec.Fq.size(), Rec.Vr.size()});
    if (n == 0) {
        F.Fdata = false;
        F.MZA.clear();
        F.MVA.clear();
        F.ZVlm = 0;
        return false;
    }
    F.ZVlm = static_cast<std::int32_t>(n);
    F.MVA.assign(Rec.Vr.begin(), Rec.Vr.begin() + static_cast<std::ptrdiff_t>(n));
    // Passing MVA, which is already cut to n, keeps MZA at n entries even when Fq is longer.
    HalfWaves(Rec.Fq, F.MVA, F.MZA);
    F.maxV = Rec.maxV;
    // With no finite depth the range stays at 0 and 10000, so ChooseScales keeps the largest depth
    // scale and IncZ is refused.
    F.maxZ = 0.0f;
    F.minZ = 10000.0f;
    // A point at 0 Hz has no half wavelength (0/0): it takes no part in the range.
    for (const float z : F.MZA) {
        if (!std::isfinite(z)) continue;
        if (F.maxZ < z) F.maxZ = z;
        if (F.minZ > z) F.minZ = z;
    }
    return true;
}

// ---- the owner ------------------------------------------------------------

TVelPlotDrv::TVelPlotDrv(ImageControl* Gimg, std::string depthTitle, ScreenSize screen) {
    InitFrame(Frm, Gimg, std::move(depthTitle), screen);
}

void TVelPlotDrv::DatatoBmp() { DrawFrame(Frm); }

void TVelPlotDrv::BmptoImg() {
    if (!Frm.Gimg) return;
    FrameToImg(Frm);
    if (Frm.Fdata) {
        Canvas c(Frm.Gimg->Picture());
        DrawOnImage(c);
    }
    Frm.Gimg->Repaint();
}

// The order is step, bitmap redraw (where the driver's points are added), image copy and repaint,
// then the driver's hook.
void TVelPlotDrv::Step(ScaleStep s) {
    if (!StepScale(Frm, s)) return;
    DatatoBmp();
    BmptoImg();
    ScaleStepped();
}

Bitmap PlotPicture(TVelPlotDrv& drv) {
    const Rect r = drv.PicRct();
    Bitmap out;
    // Without an image, with an empty rectangle or when the bitmap cannot be sized, the result is
    // an empty bitmap.
    if (!drv.Frm.Gimg || r.Width() <= 0 || r.Height() <= 0) return out;
    if (!out.SetSize(r.Width(), r.Height())) return out;
    Canvas c(out);
    // The copy comes from the image's picture, so it includes whatever DrawOnImage painted.
    c.CopyRect({0, 0, r.Width(), r.Height()}, drv.Frm.Gimg->Picture(), r);
    return out;
}

}  // namespace kvd
