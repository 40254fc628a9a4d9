// Numbered file series: parsing the first name, the names of the files,
// the last name and the caption.
#include <gtest/gtest.h>

#include <string>

#include "records/BthName.h"

using namespace kvd;

namespace {

// Builds a series from its first name, then sets the counting direction and the file count;
// clearing Dfxd makes the names use no fixed width, so a number is written with only its own
// digits.
BthName Series(const std::string& first, bool inc, std::int32_t n, bool fixedOff = false) {
    BthName B;
    EXPECT_TRUE(SetBthName(B, first));
    B.Finc = inc;
    B.BthN = n;
    if (fixedOff) B.Dfxd = 0;
    return B;
}

// One case: the expected name of file i in a series of n files that begins with `first`.
struct NameRow {
    const char* label;
    const char* first;
    bool inc;
    bool fixedOff;  // the fixed width switched off
    std::int32_t n;
    std::int32_t i;
    const char* expected;
};

class SeriesNames : public ::testing::TestWithParam<NameRow> {};

TEST_P(SeriesNames, FileName) {
    const NameRow& r = GetParam();
    // File i takes number OrgOrd plus (i-1), or minus (i-1) when counting down. An i of 0 or above
    // n gives an empty name.
    EXPECT_EQ(BthFileName(Series(r.first, r.inc, r.n, r.fixedOff), r.i), r.expected);
}

// Each label becomes the test's name. Traces: "REC9" counting up, i=3, gives 9+2=11, which is
// wider than the first name. "LINE-5" with i=6 gives 0, so no sign is written. "0001" counting
// down with i=3 gives -1, padded to four characters with the zeros before the minus. "/d/A.12345"
// keeps the extension ".123" and the head "/d/A.1", so i=2 gives "/d/A.2.123".
INSTANTIATE_TEST_SUITE_P(
    Table, SeriesNames,
    ::testing::Values(
        NameRow{"FixedUp", "/d/REC001.DAT", true, false, 12, 12, "/d/REC012.DAT"},
        NameRow{"FixedDownToZero", "/d/REC001.DAT", false, false, 2, 2, "/d/REC000.DAT"},
        NameRow{"FreeWidthGrows", "/d/REC9.DAT", true, false, 3, 3, "/d/REC11.DAT"},
        NameRow{"FreeWidthSecond", "/d/REC9.DAT", true, false, 3, 2, "/d/REC10.DAT"},
        NameRow{"DigitNameFixedDown", "/d/1000.SG2", false, false, 3, 2, "/d/0999.SG2"},
        NameRow{"DigitNameFixedDown3", "/d/1000.SG2", false, false, 3, 3, "/d/0998.SG2"},
        NameRow{"NegativeUpThroughZero", "/d/LINE-5.DAT", true, false, 7, 5, "/d/LINE-1.DAT"},
        NameRow{"NegativeToZero", "/d/LINE-5.DAT", true, false, 7, 6, "/d/LINE0.DAT"},
        NameRow{"NegativeToPositive", "/d/LINE-5.DAT", true, false, 7, 7, "/d/LINE1.DAT"},
        NameRow{"NoNumberAnyI", "/d/REC.DAT", true, false, 5, 4, "/d/REC.DAT"},
        NameRow{"SingleFileIsOrgnm", "/d/REC001.DAT", true, true, 1, 1, "/d/REC001.DAT"},
        NameRow{"TwoFilesRebuiltFree", "/d/REC001.DAT", true, true, 2, 1, "/d/REC1.DAT"},
        NameRow{"ZeroIsEmpty", "/d/REC001.DAT", true, false, 3, 0, ""},
        NameRow{"BeyondIsEmpty", "/d/REC001.DAT", true, false, 3, 4, ""},
        NameRow{"ZerosBeforeMinus", "/d/0001.DAT", false, false, 3, 3, "/d/00-1.DAT"},
        NameRow{"LongExtensionCut", "/d/A1.ABCDEF", true, false, 2, 2, "/d/A1.ABCDEF"},
        NameRow{"NumberInExtension", "/d/A.12345", true, false, 2, 2, "/d/A.2.123"},
        NameRow{"DotInFolderOnly", "/d/v1.2/REC7", true, false, 2, 2, "/d/v1.2/REC8"},
        NameRow{"CountingPastInt32", "/d/X2147483647.DAT", true, false, 3, 3, "/d/X2147483649.DAT"},
        NameRow{"CountingBelowInt32", "/d/X-2147483648.DAT", false, false, 2, 2, "/d/X-2147483649.DAT"}),
    [](const ::testing::TestParamInfo<NameRow>& i) { return std::string(i.param.label); });

TEST(BthName, FieldsOfTheFirstName) {
    BthName B;
    ASSERT_TRUE(SetBthName(B, "/d/REC001.DAT"));
    EXPECT_EQ(B.Hdnm, "/d/REC");
    EXPECT_EQ(B.Extnm, ".DAT");
    EXPECT_TRUE(B.Ford);
    EXPECT_TRUE(B.Finc);
    EXPECT_EQ(B.OrgOrd, 1);
    EXPECT_EQ(B.Orgfxd, 3);
    EXPECT_EQ(B.Dfxd, 3);
    EXPECT_EQ(B.BthN, 1);
    EXPECT_TRUE(B.Ordnm.empty());

    ASSERT_TRUE(SetBthName(B, "/d/1000.SG2"));
    EXPECT_EQ(B.Dfxd, 4);  // four digits and a name that begins with one
    ASSERT_TRUE(SetBthName(B, "/d/A1234.SG2"));
    EXPECT_EQ(B.Dfxd, 0);  // the name begins with a letter, the number with 1

    ASSERT_TRUE(SetBthName(B, "/d/LINE-5.DAT"));
    // The minus sign belongs to the number. Orgfxd counts both characters of "-5", yet the width
    // is not fixed.
    EXPECT_EQ(B.OrgOrd, -5);
    EXPECT_EQ(B.Orgfxd, 2);
    EXPECT_EQ(B.Dfxd, 0);
    EXPECT_EQ(B.Hdnm, "/d/LINE");

    ASSERT_TRUE(SetBthName(B, "/d/REC.DAT"));
    // The head ends in a letter, so no number is found; any i then returns the first name
    // unchanged.
    EXPECT_FALSE(B.Ford);
    EXPECT_EQ(B.Hdnm, "/d/REC");
    EXPECT_EQ(B.OrgOrd, 0);
    EXPECT_EQ(B.Orgfxd, 0);
    EXPECT_EQ(B.BthN, 1);

    // An extension of more than 4 characters keeps 4; the head loses only 4.
    ASSERT_TRUE(SetBthName(B, "/d/A1.ABCDEF"));
    EXPECT_EQ(B.Extnm, ".ABC");
    EXPECT_EQ(B.Hdnm, "/d/A1.AB");
    // The cut head "/d/A1.AB" ends in a letter, so the 1 is not taken as the series number.
    EXPECT_FALSE(B.Ford);
}

// A folder longer than 63 characters must survive both in Orgnm and in the built names.
TEST(BthName, LongPathsAreKeptWhole) {
    const std::string folder = "/home/someone/surveys/2024-05-17 river bank, line 3/raw shot records/";
    ASSERT_GT(folder.size(), 63u);
    const BthName B = Series(folder + "REC001.DAT", true, 3);
    EXPECT_EQ(B.Orgnm, folder + "REC001.DAT");
    EXPECT_EQ(BthFileName(B, 3), folder + "REC003.DAT");
    // The last name drops the folder and keeps only the file part.
    EXPECT_EQ(BthLastName(B), "REC003.DAT");
}

TEST(BthName, NumbersBeyondInt32AreRefused) {
    BthName B = Series("/d/OLD1.DAT", true, 4);
    std::string err;
    // The number after the head must fit in a signed 32-bit value. The error text quotes the
    // digits as read.
    EXPECT_FALSE(SetBthName(B, "/d/REC99999999999.DAT", &err));
    EXPECT_EQ(err, "'99999999999' is not a valid integer value");
    // After a refusal BthN is 0, so even i=1 builds no name.
    EXPECT_EQ(B.BthN, 0);  // unusable
    EXPECT_EQ(BthFileName(B, 1), "");
    EXPECT_FALSE(SetBthName(B, "/d/X2147483648.DAT", &err));
    EXPECT_FALSE(SetBthName(B, "/d/X-2147483649.DAT", &err));
    EXPECT_EQ(err, "'-2147483649' is not a valid integer value");

    ASSERT_TRUE(SetBthName(B, "/d/X-2147483648.DAT", &err));
    EXPECT_EQ(B.OrgOrd, INT32_MIN);
    EXPECT_TRUE(err.empty());
    // Leading zeros do not count towards the range.
    ASSERT_TRUE(SetBthName(B, "/d/X" + std::string(40, '0') + "7.DAT"));
    EXPECT_EQ(B.OrgOrd, 7);
    // The width counts the forty leading zeros plus the final 7.
    EXPECT_EQ(B.Dfxd, 41);
}

TEST(BthName, LastNameAndCaption) {
    BthName B;
    // A default BthName has no names; the caption shows placeholders.
    EXPECT_EQ(BthCaption(B), "? ... ?");
    EXPECT_EQ(BthLastName(B), "");
    EXPECT_EQ(BthFileName(B, 1), "");

    B = Series("/d/REC001.DAT", true, 1);
    EXPECT_EQ(BthCaption(B), "/d/REC001.DAT");
    EXPECT_EQ(BthLastName(B), "REC001.DAT");

    B = Series("/d/REC001.DAT", true, 3);
    // The caption joins the full first name and the last name without its folder, so the folder is
    // shown once.
    EXPECT_EQ(BthCaption(B), "/d/REC001.DAT ... REC003.DAT");
    B.Dfxd = 0;
    // Clearing Dfxd after setup changes the last name from REC003 to REC3.
    EXPECT_EQ(BthLastName(B), "REC3.DAT");

    B = Series("/d/REC.DAT", true, 1);
    // A one-file series without a number still shows just its first name.
    EXPECT_EQ(BthCaption(B), "/d/REC.DAT");
}

}  // namespace
