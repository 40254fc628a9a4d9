// Description lines and text export of ZVF results, in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/dialogs.h"
#include "records/KVDFile.h"
#include "tests/support/paths.h"
#include "tests/support/zvf_builder.h"

namespace {

using kvd::ZVFilRcd;
using Lines = std::vector<std::string>;

// Spread of 24 traces 2 m apart, first trace 2 m from a source at 0: the
// middle of the spread is at 25 m. Three points, two layers. No value sits
// on a rounding tie of its format.
ZVFilRcd GoldenRecord() {
    ZVFilRcd R;
    kvd::InitZVF(R);
    R.XTFlnm.set("D:\\DATA\\SHOT01.SG2");
    R.ZVFlnm.set("/data/line1/R01.ZVF");
    R.Trlm = 24;
    R.Tr1 = 1;
    R.Tr2 = 24;
    R.StkNTr = 24;
    R.StkMd = 0;
    R.Ofs = 2.0f;
    R.Gsp = 2.0f;
    R.Slc = 0.0f;
    R.minF = 5.0f;
    R.maxF = 50.0f;
    R.minV = 100.0f;
    R.maxV = 400.0f;
    R.FVlm = 3;
    R.Fq = {10.0f, 20.0f, 40.0f};
    R.Vr = {150.0f, 200.0f, 120.0f};
    R.Lyrlm = 2;
    R.Va[0] = 300.0f;
    R.Va[1] = 500.0f;
    R.Vb[0] = 150.0f;
    R.Vb[1] = 250.0f;
    R.Ro[0] = 1.8f;
    R.Ro[1] = 2.0f;
    R.Th[0] = 3.5f;
    R.Th[1] = 0.0f;
    return R;
}

std::string Join(const Lines& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

class ZvfText : public ::testing::Test {
protected:
    void SetUp() override {
        for (kvd::ZVFModule* m : {&kvd::KVDFile, &kvd::BKVDFile, &kvd::CBKVDFile}) m->OvrAll = false;
    }
    kvdtest::TempDir dir;
    kvd::MessageRecorder msgs;
};

TEST_F(ZvfText, EnglishExportIsExact) {
    ZVFilRcd R = GoldenRecord();
    const std::string name = dir.file("R01.TXT");
    kvd::BKVDFile.ZVFToText(R, name);
    ASSERT_TRUE(kvd::BKVDFile.ZvfOk);
    EXPECT_EQ(msgs.count(), 0u);
    EXPECT_EQ(R.ZVFlnm.str(), name);
    const std::string want = Join({
        "KVD File : " + name,
        "Source File : D:\\DATA\\SHOT01.SG2",
        "Number of Traces 24",
        "Traces Used 1 to 24",
        "Offset   2.0 to  48.0m",
        "Stack of 24 traces",
        "   by Fixed X(F)",
        "Frequecy Band :",
        "      5.00 to    50.00Hz",
        "Velocity Band :",
        "     100.0 to    400.0m/s",
        "Total 3 Depth - V data points :",
        "    X-Loc   Depth(m)    V(m/s)",
        "     25.0    -1.500     120.0",
        "     25.0    -5.000     200.0",
        "     25.0    -7.500     150.0",
        "Inversion Model of 2 layers :",
        "   Vp(m/s)   Vs(m/s) D(T/cub.m)     H(m)",
        "     300.0     150.0      1.80      3.50",
        "     500.0     250.0      2.00      0.00",
    });
    EXPECT_EQ(kvdtest::ReadFileBytes(name), want);
}

TEST_F(ZvfText, ChineseExportIsExact) {
    ZVFilRcd R = GoldenRecord();
    R.StkMd = 1;
    R.StkNTr = 23;
    R.Lyrlm = 0;    // no model block at all
    R.Slc = 10.0f;  // moves the spread's middle, not the offsets
    const std::string name = dir.file("结果.TXT");
    kvd::KVDFile.ZVFToText(R, name);
    ASSERT_TRUE(kvd::KVDFile.ZvfOk);
    const std::string want = Join({
        "面波测深文件 : " + name,
        "原始文件 : D:\\DATA\\SHOT01.SG2",
        "总道数 24",
        "使用道数 1 至 24",
        "偏移距   2.0 至  48.0m",
        "叠加 23 道",
        "   由 变化偏移(F)",
        "频率范围 :",
        "      5.00 至    50.00Hz",
        "速度范围 :",
        "     100.0 至    400.0m/s",
        "总计 3 深度 - 速度 数据点数 :",
        "    X-Loc   Depth(m)    V(m/s)",
        "     35.0    -1.500     120.0",
        "     35.0    -5.000     200.0",
        "     35.0    -7.500     150.0",
    });
    EXPECT_EQ(kvdtest::ReadFileBytes(name), want);
}

TEST_F(ZvfText, PointWithoutFrequencyHasNoDepth) {
    ZVFilRcd R = GoldenRecord();
    R.Lyrlm = 0;
    R.Fq = {0.0f, -1.0f, 40.0f};
    const std::string name = dir.file("zero.txt");
    kvd::BKVDFile.ZVFToText(R, name);
    ASSERT_TRUE(kvd::BKVDFile.ZvfOk);
    const std::string text = kvdtest::ReadFileBytes(name);
    const std::string tail =
        "     25.0    -1.500     120.0\r\n"
        "     25.0         -     200.0\r\n"
        "     25.0         -     150.0\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(ZvfText, EnglishDescriptionLines) {
    Lines lines{"left over"};
    kvd::CBKVDFile.ZVFInfo(GoldenRecord(), lines);
    const Lines want = {
        "File: R01.ZVF",
        "Path: /data/line1/",
        "Source: SHOT01.SG2",
        "Path: D:\\DATA\\",
        "Number of Traces 24",
        "Traces Used 1 to 24",
        "Offset   2.0 to  48.0m",
        "Stack of 24 traces",
        "   by Fixed X(F)",
        "Frequecy Band :",
        "      5.00 to    50.00Hz",
        "Velocity Band :",
        "     100.0 to    400.0m/s",
        "Total 3 data points :",
        "F    10.00Hz V    150.0m/s",
        "F    20.00Hz V    200.0m/s",
        "F    40.00Hz V    120.0m/s",
    };
    EXPECT_EQ(lines, want);
}

TEST_F(ZvfText, ChineseDescriptionLines) {
    ZVFilRcd R = GoldenRecord();
    R.StkMd = 1;
    Lines lines;
    kvd::KVDFile.ZVFInfo(R, lines);
    const Lines want = {
        "文件: R01.ZVF",
        "路径: /data/line1/",
        "原文件: SHOT01.SG2",
        "路径: D:\\DATA\\",
        "道数 24",
        "使用道数 1 to 24",
        "偏移距   2.0 到  48.0m",
        "叠加 24 道",
        "   由 变化偏移(F)",
        "频率范围 :",
        "      5.00 to    50.00Hz",
        "速度范围 :",
        "     100.0 to    400.0m/s",
        "总计 3 数据点 :",
        "F    10.00Hz V    150.0m/s",
        "F    20.00Hz V    200.0m/s",
        "F    40.00Hz V    120.0m/s",
    };
    EXPECT_EQ(lines, want);
}

TEST_F(ZvfText, DescriptionEdgeCases) {
    Lines lines;
    ZVFilRcd R = GoldenRecord();
    R.ZVFlnm.set("");
    kvd::BKVDFile.ZVFInfo(R, lines);
    EXPECT_EQ(lines, Lines{"No ZVF file."});
    kvd::KVDFile.ZVFInfo(R, lines);
    EXPECT_EQ(lines, Lines{"没有 ZVF 文件."});

    // Bare names: no folder lines. Unknown stacking mode: the bare "   by ".
    kvd::InitZVF(R);
    R.StkMd = 2;
    kvd::BKVDFile.ZVFInfo(R, lines);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "File: NONAME0.ZVF");
    EXPECT_EQ(lines[1], "Source: NODATA0.DAT");
    EXPECT_EQ(lines[2], "Number of Traces 0");
    EXPECT_EQ(lines[6], "   by ");
    EXPECT_EQ(lines.back(), "Total 0 data points :");
}

TEST_F(ZvfText, ModelLines) {
    ZVFilRcd R = GoldenRecord();
    Lines lines;
    kvd::KVDFile.MdlInfo(R, lines);
    const Lines want = {
        "File :R01.ZVF",
        "Model of 2 Layers :",
        "  1 H    3.50m Vs   150.0m/s",
        "  2 H    0.00m Vs   250.0m/s",
    };
    EXPECT_EQ(lines, want);
    R.Lyrlm = 0;
    kvd::BKVDFile.MdlInfo(R, lines);
    EXPECT_EQ(lines, Lines{"No Layer Model."});
    kvd::KVDFile.MdlInfo(R, lines);
    EXPECT_EQ(lines, Lines{"没有地层模型."});
}

TEST_F(ZvfText, AfterAnExportTheRecordNamesTheTextFile) {
    ZVFilRcd R = GoldenRecord();
    const std::string name = dir.file("OUT.TXT");
    kvd::BKVDFile.ZVFToText(R, name);
    ASSERT_TRUE(kvd::BKVDFile.ZvfOk);
    Lines lines;
    kvd::BKVDFile.ZVFInfo(R, lines);
    EXPECT_EQ(lines.at(0), "File: OUT.TXT");
    EXPECT_EQ(lines.at(1), "Path: " + dir.path().string() + "/");
}

TEST_F(ZvfText, RecordsBrokenInMemoryListOnlyWhatTheyHold) {
    // More points claimed than held, more layers than the arrays: no overrun.
    ZVFilRcd R = GoldenRecord();
    R.FVlm = 1000;
    R.Lyrlm = 40;
    Lines lines;
    kvd::BKVDFile.ZVFInfo(R, lines);
    EXPECT_EQ(lines.back(), "F    40.00Hz V    120.0m/s");
    kvd::BKVDFile.MdlInfo(R, lines);
    EXPECT_EQ(lines.size(), 2u + 32u);
    const std::string name = dir.file("broken.txt");
    kvd::BKVDFile.ZVFToText(R, name);
    EXPECT_TRUE(kvd::BKVDFile.ZvfOk);
}

}  // namespace
