// The trace spectrum panel: spectra against a long-double DFT, the bar
// graph's pixels, the cursor and range texts, the band and trace setters,
// short and all-zero records.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/parallel.h"
#include "tests/support/synth_records.h"
#include "viewer/XFSpc.h"
#include "viewer_fakes.h"

namespace {

using kvd::ColorRef;
using viewertest::FakeImage;
using viewertest::MakeRecord;
using viewertest::Rgb;

constexpr ColorRef kBlk = 0x000000, kWht = 0xFFFFFF;
const ColorRef kYel = Rgb(255, 255, 0), kBlu = Rgb(0, 0, 255);

struct Panel {
    FakeImage img{256, 200};
    std::string cur, bnd;
    kvd::TXFSpc spc{&img, [this](const std::string& s) { cur = s; },
                    [this](const std::string& s) { bnd = s; }};
    const kvd::Bitmap& pic() { return img.Picture(); }
};

// Rows of column x with the colour c.
std::vector<int> RowsOf(const kvd::Bitmap& b, int x, ColorRef c) {
    std::vector<int> r;
    for (int y = 0; y < b.Height(); ++y)
        if (b.GetPixel(x, y) == c) r.push_back(y);
    return r;
}

std::vector<int> Range(int a, int b) {
    std::vector<int> r;
    for (int i = a; i <= b; ++i) r.push_back(i);
    return r;
}

TEST(XFSpc, AllZeroRecordDrawsTheBaselineAndTheCursorOnly) {
    Panel p;
    auto rec = MakeRecord(3, 129, [](int, int) { return 0; });
    p.spc.JointoData(rec.get());
    ASSERT_TRUE(p.spc.St().Fdata);
    EXPECT_EQ(p.spc.St().Fqlm, 256);
    EXPECT_EQ(p.spc.St().CsrI, 32);
    const kvd::Bitmap& b = p.pic();
    ASSERT_EQ(b.Width(), 256);
    ASSERT_EQ(b.Height(), 200);
    for (int x = 0; x < 256; ++x) {
        if (x == 32) continue;
        ASSERT_EQ(RowsOf(b, x, kBlk), Range(0, 198)) << "column " << x;
        ASSERT_EQ(b.GetPixel(x, 199), kWht) << "column " << x;
    }
    EXPECT_EQ(RowsOf(b, 32, kYel), Range(0, 198));
    EXPECT_EQ(b.GetPixel(32, 199), kBlu);
}

TEST(XFSpc, HalfMillisecondKiloSampleRecordGivesTheDocumentedSteps) {
    Panel p;
    auto rec = MakeRecord(
        2, 1024, [](int t, int s) { return (t * 37 + s * 11) % 50 - 25; }, 0.0005f);
    p.spc.JointoData(rec.get());
    const auto& S = p.spc.St();
    EXPECT_EQ(S.Fqlm, 1024);
    EXPECT_FLOAT_EQ(S.dF, 0.9765625f);  // 0.5 / the float 0.0005 is a hair under 1000
    EXPECT_FLOAT_EQ(S.maxF, 1000.0f);
    EXPECT_EQ(S.Bndlm, 4);
    EXPECT_EQ(S.Funt, "Hz");
    EXPECT_EQ(p.cur, "    31.25Hz");
    EXPECT_EQ(p.bnd, " 0 to  250.0Hz");
}

// The spectra are the moduli of the real transform's bins, with its scaling
// 2^-((vM - 1) div 2), checked against a DFT in long double.
TEST(XFSpc, SpectraMatchALongDoubleDft) {
    Panel p;
    const int tsz = 100;  // vN 256, vM 8: scale 2^-3
    auto rec = MakeRecord(
        2, tsz, [](int t, int s) { return static_cast<int>(1000 * std::sin(0.3 * s * t)) + 7 * (s % 5); });
    p.spc.JointoData(rec.get());
    const auto& S = p.spc.St();
    ASSERT_EQ(S.Fqlm, 128);
    for (int t = 1; t <= 2; ++t) {
        std::vector<std::complex<long double>> x(256);
        for (int s = 0; s < tsz; ++s) x[s] = rec->TrcpA[t - 1][s];
        const auto X = kvdtest::NaiveDFT(x, -1, 1.0L / 8);
        for (int k = 0; k < S.Fqlm; ++k) {
            const long double want = std::abs(X[k]);
            EXPECT_NEAR(S.Mspc[(t - 1) * S.Fqlm + k], want, 2e-5L * 1000 * 100 / 8 + 1e-6L * want)
                << "trace " << t << " bin " << k;
        }
    }
}

TEST(XFSpc, TheLargestBinOfTheLoudestTraceFillsItsColumn) {
    Panel p;
    // Trace 2 holds a cosine on bin 40 of a 512-point transform.
    auto rec = MakeRecord(3, 256, [](int t, int s) {
        const double v = std::cos(2 * 3.14159265358979323846 * 40 * (s - 1) / 512.0);
        return static_cast<int>((t == 2 ? 100000 : 1000) * v);
    });
    p.spc.JointoData(rec.get());
    p.spc.Trace(2);
    const kvd::Bitmap& b = p.pic();
    EXPECT_EQ(RowsOf(b, 40, kWht), Range(1, 199));
    EXPECT_EQ(b.GetPixel(40, 0), kBlk);
    // Trace 1 has the same scale: its bar is a hundredth as high.
    p.spc.Trace(1);
    EXPECT_EQ(RowsOf(b, 40, kWht), Range(197, 199));
}

TEST(XFSpc, ShortRecordDrawsNothingPastItsBinsAndKeepsBandStepOne) {
    Panel p;
    auto rec = MakeRecord(2, 10, [](int, int s) { return s * 1000; });  // vN 32: 16 bins
    p.spc.JointoData(rec.get());
    const auto& S = p.spc.St();
    EXPECT_EQ(S.Fqlm, 16);
    EXPECT_EQ(S.Bndlm, 1);
    EXPECT_EQ(S.Bstp, 1);
    const kvd::Bitmap& b = p.pic();
    EXPECT_EQ(b.GetPixel(0, 199), kWht);
    EXPECT_EQ(b.GetPixel(15, 199), kWht);
    for (int x = 16; x < 256; ++x) {
        if (x == 32) continue;
        ASSERT_EQ(RowsOf(b, x, kBlk), Range(0, 199)) << "column " << x;
    }
    p.spc.Band(0);  // no step below 1
    EXPECT_EQ(S.Bstp, 1);
    p.spc.Band(2);  // nor above the limit
    EXPECT_EQ(S.Bstp, 1);
}

TEST(XFSpc, BandKeepsTheCursorFrequencyWithinTheGraph) {
    Panel p;
    auto rec = MakeRecord(
        1, 1024, [](int, int s) { return s % 7; }, 0.0005f);
    p.spc.JointoData(rec.get());
    p.spc.Band(4);
    EXPECT_EQ(p.spc.St().CsrI, 8);  // 32 x 1 / 4
    p.spc.Cursor(200);
    EXPECT_EQ(p.cur, "   781.25Hz");
    p.spc.Band(3);
    EXPECT_EQ(p.spc.St().CsrI, 255);  // 800 / 3 = 266.7, capped
    EXPECT_EQ(p.bnd, " 0 to  750.0Hz");
    // The cursor line moved with it: one XOR column, at 255.
    EXPECT_EQ(p.pic().GetPixel(255, 0), kYel);
    EXPECT_EQ(p.pic().GetPixel(200, 0), kBlk);
    // The cap does not lose the frequency.
    p.spc.Band(4);
    EXPECT_EQ(p.spc.St().CsrI, 200);
    EXPECT_EQ(p.cur, "   781.25Hz");
}

// Columns of row 0 that show the cursor (no bar reaches row 0).
std::vector<int> CursorColumns(const kvd::Bitmap& b) {
    std::vector<int> c;
    for (int x = 0; x < b.Width(); ++x)
        if (b.GetPixel(x, 0) == kYel) c.push_back(x);
    return c;
}

// A round trip of band steps, one at a time as the up-down gives them: the
// cursor stands on the column nearest to its frequency (halves to the even
// column) and is back on it at band 1.
TEST(XFSpc, BandStepsKeepTheCursorOnItsFrequency) {
    Panel p;
    auto rec = MakeRecord(
        2, 1500, [](int t, int s) { return (s * 37 + t * 11) % 101 - 50; }, 0.001f);
    p.spc.JointoData(rec.get());
    const auto& S = p.spc.St();
    ASSERT_EQ(S.Fqlm, 2048);  // a 4096-point transform at 1 ms: 0.244 Hz a bin
    ASSERT_GE(S.Bndlm, 5);
    p.spc.Cursor(51);
    ASSERT_EQ(p.cur, "    12.45Hz");
    struct Stop {
        int band, column;
        const char* text;
    };
    const Stop trip[] = {{2, 26, "    12.70Hz"}, {3, 17, "    12.45Hz"}, {4, 13, "    12.70Hz"},
                         {5, 10, "    12.21Hz"}, {4, 13, "    12.70Hz"}, {3, 17, "    12.45Hz"},
                         {2, 26, "    12.70Hz"}, {1, 51, "    12.45Hz"}};
    for (const Stop& st : trip) {
        p.spc.Band(st.band);
        EXPECT_EQ(S.CsrI, st.column) << "band " << st.band;
        EXPECT_EQ(p.cur, st.text) << "band " << st.band;
        EXPECT_EQ(CursorColumns(p.pic()), std::vector<int>{st.column}) << "band " << st.band;
    }
    // Straight to band 5 and back.
    p.spc.Band(5);
    p.spc.Band(1);
    EXPECT_EQ(S.CsrI, 51);
    EXPECT_EQ(p.cur, "    12.45Hz");
    // A cursor moved at band 5 gives the frequency of its new column.
    p.spc.Band(5);
    p.spc.Cursor(11);
    p.spc.Band(1);
    EXPECT_EQ(S.CsrI, 55);
}

TEST(XFSpc, CursorDrawnTwiceLeavesThePictureAsItWas) {
    Panel p;
    auto rec = MakeRecord(2, 300, [](int t, int s) { return (s * t * 13) % 200 - 100; });
    p.spc.JointoData(rec.get());
    const kvd::Bitmap before = p.pic();
    p.spc.Cursor(100);
    EXPECT_NE(p.pic().BmpBytes(), before.BmpBytes());
    p.spc.Cursor(32);
    EXPECT_EQ(p.pic().BmpBytes(), before.BmpBytes());
    p.spc.Trace(2);
    p.spc.Trace(1);
    EXPECT_EQ(p.pic().BmpBytes(), before.BmpBytes());
    EXPECT_EQ(p.spc.St().CsrI, 32);
}

struct UnitCase {
    const char* name;
    float dF;
    const char* unit;
    float mul;
    friend void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }
};

class XFSpcUnit : public ::testing::TestWithParam<UnitCase> {};

TEST_P(XFSpcUnit, ChosenFromTheBinStep) {
    kvd::XFSpcState S;
    kvd::FqUnit(S, GetParam().dF);
    EXPECT_EQ(S.Funt, GetParam().unit);
    EXPECT_EQ(S.Fmul, GetParam().mul);
    EXPECT_EQ(S.Fdc, 2);
}

INSTANTIATE_TEST_SUITE_P(Steps, XFSpcUnit,
                         ::testing::Values(UnitCase{"Hz49", 49.0f, "Hz", 1.0f},
                                           UnitCase{"kHzAbove49", 49.5f, "kHz", 0.001f},
                                           UnitCase{"kHz49999", 49999.0f, "kHz", 0.001f},
                                           UnitCase{"mHzAbove49999", 50000.0f, "mHz", 1e-6f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(XFSpc, TenMicrosecondRecordShowsKilohertz) {
    Panel p;
    auto rec = MakeRecord(
        1, 512, [](int, int s) { return s; }, 0.00001f);
    p.spc.JointoData(rec.get());
    EXPECT_EQ(p.spc.St().Funt, "kHz");
    // 32 x 97.65625 Hz x the float 0.001 (a little above): 3.13 kHz.
    EXPECT_EQ(p.cur, "     3.13kHz");
}

TEST(XFSpc, ANewRecordStartsAtTheFirstViewOnlyAfterAClear) {
    Panel p;
    auto big = MakeRecord(
        8, 1024, [](int t, int s) { return t * s; }, 0.0005f);
    auto small = MakeRecord(3, 100, [](int t, int s) { return t + s; });
    p.spc.JointoData(big.get());
    p.spc.Trace(7);
    p.spc.Band(4);
    p.spc.Cursor(250);
    // Without a clear the view stays, brought into the new record's ranges.
    p.spc.JointoData(small.get());
    EXPECT_EQ(p.spc.St().TrcI, 3);
    EXPECT_EQ(p.spc.St().Bstp, 1);
    EXPECT_EQ(p.spc.St().CsrI, 250);
    p.spc.ClearData();
    EXPECT_FALSE(p.spc.St().Fdata);
    p.spc.Trace(2);  // nothing without spectra
    p.spc.JointoData(big.get());
    EXPECT_EQ(p.spc.St().TrcI, 1);
    EXPECT_EQ(p.spc.St().Bstp, 1);
    EXPECT_EQ(p.spc.St().CsrI, 32);
}

TEST(XFSpc, SpectraDoNotDependOnTheNumberOfThreads) {
    // Large enough to be shared out (traces x transform length above 2^18).
    auto rec = MakeRecord(97, 2100, [](int t, int s) { return (t * 7919 + s * 104729) % 20001 - 10000; });
    Panel one, many;
    const int saved = kvd::SetParallelThreads(1);
    one.spc.JointoData(rec.get());
    kvd::SetParallelThreads(4);
    many.spc.JointoData(rec.get());
    kvd::SetParallelThreads(saved);
    EXPECT_EQ(one.spc.St().Mspc, many.spc.St().Mspc);
    EXPECT_EQ(one.spc.St().maxA, many.spc.St().maxA);
}

}  // namespace
