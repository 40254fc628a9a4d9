#pragma once
// X-T display driver: draws a shot record into off-screen bitmaps and
// composes them onto the page's image.
//
// Conventions: traces are numbered from 1 (trace t is element t - 1 of the
// trace table), samples from 1, display rows and columns from 0. Data row r
// shows sample s(r) = Pge * Pgsz + (r + 1) * Tsc of every trace. Gaps of 8
// pixels and more draw wiggle traces (zero line of trace t at column
// (t - Stt) * gpT + dtA), smaller gaps colour density (trace t fills columns
// (t - Stt) * gpT .. + gpT - 1). Colours are 0x00BBGGRR.
//
// Layout of the image (Gwd x Ght): the data area Mbmp at (0, 0), the trace
// scale Hbmp along the bottom from x = 0, the time scale Vbmp along the
// right edge, laid last. The data area is never smaller than 1 x 2 pixels and
// Mtr is never below 1.
//
// The shape of a display driver (the F-K, X-F, Z-V, comparison and batch
// drivers are built the same way):
//  1. A state struct (here XTMntState) holds every number the pictures are
//     drawn from, in groups; each group's comment names the operations that
//     write it. Quantities derived from the state (pixel mapping, view tests,
//     texts) are const members of the struct.
//  2. Renderers are free functions over (const state, a bitmap or canvas,
//     and a data source where one is needed): one per part of the picture.
//     They draw and nothing else: no state of their own, no writes to the
//     state, no cursor, no showing. Tests can call them on a state they
//     built.
//  3. The driver class is the thin owner: it owns the state, the bitmaps and
//     the cursor, its operations change the state and then call the
//     renderers and compose the picture onto the image. Things the driver
//     does not own (the record, a zone) are plain pointers it is given.
//  4. A display of the same design over another data source derives from
//     the driver and overrides its hooks (TrcData, DrawTrcLabels, CsrTrcAt,
//     the plate).
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/image_control.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/Canvas.h"
#include "records/QTRFile.h"
#include "viewer/CntZone.h"
#include "viewer/XTMntUtl.h"

namespace kvd {

// What the X-T display is drawn from.
struct XTMntState {
    // ---- record: written by SetData and FreeData (a derived display's
    // SetData likewise) ----
    bool Fdata = false;     // a record is shown
    std::int32_t Gnch = 0;  // traces of the record
    std::int32_t Gtsz = 0;  // samples per trace
    std::int32_t DlsN = 0;  // delay of the first sample, samples
    std::int32_t Tdc = 2;   // decimals of time texts
    float Tmul = 1.0f;      // sample interval in the display time unit
    std::string Tunt;       // display time unit text

    // ---- layout, px: written by Resize (and IncGap, which widens the data
    // area when not one trace position fits); Hht and Vwd by the
    // constructor ----
    std::int32_t Gwd = 0, Ght = 0;  // image size
    std::int32_t Mwd = 0, Mht = 0;  // data area (and Mbmp) size
    std::int32_t Hwd = 0, Hht = 0;  // trace scale bitmap size
    std::int32_t Hmw = 0;           // data width part of the trace scale
    std::int32_t Vwd = 0, Vht = 0;  // time scale bitmap size
    std::int32_t Vmh = 0;           // data height part of the time scale
    std::int32_t Pstsz = 5;         // position bar thickness, offset of the scale texts

    // ---- view: written by SetData (a fresh view), Resize (Mtr), the
    // scrolling, zoom, gain and colour operations, SetPalette ----
    std::int32_t gpT = 8;    // trace gap, px: 1, 2, ..., 128
    std::int32_t dtA = 16;   // 2 * gpT: wiggle amplitude limit, first zero line
    std::int32_t d2A = 32;   // 4 * gpT
    std::int32_t Mtr = 0;    // trace positions in the data area
    std::int32_t Stt = 1;    // first trace of the view
    std::int32_t Pge = 0;    // vertical position, blocks of Pgsz samples
    std::int32_t Pgsz = 10;  // samples per block
    std::int32_t Pglm = 0;   // whole blocks in the record
    std::int32_t Asc = 0;    // amplitude shift, 0..31
    std::int32_t Tsc = 1;    // samples per displayed row
    std::int32_t colN = 0;   // colour ramp, 0..3
    bool FcBB = true;        // fill positive wiggle lobes
    BM24C256 MbmC{};         // byte form of the selected ramp
    PixRamp MpxC{};          // pixel form of the same ramp (what is drawn)

    // ---- cursor: written by the cursor operations (and SetData, which puts
    // it on trace 1, sample 1) ----
    std::int32_t CcN = 1, CtN = 1;  // cursor trace and sample
    std::int32_t CsX = 0, CsY = 0;  // cursor pixel in the data area
    bool Fcsr = false;              // cursor mode on

    // ---- zone: the interference zone outlined, given by the driver's
    // owner (SetZone), written only by the interference marking; nullptr
    // for a display without marking ----
    const CntZone* Zone = nullptr;

    // Gaps of kWiggleGap px and more show wiggle traces, smaller ones colour
    // density. The one place that tells the two apart.
    static constexpr std::int32_t kWiggleGap = 8;
    static constexpr bool WiggleGap(std::int32_t gap) { return gap >= kWiggleGap; }
    bool Wiggle() const { return WiggleGap(gpT); }
    // Whole trace positions in `width` px at `gap`: wiggle mode keeps room
    // for the partly shown neighbours (may be below 1).
    static std::int32_t Positions(std::int32_t width, std::int32_t gap) {
        return width / gap - (WiggleGap(gap) ? 3 : 0);
    }
    void SetGap(std::int32_t gap) {
        gpT = gap;
        dtA = 2 * gap;
        d2A = 4 * gap;
    }
    int StpTrcs() const { return Wiggle() ? 1 : kWiggleGap / gpT; }  // traces per step

    // Pixel mapping (data-area pixels) and view tests.
    int TrcX(int Tn) const;                // density: middle of the trace's columns; wiggle: zero line
    int TrcN(int X) const;                 // nearest trace position
    int SmpY(int Sn) const;                // row that shows sample Sn
    int SmpN(int Y) const;                 // sample of row Y, clamped to 1..Gtsz
    long long RowSmp(long long r) const {  // sample of row r, unclamped
        return static_cast<long long>(Pge) * Pgsz + (r + 1) * Tsc;
    }
    int TrcLft() const;       // first trace with pixels in view
    int TrcRht() const;       // last trace with pixels in view
    int SmpTop() const;       // sample of row 0
    int SmpBtm() const;       // last sample in view
    bool ZoneInView() const;  // a marked band meets the view
    bool XYinData(int X, int Y) const;
    // Sample s lies on a white time line (one row in 100 displayed rows).
    bool OnTimeLine(long long s) const;
    // Time of `samples` sample intervals: samples * Tmul right-aligned in 8
    // characters with Tdc decimals (no unit).
    std::string TimeText(long long samples) const;
};

// Samples of trace t (1-based), or nullptr for a trace without samples
// (skipped whole). May be called from several threads at once.
using TraceSource = std::function<const std::int32_t*(std::int32_t t)>;

// ---- renderers: each draws one part of the picture from the state ----

// Traces T1..T2 in rows R1..R2 of the data area `mbmp` as colour density
// columns through the ramp MpxC (white on time lines). Rows without a
// sample and traces outside 1..Gnch are left alone.
void DrawDensityTrcs(const XTMntState& st, Bitmap& mbmp, const TraceSource& trc, int T1, int T2, int R1,
                     int R2);
// The same as wiggle traces in white, positive lobes filled when FcBB, ticks
// across the time lines; the partly shown neighbours of the view's first
// and last position are drawn too.
void DrawWiggleTrcs(const XTMntState& st, Bitmap& mbmp, const TraceSource& trc, int T1, int T2, int R1,
                    int R2);
// The position bar of the trace scale (the strip is white already).
void DrawTrcBar(const XTMntState& st, Canvas& h);
// The canvas set for scale texts: black on the strip's white.
void ScaleTextStyle(Canvas& c);
// The X-T trace labels: "Trace No. " Stt at the left, the last trace at the
// right.
void DrawTrcNumbers(const XTMntState& st, Canvas& h);
// Where the right label of width `w` goes when the record ends inside the
// view: under the last trace, but not left of `leftEnd` (the left label's
// end + 8) nor past the data width.
int LastTrcLabelX(const XTMntState& st, int leftEnd, int w);
// The time scale: position bar, times on the time lines, "Time(unit)".
void DrawTimeScale(const XTMntState& st, Canvas& v);
// The key of the display mode into `key` (its whole size): the ramp in
// density mode, one sine period as a sample trace in wiggle mode.
void DrawPaletteKey(const XTMntState& st, Bitmap& key);
// The outline of st.Zone over the data area `sbmp`: nothing without a zone,
// outside mode 1, or for a band that misses the view or its tables.
void DrawZoneOutline(const XTMntState& st, Bitmap& sbmp);

// A page text the driver writes (trace number, time, sample value).
using TextSink = std::function<void(const std::string&)>;

// The owner: state, bitmaps, cursor; the operations the pages call.
class TXTMntDrv {
public:
    // `plate` is the title an empty display shows (the batch display's
    // driver passes its own).
    explicit TXTMntDrv(ImageControl* Simg, const TitlePlate& plate = kXTTitle);
    virtual ~TXTMntDrv();
    TXTMntDrv(const TXTMntDrv&) = delete;
    TXTMntDrv& operator=(const TXTMntDrv&) = delete;

    void SetCsrDsc(TextSink Trn, TextSink Tim, TextSink Smp);
    // The interference zone to outline (not owned; nullptr: none). The
    // caller shows the picture again when it wants the change seen.
    void SetZone(const CntZone* zone) { St.Zone = zone; }
    // Shows the record (nullptr: nothing happens). The record needs at least
    // one trace and one sample and must outlive the display of it.
    void SetData(PTrcSet PSrcTst);
    void FreeData();                  // forgets the record, shows the title plate
    void ResetMTrc(PInt32Set PSTrc);  // another trace table of the same shape
    void RcvImg();                    // samples of the drawn table changed
    void Resize();                    // the image changed size

    virtual void SetPalette(int N);
    // Density or wiggle traces T1..T2 in rows R1..R2 of Mbmp.
    virtual void DrawTrcs(int T1, int T2, int R1, int R2);
    virtual void ClrMbmp();
    virtual void ClrScales();
    virtual void Redraw();
    virtual void DrawScales();
    virtual int GetGain();  // -Asc: 0 .. -31 (x 6 dB)
    virtual void SetGain(int G);
    virtual int StpTrcs();
    virtual int PageSmps();
    virtual void CsrToXY();
    virtual void ClampCsr();
    virtual void PutCsrDsc();
    virtual void SetCsrMode(bool On);

    // Scrolling (pixels drawn are moved, only what comes into view is drawn).
    void SftLeft(int sftN);
    void SftRight(int sftN);
    void SftUp(int pgN);
    void SftDown(int pgN);
    void stpLeft();
    void stpRight();
    void stpUp();
    void stpDown();
    void IncGap();
    void DecGap();
    void IncTime();
    void DecTime();
    void IncColor();
    void ChangeBW();

    virtual void CsrLeft();
    virtual void CsrRight();
    void CsrUp();
    void CsrDown();
    virtual void PutCsrXY(int Cx, int Cy);
    void CsrMouseDown(MouseButton Button, unsigned Shift, int X, int Y);
    void CsrMouseMove(unsigned Shift, int X, int Y);

    // Pixel mapping (data-area pixels): see XTMntState.
    int TrcX(int Tn) const { return St.TrcX(Tn); }
    int TrcN(int X) const { return St.TrcN(X); }
    int SmpY(int Sn) const { return St.SmpY(Sn); }
    int SmpN(int Y) const { return St.SmpN(Y); }
    int TrcLft() const { return St.TrcLft(); }
    int TrcRht() const { return St.TrcRht(); }
    int SmpTop() const { return St.SmpTop(); }
    int SmpBtm() const { return St.SmpBtm(); }
    virtual bool MkinVw() const { return St.ZoneInView(); }  // false without a zone
    bool XYinData(int X, int Y) const { return St.XYinData(X, Y); }

    void ShowImg();
    void DrawCntMrk();
    void fillPltImg(ImageControl& Dimg);

    // The screen cursor over the image: true for the hand-point cursor,
    // false for the default one (installed by the page; may be empty).
    std::function<void(bool)> SetHandCursor;

    XTMntState St;  // what the pictures are drawn from (read by the pages and the marking)

    TextSink Ctrn, Ctim, Csmp;
    PTrcSet Ptst = nullptr;     // the record shown (not owned)
    PInt32Set PMTrc = nullptr;  // trace table drawn (not owned)
    Bitmap Hbmp;                // trace scale (bottom strip)
    Bitmap Vbmp;                // time scale (right strip)
    TMntCursor Mcsr;
    MouseHandlers Smsv;            // the image's own handlers while cursor mode is on
    ImageControl* Gimg = nullptr;  // not owned
    Bitmap Mbmp;                   // data area, black background
    // The data area as last shown (Mbmp, with the zone outline when one is
    // drawn). Brought up to date when asked for; drawing into it is fine
    // until the next ShowImg.
    Bitmap& Sbmp();
    bool Fnew = false;  // the last operation changed the picture

protected:
    // Samples of trace t (1-based), or nullptr for a trace without samples
    // (skipped whole when drawing). May be called from several threads at
    // once.
    virtual const std::int32_t* TrcData(std::int32_t t) const;
    // The trace scale's labels (the bar and the time scale are common).
    virtual void DrawTrcLabels(Canvas& h);
    // The trace a click at column Cx puts the cursor on.
    virtual int CsrTrcAt(int Cx) const { return St.TrcN(Cx); }
    // The view after a new record: Stt, Tsc, Asc, Pge, gap, cursor; Redraw.
    void StartView(std::int32_t asc);
    const TitlePlate& plate_;

private:
    Bitmap sbmp_;
    bool sbmpStale_ = false;  // sbmp_ lags Mbmp's data area
};

// Amplitude of a sample: |v| shifted right by asc bits (0..31), sign put
// back, i.e. v / 2^asc truncated towards zero; defined for every 32-bit
// value. Written without branches: sample signs are random to a predictor.
inline std::int64_t SampleAmp(std::int32_t v, int asc) {
    const std::int64_t w = v;
    const std::int64_t bias = (w >> 63) & ((std::int64_t{1} << asc) - 1);
    return (w + bias) >> asc;
}

}  // namespace kvd
