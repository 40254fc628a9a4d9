#pragma once
// Interference marking on the X-T display: the user sets the top and bottom
// of a few key traces with a marker; the traces between two key traces get
// limits interpolated linearly. The band is kept in the zone (CntZone) that
// the display outlines and the X-T page cuts.
//
// While enabled the tool holds the display image's mouse handlers (saved and
// put back when it lets go). Every handler acts only in marking mode 1 and
// with a record shown. Coordinates are data-area pixels of the display;
// traces and samples are numbered from 1.
//
// Shape: the marker state (written only by the mouse handlers), small
// functions over the zone (key search, interpolation) and over a bitmap (the
// marker), and TMntCont as the owner that runs them on the display.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/image_control.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/Canvas.h"
#include "viewer/CntZone.h"

namespace kvd {

class TXTMntDrv;

// The screen cursor the tool asks for over the image.
enum class MarkCursor { Default, Cross, SizeNS, Hand };

// The marker: a vertical bar with a handle at each end over the trace being
// edited. Written by the tool's mouse handlers.
struct MntMarker {
    int Cx = 0, Cy = 0;    // last pointer position while the button is down, px
    int Cxv = 0;           // marker x, px
    int Ctv = 0, Cbv = 0;  // marker top and bottom (bottom excluded), px
    int Ccv = 0;           // trace the marker was picked on, 0 = no marker
    Rect Crct;             // the marker's rectangle, for erasing it
    bool Fmdn = false;     // the left button went down over the display
};

// The marker drawn on `b` (pen width 2, handles of 6 x 5 px) in colour c;
// sets m.Crct.
void DrawMarker(MntMarker& m, Bitmap& b, ColorRef c);

// Key traces of the zone's tables: the first key after trace t (0 when
// none), the last key before t (0 when none).
int NextKey(const CntZone& z, int t);
int PrevKey(const CntZone& z, int t);
// Tops and bottoms of traces i+1 .. j-1 interpolated between traces i < j
// (a running 32-bit float sum rounded halves to even); their key flags are
// cleared.
void IntpKeys(CntZone& z, int i, int j);

class TMntCont {
public:
    // Works on the display `Gdrv` (its image, data area and second bitmap)
    // and writes the zone `Z`; both outlive the tool.
    TMntCont(TXTMntDrv& Gdrv, CntZone& Z);
    ~TMntCont();
    TMntCont(const TMntCont&) = delete;
    TMntCont& operator=(const TMntCont&) = delete;

    // True installs the tool's handlers on the image (the image's own are
    // saved), false puts them back. Setting the current state changes
    // nothing; enabling needs a record on the display.
    bool Enabled() const { return Fenb; }
    void SetEnabled(bool on);
    // The display's picture with the band outlined (the cut sheet entered).
    void Resize();
    // All marks vanish and a new band can be started; the tables keep their
    // contents.
    void Clear();
    // "Mark band Trace No. a - b Samples s - e", or "No Mark any contour.".
    std::string PutCntMsg() const;

    // The image's mouse events while enabled (left button only).
    void MouseDown(MouseButton Button, unsigned Shift, int X, int Y);
    void MouseMove(unsigned Shift, int X, int Y);
    void MouseUp(MouseButton Button, unsigned Shift, int X, int Y);

    // Sets the screen cursor over the image (installed by the page).
    std::function<void(MarkCursor)> SetCursor;

    MntMarker M;
    int Mhmin = 16;           // least marker height, px
    ColorRef Col = 0x00FFFF;  // band outline (the display draws it)
    ColorRef Ccl = 0x00FFFF;  // marker
    bool Fenb = false;        // the tool holds the image's mouse events

private:
    bool Active() const;     // marking mode 1 with a record shown
    int PickGap() const;     // g: the trace gap, at least 8
    int TrcAt(int X) const;  // the pick trace at pixel X
    void Cursor(MarkCursor c);
    void PutMarker();    // draws the marker over the outlined picture
    void EraseMarker();  // puts the outlined picture back under it
    void Unmark();       // the picture without any marks
    void DrawBand();     // the outline of the band, on Sbmp and the picture
    void KeepMinHeight(int t);

    TXTMntDrv& Gdrv;
    CntZone& Z;
    ImageControl* Gimg;
    Bitmap Cbmp;          // the outlined picture with the marker
    MouseHandlers saved;  // the image's own handlers while enabled
};

}  // namespace kvd
