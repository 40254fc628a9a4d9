/*
 * Places the display and cursor controls that the record pages share and wires them to the page's
 * driver through the virtual ViewDrv, so one set of handlers serves every page. A page must build
 * the controls before binding them, and its driver must exist before any control is used or
 * ShowGain runs. ShowGain copies the driver's gain and display mode back into the controls.
 */
#include "viewer/ui/MntViewCtls.h"

#include <algorithm>
#include <string>

#include "platform/core/numeric.h"
#include "platform/qt/convert.h"
#include "viewer/XTMntDrv.h"

namespace kvd {

namespace {

// A tool button without an arrow, carrying a text caption at the shared 3 px top and 25 px height.
QToolButton* Glyph(QWidget* sheet, int left, int width, const char* text) {
    QToolButton* b = qt::AddArrowButton(sheet, left, 3, width, 25, Qt::NoArrow);
    b->setText(qt::ToQ(text));
    return b;
}

}  // namespace

// The step is widened before it is multiplied by 6: step -5 gives " -30 dB", and step 0 gives " 0
// dB".
QString GainText(int step) {
    std::string t = " ";
    t += FmtI(static_cast<long long>(step) * 6);
    return qt::ToQ(t + " dB");
}

void TMntViewCtls::BuildViewCtls(QWidget* s) {
    MLBBtn = qt::AddArrowButton(s, 6, 3, 25, 25, Qt::LeftArrow);
    MRBBtn = qt::AddArrowButton(s, 31, 3, 25, 25, Qt::RightArrow);
    MUBBtn = qt::AddArrowButton(s, 56, 3, 25, 25, Qt::UpArrow);
    MDBBtn = qt::AddArrowButton(s, 81, 3, 25, 25, Qt::DownArrow);
    ZLSBtn = Glyph(s, 116, 25, "→←");
    ZRSBtn = Glyph(s, 141, 25, "←→");
    ZUSBtn = Glyph(s, 166, 25, "↓↑");
    ZDSBtn = Glyph(s, 191, 25, "↑↓");
    // Both buttons share one place, and ShowGain makes exactly one of them visible.
    ColSBtn = Glyph(s, 226, 30, "Col");
    BWSBtn = Glyph(s, 226, 30, "B/W");
    ColImg = new qt::ImageView(s);
    ColImg->setGeometry(262, 8, 32, 16);
    // Created 1 px wide and then sized to fit its text.
    QLabel* gain = qt::AddLabel(s, 304, 9, 1, 16, "Gain");
    gain->adjustSize();
    GnSTxt = qt::AddLabel(s, 332, 9, 56, 16, " 0 dB");
    GnUpDn = new qt::UpDown(Qt::Vertical, s);
    GnUpDn->setGeometry(390, 3, 17, 25);
    // Steps -31 to 0, that is -186 dB to 0 dB.
    GnUpDn->SetRange(-31, 0);
    GnUpDn->SetPosition(0);
}

void TMntViewCtls::BuildCsrBtns(QWidget* s) {
    CLBBtn = qt::AddArrowButton(s, 6, 3, 25, 25, Qt::LeftArrow);
    CRBBtn = qt::AddArrowButton(s, 31, 3, 25, 25, Qt::RightArrow);
    CUBBtn = qt::AddArrowButton(s, 56, 3, 25, 25, Qt::UpArrow);
    CDBBtn = qt::AddArrowButton(s, 81, 3, 25, 25, Qt::DownArrow);
}

void TMntViewCtls::AttachCsrSteps(qt::HoldRepeater& rpt) {
    // Left and right pause 25 ms between repeats in wiggle display, where a
    // step is quick enough to lose the eye.
    auto wigglePause = [this] { return ViewDrv().St.Wiggle() ? 25 : 0; };
    rpt.Attach(
        CRBBtn, [this] { ViewDrv().CsrRight(); }, nullptr, wigglePause);
    rpt.Attach(
        CLBBtn, [this] { ViewDrv().CsrLeft(); }, nullptr, wigglePause);
    rpt.Attach(CDBBtn, [this] { ViewDrv().CsrDown(); });
    rpt.Attach(CUBBtn, [this] { ViewDrv().CsrUp(); });
}

void TMntViewCtls::BindViewCtls(QObject* ctx) {
    // Trace spacing changes the display mode and with it the gain.
    QObject::connect(ZLSBtn, &QToolButton::clicked, ctx, [this] {
        ViewDrv().DecGap();
        // The gain read-out is refreshed only when the driver sets Fnew after the spacing change.
        if (ViewDrv().Fnew) ShowGain();
    });
    QObject::connect(ZRSBtn, &QToolButton::clicked, ctx, [this] {
        ViewDrv().IncGap();
        if (ViewDrv().Fnew) ShowGain();
    });
    QObject::connect(ZUSBtn, &QToolButton::clicked, ctx, [this] { ViewDrv().IncTime(); });
    QObject::connect(ZDSBtn, &QToolButton::clicked, ctx, [this] { ViewDrv().DecTime(); });
    QObject::connect(ColSBtn, &QToolButton::clicked, ctx, [this] {
        ViewDrv().IncColor();
        // The key image is redrawn after each palette or fill change so it matches the display.
        ViewDrv().fillPltImg(*ColImg);
    });
    QObject::connect(BWSBtn, &QToolButton::clicked, ctx, [this] {
        ViewDrv().ChangeBW();
        ViewDrv().fillPltImg(*ColImg);
    });
    GnUpDn->SetOnClick([this](qt::UDBtn) {
        ViewDrv().SetGain(GnUpDn->Position());
        // The read-out shows the gain the driver reports back, not the raw up-down position.
        GnSTxt->setText(GainText(ViewDrv().GetGain()));
    });
}

void TMntViewCtls::ShowGain() {
    TXTMntDrv& d = ViewDrv();
    const int g = d.GetGain();
    d.fillPltImg(*ColImg);
    // The up-down is moved to the driver's gain, so later clicks step from that value.
    GnUpDn->SetPosition(g);
    GnSTxt->setText(GainText(g));
    const bool wiggle = d.St.Wiggle();
    ColSBtn->setVisible(!wiggle);
    BWSBtn->setVisible(wiggle);
}

}  // namespace kvd
