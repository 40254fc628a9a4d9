// What the batch and comparison pages read: a series of results with a
// file that cannot be read marked missing (its entry empty, not the file
// before it), and the comparison's number of files parsed without
// exceptions.
#include "inversion/drivers/ZVSeries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/dialogs.h"
#include "tests/support/paths.h"
#include "tests/support/zvf_builder.h"

using kvd::CmpCount;

namespace {

// A result of n points at velocity v (frequencies 5, 6, ...).
void WriteResult(const std::string& path, int n, float v) {
    std::vector<float> fq, vr;
    for (int i = 0; i < n; ++i) {
        fq.push_back(5.0f + static_cast<float>(i));
        vr.push_back(v);
    }
    kvdtest::ZvfBytes().Points(fq, vr).WriteTo(path);
}

struct CountCase {
    const char* name;
    const char* text;
    CmpCount kind;
    std::int32_t n;  // after parsing (the start value 7 when not an integer)
};

class CmpCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CmpCountTest, ParsesAndCorrects) {
    const CountCase& c = GetParam();
    std::int32_t n = 7;
    EXPECT_EQ(kvd::ParseCmpCount(c.text, n), c.kind);
    EXPECT_EQ(n, c.n);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CmpCountTest,
    ::testing::Values(CountCase{"Two", "2", CmpCount::Ok, 2}, CountCase{"Five", "5", CmpCount::Ok, 5},
                      CountCase{"Blanks", " 3 ", CmpCount::Ok, 3}, CountCase{"Plus", "+4", CmpCount::Ok, 4},
                      CountCase{"OneBecomesTwo", "1", CmpCount::Corrected, 2},
                      CountCase{"NineBecomesFive", "9", CmpCount::Corrected, 5},
                      CountCase{"Zero", "0", CmpCount::Corrected, 2},
                      CountCase{"Negative", "-3", CmpCount::Corrected, 2},
                      CountCase{"Largest", "2147483647", CmpCount::Corrected, 5},
                      CountCase{"Empty", "", CmpCount::NotInteger, 7},
                      CountCase{"Letters", "abc", CmpCount::NotInteger, 7},
                      CountCase{"Trailing", "3x", CmpCount::NotInteger, 7},
                      CountCase{"Fraction", "2.5", CmpCount::NotInteger, 7},
                      CountCase{"SignOnly", "-", CmpCount::NotInteger, 7},
                      CountCase{"TooLarge", "2147483648", CmpCount::NotInteger, 7},
                      CountCase{"Inner", "1 2", CmpCount::NotInteger, 7},
                      CountCase{"TwoSigns", "+-3", CmpCount::NotInteger, 7}),
    [](const ::testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

TEST(ZVSeries, NamesOfANumberedSeries) {
    kvd::BthName b;
    ASSERT_TRUE(kvd::SetBthName(b, "/d/CV08.ZVF"));
    b.Finc = true;
    b.BthN = 3;
    EXPECT_EQ(kvd::SeriesNames(b), (std::vector<std::string>{"/d/CV08.ZVF", "/d/CV09.ZVF", "/d/CV10.ZVF"}));
    b.BthN = 0;
    EXPECT_TRUE(kvd::SeriesNames(b).empty());
}

// A file that cannot be read, between and after readable ones, is missing:
// its entry is empty and named, and the reader's message was shown.
TEST(ZVSeries, UnreadableFilesAreMissingNotRepeated) {
    kvdtest::TempDir dir;
    const std::string a = dir.file("A.ZVF"), bad = dir.file("B.ZVF"), c = dir.file("C.ZVF"),
                      none = dir.file("NONE.ZVF");
    WriteResult(a, 20, 300);
    kvdtest::ZvfBytes().Points({5, 6, 7}, {1, 2, 3}).Resize(740).WriteTo(bad);  // cut short
    WriteResult(c, 17, 250);

    kvd::MessageRecorder rec;
    const auto e = kvd::ReadEntries(kvd::BKVDFile, {a, bad, c, none, ""});
    ASSERT_EQ(e.size(), 5u);
    const std::vector<bool> read = {e[0].Read, e[1].Read, e[2].Read, e[3].Read, e[4].Read};
    EXPECT_EQ(read, (std::vector<bool>{true, false, true, false, false}));
    EXPECT_EQ(e[0].Rec.FVlm, 20);
    EXPECT_EQ(e[0].Rec.ZVFlnm.str(), a);
    EXPECT_EQ(e[2].Rec.FVlm, 17);
    EXPECT_FLOAT_EQ(e[2].Rec.Vr[16], 250.0f);
    for (int i : {1, 3, 4}) {
        SCOPED_TRACE(i);
        const auto& m = e[static_cast<std::size_t>(i)];
        EXPECT_EQ(m.Rec.FVlm, 0);
        EXPECT_TRUE(m.Rec.Fq.empty());
        EXPECT_EQ(m.Rec.Lyrlm, 0);
    }
    EXPECT_EQ(e[1].Name, bad);
    EXPECT_EQ(e[3].Name, none);
    EXPECT_EQ(rec.count(), 3u);  // one message for each file that failed
    EXPECT_FALSE(kvd::BKVDFile.ZvfOk);
}

TEST(ZVSeries, Texts) {
    EXPECT_EQ(kvd::CmpCountText(), "文件数应大于等于2且小于等于5！");
    EXPECT_EQ(kvd::NotIntegerText("2x"), "'2x' is not a valid integer value");
}

}  // namespace
