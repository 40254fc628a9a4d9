// The hooks a display of the same design over other trace sources uses
// (the batch display): traces without samples and its own title plate.
#include <gtest/gtest.h>

#include "platform/core/timer.h"
#include "viewer/XTMntDrv.h"
#include "viewer_fakes.h"

namespace {

using viewertest::FakeImage;
using viewertest::MakeRecord;
using viewertest::Rgb;

class GapDriver : public kvd::TXTMntDrv {
public:
    GapDriver(kvd::ImageControl* img, int gap) : TXTMntDrv(img, kvd::kMapTitle), gap_(gap) {}
    bool MkinVw() const override { return false; }

protected:
    const std::int32_t* TrcData(std::int32_t t) const override {
        return t == gap_ ? nullptr : TXTMntDrv::TrcData(t);
    }

private:
    int gap_;
};

TEST(XTHooks, TraceWithoutSamplesKeepsBackground) {
    kvd::ManualTimers timers;
    FakeImage img(800 + 45, 400 + 16);
    GapDriver drv(&img, 25);
    auto rec = MakeRecord(49, 400, [](int, int) { return 4096; });
    drv.SetData(rec.get());
    ASSERT_EQ(drv.St.gpT, 8);
    drv.DecGap();  // density, gap 4
    ASSERT_EQ(drv.St.gpT, 4);
    for (int y : {0, 98, 99, 199}) {
        for (int x = 96; x < 100; ++x) EXPECT_EQ(drv.Mbmp.GetPixel(x, y), 0u) << x << "," << y;
        EXPECT_NE(drv.Mbmp.GetPixel(95, y), 0u) << y;
        EXPECT_NE(drv.Mbmp.GetPixel(100, y), 0u) << y;
    }
    drv.IncGap();
    drv.IncGap();  // wiggle, gap 16: trace 25's zero line at 24 * 16 + 32
    ASSERT_EQ(drv.St.gpT, 16);
    for (int y : {0, 50, 98}) {
        EXPECT_EQ(drv.Mbmp.GetPixel(416, y), 0u) << y;
        EXPECT_EQ(drv.Mbmp.GetPixel(400, y), 0xFFFFFFu) << y;  // trace 24
    }
    // The time line has a gap of trace 25's tick width less its neighbours'.
    EXPECT_EQ(drv.Mbmp.GetPixel(416, 99), 0xFFFFFFu);  // ticks of 24 and 26 cover it
}

TEST(XTHooks, EmptyDisplayShowsItsOwnPlate) {
    kvd::ManualTimers timers;
    FakeImage img(400, 300);
    GapDriver drv(&img, 0);
    const kvd::Bitmap& p = img.Picture();
    // 320 x 136 centred: (40, 82).
    EXPECT_EQ(p.GetPixel(39, 100), Rgb(0, 127, 255));
    EXPECT_EQ(p.GetPixel(40, 100), 0xFFFFFFu);
    EXPECT_EQ(p.GetPixel(359, 100), 0x808080u);
    EXPECT_EQ(p.GetPixel(360, 100), Rgb(0, 127, 255));
    EXPECT_EQ(p.GetPixel(100, 82), 0xFFFFFFu);
    EXPECT_EQ(p.GetPixel(100, 217), 0x808080u);
}

}  // namespace
