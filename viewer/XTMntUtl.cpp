/*
 * Builds the colour ramps of the record displays by interpolating 16 key colours into 256 entries,
 * converts a ramp into its byte and pixel forms, and draws two overlays onto an image's picture: a
 * blinking cross-hair that saves and restores the pixels under it, and a bevelled title plate.
 * BuildPalettes fills PltTab during static initialisation from the constant key tables, and
 * InitPalettes can rebuild it later. TMntCursor's timer drives Blink only between Put and Clear or
 * Forget. Put shows nothing until SetGimg has given it an image.
 */
#include "viewer/XTMntUtl.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/image_control.h"
#include "platform/core/numeric.h"
#include "platform/draw/Canvas.h"

namespace kvd {

// Each row is red, green, blue, the order IntpColor packs from the low byte up; there must be
// exactly 16 rows, since IntpColor reads key[q + 1] for q up to 14.
const PalKeyTab PalKey = {{
    {0, 0, 0},
    {155, 0, 155},
    {205, 0, 205},
    {55, 0, 255},
    {0, 0, 255},
    {0, 96, 255},
    {0, 133, 133},
    {0, 168, 109},
    {109, 205, 48},
    {181, 255, 0},
    {255, 255, 85},
    {255, 216, 61},
    {255, 169, 85},
    {255, 109, 85},
    {255, 48, 85},
    {255, 0, 0},
}};

const PalKeyTab PalKey2 = {{
    {0, 0, 0},
    {49, 25, 145},
    {49, 85, 255},
    {13, 157, 205},
    {109, 229, 181},
    {133, 229, 13},
    {181, 181, 0},
    {228, 97, 37},
    {255, 132, 49},
    {255, 155, 85},
    {255, 181, 97},
    {241, 205, 73},
    {229, 204, 12},
    {228, 225, 37},
    {255, 240, 73},
    {255, 255, 121},
}};

const PalKeyTab PalKey3 = {{
    {0, 0, 0},
    {97, 0, 98},
    {49, 0, 133},
    {13, 12, 193},
    {97, 133, 255},
    {169, 193, 255},
    {255, 133, 61},
    {255, 169, 37},
    {255, 219, 36},
    {255, 241, 0},
    {205, 229, 61},
    {157, 241, 0},
    {109, 255, 25},
    {133, 255, 132},
    {169, 255, 153},
    {193, 255, 192},
}};

const PalKeyTab PalKey4 = {{
    {0, 0, 0},
    {15, 15, 15},
    {31, 31, 31},
    {47, 47, 47},
    {63, 63, 63},
    {79, 79, 79},
    {95, 95, 95},
    {111, 111, 111},
    {127, 127, 127},
    {143, 143, 143},
    {159, 159, 159},
    {175, 175, 175},
    {191, 191, 191},
    {207, 207, 207},
    {223, 223, 223},
    {239, 239, 239},
}};

// Clamps i into 0..255, then i / 17 picks the lower key and i % 17 the step towards the next one.
// Example: i = 20 gives q = 1, r = 3, so a channel with keys 10 and 18 becomes 10 + 8 * 3 / 16 =
// 11.5, which rounds to 12. r reaches 16 only at i = 254 (q = 14), so key[q + 1] never passes key
// 15. i = 255 has r = 0 and reads key 15 directly.
Color IntpColor(const PalKeyTab& key, int i) {
    if (i < 0) i = 0;
    if (i > 255) i = 255;
    const int q = i / 17;
    const int r = i % 17;
    std::uint32_t ch[3];
    for (int c = 0; c < 3; ++c) {
        if (r == 0) {
            ch[c] = key[q][c];
            continue;
        }
        // The key bytes enter as single floats; the sum is exact (a multiple
        // of 1/16), so only the tie rule decides.
        const long double k0 = static_cast<float>(key[q][c]);
        const long double k1 = static_cast<float>(key[q + 1][c]);
        const long double v = (k1 - k0) * r / 16.0L + k0;
        // The mask keeps one byte per channel before the channels are packed red, green, blue from
        // the low byte up.
        ch[c] = static_cast<std::uint32_t>(RoundI32(v)) & 0xFFu;
    }
    return ch[0] | (ch[1] << 8) | (ch[2] << 16);
}

// Each shift followed by the cast to uint8_t takes one byte of the 0x00BBGGRR value, so byte 3i
// gets the highest colour byte.
void PlttoBmC(const PalRamp& col, BM24C256& b) {
    for (int i = 0; i < 256; ++i) {
        b[3 * i] = static_cast<std::uint8_t>(col[i] >> 16);
        b[3 * i + 1] = static_cast<std::uint8_t>(col[i] >> 8);
        b[3 * i + 2] = static_cast<std::uint8_t>(col[i]);
    }
}

// The pixel format comes entirely from ColorToPixel; this only applies it to every entry.
void PlttoPix(const PalRamp& col, PixRamp& p) {
    for (int i = 0; i < 256; ++i) p[i] = ColorToPixel(col[i]);
}

// Ramp n comes from the n-th table in this list, so this array fixes the order of PltTab's ramps.
void BuildPalettes(PltTabArr& tab) {
    const PalKeyTab* keys[4] = {&PalKey, &PalKey2, &PalKey3, &PalKey4};
    for (int n = 0; n < 4; ++n)
        for (int i = 0; i < 256; ++i) tab[n][i] = IntpColor(*keys[n], i);
}

static PltTabArr MakePltTab() {
    PltTabArr t{};
    BuildPalettes(t);
    return t;
}

// Built during dynamic initialisation. The key tables it reads are constant-initialised, so they
// are already filled whatever the order of translation units.
PltTabArr PltTab = MakePltTab();

void InitPalettes() { BuildPalettes(PltTab); }

// Unlike BuildPalettes, this fills a caller's ramp from PalKey alone and derives the byte form
// from that ramp, so the two always agree.
void InitPal(PalRamp& palCol, BM24C256& palRGB) {
    for (int i = 0; i < 256; ++i) palCol[i] = IntpColor(PalKey, i);
    PlttoBmC(palCol, palRGB);
}

// ---- blinking cursor -------------------------------------------------------

TMntCursor::TMntCursor() : MTimer(kBlinkMs, [this] { Blink(); }), Sbmp(15, 15) {}

// The timer is switched off before the members go, so no Blink call arrives during destruction.
TMntCursor::~TMntCursor() { MTimer.SetEnabled(false); }

void TMntCursor::SetGimg(ImageControl* Simg) { Gimg = Simg; }

void TMntCursor::Put(int Xg, int Yg) {
    // Without an image there is nowhere to draw, and the cursor state stays as it was.
    if (!Gimg) return;
    // A cross already shown is restored first. Otherwise Sbmp would be overwritten and its old
    // square could never be put back.
    if (Fput) Clear();
    Xc = Xg;
    Yc = Yg;
    // The square is 2 * Csz + 1 px wide: 15 with Csz at 7, the size Sbmp is built with.
    const int side = 2 * Csz + 1;
    // The square may hang over the picture's edges; the copy is clipped and
    // keeps the correspondence, so Clear puts back exactly what was saved.
    Canvas c(Sbmp);
    // Rectangles are left, top, right, bottom, with right and bottom one past the last pixel: Xg =
    // 100 copies columns 93 to 107.
    c.CopyRect({0, 0, side, side}, Gimg->Picture(), {Xg - Csz, Yg - Csz, Xg + Csz + 1, Yg + Csz + 1});
    MTimer.SetEnabled(true);
    // Fblnk is set so the first phase draws CCol, and Blink runs at once so the cross appears
    // without waiting 250 ms for the timer.
    Fblnk = true;
    Fput = true;
    Blink();
}

void TMntCursor::Clear() {
    if (!Fput) return;
    if (Gimg) {
        const int side = 2 * Csz + 1;
        Canvas c(Gimg->Picture());
        // The saved square goes back to the rectangle recorded by the last Put.
        c.CopyRect({Xc - Csz, Yc - Csz, Xc + Csz + 1, Yc + Csz + 1}, Sbmp, {0, 0, side, side});
        Gimg->Repaint();
    }
    // The timer stops even without an image, so it stays enabled only while Fput holds.
    MTimer.SetEnabled(false);
    Fput = false;
}

// Only stops the timer and drops Fput. Sbmp keeps the old square, but nothing will put it back.
void TMntCursor::Forget() {
    MTimer.SetEnabled(false);
    Fput = false;
}

void TMntCursor::Blink() {
    // Timer ticks after Clear or Forget, or with no image, draw nothing.
    if (!Fput || !Gimg) return;
    Canvas c(Gimg->Picture());
    c.pen.width = 1;
    c.pen.mode = PenMode::Copy;
    // The off phase paints black, not the saved pixels, so the cross flashes between CCol and
    // black until Clear restores Sbmp.
    c.pen.color = Fblnk ? CCol : kBlack;
    c.MoveTo(Xc - Csz, Yc);
    c.LineTo(Xc + Csz + 1, Yc);
    c.MoveTo(Xc, Yc - Csz);
    c.LineTo(Xc, Yc + Csz + 1);
    Gimg->Repaint();
    // Toggled after drawing, so Fblnk always names the colour of the next phase.
    Fblnk = !Fblnk;
}

// ---- title plate -------------------------------------------------------------

namespace {
constexpr Color kBtnHighlight = 0xFFFFFF;  // the system's button highlight
constexpr Color kBtnShadow = 0x808080;     // the system's button shadow
constexpr int kTitleMargin = 8;            // px the title keeps from the plate's sides
}  // namespace

// Each pass scales the height by room / w, but it always drops by at least one and never goes
// below 1. Example: height 52, width 500 and room 404 give 52 * 404 / 500 = 42; width 405 gives
// 51, one less. The text is measured again after every change, so the loop ends once the text fits
// or the height reaches 1.
void ShrinkFontToFit(Canvas& c, const std::string& text, int room) {
    for (int w = c.TextWidth(text); w > room && std::abs(c.font.height) > 1; w = c.TextWidth(text)) {
        const int rows = std::abs(c.font.height);
        const int fit = std::max(1, std::min(rows - 1, rows * room / w));
        c.font.height = c.font.height < 0 ? -fit : fit;
    }
}

void DrawTitle(ImageControl& img, const TitlePlate& plate) {
    Bitmap& pic = img.Picture();
    pic.Fill(kEmptyFill);
    const int W = pic.Width(), H = pic.Height();
    // Example: a 420 px plate in a 1000 px picture goes at (1000 - 420) / 2 = 290. In a 440 px
    // picture, where 452 does not fit, it goes at 16.
    const int left = plate.width + 32 <= W ? (W - plate.width) / 2 : 16;
    const int top = plate.height + 32 <= H ? (H - plate.height) / 2 : 16;

    Bitmap pb(plate.width, plate.height, kPlateFace);
    Canvas pc(pb);
    pc.pen.width = 1;
    // Highlight on the left and top edges and shadow on the right and bottom give the raised
    // bevel.
    pc.pen.color = kBtnHighlight;
    pc.MoveTo(0, plate.height - 1);
    pc.LineTo(0, 0);
    pc.LineTo(plate.width, 0);
    pc.pen.color = kBtnShadow;
    pc.MoveTo(plate.width - 1, 0);
    pc.LineTo(plate.width - 1, plate.height);
    pc.MoveTo(0, plate.height - 1);
    pc.LineTo(plate.width, plate.height - 1);

    pc.textTransparent = true;
    pc.font.family = "Times New Roman";
    pc.font.height = plate.fontHeight;
    pc.font.bold = false;
    const std::string title = plate.title;
    // Wide CJK faces can make the title wider than the plate; it then gets a
    // smaller font rather than being cut off at both ends.
    const int room = plate.width - 2 * kTitleMargin;
    ShrinkFontToFit(pc, title, room);
    // Centred on the plate after any shrinking, then moved by xShift: a 300 px title on the 420 px
    // plate starts at 60 - 15 = 45.
    const int x = (plate.width - pc.TextWidth(title)) / 2 + plate.xShift;
    const int y = 20;
    pc.font.color = kWhite;
    // A white copy one pixel down-right and a black one up-left, drawn before the face colour,
    // give the embossed look. Drawing the face last keeps it on top.
    pc.TextOut(x + 1, y + 1, title);
    pc.font.color = kBlack;
    pc.TextOut(x - 1, y - 1, title);
    pc.font.color = kTitleFace;
    pc.TextOut(x, y, title);

    Canvas ic(pic);
    // The plate goes onto the picture only once it is complete, and the image repaints once.
    ic.Draw(left, top, pb);
    img.Repaint();
}

}  // namespace kvd
