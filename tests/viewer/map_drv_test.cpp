// The batch-of-records display over a mapped series: the gap between files,
// the file labels, the cursor over the gap and its texts, the start gain.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/core/dialogs.h"
#include "platform/core/timer.h"
#include "records/QTRData.h"
#include "records/QTRMap.h"
#include "tests/support/paths.h"
#include "tests/support/qtr_builder.h"
#include "viewer/MapMntDrv.h"
#include "viewer_fakes.h"

using namespace kvd;
using viewertest::FakeImage;
using viewertest::Rgb;

namespace {

// A QTR file of nch 32-bit traces of tsz samples, sample (k, i) = f(k, i)
// (0-based), 1 ms sampling.
void WriteQtr(const std::string& path, int nch, int tsz, const std::function<std::int32_t(int, int)>& f) {
    kvdtest::QtrBytes q = kvdtest::QtrCurrent(0, 2, static_cast<std::uint16_t>(nch), tsz);
    q.F32(50, 0.001f);
    std::vector<std::uint8_t> b = q.bytes();
    const std::size_t hdr = b.size();
    b.resize(hdr + std::size_t(nch) * tsz * 4);
    for (int k = 0; k < nch; ++k)
        for (int i = 0; i < tsz; ++i) {
            const std::int32_t v = f(k, i);
            std::memcpy(&b[hdr + (std::size_t(k) * tsz + i) * 4], &v, 4);
        }
    kvdtest::QtrWriteFile(path, b);
}

// Two files of 24 traces: 49 virtual traces, trace 25 the gap. File 1 holds
// 4095 everywhere, file 2 100 (colour checks); `value` overrides both.
class MapDrvTest : public ::testing::Test {
protected:
    void Load(int w, const std::function<std::int32_t(int, int, int)>& value = {}) {
        BQTRData() = RecordFlags{};
        for (int f = 1; f <= 2; ++f)
            WriteQtr(dir.file("REC" + std::to_string(f) + ".DAT"), 24, 400,
                     [&](int k, int i) { return value ? value(f, k, i) : (f == 1 ? 4095 : 100); });
        BthName B;
        ASSERT_TRUE(SetBthName(B, dir.file("REC1.DAT")));
        B.BthN = 2;
        map.GetFilesCMap(B);
        ASSERT_EQ(map.MapErr(), 0) << map.ErrorMsg();
        img = std::make_unique<FakeImage>(w + 45, 400 + 16);
        drv = std::make_unique<TMapMntDrv>(img.get());
        drv->SetCsrDsc([this](const std::string& s) { cnm = s; }, [this](const std::string& s) { trn = s; },
                       [this](const std::string& s) { tim = s; }, [this](const std::string& s) { smp = s; });
        drv->SetData(&map);
    }

    ManualTimers timers;
    MessageRecorder rec;
    kvdtest::TempDir dir;
    TDataMapSet map;
    std::unique_ptr<FakeImage> img;
    std::unique_ptr<TMapMntDrv> drv;
    std::string cnm, trn, tim, smp;
};

}  // namespace

TEST_F(MapDrvTest, AnEmptyMapSetIsNotShown) {
    FakeImage im(400, 300);
    TMapMntDrv d(&im);
    TDataMapSet empty;
    d.SetData(&empty);
    EXPECT_FALSE(d.St.Fdata);
    EXPECT_EQ(im.Picture().GetPixel(39, 100), Rgb(0, 127, 255));  // the plate's surround
    EXPECT_EQ(im.Picture().GetPixel(40, 100), 0xFFFFFFu);         // 320 wide, centred
}

TEST_F(MapDrvTest, DensityGapStaysBlackOnEveryRowAndGainStartsAtMinus5) {
    Load(300);
    ASSERT_TRUE(drv->St.Fdata);
    EXPECT_EQ(drv->St.Gnch, 49);
    EXPECT_EQ(drv->St.Gtsz, 400);
    EXPECT_EQ(drv->GetGain(), -5);
    ASSERT_EQ(drv->St.gpT, 4);
    // Trace 25 fills columns 96..99; row 99 is a time line.
    for (int y : {0, 50, 98, 99, 199, 399}) {
        for (int x = 96; x < 100; ++x) EXPECT_EQ(drv->Mbmp.GetPixel(x, y), 0u) << x << "," << y;
    }
    // 4095 >> 5 = 127 -> entry 255; 100 >> 5 = 3 -> entry 131.
    EXPECT_EQ(drv->Mbmp.GetPixel(0, 50), Rgb(255, 0, 0));
    EXPECT_EQ(drv->Mbmp.GetPixel(95, 50), Rgb(255, 0, 0));
    EXPECT_EQ(drv->Mbmp.GetPixel(100, 50), Rgb(82, 196, 63));
    EXPECT_EQ(drv->Mbmp.GetPixel(100, 99), 0xFFFFFFu);  // time lines elsewhere
    EXPECT_EQ(drv->Mbmp.GetPixel(95, 99), 0xFFFFFFu);
}

TEST_F(MapDrvTest, WiggleGapHasNeitherCurveNorOwnTicks) {
    Load(300, [](int, int k, int i) { return (i % 40 < 20 ? 1 : -1) * 64 * (k + 1); });
    drv->IncGap();
    ASSERT_EQ(drv->St.gpT, 8);
    // Trace 25's zero line at (25 - 1) * 8 + 16 = 208, traces 24 and 26 at
    // 200 and 216: off the time lines nothing is drawn on column 208.
    for (int y = 0; y < 400; ++y)
        if (y % 100 != 99) {
            EXPECT_EQ(drv->Mbmp.GetPixel(208, y), 0u) << y;
        }
    EXPECT_EQ(drv->Mbmp.GetPixel(200, 0), 0xFFFFFFu);
    // The neighbours' ticks (zero line +- 2 gaps) still cross it.
    EXPECT_EQ(drv->Mbmp.GetPixel(208, 99), 0xFFFFFFu);
}

TEST_F(MapDrvTest, LabelsNameTheFileAndTheTraceInIt) {
    Load(80);  // gap 1 at the start; two zooms in give 20 positions of 4 px
    drv->IncGap();
    drv->IncGap();
    ASSERT_EQ(drv->St.gpT, 4);
    ASSERT_EQ(drv->St.Mtr, 20);
    TMapMntDrv::TrcLabels l = drv->LabelTexts();
    EXPECT_EQ(l.left, "REC1.DAT/Trace 1");
    EXPECT_EQ(l.right, "/Trace 20");
    EXPECT_TRUE(l.inside);

    drv->SftLeft(10);  // traces 11 .. 30: the last position is file 2's trace 5
    l = drv->LabelTexts();
    EXPECT_EQ(l.left, "REC1.DAT/Trace 11");
    EXPECT_EQ(l.right, "REC2.DAT/Trace 5");

    drv->SftRight(5);  // traces 6 .. 25: the last position is the gap
    EXPECT_EQ(drv->LabelTexts().right, "/Trace 24");

    drv->SftLeft(19);  // the first position is the gap: the next file's first trace
    ASSERT_EQ(drv->St.Stt, 25);
    l = drv->LabelTexts();
    EXPECT_EQ(l.left, "REC2.DAT/Trace 1");
    EXPECT_EQ(l.right, "/Trace 19");

    drv->SftLeft(15);  // traces 40 .. 59: the record ends inside the view
    l = drv->LabelTexts();
    EXPECT_FALSE(l.inside);
    EXPECT_EQ(l.left, "REC2.DAT/Trace 15");
    EXPECT_EQ(l.right, "/Trace 24");
}

TEST_F(MapDrvTest, CursorStepsOverTheGapAndNamesTheFile) {
    Load(96 * 8, [](int f, int k, int i) { return f * 100000 + k * 1000 + i; });  // gap 8, 93 positions
    drv->SetCsrMode(true);
    EXPECT_EQ(cnm, "REC1.DAT");
    EXPECT_EQ(trn, "1");
    EXPECT_EQ(smp, "100000");
    EXPECT_EQ(tim, "    1.00ms");
    for (int i = 0; i < 23; ++i) drv->CsrRight();
    EXPECT_EQ(drv->St.CcN, 24);
    EXPECT_EQ(trn, "24");
    drv->CsrRight();
    EXPECT_EQ(drv->St.CcN, 26);
    EXPECT_EQ(cnm, "REC2.DAT");
    EXPECT_EQ(trn, "1");
    EXPECT_EQ(smp, "200000");
    drv->CsrDown();
    EXPECT_EQ(smp, "200001");
    drv->CsrLeft();
    EXPECT_EQ(drv->St.CcN, 24);
    EXPECT_EQ(cnm, "REC1.DAT");
    EXPECT_EQ(smp, "123001");

    // Clicks around the gap's zero line (wiggle: 24 * 8 + 16 = 208).
    drv->PutCsrXY(205, 10);  // less than half a gap left of it: the trace before
    EXPECT_EQ(drv->St.CcN, 24);
    drv->PutCsrXY(208, 10);  // on it: the trace after
    EXPECT_EQ(drv->St.CcN, 26);
    drv->PutCsrXY(212, 10);  // half a gap right of it
    EXPECT_EQ(drv->St.CcN, 26);
    EXPECT_EQ(trn, "1");
}

TEST_F(MapDrvTest, CursorAtTheViewsEdgeScrollsOverTheGap) {
    Load(96);  // gap 1 at the start
    drv->IncGap();
    drv->IncGap();
    ASSERT_EQ(drv->St.gpT, 4);
    ASSERT_EQ(drv->St.Mtr, 24);
    drv->SetCsrMode(true);
    for (int i = 0; i < 23; ++i) drv->CsrRight();
    ASSERT_EQ(drv->St.Stt, 1);
    drv->CsrRight();  // 24 -> 26: the view moves by two
    EXPECT_EQ(drv->St.CcN, 26);
    EXPECT_EQ(drv->St.Stt, 3);
    drv->SftRight(1);  // traces 2 .. 25: the cursor falls off the right end, onto 24, not the gap
    drv->ClampCsr();
    EXPECT_EQ(drv->St.CcN, 24);
    drv->SftLeft(23);  // the view starts on the gap: the cursor goes after it
    ASSERT_EQ(drv->St.Stt, 25);
    drv->ClampCsr();
    EXPECT_EQ(drv->St.CcN, 26);
}

TEST_F(MapDrvTest, FreeDataForgetsTheBatch) {
    Load(300);
    drv->FreeData();
    EXPECT_FALSE(drv->St.Fdata);
    EXPECT_EQ(drv->Mmap, nullptr);
    EXPECT_TRUE(drv->LabelTexts().left.empty());
}

namespace {

// Counts the sample lookups of a draw.
class CountingDrv : public TMapMntDrv {
public:
    using TMapMntDrv::TMapMntDrv;
    mutable std::atomic<int> calls{0};

protected:
    const std::int32_t* TrcData(std::int32_t t) const override {
        ++calls;
        return TMapMntDrv::TrcData(t);
    }
};

}  // namespace

TEST_F(MapDrvTest, EachTraceIsLookedUpOncePerDraw) {
    Load(300);
    FakeImage im(300 + 45, 1000 + 16);
    CountingDrv d(&im);
    d.SetData(&map);
    while (d.St.gpT > 1) d.DecGap();
    d.calls = 0;
    d.Redraw();  // density: 49 traces down 400 rows
    EXPECT_LE(d.calls.load(), 49);
    EXPECT_GE(d.calls.load(), 48);
    while (d.St.gpT < 16) d.IncGap();
    d.calls = 0;
    d.Redraw();  // wiggle: the view's positions and their partly shown neighbours
    EXPECT_LE(d.calls.load(), d.St.Mtr + 4);
}
