/*
 * Checks the 256-entry colour ramps that IntpColor builds from each 16-key table against an exact
 * integer oracle, entry by entry, and checks that the matching PltTab row holds the same ramp.
 * Hand-computed entries pin a few values. Further tests check that the byte form (PlttoBmC), the
 * pixel form (PlttoPix, ColorToPixel) and InitPal agree with those ramps. Each entry i lies
 * between key i / 17 and the next key, in sixteenths, with halves rounded to even.
 */
#include "viewer/XTMntUtl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvd::Color;

// Packs red into the low byte, green into the next byte and blue into bits 16..23, so Rgb(0, 127,
// 255) is 0xFF7F00.
Color Rgb(int r, int g, int b) {
    return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}

// Integer oracle: 16 * value is an integer; round value to nearest, ties to
// even (or away from zero, to show the tie rule matters).
int OracleChannel(int k0, int k1, int r, bool tiesEven) {
    // Since v16 is not negative, / and % give floor and remainder, and rem 8 is an exact half.
    // With k0 10 and r 8, k1 19 gives v16 232 and q 14, which stays 14 under ties to even but
    // becomes 15 away from zero; k1 21 gives 248 and q 15, which rounds to 16 either way.
    const int v16 = 16 * k0 + (k1 - k0) * r;  // >= 0
    int q = v16 / 16;
    const int rem = v16 % 16;
    if (rem > 8 || (rem == 8 && (!tiesEven || (q & 1)))) ++q;
    return q;
}

Color Oracle(const kvd::PalKeyTab& k, int i, bool tiesEven) {
    // Entry i lies r sixteenths of the way from key q to key q + 1, so r 16 lands on the next key:
    // entry 16 is key 1, and entry 255 (q 15, r 0) returns key 15 early, so q + 1 never passes 15.
    const int q = i / 17, r = i % 17;
    if (r == 0) return Rgb(k[q][0], k[q][1], k[q][2]);
    return Rgb(OracleChannel(k[q][0], k[q + 1][0], r, tiesEven),
               OracleChannel(k[q][1], k[q + 1][1], r, tiesEven),
               OracleChannel(k[q][2], k[q + 1][2], r, tiesEven));
}

struct RampCase {
    const char* name;
    const kvd::PalKeyTab* key;
    int tableIndex;
    int halfUpDiffs;  // entries that would change if ties went away from zero
};

class RampTest : public ::testing::TestWithParam<RampCase> {};

TEST_P(RampTest, EveryEntryMatchesExactOracleAndTieRuleMatters) {
    const auto& c = GetParam();
    int diffs = 0;
    for (int i = 0; i < 256; ++i) {
        const Color got = kvd::IntpColor(*c.key, i);
        EXPECT_EQ(got, Oracle(*c.key, i, true)) << "entry " << i;
        EXPECT_EQ(kvd::PltTab[c.tableIndex][i], got) << "entry " << i;
        // Counts entries where rounding halves away from zero would give another colour, so the
        // expected count proves that ties really go to even; for PalKey4 the two rules agree on
        // every entry.
        if (Oracle(*c.key, i, false) != got) ++diffs;
    }
    EXPECT_EQ(diffs, c.halfUpDiffs);
    // Entry 0 is key 0 itself, so every table must begin with black.
    EXPECT_EQ(kvd::IntpColor(*c.key, 0), 0u);
    // Keys 1..15 appear as entries 17q-1 and 17q; 254 and 255 are the last key.
    for (int q = 1; q < 15; ++q) {
        const Color key = Rgb((*c.key)[q][0], (*c.key)[q][1], (*c.key)[q][2]);
        EXPECT_EQ(kvd::IntpColor(*c.key, 17 * q), key);
        EXPECT_EQ(kvd::IntpColor(*c.key, 17 * q - 1), key);
    }
    const Color last = Rgb((*c.key)[15][0], (*c.key)[15][1], (*c.key)[15][2]);
    EXPECT_EQ(kvd::IntpColor(*c.key, 254), last);
    EXPECT_EQ(kvd::IntpColor(*c.key, 255), last);
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(Ramps, RampTest,
                         ::testing::Values(RampCase{"PalKey", &kvd::PalKey, 0, 30},
                                           RampCase{"PalKey2", &kvd::PalKey2, 1, 47},
                                           RampCase{"PalKey3", &kvd::PalKey3, 2, 52},
                                           RampCase{"PalKey4", &kvd::PalKey4, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EntryCase {
    const char* name;
    const kvd::PalKeyTab* key;
    int entry;
    int r, g, b;
};

class RampEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(RampEntryTest, HandComputedEntry) {
    const auto& c = GetParam();
    EXPECT_EQ(kvd::IntpColor(*c.key, c.entry), Rgb(c.r, c.g, c.b));
}

INSTANTIATE_TEST_SUITE_P(Hand, RampEntryTest,
                         ::testing::Values(EntryCase{"k1_8", &kvd::PalKey, 8, 78, 0, 78},
                                           EntryCase{"k1_16", &kvd::PalKey, 16, 155, 0, 155},
                                           EntryCase{"k1_17", &kvd::PalKey, 17, 155, 0, 155},
                                           EntryCase{"k1_29_tie_down", &kvd::PalKey, 29, 192, 0, 192},
                                           EntryCase{"k1_46_tie", &kvd::PalKey, 46, 92, 0, 242},
                                           EntryCase{"k1_126", &kvd::PalKey, 126, 48, 184, 82},
                                           EntryCase{"k1_128", &kvd::PalKey, 128, 61, 189, 75},
                                           EntryCase{"k1_129", &kvd::PalKey, 129, 68, 191, 71},
                                           EntryCase{"k1_255", &kvd::PalKey, 255, 255, 0, 0},
                                           EntryCase{"k2_8_all_ties", &kvd::PalKey2, 8, 24, 12, 72},
                                           EntryCase{"k2_128", &kvd::PalKey2, 128, 243, 117, 44},
                                           EntryCase{"k3_4", &kvd::PalKey3, 4, 24, 0, 24},
                                           EntryCase{"k3_128", &kvd::PalKey3, 128, 255, 197, 36},
                                           EntryCase{"k4_8", &kvd::PalKey4, 8, 8, 8, 8},
                                           EntryCase{"k4_128", &kvd::PalKey4, 128, 120, 120, 120},
                                           EntryCase{"k4_255", &kvd::PalKey4, 255, 239, 239, 239}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaletteForms, ByteFormIsBlueGreenRed) {
    kvd::PalRamp col{};
    // The byte form stores each entry as three bytes, blue, green, red, so entry 255 starts at
    // byte 765.
    col[0] = 0xFF7F00;  // red 0, green 127, blue 255
    col[255] = 0x123456;
    kvd::BM24C256 b{};
    kvd::PlttoBmC(col, b);
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(b[1], 127);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[765], 0x12);
    EXPECT_EQ(b[766], 0x34);
    EXPECT_EQ(b[767], 0x56);
}

TEST(PaletteForms, PixelFormMatchesByteForm) {
    kvd::PixRamp p{};
    kvd::BM24C256 b{};
    kvd::PlttoPix(kvd::PltTab[0], p);
    kvd::PlttoBmC(kvd::PltTab[0], b);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(p[i] & 0xFF, b[3 * i]);
        EXPECT_EQ((p[i] >> 8) & 0xFF, b[3 * i + 1]);
        EXPECT_EQ((p[i] >> 16) & 0xFF, b[3 * i + 2]);
        EXPECT_EQ(kvd::PixelToColor(p[i]), kvd::PltTab[0][i]);
    }
    // $FF7F00 is a blue, $00FFFF a yellow.
    EXPECT_EQ(kvd::ColorToPixel(0xFF7F00) & 0xFFFFFFu, 0x007FFFu);
    EXPECT_EQ(kvd::ColorToPixel(0x00FFFF) & 0xFFFFFFu, 0xFFFF00u);
}

TEST(PaletteForms, InitPalBuildsFirstRamp) {
    kvd::PalRamp col{};
    kvd::BM24C256 b{};
    kvd::InitPal(col, b);
    EXPECT_EQ(col, kvd::PltTab[0]);
    // Red of entry 128, the same value as the hand-computed k1_128 case.
    EXPECT_EQ(b[3 * 128 + 2], 61);
    kvd::InitPalettes();
    // InitPalettes fills every PltTab row; row 3 is PalKey4's grey ramp.
    EXPECT_EQ(kvd::PltTab[3][128], Rgb(120, 120, 120));
}

}  // namespace
