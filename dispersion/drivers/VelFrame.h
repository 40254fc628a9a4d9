#pragma once
// The velocity plot frame shared by the X-F plot and the Z-V plots: an
// off-screen bitmap sized once from the screen with a grid of 100-pixel
// cells and axis labels, a plot rectangle laid out in 50-pixel steps and
// centred in the page's image, two scale tables with their steps, the
// choice of scales when data arrive, the copy of the bitmap into the image
// and the rectangle the pages save or print.
//
// Axes: velocity (m/s) runs to the right and is labelled along the top;
// depth (or half wavelength, m) runs downward and is labelled along the
// left; (velocity 0, depth 0) is the top-left corner of the grid. A
// velocity v lies at column x0 + round(v * VsclTab[vfN]) and a depth z at
// row y0 + round(z * ZsclTab[zfN]) (halves to even), where (x0, y0) is
// (Xd0, Yd0) in the bitmap and (GLft, GTop) in the image: the image shows
// the bitmap's top-left part, so both put a point on the same grid place.
//
// Shape: the state is the struct VelFrame (each group of fields says who
// writes it); the frame's steps are free functions over it. TVelPlotDrv is
// the thin owner a plot driver derives from: it adds the driver's points
// in DatatoBmp and anything drawn over the copied plot in DrawOnImage.
//
// Colours are 0x00BBGGRR.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/image_control.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/Canvas.h"
#include "platform/draw/Screen.h"
#include "records/KVDFile.h"

namespace kvd {

// Depth scales, pixels per metre, index 1..10 (element 0 unused); a larger
// index is a larger scale (zoomed in).
inline constexpr int kZsclMax = 10;
inline constexpr std::array<float, kZsclMax + 1> ZsclTab{0.0f,  0.5f,  1.0f,   2.0f,   5.0f,  10.0f,
                                                         25.0f, 50.0f, 100.0f, 250.0f, 500.0f};
// Velocity scales, pixels per m/s, index 1..7 (element 0 unused).
inline constexpr int kVsclMax = 7;
inline constexpr std::array<float, kVsclMax + 1> VsclTab{0.0f, 0.0625f, 0.125f, 0.25f,
                                                         0.5f, 1.0f,    2.0f,   4.0f};

inline constexpr ColorRef kPlotWhite = 0xFFFFFF;     // bitmap, labels, right and bottom margins
inline constexpr ColorRef kHalfGrid = 0xC0C0C0;      // half-grid lines
inline constexpr ColorRef kGridBlack = 0x000000;     // grid lines, frame, labels
inline constexpr ColorRef kPlotSurround = 0xFFBF00;  // image around a plot
inline constexpr ColorRef kPlotEmpty = 0xFF7F00;     // image without data
inline constexpr ColorRef kPointBlue = 0xFF0000;     // curve points

// The text the label margins are measured on, in "MS Sans Serif" 8.
inline constexpr const char* kFrameProbe = "00000.0";
inline constexpr const char* kVelTitle = "V(m/s)0";
inline constexpr const char* kLTitle = "L(m)0.0";  // X-F plot: half wavelength
inline constexpr const char* kZTitle = "Z(m)0.0";  // Z-V plots: depth

struct VelFrame {
    // ---- fixed at construction (InitFrame) ----
    ImageControl* Gimg = nullptr;     // the page's image (not owned)
    Bitmap Mbmp;                      // grid, labels and points, Mwd x Mht; never resized
    FontSpec Font;                    // label font: "MS Sans Serif" 8
    std::string DepthTitle;           // kLTitle or kZTitle
    std::int32_t Mwd = 0, Mht = 0;    // bitmap size, px
    std::int32_t Xd0 = 0, Yd0 = 0;    // grid origin in the bitmap (left and top label margins), px
    std::int32_t Ydlm = 0, Xdlm = 0;  // 100-pixel cells down and across the grid (>= 0)

    // ---- scales: ChooseScales when data arrive, StepScale ----
    std::int32_t zfN = 1;  // depth scale, index into ZsclTab (1..10)
    std::int32_t vfN = 1;  // velocity scale, index into VsclTab (1..7)

    // ---- layout in the image: GetGrph, at every repaint ----
    std::int32_t Iwd = 0, Iht = 0;    // image size, px
    std::int32_t Gwd = 0, Ght = 0;    // plot size, px: multiples of 50, >= 0
    std::int32_t GLft = 0, GRht = 0;  // plot edges in the image; GRht = GLft + Gwd
    std::int32_t GTop = 0, GBtm = 0;  // GBtm = GTop + Ght

    // ---- main curve and ranges: the driver, when data arrive (TakeMainCurve) ----
    std::vector<float> MZA;  // depth (half wavelength) of each point, m
    std::vector<float> MVA;  // velocity of each point, m/s
    std::int32_t ZVlm = 0;   // points of the main curve
    float maxZ = 0;          // largest finite point depth, m (0 when none is larger)
    float minZ = 0;          // smallest finite point depth, m (10000 when none is smaller)
    float maxV = 0;          // velocity range to show, m/s (the record's maxV)
    bool Fdata = false;      // data present
};

// Builds the frame on `img`: margins from the text extent of kFrameProbe
// in the label font plus 2, as many whole cells as the screen holds beyond
// the margins, the bitmap (cells * 100 + margin + 8 each way), scales 1 and
// 1, no data.
void InitFrame(VelFrame& F, ImageControl* img, std::string depthTitle,
               ScreenSize screen = PrimaryScreenSize());

// Lays the plot out in the image's current size: the largest 50-pixel
// multiple that fits beside the margins (Xd0 left, Yd0 top, 8 right and
// bottom), at most the bitmap's grid, centred. Cell counts are never
// negative.
void GetGrph(VelFrame& F);

// Draws the frame into the bitmap: white, half-grid, grid, border, labels
// over the whole bitmap grid.
void DrawFrame(VelFrame& F);

// Repaints the image's picture (sized to the image first): $FFBF00, then
// with data the plot rectangle of the bitmap and white margins; without
// data $FF7F00 all over. Lays the plot out (GetGrph) on the way. Does not
// call the image's Repaint.
void FrameToImg(VelFrame& F);

// The rectangle of the image that holds the plot with its labels and
// margins (right and bottom exclusive); valid after the first layout.
Rect PicRct(const VelFrame& F);

// After GetGrph and with maxV and maxZ set: the largest scale of each axis
// at which the plot still covers the range, else the smallest.
void ChooseScales(VelFrame& F);

enum class ScaleStep { IncV, DecV, IncZ, DecZ };
// Whether the step may be taken now (data present, index within its table;
// IncZ also needs Ght / ZsclTab[zfN + 1] > minZ).
bool ScaleStepAllowed(const VelFrame& F, ScaleStep s);
// Takes the step when allowed and says whether it did.
bool StepScale(VelFrame& F, ScaleStep s);

// Pixel offsets from the origin (round(v * VsclTab[vfN]), round(z *
// ZsclTab[zfN]); 0 for what is not finite).
std::int32_t VelPx(const VelFrame& F, float v);
std::int32_t DepthPx(const VelFrame& F, float z);

// Where the bitmap shows the point (v, z), shifted right by `shift` px:
// false when it is not drawn (v not finite or not above 0, z not finite,
// or beyond the bitmap's grid to the right or below).
bool PointInBmp(const VelFrame& F, float v, float z, int shift, Point& at);

// The one-pixel outline of the 3 x 3 square around `at` in `color` (the
// point's own pixel untouched).
void DrawMark(Canvas& c, Point at, ColorRef color);

// Marks the points (MV[i], MZ[i]), i < min(sizes), in `color` on the bitmap.
void DrawPoints(VelFrame& F, const std::vector<float>& MV, const std::vector<float>& MZ, ColorRef color);

// Half wavelength 0.5 * v / f of each point of a curve, as 32-bit floats.
void HalfWaves(const std::vector<float>& Fq, const std::vector<float>& Vr, std::vector<float>& MZ);

// The main curve from a result record: MVA, MZA, ZVlm = FVlm, maxV = the
// record's maxV, maxZ / minZ over the finite depths (from 0 and 10000).
// A record without points empties the curve and clears Fdata; false then.
bool TakeMainCurve(VelFrame& F, const ZVFilRcd& Rec);

// The owner a plot driver derives from. The scale steps redraw through the
// virtual DatatoBmp and BmptoImg, then call ScaleStepped.
class TVelPlotDrv {
public:
    TVelPlotDrv(ImageControl* Gimg, std::string depthTitle, ScreenSize screen = PrimaryScreenSize());
    virtual ~TVelPlotDrv() = default;
    TVelPlotDrv(const TVelPlotDrv&) = delete;
    TVelPlotDrv& operator=(const TVelPlotDrv&) = delete;

    // The frame into the bitmap; drivers add their points after it.
    virtual void DatatoBmp();
    // The plot into the image, then DrawOnImage (with data), then the
    // image's Repaint.
    void BmptoImg();
    Rect PicRct() const { return kvd::PicRct(Frm); }

    // One scale step (none at the end of its table).
    void Step(ScaleStep s);
    void IncVscl() { Step(ScaleStep::IncV); }
    void DecVscl() { Step(ScaleStep::DecV); }
    void IncZscl() { Step(ScaleStep::IncZ); }
    void DecZscl() { Step(ScaleStep::DecZ); }

    VelFrame Frm;  // the frame's state (see the groups above)

protected:
    // What a driver draws over the copied plot on the image's picture
    // (runs only with data).
    virtual void DrawOnImage(Canvas&) {}
    // After a scale step's redraw and repaint.
    virtual void ScaleStepped() {}
};

// The plot rectangle of the image (PicRct) copied into a bitmap of its size;
// empty without an image or before a layout that leaves a plot.
Bitmap PlotPicture(TVelPlotDrv& drv);

}  // namespace kvd
