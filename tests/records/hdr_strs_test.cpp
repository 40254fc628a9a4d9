// Header description lines in both label sets, compared as exact strings.
#include <gtest/gtest.h>

#include "platform/core/text.h"
#include "records/HdrStrs.h"

using namespace kvd;

namespace {

// Full sets every field that HdrtoStrs prints, so the full expected output below covers each group
// of lines.
HdrArea Full() {
    HdrArea H(NewHdrArea(512));
    H->IdCd = 0xCC;
    H->Flnm.SetTail("C:\\data\\shot01.dat");
    H->RcdNbr = 7;
    H->Nch = 24;
    H->Tsz = 2048;
    H->FmCd = 2;
    H->Srt = 0.00025f;
    H->Dls = -40;
    H->GAMd = 17;
    H->GatMd = 1;
    H->XSOf = 2.5f;
    H->GSpc = 1;
    H->XSLc = -2.5f;
    H->FltMd = 1;
    H->LPF = 5;
    H->HPF = 250;
    H->LSlp = 12;
    H->HSlp = 24;
    H->PGCMd = 1;
    H->LBW = 0;
    H->HBW = 400;
    H->BlG = 2;
    H->ExG = 0.5f;
    H->LnG = 0.25f;
    return H;
}

std::vector<std::string> Lines(const HdrRcd* H, HdrLabels l) {
    // The "stale" seed checks that HdrtoStrs replaces the vector's contents instead of appending
    // to them.
    std::vector<std::string> v{"stale"};
    HdrtoStrs(H, v, l);
    return v;
}

}  // namespace

TEST(HdrtoStrs, FullHeaderEnglish) {
    HdrArea H = Full();
    // Dls and the gain window count samples at Srt 0.25 ms. Dls -40 gives -10.00 ms, and the
    // window 0..400 shifted by -40 gives -10 to 90 ms; the path splits into a File and a Path
    // line.
    const std::vector<std::string> expected = {
        "File: shot01.dat",
        "Path: C:\\data\\",
        "Record No.              7   ",
        "Number of traces       24   ",
        "Samples per Trace    2048   ",
        "          32 bit fixed point",
        "Sample interval       0.25ms",
        "Delay time          -10.00ms",
        "Linear isometric data       ",
        "  Shot offset        2.50 m ",
        "  Trace spacing      1.00 m ",
        "Common Source               ",
        "  Shot location     -2.50 m ",
        "Band pass filter            ",
        "       5.00 --     250.00 Hz",
        "         12 --     24 dB/oct",
        "Programmable gain control   ",
        "  Gain balance time window  ",
        "     -10.00  --      90.00ms",
        "  Common factor          2.0",
        "  Exponential factor  0.5000",
        "  Linear factor       0.2500",
    };
    EXPECT_EQ(Lines(H.get(), HdrLabels::English), expected);
}

TEST(HdrtoStrs, FullHeaderChinese) {
    HdrArea H = Full();
    const auto v = Lines(H.get(), HdrLabels::Chinese);
    // Only the format and geometry lines are translated, while the filter and gain lines stay
    // English.
    const std::vector<std::string> expected = {
        "File: shot01.dat",
        "Path: C:\\data\\",
        "记录号.             7   ",
        "道数       24   ",
        "每道采样数    2048   ",
        "                     32 位定点数",
        "采样率(间隔)      0.25ms",
        "延时          -10.00ms",
        "        线性排列数据              ",
        "偏移距(炮至1道)       2.50 m ",
        "道间距      1.00 m ",
        "        共激发点记录              ",
        "激发点位置     -2.50 m ",
        "Band pass filter            ",
        "       5.00 --     250.00 Hz",
        "         12 --     24 dB/oct",
        "Programmable gain control   ",
        "  Gain balance time window  ",
        "     -10.00  --      90.00ms",
        "  Common factor          2.0",
        "  Exponential factor  0.5000",
        "  Linear factor       0.2500",
    };
    EXPECT_EQ(v, expected);
    // Columns are characters: the right-aligned Chinese format line is 28 wide.
    EXPECT_EQ(Utf8Length(v[5]), 28u);
    // "道数" is two characters, so 2 + 7 spaces + "24" + 3 spaces gives 14.
    EXPECT_EQ(Utf8Length(v[3]), 14u);
}

TEST(HdrtoStrs, SingleLines) {
    HdrArea H(NewHdrArea(512));
    H->RcdNbr = 1;
    H->Nch = 24;
    H->Tsz = 1024;
    H->Srt = 0.0005f;
    H->Dls = 20;
    H->FmCd = 0x21;
    H->Flnm.SetTail("plain.dat");
    // No directory in the name means no Path line. Zero GAMd, FltMd and PGCMd print no geometry,
    // filter or gain lines, and FmCd 0x21 reads as 2 x 16 bit; Dls 20 at 0.5 ms gives 10.00 ms.
    const std::vector<std::string> expected = {
        "File: plain.dat",
        "Record No.              1   ",
        "Number of traces       24   ",
        "Samples per Trace    1024   ",
        "      2 x 16 bit fixed point",
        "Sample interval       0.50ms",
        "Delay time           10.00ms",
    };
    EXPECT_EQ(Lines(H.get(), HdrLabels::English), expected);
}

TEST(HdrtoStrs, NoHeaderIsOneLine) {
    // A null header gives a single line in either label set.
    EXPECT_EQ(Lines(nullptr, HdrLabels::English), std::vector<std::string>{"No data file."});
    EXPECT_EQ(Lines(nullptr, HdrLabels::Chinese), std::vector<std::string>{"没有数据文件."});
}

TEST(HdrtoStrs, GroupsAndOddValues) {
    HdrArea H(NewHdrArea(512));
    H->FmCd = 0x0B;  // no name for low bits 11
    H->GAMd = 29;
    H->GatMd = 4;
    H->Ncdp = 12;
    H->Nfld = 2;
    H->XSLc = 1234567.0f;  // wider than its field: the line grows
    H->FltMd = 0x12;
    H->PGCMd = 7;
    H->Tsz = 123456789;
    const auto v = Lines(H.get(), HdrLabels::English);
    // An empty name still prints "File: ". A zero Srt falls back to ns units, and a wide Tsz or
    // XSLc widens its line instead of being cut.
    const std::vector<std::string> expected = {
        "File: ",
        "Record No.              0   ",
        "Number of traces        0   ",
        "Samples per Trace 123456789   ",
        "              unknown format",
        "Sample interval      0.000ns",
        "Delay time           0.000ns",
        "1D data                     ",
        "CDP Gather 12 CDP per file  ",
        "  CDP location 1234567.00 m ",
        "  Fold N                2   ",
        "Band balance filter         ",
        "      0.00  --       0.00 Hz",
        "         0  --      0 dB/oct",
        "PGC/(Time*Time)             ",
    };
    EXPECT_EQ(v, expected);
}
