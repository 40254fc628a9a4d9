// Reading QTR headers from files and writing QTR record files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/core/dialogs.h"
#include "platform/core/filesys.h"
#include "records/DataIO.h"
#include "records/QTRData.h"
#include "tests/support/paths.h"
#include "tests/support/qtr_builder.h"
#include "tests/support/seg2_builder.h"

using namespace kvd;
using kvdtest::QtrBytes;

namespace {

// Fixture for QTR file tests; dir supplies temporary paths and rec captures every dialog shown.
// QTRData() is shared state, so its flags and the free-space override are reset both before and
// after each test, keeping an OvrAll or FileOk value or a fake free-space figure from leaking into
// the next test.
class QtrFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Assigning a default RecordFlags clears OvrAll, so overwrite questions are asked again,
        // and clears FileOk.
        QTRData() = RecordFlags{};
        SetDiskFreeOverride(std::nullopt);
    }
    void TearDown() override {
        SetDiskFreeOverride(std::nullopt);
        QTRData() = RecordFlags{};
    }
    // 24 x 1024 record with a distinct pattern per trace.
    static std::unique_ptr<TrcSet> Record(std::uint16_t hdSz = 0) {
        // Sample value (k + 1) * 100000 - i * 3; for example trace 0, sample 1023 holds 100000 -
        // 3069 = 96931, so every trace and sample position carries its own value and a misplaced
        // block shows up.
        auto P = std::make_unique<TrcSet>(24, 1024);
        for (int k = 0; k < 24; ++k)
            for (int i = 0; i < 1024; ++i) P->TrcpA[k][i] = (k + 1) * 100000 - i * 3;
        // hdSz 0 takes the default header from NewHdr; otherwise a (hdSz + 1) * 512-byte area is
        // allocated and the identification, channel count and trace size are filled in by hand.
        if (hdSz == 0) {
            P->NewHdr();
        } else {
            P->Hdr = NewHdrArea((hdSz + 1u) * 512);
            P->Hdr->IdCd = 0xCC;
            P->Hdr->Nch = 24;
            P->Hdr->Tsz = 1024;
        }
        // Format 1 is set so the test can check that the writer still stores format 2, because the
        // samples it writes are 32-bit.
        P->Hdr->FmCd = 1;  // as a record loaded from a 16-bit SEG-2 file
        return P;
    }
    kvdtest::TempDir dir;
    MessageRecorder rec;
};

}  // namespace

// For hdSz 0 and 1 the file is the header area followed directly by 24 traces of 1024 four-byte
// samples, 4096 bytes per trace; hdSz 1 gives 1024 + 98304 = 99328 bytes.
TEST_F(QtrFileTest, WrittenFileMatchesTheLayoutByteForByte) {
    for (std::uint16_t hdSz : {0, 1}) {
        auto P = Record(hdSz);
        const std::string name = dir.file("rec" + std::to_string(hdSz) + ".qtr");
        ASSERT_TRUE(WriteQTR(P.get(), name));
        EXPECT_TRUE(QTRData().FileOk);
        const auto b = kvdtest::QtrReadFile(name);
        // Header length in bytes; the samples start right after it.
        const std::size_t hb = (hdSz + 1u) * 512;
        ASSERT_EQ(b.size(), hb + 24 * 4096);
        EXPECT_EQ(b[0], 0xCC);
        EXPECT_EQ(b[1], 0);
        EXPECT_EQ(b[40], 2);  // the written samples are 32-bit, whatever the origin
        EXPECT_EQ(kvdtest::QtrGetU16(b, 44), 24);
        EXPECT_EQ(kvdtest::QtrGetU32(b, 46), 1024u);
        // Byte 8 holds the stored name length, capped at 31, and bytes 9 onward hold that many
        // bytes taken from the end of the path.
        const std::size_t len = std::min<std::size_t>(31, name.size());
        EXPECT_EQ(b[8], len);
        EXPECT_EQ(std::string(b.begin() + 9, b.begin() + 9 + len), name.substr(name.size() - len));
        // Checks the first, second and last sample of every trace at hb + k * 4096 + i * 4, read
        // in native byte order through memcpy.
        for (int k = 0; k < 24; ++k)
            for (int i : {0, 1, 1023}) {
                std::int32_t v;
                std::memcpy(&v, &b[hb + k * 4096 + i * 4], 4);
                ASSERT_EQ(v, (k + 1) * 100000 - i * 3) << k << " " << i;
            }
    }
    // None of the files existed, so no overwrite question or warning may have been shown.
    EXPECT_EQ(rec.count(), 0u);
}

// Fields set by the test, plus one byte at offset 900, must come back from ReadQTRHdr unchanged;
// the whole 1024-byte area is compared, not only the 192-byte record.
TEST_F(QtrFileTest, WrittenHeaderReadsBackWhole) {
    auto P = Record(1);
    P->Hdr->Srt = 0.00025f;
    P->Hdr->Dls = -40;
    P->Hdr->GAMd = 17;
    P->Hdr->GSpc = 1.5f;
    // Offset 900 lies in the second block, outside every named field, so only a copy of the whole
    // area keeps it.
    reinterpret_cast<std::uint8_t*>(P->Hdr)[900] = 0x5A;
    const std::string name = dir.file("a.qtr");
    ASSERT_TRUE(WriteQTR(P.get(), name));
    // A null pointer lets ReadQTRHdr allocate an area of the size the file declares.
    PHdrRcd H = nullptr;
    ASSERT_TRUE(ReadQTRHdr(H, name));
    ASSERT_EQ(HdrBytes(H), 1024u);
    EXPECT_EQ(0, std::memcmp(H, P->Hdr, 1024));
    FreeHdr(H);
}

// One header-reading case: name becomes the gtest parameter name, bytes builds the file contents
// when the test runs, and ok is the expected result.
struct ReadCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    bool ok;
};
class QtrReadCases : public QtrFileTest, public ::testing::WithParamInterface<ReadCase> {};
// On acceptance there is no message and Flnm holds the last 31 bytes of the path. On refusal the
// caller's pointer and header contents stay as they were, and exactly one "not QTR Format !"
// message names the file.
TEST_P(QtrReadCases, AcceptsOrRefusesCleanly) {
    const std::string name = dir.file("h.qtr");
    kvdtest::QtrWriteFile(name, GetParam().bytes());
    // The header is allocated up front so that a refused read can be shown to leave both the
    // pointer and its RcdNbr untouched.
    PHdrRcd H = NewHdrArea(512);
    H->RcdNbr = 4321;  // the caller's header must survive a refusal
    PHdrRcd before = H;
    const bool ok = ReadQTRHdr(H, name);
    EXPECT_EQ(ok, GetParam().ok);
    EXPECT_EQ(QTRData().FileOk, GetParam().ok);
    if (GetParam().ok) {
        EXPECT_EQ(rec.count(), 0u);
        EXPECT_EQ(H->Flnm.Str(), name.substr(name.size() - std::min<std::size_t>(31, name.size())));
    } else {
        EXPECT_EQ(H, before);
        // The unary plus turns the field into a plain value before EXPECT_EQ compares it.
        EXPECT_EQ(+H->RcdNbr, 4321);
        ASSERT_EQ(rec.count(), 1u);
        EXPECT_EQ(rec.texts()[0], name + " not QTR Format !");
    }
    FreeHdr(H);
}
// The cases are: 511 bytes, one short of a block; exactly one valid block; 512 bytes that match no
// identification; a two-block header cut to 600 bytes; HdSz 127, which declares 128 * 512 = 65536
// bytes and is refused even though the file holds them; EndOfs 600, past a 512-byte area; and a
// complete two-block header.
INSTANTIATE_TEST_SUITE_P(
    Cases, QtrReadCases,
    ::testing::Values(ReadCase{"short_511", [] { return std::vector<std::uint8_t>(511, 0xCC); }, false},
                      ReadCase{"exact_512", [] { return kvdtest::QtrCurrent(0, 2, 24, 1024).bytes(); }, true},
                      ReadCase{"not_qtr", [] { return std::vector<std::uint8_t>(512, 0x11); }, false},
                      ReadCase{"area_past_file",
                               [] {
                                   auto b = kvdtest::QtrCurrent(1, 2, 24, 1024).bytes();
                                   b.resize(600);
                                   return b;
                               },
                               false},
                      ReadCase{"hdsz_127",
                               [] {
                                   auto q = kvdtest::QtrCurrent(0, 2, 1, 1);
                                   // Offset 4 is HdSz, as the layout test shows; 127 goes beyond
                                   // the largest area accepted elsewhere, which is 126 extra
                                   // blocks.
                                   q.U16(4, 127);
                                   auto b = q.bytes();
                                   b.resize(128 * 512);
                                   return b;
                               },
                               false},
                      ReadCase{"endofs_past_area",
                               [] { return kvdtest::QtrCurrent(0, 2, 1, 1).U16(6, 600).bytes(); }, false},
                      ReadCase{"two_blocks", [] { return kvdtest::QtrCurrent(1, 2, 24, 1024).bytes(); },
                               true}),
    [](const auto& i) { return std::string(i.param.name); });

// A block starting 0xDDDD is taken as an old header and converted while it is read. It comes back
// as format 2, mode 17, revision 1 and one block, with the channel count taken from offset 4.
TEST_F(QtrFileTest, OldHeaderIsConverted) {
    QtrBytes q;
    // The offsets follow the old layout used by OldBlock: 4 channel count, 8 spacing, 14 sample
    // interval, 26 trace size.
    q.U16(0, 0xDDDD).U16(4, 12).U16(8, 2).F32(14, 0.001f).U16(26, 512);
    const std::string name = dir.file("old.dat");
    kvdtest::QtrWriteFile(name, q.bytes());
    PHdrRcd H = nullptr;
    ASSERT_TRUE(ReadQTRHdr(H, name));
    EXPECT_EQ(+H->FmCd, 2);
    EXPECT_EQ(+H->GAMd, 17);
    EXPECT_EQ(+H->RvsN, 1);
    EXPECT_EQ(HdrBytes(H), 512u);
    EXPECT_EQ(+H->Nch, 12);
    FreeHdr(H);
}

// A file that cannot be opened gives exactly one Warning whose text contains the full path.
TEST_F(QtrFileTest, MissingFileIsAnAccessError) {
    PHdrRcd H = nullptr;
    const std::string name = dir.file("none.qtr");
    EXPECT_FALSE(ReadQTRHdr(H, name));
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.entries()[0].kind, MsgKind::Warning);
    EXPECT_EQ(rec.texts()[0], "File " + name + " access error");
}

// The 80-character folder makes the path far longer than 31 bytes. The file must still be opened
// by its full path, while Flnm keeps the last 31 bytes: "ddd" plus the 28-byte
// "/record-with-a-long-name.qtr".
TEST_F(QtrFileTest, LongPathIsOpenedWholeAndStoredByItsEnd) {
    const std::string sub = dir.file(std::string(80, 'd'));
    std::filesystem::create_directories(sub);
    const std::string name = sub + "/record-with-a-long-name.qtr";
    kvdtest::QtrWriteFile(name, kvdtest::QtrCurrent(0, 2, 24, 1024).bytes());
    PHdrRcd H = nullptr;
    ASSERT_TRUE(ReadQTRHdr(H, name));
    EXPECT_EQ(H->Flnm.Str(), "ddd/record-with-a-long-name.qtr");
    FreeHdr(H);
}

// The question names only the file, not its folder. Answering No returns false, leaves the 3-byte
// file as it was and keeps OvrAll false. Answering Yes writes the file and sets OvrAll, so a later
// write overwrites without asking.
TEST_F(QtrFileTest, OverwriteQuestion) {
    const std::string name = dir.file("x.qtr");
    kvdtest::QtrWriteFile(name, {1, 2, 3});
    auto P = Record();
    rec.Script(MsgAnswer::No);
    EXPECT_FALSE(WriteQTR(P.get(), name));
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.entries()[0].kind, MsgKind::YesNo);
    EXPECT_EQ(rec.texts()[0], "Overwrite x.qtr");
    EXPECT_EQ(kvdtest::QtrReadFile(name).size(), 3u);
    EXPECT_FALSE(QTRData().OvrAll);

    rec.clear();
    rec.Script(MsgAnswer::Yes);
    EXPECT_TRUE(WriteQTR(P.get(), name));
    EXPECT_TRUE(QTRData().OvrAll);
    EXPECT_EQ(rec.count(), 1u);
    EXPECT_TRUE(WriteQTR(P.get(), name));  // asks nothing now
    EXPECT_EQ(rec.count(), 1u);
}

// The record needs 512 + 24 * 4096 = 98816 bytes. With one byte less free, the write is refused
// before the old file is opened, and exactly that amount passes, so the check means at least this
// much free.
TEST_F(QtrFileTest, TooLittleFreeSpaceLeavesTheOldFile) {
    const std::string name = dir.file("keep.qtr");
    const std::vector<std::uint8_t> old = {9, 8, 7, 6, 5};
    kvdtest::QtrWriteFile(name, old);
    // OvrAll skips the overwrite question, so the free-space warning is the only dialog.
    QTRData().OvrAll = true;
    SetDiskFreeOverride(512 + 24 * 4096 - 1);
    auto P = Record();
    EXPECT_FALSE(WriteQTR(P.get(), name));
    EXPECT_FALSE(QTRData().FileOk);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.entries()[0].kind, MsgKind::Warning);
    EXPECT_EQ(rec.texts()[0], "No disk free space");
    EXPECT_EQ(kvdtest::QtrReadFile(name), old);
    SetDiskFreeOverride(512 + 24 * 4096);
    EXPECT_TRUE(WriteQTR(P.get(), name));
}

// Every write to /dev/full fails with no space, although opening it succeeds. A huge free-space
// override gets past the free-space check, so the failure must come from the write itself and must
// clear FileOk; SaveSEG2 must also report it with one message.
TEST_F(QtrFileTest, FullDiskIsNeverReportedAsSuccess) {
    if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    QTRData().OvrAll = true;
    SetDiskFreeOverride(int64_t(1) << 40);
    auto P = Record();
    EXPECT_FALSE(WriteQTR(P.get(), "/dev/full"));
    EXPECT_FALSE(QTRData().FileOk);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.texts()[0], "File /dev/full access error");
    rec.clear();
    DataIORQNA().SaveSEG2(P.get(), "/dev/full");
    EXPECT_FALSE(QTRData().FileOk);
    EXPECT_EQ(rec.count(), 1u);
}

// One component of the path is a regular file, so the file cannot be created and an access error
// is reported.
TEST_F(QtrFileTest, UncreatableFileIsAnAccessError) {
    auto P = Record();
    kvdtest::QtrWriteFile(dir.file("plain"), {1});
    const std::string name = dir.file("plain/r.qtr");  // a file is no folder
    EXPECT_FALSE(WriteQTR(P.get(), name));
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.texts()[0], "File " + name + " access error");
}

// A 16-bit SEG-2 file of 3 traces of 10 samples, -i * 100, loads with header format 1. Saved as
// QTR, byte 40 is 2 and sample 9 of trace 0, at 512 + 36, reads back as the 32-bit value -900.
TEST_F(QtrFileTest, Seg2RecordSavedAsQtrCarries32BitFormat) {
    auto def = kvdtest::Seg2Plain(3, 10, 0, 2, 1);
    for (auto& t : def.traces) {
        std::vector<std::int16_t> v(10);
        for (int i = 0; i < 10; ++i) v[i] = static_cast<std::int16_t>(-i * 100);
        t.fmt = 1;
        t.data = kvdtest::Seg2Data16(v);
    }
    const std::string src = dir.file("s16.sg2");
    kvdtest::QtrWriteFile(src, kvdtest::BuildSeg2(def));
    std::unique_ptr<TrcSet> P;
    DataIORQNA().ReadData(P, src);
    ASSERT_TRUE(QTRData().FileOk);
    EXPECT_EQ(+P->Hdr->FmCd, 1);
    const std::string out = dir.file("s16.qtr");
    ASSERT_TRUE(WriteQTR(P.get(), out));
    const auto b = kvdtest::QtrReadFile(out);
    EXPECT_EQ(b[40], 2);
    EXPECT_EQ(static_cast<std::int32_t>(kvdtest::QtrGetU32(b, 512 + 4 * 9)), -900);
}
