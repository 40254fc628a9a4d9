// What the velocity-plot pages save through their dialogs: the curve as a
// ZVF file or as text, and the plot rectangle as a BMP picture.
#include "dispersion/drivers/VelPlotSave.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/dialogs.h"
#include "tests/support/paths.h"
#include "tests/support/xf_curves.h"
#include "tests/viewer/viewer_fakes.h"

namespace {

using kvd::CurveFormat;

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, so a missing
// picture fails the comparison instead of throwing.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// One case of the curve save: the format SaveCurve is asked for, whether the scripted dialog
// accepts or cancels, and then the expected dialog title, default extension and whether a file
// appears on disk.
struct CurveRow {
    const char* name;
    CurveFormat format;
    bool confirm;
    // expected
    const char* title;  // the dialog shown
    const char* ext;
    bool written;
};

class CurveSave : public ::testing::TestWithParam<CurveRow> {};

TEST_P(CurveSave, TheFormatsDialogChoosesTheFile) {
    const CurveRow& r = GetParam();
    // A copy of the shared curve, so the ZVFlnm change checked below stays inside this test.
    kvd::ZVFilRcd rec = kvdtest::SharedXFCurves().C;
    ASSERT_GT(rec.FVlm, 0);
    // Kept to show that a cancelled save leaves the record's file name exactly as it was.
    const std::string before = rec.ZVFlnm.str();
    kvd::FileDialog zvf{kvd::FileDialogKind::Save}, text{kvd::FileDialogKind::Save},
        pic{kvd::FileDialogKind::Save};
    // SaveCurve is also handed zvf and text directly. It must pick the one that matches r.format,
    // and the dialog request shows which one it picked.
    kvd::SetPlotSaveDialogs(zvf, text, pic);
    kvdtest::TempDir dir;
    kvd::ScriptedFileDialogs dialogs;
    kvd::MessageRecorder messages;
    // The accepted path has no extension. The file is expected at path + "." + ext, for example
    // ".../curve.TXT" for the Text row.
    const std::string path = dir.file("curve");  // the dialog adds its extension
    if (r.confirm)
        dialogs.Accept(path);
    else
        dialogs.Cancel();
    kvd::SaveCurve(kvd::KVDFile, rec, r.format, zvf, text);

    // Exactly one dialog request is made, whether the row accepts or cancels, and neither outcome
    // raises a message.
    ASSERT_EQ(dialogs.requests().size(), 1u);
    const kvd::FileDialogRequest& q = dialogs.requests()[0];
    EXPECT_EQ(q.kind, kvd::FileDialogKind::Save);
    EXPECT_EQ(q.title, r.title);
    EXPECT_EQ(q.defaultExt, r.ext);
    // The first filter is the format's own pattern, e.g. "*.ZVF", and the second is "*.*".
    ASSERT_EQ(q.filters.size(), 2u);
    EXPECT_EQ(q.filters[0].patterns, std::vector<std::string>{std::string("*.") + r.ext});
    EXPECT_EQ(q.filters[1].patterns, std::vector<std::string>{"*.*"});
    EXPECT_EQ(messages.count(), 0u);

    const std::string file = path + "." + r.ext;
    // Cancelled rows must leave no file at the expected name. Saved rows must create it.
    ASSERT_EQ(std::filesystem::exists(file), r.written);
    if (!r.written) {
        EXPECT_EQ(rec.ZVFlnm.str(), before);
        return;
    }
    // After a save, the record holds the full written path, extension included.
    EXPECT_EQ(rec.ZVFlnm.str(), file);
    const std::vector<std::uint8_t> bytes = ReadAll(file);
    const std::string s(bytes.begin(), bytes.end());
    if (r.format == CurveFormat::ZVF) {
        // The ZVF size is a fixed 734-byte part plus 8 bytes per point. For example, FVlm 100
        // gives 734 + 800 = 1534 bytes.
        EXPECT_EQ(bytes.size(), 734u + 8u * static_cast<unsigned>(rec.FVlm));  // header and the points
    } else {
        EXPECT_NE(s.find("恒定偏移(F)"), std::string::npos);  // the description lines, as text
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CurveSave,
    ::testing::Values(CurveRow{"ZVF", CurveFormat::ZVF, true, "Save KVD( ZVF) File", "ZVF", true},
                      CurveRow{"Text", CurveFormat::Text, true, "Save data as Text File", "TXT", true},
                      CurveRow{"ZVFCancelled", CurveFormat::ZVF, false, "Save KVD( ZVF) File", "ZVF", false},
                      CurveRow{"TextCancelled", CurveFormat::Text, false, "Save data as Text File", "TXT",
                               false}),
    [](const ::testing::TestParamInfo<CurveRow>& i) { return std::string(i.param.name); });

// The fake image is 600 by 400. DatatoBmp and BmptoImg draw the plot into it first, with Fdata
// set, so that img holds the pixels the saved BMP must reproduce.
TEST(PlotPictureSave, ThePlotRectangleOrAWarning) {
    viewertest::FakeImage img(600, 400);
    kvd::TVelPlotDrv drv(&img, kvd::kLTitle, {1024, 768});
    drv.Frm.Fdata = true;
    drv.DatatoBmp();
    drv.BmptoImg();
    kvd::FileDialog zvf, text, pic{kvd::FileDialogKind::Save};
    kvd::SetPlotSaveDialogs(zvf, text, pic);
    kvdtest::TempDir dir;
    kvd::ScriptedFileDialogs dialogs;
    kvd::MessageRecorder messages;

    // The plot with its labels and margins, pixel for pixel, and nothing of
    // the surround.
    dialogs.Accept(dir.file("plot"));
    kvd::SavePlotPicture(drv, pic);
    ASSERT_EQ(dialogs.requests().size(), 1u);
    // The title is matched as the dialog shows it, spelling and leading space included.
    EXPECT_EQ(dialogs.requests()[0].title, " Save L-V Pictrue");
    const kvd::Rect R = drv.PicRct();
    ASSERT_GT(R.Width(), 0);
    // The rectangle must be narrower than the 600-pixel image, so matching it proves the surround
    // was cut away.
    ASSERT_LT(R.Width(), 600);
    // The expected bitmap is cut out of img over PicRct, copying pixel by pixel from the
    // rectangle's top-left corner.
    kvd::Bitmap want(R.Width(), R.Height());
    for (int y = 0; y < R.Height(); ++y)
        for (int x = 0; x < R.Width(); ++x)
            want.SetPixel(x, y, img.Picture().GetPixel(R.left + x, R.top + y));
    // The dialog adds the BMP extension to "plot".
    EXPECT_EQ(ReadAll(dir.file("plot.BMP")), want.BmpBytes());
    EXPECT_EQ(messages.count(), 0u);

    // A picture that exists is replaced only after a Yes.
    messages.Script(kvd::MsgAnswer::Yes);
    dialogs.Accept(dir.file("plot.BMP"));
    kvd::SavePlotPicture(drv, pic);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.entries()[0].kind, kvd::MsgKind::YesNo);

    // A folder that does not exist: the warning the other pictures give.
    messages.clear();
    // The "gone" folder is never created, so the write must fail.
    const std::string lost = dir.file("gone/plot.BMP");
    dialogs.Accept(lost);
    kvd::SavePlotPicture(drv, pic);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.entries()[0].kind, kvd::MsgKind::Warning);
    // The warning names the full path that was chosen.
    EXPECT_EQ(messages.entries()[0].text, "File " + lost + " access error");

    // Cancelled: nothing.
    messages.clear();
    // A cancelled dialog writes nothing and shows no message.
    dialogs.Cancel();
    kvd::SavePlotPicture(drv, pic);
    EXPECT_EQ(messages.count(), 0u);
}

}  // namespace
