#pragma once
// The display controls that the record pages share (the X-T page and the
// batch-of-records page drive their displays alike): on the display sheet
// the four hold-to-repeat scroll buttons, trace spacing and time zoom, the
// palette or wiggle-fill button with its key, and the gain in 6 dB steps;
// on the cursor sheet the four hold-to-repeat cursor buttons.
//
// A page derives from it beside its form class, builds the controls into
// its sheets, binds them and names its display driver. The scroll buttons
// are only placed: each page binds them to its own hold-to-repeat.
#include "platform/qt/controls.h"
#include "platform/qt/convert.h"
#include "platform/qt/hold_repeat.h"
#include "platform/qt/image_view.h"
#include "platform/qt/up_down.h"

class QObject;

namespace kvd {

class TXTMntDrv;

class TMntViewCtls {
public:
    QToolButton *MLBBtn = nullptr, *MRBBtn = nullptr, *MUBBtn = nullptr, *MDBBtn = nullptr;
    QToolButton *ZLSBtn = nullptr, *ZRSBtn = nullptr, *ZUSBtn = nullptr, *ZDSBtn = nullptr;
    QToolButton *ColSBtn = nullptr, *BWSBtn = nullptr;  // one shown: density palette / wiggle fill
    qt::ImageView* ColImg = nullptr;                    // 32 x 16 key of the display mode
    QLabel* GnSTxt = nullptr;                           // " <gain> dB"
    qt::UpDown* GnUpDn = nullptr;                       // gain step, -31 .. 0
    QToolButton *CRBBtn = nullptr, *CLBBtn = nullptr, *CDBBtn = nullptr, *CUBBtn = nullptr;  // cursor

    // The key, the gain up-down and text from the driver; the palette
    // button in density view, the fill button in wiggle view.
    void ShowGain();

    static constexpr int kNextLeft = 420;     // where the display sheet's own controls go on
    static constexpr int kCsrNextLeft = 116;  // where the cursor sheet's own controls go on

protected:
    TMntViewCtls() = default;
    ~TMntViewCtls() = default;
    TMntViewCtls(const TMntViewCtls&) = delete;
    TMntViewCtls& operator=(const TMntViewCtls&) = delete;

    // The display driver the controls drive (exists once they are bound).
    virtual TXTMntDrv& ViewDrv() = 0;
    // Places the controls on the display sheet.
    void BuildViewCtls(QWidget* sheet);
    // Places the cursor buttons on the cursor sheet.
    void BuildCsrBtns(QWidget* sheet);
    // Zoom, time, palette, fill and gain act on ViewDrv(); `ctx` owns the
    // connections.
    void BindViewCtls(QObject* ctx);
    // The cursor buttons step ViewDrv()'s cursor while held.
    void AttachCsrSteps(qt::HoldRepeater& rpt);
};

// " " + the gain in dB (6 dB a step) + " dB".
QString GainText(int step);

}  // namespace kvd
