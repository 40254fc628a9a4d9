// Wiggle traces against a reference drawn step by step with the canvas's
// own pen: set the first point, line to each next row (end left out), fill
// positive lobes back to the zero line, ticks on the time lines.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <random>
#include <string>

#include "platform/core/timer.h"
#include "platform/draw/Canvas.h"
#include "viewer/XTMntDrv.h"
#include "viewer_fakes.h"

namespace {

using viewertest::FakeImage;
using viewertest::MakeRecord;

// Draws, in white on a black bitmap the size of Mbmp, from the driver's St fields alone, so any
// difference in Redraw shows as a pixel mismatch.
kvd::Bitmap Reference(const kvd::TXTMntDrv& v, const kvd::TrcSet& rec) {
    kvd::Bitmap b(v.Mbmp.Width(), v.Mbmp.Height(), 0);
    kvd::Canvas c(b);
    c.pen.color = 0xFFFFFF;
    c.brush.color = 0xFFFFFF;
    const int R1 = 0, R2 = v.St.Mht - 1;
    // The loop runs from two traces before the first one shown to two past the last one shown,
    // kept within 1..Gnch. With Stt 5, Mtr 10 and Gnch 30 that is traces 3 to 16, so neighbours
    // whose curves reach into the view are drawn too.
    for (int t = std::max(v.St.Stt - 2, 1); t <= std::min(v.St.Stt + v.St.Mtr + 1, v.St.Gnch); ++t) {
        const int x0 = (t - v.St.Stt) * v.St.gpT + v.St.dtA;
        for (int r = R1; r <= R2; ++r) {
            // This is the 1-based sample of row r. With Pge 0 and Tsc 2, row 0 reads sample 2
            // (index 1). A row past Gtsz ends the trace.
            const long long s =
                static_cast<long long>(v.St.Pge) * v.St.Pgsz + static_cast<long long>(r + 1) * v.St.Tsc;
            if (s > v.St.Gtsz) break;
            const std::int32_t sample = rec.TrcpA[t - 1][s - 1];
            // The shift is applied to the magnitude, so negative samples shrink toward zero: -7
            // with Asc 1 gives -3, not -4.
            long long mag = sample < 0 ? -static_cast<long long>(sample) : sample;
            mag >>= v.St.Asc;
            const long long a = std::clamp<long long>(sample < 0 ? -mag : mag, -v.St.dtA, v.St.dtA - 1);
            const int x = x0 + static_cast<int>(a);
            // LineTo leaves its end pixel out, so the first point is set by hand.
            if (r == R1) {
                c.SetPixel(x, r, 0xFFFFFF);
                c.MoveTo(x, r);
            } else {
                c.LineTo(x, r);
            }
            // A positive lobe is filled by a line back to the column left of x0. The pen then
            // returns to the curve so the next row's line starts there.
            if (v.St.FcBB && a > 0) {
                c.LineTo(x0 - 1, r);
                c.MoveTo(x, r);
            } else if (r == R2 || s + v.St.Tsc > v.St.Gtsz) {
                c.SetPixel(x, r, 0xFFFFFF);
            }
            // A full-width tick is drawn where DlsN + s lies within Tsc of a multiple of 100 Tsc.
            // With Tsc 1 and DlsN 0 that is s = 100, 200 and so on.
            const long long tm = (v.St.DlsN + s) % (100LL * v.St.Tsc);
            if ((tm < 0 ? -tm : tm) < v.St.Tsc) c.FillRect({x0 - v.St.dtA, r, x0 + v.St.dtA, r + 1});
        }
    }
    return b;
}

struct OracleCase {
    const char* name;
    int w, h, nch, tsz, gap, stt, dls;
    bool fill;
    int range;  // sample amplitude range (wide ranges give long lines)
    friend void PrintTo(const OracleCase& c, std::ostream* os) { *os << c.name; }
};

class WiggleOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P(WiggleOracle, MatchesCanvasReference) {
    const auto& c = GetParam();
    kvd::ManualTimers timers;
    FakeImage img(c.w + 45, c.h + 16);
    kvd::TXTMntDrv drv(&img);
    std::mt19937 rng(777);
    std::uniform_int_distribution<int> u(-c.range, c.range);
    auto rec = MakeRecord(
        c.nch, c.tsz, [&](int, int) { return u(rng); }, 0.00025f, c.dls);
    drv.SetData(rec.get());
    while (drv.St.gpT < c.gap) drv.IncGap();
    while (drv.St.gpT > c.gap) drv.DecGap();
    // Called only on a mismatch, bringing FcBB to c.fill.
    if (drv.St.FcBB != c.fill) drv.ChangeBW();
    drv.St.Stt = c.stt;
    drv.Redraw();
    const kvd::Bitmap ref = Reference(drv, *rec);
    int bad = 0;
    for (int y = 0; y < drv.St.Mht && bad < 5; ++y)
        for (int x = 0; x < drv.St.Mwd && bad < 5; ++x)
            if (drv.Mbmp.GetPixel(x, y) != ref.GetPixel(x, y)) {
                ADD_FAILURE() << "pixel " << x << "," << y;
                ++bad;
            }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WiggleOracle,
    ::testing::Values(OracleCase{"gap8_fill_wide", 300, 150, 40, 400, 8, 1, 0, true, 1 << 16},
                      OracleCase{"gap8_nofill_wide", 300, 150, 40, 400, 8, 1, 0, false, 1 << 16},
                      OracleCase{"gap16_fill_small", 400, 200, 40, 300, 16, 3, 0, true, 20000},
                      OracleCase{"gap32_nofill_mid", 500, 120, 30, 1000, 32, 5, 7, false, 120000},
                      OracleCase{"gap128_fill_huge", 700, 100, 10, 500, 128, 2, -3, true, 2000000000},
                      OracleCase{"gap64_short_record", 600, 300, 12, 150, 64, 1, 0, true, 300000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
