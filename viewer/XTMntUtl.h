#pragma once
// Colour ramps of the record and spectrum displays.
//
// Colours are 0x00BBGGRR values (red in the low byte). A ramp has 256
// entries interpolated between 16 key colours; entry i lies in segment
// i div 17, so each key from 1 to 15 appears twice (entries 17q-1 and 17q)
// and entries 254 and 255 are both the last key.
#include "platform/core/timer.h"
#include "platform/draw/Bitmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace kvd {

using Color = ColorRef;  // 0x00BBGGRR

// 16 key colours, each red, green, blue.
using PalKeyTab = std::array<std::array<std::uint8_t, 3>, 16>;

extern const PalKeyTab PalKey;  // black, purples, blues, greens, yellow, red
extern const PalKeyTab PalKey2;
extern const PalKeyTab PalKey3;
extern const PalKeyTab PalKey4;  // grey: 0, 15, 31, ..., 239

using PalRamp = std::array<Color, 256>;
// Byte form of a ramp: entry i is bytes 3i..3i+2 = blue, green, red, the order
// of a pixel in a 24-bit bitmap row.
using BM24C256 = std::array<std::uint8_t, 768>;
// Pixel form of a ramp for our bitmaps (ColorToPixel of each entry).
using PixRamp = std::array<std::uint32_t, 256>;

// Entry i (0..255) of the ramp of `key`: each channel k0 + (k1 - k0) * r / 16
// of the segment's two keys, rounded to nearest with halves to even.
Color IntpColor(const PalKeyTab& key, int i);

// 256 colours to their byte form.
void PlttoBmC(const PalRamp& col, BM24C256& b);

// 256 colours to 32-bit pixels (one table lookup and one store per pixel).
void PlttoPix(const PalRamp& col, PixRamp& p);

// Four ramps built from PalKey, PalKey2, PalKey3 and PalKey4, in that order.
using PltTabArr = std::array<PalRamp, 4>;

// The X-T and batch record displays' ramps. They are identical in both
// displays, so one table serves them; it is built before main() runs and
// InitPalettes builds it again (harmless).
extern PltTabArr PltTab;
void InitPalettes();
void BuildPalettes(PltTabArr& tab);

// The one ramp of the F-K and X-F displays, from PalKey, and its byte form.
void InitPal(PalRamp& palCol, BM24C256& palRGB);

// Display colours of the record displays.
inline constexpr Color kEmptyFill = 0xFF7F00;  // around the title plate
inline constexpr Color kPlateFace = 0xC0C0C0;
inline constexpr Color kTitleFace = 0x808080;
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kWhite = 0xFFFFFF;
inline constexpr Color kYellow = 0x00FFFF;  // wiggle cursor, zone outline

class Canvas;
class ImageControl;

// The blinking cross-hair of the record displays. It draws straight onto the
// image's picture, keeps the 15 x 15 pixels it covers and puts them back when
// it goes; it never draws into a driver's own bitmaps.
class TMntCursor {
public:
    TMntCursor();
    ~TMntCursor();
    TMntCursor(const TMntCursor&) = delete;
    TMntCursor& operator=(const TMntCursor&) = delete;

    void SetGimg(ImageControl* Simg);  // not owned
    // Shows the cross centred on image pixel (Xg, Yg) in CCol and starts
    // blinking (a shown cross is cleared first). Parts of the square outside
    // the picture are neither saved nor restored.
    void Put(int Xg, int Yg);
    // Puts the saved pixels back and stops blinking; nothing when not shown.
    void Clear();
    // Draws the next phase (CCol, then black, ...); nothing when not shown.
    void Blink();
    // Forgets the cross without restoring its square: for when the picture
    // under it was replaced whole.
    void Forget();

    Timer MTimer;  // 250 ms, enabled exactly while Fput; runs Blink

    ImageControl* Gimg = nullptr;
    Bitmap Sbmp;         // 15 x 15: the picture under the cross
    int Csz = 7;         // arm length, px
    int Xc = 0, Yc = 0;  // centre, picture pixels
    bool Fblnk = true;   // next blink draws CCol (else black)
    bool Fput = false;   // the cross is on the picture
    Color CCol = kWhite;

    static constexpr int kBlinkMs = 250;
};

// The plate an empty record display shows.
struct TitlePlate {
    int width;
    int height;
    const char* title;  // UTF-8
    int fontHeight;     // cell height, px
    int xShift;         // added to the centred text x
};
inline constexpr TitlePlate kXTTitle{420, 196, "面波处理系统", 52, -15};
inline constexpr TitlePlate kMapTitle{320, 136, "一批面波记录", 64, 0};

// Fills the whole picture of `img` with $FF7F00 and puts the bevelled plate
// with its embossed title on it: centred when the plate plus 32 px fits,
// else 16 px from the edge (and cut off where it does not fit). A title
// wider than the plate less 8 px a side is drawn in the largest smaller
// font that fits.
void DrawTitle(ImageControl& img, const TitlePlate& plate);

// Lowers the height of c's font (its sign kept) until `text` is at most
// `room` px wide or the height is 1: to the proportional height when that is
// smaller, else one less at each pass.
void ShrinkFontToFit(Canvas& c, const std::string& text, int room);

}  // namespace kvd
