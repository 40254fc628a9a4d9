#pragma once
// Colour ramps of the record and spectrum displays.
//
// Colours are 0x00BBGGRR values (red in the low byte). A ramp has 256
// entries interpolated between 16 key colours; entry i lies in segment
// i div 17, so each key from 1 to 15 appears twice (entries 17q-1 and 17q)
// and entries 254 and 255 are both the last key.
#include <array>
#include <cstdint>

namespace kvd {

using Color = std::uint32_t;  // 0x00BBGGRR

// 16 key colours, each red, green, blue.
using PalKeyTab = std::array<std::array<std::uint8_t, 3>, 16>;

extern const PalKeyTab PalKey;   // black, purples, blues, greens, yellow, red
extern const PalKeyTab PalKey2;
extern const PalKeyTab PalKey3;
extern const PalKeyTab PalKey4;  // grey: 0, 15, 31, ..., 239

using PalRamp = std::array<Color, 256>;
// Byte form of a ramp: entry i is bytes 3i..3i+2 = blue, green, red, the order
// of a pixel in a 24-bit bitmap row.
using BM24C256 = std::array<std::uint8_t, 768>;
// Pixel form of a ramp for our 32-bit bitmaps: entry i is 0xFFRRGGBB, whose
// little-endian bytes are blue, green, red, 0xFF.
using PixRamp = std::array<std::uint32_t, 256>;

// Entry i (0..255) of the ramp of `key`: each channel k0 + (k1 - k0) * r / 16
// of the segment's two keys, rounded to nearest with halves to even.
Color IntpColor(const PalKeyTab& key, int i);

// 256 colours to their byte form.
void PlttoBmC(const PalRamp& col, BM24C256& b);

// 256 colours to 32-bit pixels (one table lookup and one store per pixel).
void PlttoPix(const PalRamp& col, PixRamp& p);

// One colour as a 32-bit pixel (0xFFRRGGBB).
inline std::uint32_t ColorToPix(Color c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
// A 32-bit pixel back to a colour (the pad byte is dropped).
inline Color PixToColor(std::uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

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
inline constexpr Color kEmptyFill = 0xFF7F00;   // around the title plate
inline constexpr Color kPlateFace = 0xC0C0C0;
inline constexpr Color kTitleFace = 0x808080;
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kWhite = 0xFFFFFF;
inline constexpr Color kYellow = 0x00FFFF;      // wiggle cursor, zone outline

}  // namespace kvd
