#include "viewer/XTMntUtl.h"

#include "platform/core/numeric.h"

namespace kvd {

const PalKeyTab PalKey = {{
    {0, 0, 0}, {155, 0, 155}, {205, 0, 205}, {55, 0, 255},
    {0, 0, 255}, {0, 96, 255}, {0, 133, 133}, {0, 168, 109},
    {109, 205, 48}, {181, 255, 0}, {255, 255, 85}, {255, 216, 61},
    {255, 169, 85}, {255, 109, 85}, {255, 48, 85}, {255, 0, 0},
}};

const PalKeyTab PalKey2 = {{
    {0, 0, 0}, {49, 25, 145}, {49, 85, 255}, {13, 157, 205},
    {109, 229, 181}, {133, 229, 13}, {181, 181, 0}, {228, 97, 37},
    {255, 132, 49}, {255, 155, 85}, {255, 181, 97}, {241, 205, 73},
    {229, 204, 12}, {228, 225, 37}, {255, 240, 73}, {255, 255, 121},
}};

const PalKeyTab PalKey3 = {{
    {0, 0, 0}, {97, 0, 98}, {49, 0, 133}, {13, 12, 193},
    {97, 133, 255}, {169, 193, 255}, {255, 133, 61}, {255, 169, 37},
    {255, 219, 36}, {255, 241, 0}, {205, 229, 61}, {157, 241, 0},
    {109, 255, 25}, {133, 255, 132}, {169, 255, 153}, {193, 255, 192},
}};

const PalKeyTab PalKey4 = {{
    {0, 0, 0}, {15, 15, 15}, {31, 31, 31}, {47, 47, 47},
    {63, 63, 63}, {79, 79, 79}, {95, 95, 95}, {111, 111, 111},
    {127, 127, 127}, {143, 143, 143}, {159, 159, 159}, {175, 175, 175},
    {191, 191, 191}, {207, 207, 207}, {223, 223, 223}, {239, 239, 239},
}};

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
        ch[c] = static_cast<std::uint32_t>(RoundI32(v)) & 0xFFu;
    }
    return ch[0] | (ch[1] << 8) | (ch[2] << 16);
}

void PlttoBmC(const PalRamp& col, BM24C256& b) {
    for (int i = 0; i < 256; ++i) {
        b[3 * i] = static_cast<std::uint8_t>(col[i] >> 16);
        b[3 * i + 1] = static_cast<std::uint8_t>(col[i] >> 8);
        b[3 * i + 2] = static_cast<std::uint8_t>(col[i]);
    }
}

void PlttoPix(const PalRamp& col, PixRamp& p) {
    for (int i = 0; i < 256; ++i) p[i] = ColorToPix(col[i]);
}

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

PltTabArr PltTab = MakePltTab();

void InitPalettes() { BuildPalettes(PltTab); }

void InitPal(PalRamp& palCol, BM24C256& palRGB) {
    for (int i = 0; i < 256; ++i) palCol[i] = IntpColor(PalKey, i);
    PlttoBmC(palCol, palRGB);
}

}  // namespace kvd
