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
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/image_control.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/Canvas.h"
#include "records/QTRFile.h"
#include "viewer/CntZone.h"
#include "viewer/XTMntUtl.h"

namespace kvd {

// A page text the driver writes (trace number, time, sample value).
using TextSink = std::function<void(const std::string&)>;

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
    void SetZone(const CntZone* zone) { Zone = zone; }
    // Shows the record (nullptr: nothing happens). The record needs at least
    // one trace and one sample and must outlive the display of it.
    void SetData(PTrcSet PSrcTst);
    void FreeData();                  // forgets the record, shows the title plate
    void ResetMTrc(PInt32Set PSTrc);  // another trace table of the same shape
    void RcvImg();                    // samples of the drawn table changed
    void Resize();                    // the image changed size

    virtual void SetPalette(int N);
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

    // Pixel mapping (data-area pixels).
    int TrcX(int Tn) const;
    int TrcN(int X) const;
    int SmpY(int Sn) const;
    int SmpN(int Y) const;
    int TrcLft() const;
    int TrcRht() const;
    int SmpTop() const;
    int SmpBtm() const;
    virtual bool MkinVw() const;  // false without a zone
    bool XYinData(int X, int Y) const;

    void ShowImg();
    void DrawCntMrk();
    void fillPltImg(ImageControl& Dimg);

    // The screen cursor over the image: true for the hand-point cursor,
    // false for the default one (installed by the page; may be empty).
    std::function<void(bool)> SetHandCursor;

    // ---- state (read by the page and the interference marking) ----
    TextSink Ctrn, Ctim, Csmp;
    std::int32_t Gnch = 0;          // traces of the record
    std::int32_t Gtsz = 0;          // samples per trace
    std::int32_t DlsN = 0;          // delay of the first sample, samples
    std::int32_t Tdc = 2;           // decimals of time texts
    float Tmul = 1.0f;              // sample interval in the display time unit
    std::string Tunt;               // display time unit text
    PTrcSet Ptst = nullptr;         // the record shown (not owned)
    PInt32Set PMTrc = nullptr;      // trace table drawn (not owned)
    std::int32_t Gwd = 0, Ght = 0;  // image size, px
    std::int32_t Mwd = 0, Mht = 0;  // data area (and Mbmp) size, px
    std::int32_t Mtr = 0;           // trace positions in the data area
    std::int32_t Hwd = 0, Hht = 0;  // trace scale bitmap size
    std::int32_t Hmw = 0;           // data width part of the trace scale
    std::int32_t Vwd = 0, Vht = 0;  // time scale bitmap size
    std::int32_t Vmh = 0;           // data height part of the time scale
    std::int32_t gpT = 8;           // trace gap, px: 1, 2, ..., 128
    std::int32_t dtA = 16;          // 2 * gpT: wiggle amplitude limit, first zero line
    std::int32_t d2A = 32;          // 4 * gpT
    std::int32_t Pstsz = 5;         // position bar thickness, offset of the scale texts
    std::int32_t Stt = 1;           // first trace of the view
    std::int32_t Pge = 0;           // vertical position, blocks of Pgsz samples
    std::int32_t Pgsz = 10;         // samples per block
    std::int32_t Pglm = 0;          // whole blocks in the record
    std::int32_t Asc = 0;           // amplitude shift, 0..31
    std::int32_t Tsc = 1;           // samples per displayed row
    std::int32_t colN = 0;          // colour ramp, 0..3
    Bitmap Hbmp;                    // trace scale (bottom strip)
    Bitmap Vbmp;                    // time scale (right strip)
    BM24C256 MbmC{};                // byte form of the selected ramp
    PixRamp MpxC{};                 // pixel form of the same ramp (what is drawn)
    TMntCursor Mcsr;
    std::int32_t CcN = 1, CtN = 1;  // cursor trace and sample
    std::int32_t CsX = 0, CsY = 0;  // cursor pixel in the data area
    bool Fcsr = false;              // cursor mode on
    bool FcBB = true;               // fill positive wiggle lobes
    MouseHandlers Smsv;             // the image's own handlers while cursor mode is on
    ImageControl* Gimg = nullptr;   // not owned
    Bitmap Mbmp;                    // data area, black background
    // The data area as last shown (Mbmp, with the zone outline when one is
    // drawn). Brought up to date when asked for; drawing into it is fine
    // until the next ShowImg.
    Bitmap& Sbmp();
    bool Fdata = false;  // a record is shown
    bool Fnew = false;   // the last operation changed the picture
    // The zone outlined (not owned; written only by the interference
    // marking); nullptr for a display without marking.
    const CntZone* Zone = nullptr;

protected:
    // Samples of trace t (1-based), or nullptr for a trace without samples
    // (skipped whole when drawing). Called from several threads at once
    // during a large draw.
    virtual const std::int32_t* TrcData(std::int32_t t) const;
    // The trace scale's labels (the bar and the time scale are common).
    virtual void DrawTrcLabels(Canvas& h);
    // The view after a new record: Stt, Tsc, Asc, Pge, gap, cursor; Redraw.
    void StartView(std::int32_t asc);
    const TitlePlate& plate_;
    // Time of `samples` sample intervals: samples * Tmul right-aligned in 8
    // characters with Tdc decimals (no unit).
    std::string TimeText(long long samples) const;
    bool OnTimeLine(long long s) const;

private:
    Bitmap sbmp_;
    bool sbmpStale_ = false;             // sbmp_ lags Mbmp's data area
    std::vector<std::uint8_t> rowLine_;  // per row: 1 = time line (scratch)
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
