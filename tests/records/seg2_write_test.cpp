// The SEG-2 writer: layout, number texts, geometries and round trips
// through the reader.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/dialogs.h"
#include "platform/core/filesys.h"
#include "records/DataIO.h"
#include "records/Seg2File.h"
#include "tests/support/paths.h"
#include "tests/support/qtr_builder.h"

using namespace kvd;
using kvdtest::QtrGetU16;
using kvdtest::QtrGetU32;

namespace {

// The string entries of an area, read independently: length word, text up
// to the first 0.
std::vector<std::string> Entries(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t to) {
    // Each entry starts with a 16-bit length that counts its own two bytes, so the next entry
    // begins at p + L.
    std::vector<std::string> r;
    std::size_t p = from;
    // The loop stops once a length word would no longer fit before `to`, so an area ending exactly
    // at `to` reads whole.
    while (p + 2 <= to) {
        const std::size_t L = QtrGetU16(b, p);
        // A zero length ends the scan, since `p += 0` would loop forever; padding zeros after the
        // last entry land here.
        if (L == 0) break;
        std::string t;
        // The text stops at the first 0 byte or at the end of the entry, whichever comes first, so
        // terminators and padding are not part of the string.
        for (std::size_t i = p + 2; i < p + L && b[i] != 0; ++i) t += static_cast<char>(b[i]);
        r.push_back(t);
        p += L;
    }
    return r;
}

class Seg2WriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting the shared record flags keeps FileOk and OvrAll from one test out of the next.
        QTRData() = RecordFlags{};
        SetDiskFreeOverride(std::nullopt);
    }
    void TearDown() override { SetDiskFreeOverride(std::nullopt); }
    static std::unique_ptr<TrcSet> Record(int nch, int tsz) {
        auto P = std::make_unique<TrcSet>(nch, tsz);
        for (int k = 0; k < nch; ++k)
            for (int i = 0; i < tsz; ++i) P->TrcpA[k][i] = (k + 1) * 7919 * (i % 2 ? -1 : 1) + i;
        P->NewHdr();
        P->Hdr->GAMd = 17;
        P->Hdr->GatMd = 1;
        P->Hdr->XSLc = 0;
        // With XSLc 0, XSOf 2 and GSpc 1, the source is at 0.0 and trace k+1 is at k+2, which
        // GoldenLayout expects in RECEIVER_LOCATION.
        P->Hdr->XSOf = 2;
        P->Hdr->GSpc = 1;
        P->Hdr->Srt = 0.00025f;
        P->Hdr->Dls = 0;
        return P;
    }
    std::vector<std::uint8_t> Save(const TrcSet& P, const std::string& n = "o.sg2") {
        const std::string name = dir.file(n);
        // Save checks FileOk and returns the raw bytes, so the layout tests can index into the
        // file directly.
        DataIORQNA().SaveSEG2(&P, name);
        EXPECT_TRUE(QTRData().FileOk);
        return kvdtest::QtrReadFile(name);
    }
    std::unique_ptr<TrcSet> Reload(const std::string& n = "o.sg2") {
        std::unique_ptr<TrcSet> P;
        DataIORQNA().ReadData(P, dir.file(n));
        EXPECT_TRUE(QTRData().FileOk);
        return P;
    }
    kvdtest::TempDir dir;
    MessageRecorder rec;
};

}  // namespace

TEST_F(Seg2WriteTest, GoldenLayout) {
    auto P = Record(24, 1024);
    const auto b = Save(*P);
    // 172 bytes of file header, then 24 traces of 156 header bytes plus 1024 × 4 sample bytes: 172
    // + 24 × 4252 = 102220.
    ASSERT_EQ(b.size(), 102220u);
    // File descriptor block.
    const std::uint8_t fd[32] = {0x55, 0x3A, 1, 0, 96, 0, 24, 0, 1, 0, 0, 2, 13, 10};
    // The array lists only its first bytes; the rest of its 32 bytes are zero, so the whole block
    // must match.
    EXPECT_EQ(0, std::memcmp(b.data(), fd, 32));
    // The 96-byte pointer table fills 32..128, so the file strings run from 128 up to the first
    // trace at 172.
    EXPECT_EQ(Entries(b, 128, 172), (std::vector<std::string>{"TRACE_SORT COMMON SOURCE", "UNIT METERS"}));
    for (std::uint32_t k = 0; k < 24; ++k) {
        const std::uint32_t p = QtrGetU32(b, 32 + 4 * k);
        // Traces follow one another with no gap, each 4252 bytes long.
        ASSERT_EQ(p, 172 + k * 4252);
        EXPECT_EQ(QtrGetU16(b, p), 0x4422);
        EXPECT_EQ(QtrGetU16(b, p + 2), 156);
        EXPECT_EQ(QtrGetU32(b, p + 4), 4096u);
        EXPECT_EQ(QtrGetU32(b, p + 8), 1024u);
        EXPECT_EQ(b[p + 12], 2);
        // The reserved bytes of the trace header must stay zero.
        for (std::size_t i = p + 13; i < p + 32; ++i) ASSERT_EQ(b[i], 0);
        const std::string n = std::to_string(k + 1);
        EXPECT_EQ(Entries(b, p + 32, p + 156),
                  (std::vector<std::string>{"CHANNEL_NUMBER " + n, "SAMPLE_INTERVAL 0.00025", "DELAY 0.0",
                                            "SOURCE_LOCATION 0.0",
                                            "RECEIVER_LOCATION " + std::to_string(k + 2) + ".0"}));
        for (int i : {0, 1, 1023})
            ASSERT_EQ(static_cast<std::int32_t>(QtrGetU32(b, p + 156 + 4 * i)), P->TrcpA[k][i]);
    }
}

TEST_F(Seg2WriteTest, RoundTripKeepsGeometrySamplesAndInterval) {
    // The intervals include values with no short decimal form, such as 1/3000 and 5e-7, so the
    // written text must carry enough digits to give back the same float.
    for (float srt : {0.00025f, 0.0000625f, 0.001f, 1.0f / 3000.0f, 5e-7f}) {
        auto P = Record(24, 64);
        P->Hdr->Srt = srt;
        P->Hdr->Dls = -37;
        Save(*P);
        auto Q = Reload();
        ASSERT_TRUE(Q);
        // Unary + turns the header field into a plain value before EXPECT_EQ takes it by
        // reference.
        EXPECT_EQ(+Q->Hdr->Srt, srt);
        EXPECT_EQ(+Q->Hdr->Dls, -37) << srt;
        EXPECT_EQ(+Q->Hdr->GAMd, 17);
        EXPECT_EQ(+Q->Hdr->GatMd, 1);
        EXPECT_EQ(+Q->Hdr->XSOf, 2.0f);
        EXPECT_EQ(+Q->Hdr->GSpc, 1.0f);
        for (int k = 0; k < 24; ++k) ASSERT_EQ(0, std::memcmp(Q->TrcpA[k], P->TrcpA[k], 64 * 4)) << k;
    }
}

TEST_F(Seg2WriteTest, ShortIntervalTextReadsBackExactly) {
    auto P = Record(2, 8);
    P->Hdr->Srt = 0.0000625f;
    const auto b = Save(*P);
    const std::uint32_t p = QtrGetU32(b, 32);
    // The second string entry is the interval, and its length bound comes from the block-size word
    // at p + 2.
    EXPECT_EQ(Entries(b, p + 32, p + QtrGetU16(b, p + 2))[1], "SAMPLE_INTERVAL 0.0000625");
}

TEST_F(Seg2WriteTest, TemplateSizeFor3DAndLongCoordinatesNeverCut) {
    auto P = Record(2, 8);
    PHdrRcd h = P->Hdr;
    h->GAMd = 0;
    ASSERT_TRUE(NewCrd3DTab(h));
    P->Hdr = h;
    Crd3DRcd e0{1.5f, 2.5f, 3.5f, 10, 20, 30};
    Crd3DRcd e1{-1, -2, -3, 11, 21, 31};
    // Trace 1 uses the first table entry, and the text of its source and receiver comes from that
    // entry.
    std::memcpy(Crd3DTabP(h), &e0, sizeof e0);
    std::memcpy(Crd3DTabP(h) + 1, &e1, sizeof e1);
    auto b = Save(*P);
    std::uint32_t p = QtrGetU32(b, 32);
    // Ordinary 3-D numbers still fit the 156-byte template after the 32 fixed bytes.
    EXPECT_EQ(QtrGetU16(b, p + 2), 32 + 156);
    auto ent = Entries(b, p + 32, p + 188);
    EXPECT_EQ(ent[3], "SOURCE_LOCATION 1.5 2.5 3.5");
    EXPECT_EQ(ent[4], "RECEIVER_LOCATION 10.0 20.0 30.0");
    auto Q = Reload();
    ASSERT_TRUE(Q);
    // A file with 3-D locations reads back with GAMd 61, and the second entry matches byte for
    // byte.
    EXPECT_EQ(+Q->Hdr->GAMd, 61);
    EXPECT_EQ(0, std::memcmp(Crd3DTabP(Q->Hdr) + 1, &e1, sizeof e1));

    // UTM-sized coordinates: the area grows for every trace alike.
    Crd3DRcd u{-4649776.5f, -4649776.5f, -4649776.5f, -4649786.5f, -4649796.5f, -4649706.5f};
    std::memcpy(Crd3DTabP(h) + 1, &u, sizeof u);
    b = Save(*P);
    p = QtrGetU32(b, 32);
    const std::uint16_t bs = QtrGetU16(b, p + 2);
    // Coordinates about seven digits long need a larger block, which stays a multiple of 4.
    EXPECT_GT(bs, 32 + 156);
    EXPECT_EQ(bs % 4, 0);
    const std::uint32_t p2 = QtrGetU32(b, 36);
    // The second trace uses the same grown block size as the first.
    EXPECT_EQ(QtrGetU16(b, p2 + 2), bs);
    ent = Entries(b, p2 + 32, p2 + bs);
    EXPECT_EQ(ent[4], "RECEIVER_LOCATION -4649786.5 -4649796.5 -4649706.5");
    Q = Reload();
    ASSERT_TRUE(Q);
    EXPECT_EQ(0, std::memcmp(Crd3DTabP(Q->Hdr) + 1, &u, sizeof u));
}

TEST_F(Seg2WriteTest, OtherGeometries) {
    auto P = Record(3, 8);
    P->Hdr->GAMd = 0;
    Save(*P);
    auto Q = Reload();
    ASSERT_TRUE(Q);
    EXPECT_EQ(+Q->Hdr->GAMd, 0);

    PHdrRcd h = P->Hdr;
    ASSERT_TRUE(NewCrd2DTab(h));
    P->Hdr = h;
    for (int k = 0; k < 3; ++k) {
        // Receivers at x = 2k, y = 5; for the third trace, k = 2 gives "4.0 5.0 0.0".
        Crd2DRcd e{0, 5, 2.0f * k, 5};
        std::memcpy(Crd2DTabP(h) + k, &e, sizeof e);
    }
    const auto b = Save(*P);
    const std::uint32_t p = QtrGetU32(b, 32 + 4 * 2);
    EXPECT_EQ(Entries(b, p + 32, p + QtrGetU16(b, p + 2))[4], "RECEIVER_LOCATION 4.0 5.0 0.0");
    Q = Reload();
    ASSERT_TRUE(Q);
    // The 2-D table comes back as the 1-D mode with spacing 2, which is the x step between the
    // receivers.
    EXPECT_EQ(+Q->Hdr->GAMd, 17);  // the y values are lost: SEG-2 here reads 1-D
    EXPECT_EQ(+Q->Hdr->GSpc, 2.0f);

    // With GatMd 9, the TRACE_SORT entry is written with an empty value.
    P->Hdr->GatMd = 9;
    const auto c = Save(*P);
    // With three traces, the pointer table takes 12 bytes, so the file strings start at 44 and end
    // at the first trace pointer.
    EXPECT_EQ(Entries(c, 32 + 12, QtrGetU32(c, 32))[0], "TRACE_SORT ");
    EXPECT_EQ(Entries(c, 32 + 12, QtrGetU32(c, 32))[1], "UNIT METERS");
}

TEST_F(Seg2WriteTest, OverwriteAndFreeSpace) {
    auto P = Record(2, 8);
    const std::string name = dir.file("x.sg2");
    kvdtest::QtrWriteFile(name, {1, 2});
    // Declining the overwrite prompt must leave the old 2-byte file as it was.
    rec.Script(MsgAnswer::No);
    DataIORQNA().SaveSEG2(P.get(), name);
    EXPECT_FALSE(QTRData().FileOk);
    EXPECT_EQ(kvdtest::QtrReadFile(name).size(), 2u);
    // With OvrAll set, the save overwrites with no prompt at all.
    QTRData().OvrAll = true;
    rec.clear();
    DataIORQNA().SaveSEG2(P.get(), name);
    EXPECT_TRUE(QTRData().FileOk);
    EXPECT_EQ(rec.count(), 0u);

    // 100 free bytes is less than the file needs, so the save must fail before it creates the
    // file.
    SetDiskFreeOverride(100);
    const std::string n2 = dir.file("new.sg2");
    DataIORQNA().SaveSEG2(P.get(), n2);
    EXPECT_FALSE(QTRData().FileOk);
    EXPECT_FALSE(FileExists(n2));
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.texts()[0], "Disk memory unsufficient. ");
}

struct TrimCase {
    const char* name;
    const char* in;
    const char* out;
};
class TrimNumTable : public ::testing::TestWithParam<TrimCase> {};
// TrimNum removes leading blanks and trailing zeros, keeps one digit after the point, and leaves
// integers as they are.
TEST_P(TrimNumTable, Trims) {
    std::string s = GetParam().in;
    TrimNum(s);
    EXPECT_EQ(s, GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(Cases, TrimNumTable,
                         ::testing::Values(TrimCase{"interval", "0.000250", "0.00025"},
                                           TrimCase{"whole", "2.000000", "2.0"},
                                           TrimCase{"half", "12.50", "12.5"}, TrimCase{"zero", "0.0", "0.0"},
                                           TrimCase{"blanks", "    3.10", "3.1"},
                                           TrimCase{"negative", "  -0.50", "-0.5"},
                                           TrimCase{"integer", "100", "100"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Seg2WriteTest, UncreatableFileIsAnAccessError) {
    auto P = Record(2, 8);
    // A plain file is used as a folder, so the file under it cannot be created.
    kvdtest::QtrWriteFile(dir.file("plain"), {1});
    const std::string name = dir.file("plain/o.sg2");
    DataIORQNA().SaveSEG2(P.get(), name);
    EXPECT_FALSE(QTRData().FileOk);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.entries()[0].kind, MsgKind::Warning);
    EXPECT_EQ(rec.texts()[0], "File " + name + " access error");
}

TEST_F(Seg2WriteTest, LongPathsAreWrittenAndReadWhole) {
    const std::string sub = dir.file(std::string(70, 's'));
    std::filesystem::create_directories(sub);
    auto P = Record(3, 16);
    // The path is over 100 characters long because of the 70-character folder.
    const std::string name = sub + "/a-record-saved-under-a-long-folder.sg2";
    DataIORQNA().SaveSEG2(P.get(), name);
    ASSERT_TRUE(QTRData().FileOk);
    std::unique_ptr<TrcSet> Q;
    DataIORQNA().ReadData(Q, name);
    ASSERT_TRUE(QTRData().FileOk);
    // The header file name keeps only the last 31 characters of the path.
    EXPECT_EQ(Q->Hdr->Flnm.Str(), name.substr(name.size() - 31));
    // 64 bytes is the whole third trace: 16 samples of 4 bytes.
    EXPECT_EQ(0, std::memcmp(Q->TrcpA[2], P->TrcpA[2], 64));
    PHdrRcd H = nullptr;
    FileDesc D;
    BDataIO().ReadHdrDesc(H, D, name);
    ASSERT_TRUE(BQTRData().FileOk);
    // The file descriptor keeps the last 63 characters, while Path keeps the whole name.
    EXPECT_EQ(D.DtFlnm.Str(), name.substr(name.size() - 63));
    EXPECT_EQ(D.Path, name);
    FreeHdr(H);
}

TEST_F(Seg2WriteTest, RealRecordSavedAndReloadedUnchanged) {
    KVD_REQUIRE_SEG2_DATA();
    std::unique_ptr<TrcSet> P;
    DataIORQNA().ReadData(P, (kvdtest::Seg2DataDir() / "wghs-26.dat").string());
    ASSERT_TRUE(QTRData().FileOk);
    Save(*P);
    auto Q = Reload();
    ASSERT_TRUE(Q);
    EXPECT_EQ(Q->Nch, P->Nch);
    EXPECT_EQ(Q->Tsz, P->Tsz);
    EXPECT_EQ(+Q->Hdr->Srt, +P->Hdr->Srt);
    EXPECT_EQ(+Q->Hdr->Dls, +P->Hdr->Dls);
    EXPECT_EQ(+Q->Hdr->GAMd, +P->Hdr->GAMd);
    // This loop assumes the sample record has 24 channels and compares each channel's x position.
    for (std::uint16_t k = 1; k <= 24; ++k) EXPECT_EQ(TrcXPos(Q->Hdr, k), TrcXPos(P->Hdr, k)) << k;
    for (int k = 0; k < P->Nch; ++k)
        ASSERT_EQ(0, std::memcmp(Q->TrcpA[k], P->TrcpA[k], std::size_t(P->Tmsz))) << k;
}
