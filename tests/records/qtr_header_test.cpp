// Record header layout, identification, old-header conversion, geometry
// tables, trace positions, sample-interval units and the trace set.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/dialogs.h"
#include "records/QTRFile.h"
#include "tests/support/qtr_builder.h"

using namespace kvd;
using kvdtest::QtrBytes;

namespace {

// Allocates an area as large as the vector and copies the bytes in; the returned HdrArea owns it.
HdrArea AreaFrom(const std::vector<std::uint8_t>& b) {
    HdrArea H(NewHdrArea(static_cast<std::uint32_t>(b.size())));
    std::memcpy(H.get(), b.data(), b.size());
    return H;
}

// Copies HdrBytes(H) bytes, which covers the whole area including everything past the record.
std::vector<std::uint8_t> BytesOf(const HdrRcd* H) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(H);
    return std::vector<std::uint8_t>(p, p + HdrBytes(H));
}

}  // namespace

// Writes the header with QtrBytes at the documented offsets and reads every field back through
// HdrRcd. Signed fields come from raw unsigned bytes: 0xFFFFFFF6 at 54 must read as Dls -10, and
// -12 at 110 as LSlp -12.
TEST(HdrRcdLayout, EveryFieldAtItsOffsetAndBytesRoundTrip) {
    // A distinct sentinel in every field, written by the independent builder.
    QtrBytes q(1024);
    // HdSz 1 declares a 1024-byte area, which HdrBytes must report.
    q.U8(0, 0xCC).U8(1, 0).U16(2, 0x0102).U16(4, 1).U16(6, 0x0300).Str(8, "abc/def.dat");
    q.U8(40, 4).U8(41, 0x41).U16(42, 0x4243).U16(44, 0x4445).U32(46, 0x46474849).F32(50, 0.125f);
    q.U32(54, 0xFFFFFFF6u);
    // The unnamed gaps are filled with their own offsets, so a field that reaches into a gap reads
    // a value different from the one expected.
    for (int i = 58; i < 64; ++i) q.U8(i, static_cast<std::uint8_t>(i));
    q.U16(64, 17).U16(66, 4).U16(68, 0x0200).F32(70, 1.5f).F32(74, -2.5f).F32(78, 3.25f);
    q.F32(82, 4.75f).F32(86, 5.5f).U16(90, 6).U16(92, 7).U8(94, 0x5E).U8(95, 0x5F);
    q.U16(96, 0x6061).U16(98, 0x6263).U16(100, 0x21).F32(102, 10.5f).F32(106, 200.25f);
    q.U16(110, static_cast<std::uint16_t>(-12)).U16(112, 24);
    for (int i = 114; i < 126; ++i) q.U8(i, static_cast<std::uint8_t>(i));
    q.U16(126, 3).U32(128, 100).U32(132, static_cast<std::uint32_t>(-200)).F32(136, 1.25f);
    q.F32(140, 0.5f).F32(144, 0.0625f);
    for (int i = 148; i < 160; ++i) q.U8(i, static_cast<std::uint8_t>(i));
    q.U16(160, 0xA0A1).U16(162, 0xA2A3).U16(164, 0xA4A5).F32(166, 1500.0f);
    for (int i = 170; i < 192; ++i) q.U8(i, static_cast<std::uint8_t>(i));
    // The bytes past the 192-byte record get i * 7 truncated to a byte, so the CopyHdr check below
    // covers them too.
    for (int i = 192; i < 1024; ++i) q.U8(i, static_cast<std::uint8_t>(i * 7));

    HdrArea H = AreaFrom(q.bytes());
    EXPECT_EQ(+H->IdCd, 0xCC);
    EXPECT_EQ(+H->RvsN, 0x0102);
    EXPECT_EQ(+H->HdSz, 1);
    EXPECT_EQ(HdrBytes(H.get()), 1024u);
    EXPECT_EQ(+H->EndOfs, 0x0300);
    EXPECT_EQ(H->Flnm.Str(), "abc/def.dat");
    EXPECT_EQ(+H->FmCd, 4);
    EXPECT_EQ(+H->FmRsv, 0x41);
    EXPECT_EQ(+H->RcdNbr, 0x4243);
    EXPECT_EQ(+H->Nch, 0x4445);
    EXPECT_EQ(+H->Tsz, 0x46474849);
    EXPECT_EQ(+H->Srt, 0.125f);
    EXPECT_EQ(+H->Dls, -10);
    EXPECT_EQ(+H->GAMd, 17);
    EXPECT_EQ(+H->GatMd, 4);
    EXPECT_EQ(+H->GATabOfs, 0x0200);
    EXPECT_EQ(+H->GSpc, 1.5f);
    EXPECT_EQ(+H->XSOf, -2.5f);
    EXPECT_EQ(+H->YSOf, 3.25f);
    EXPECT_EQ(+H->XSLc, 4.75f);
    EXPECT_EQ(+H->XStp, 5.5f);
    EXPECT_EQ(+H->Nfld, 6);
    EXPECT_EQ(+H->Ncdp, 7);
    EXPECT_EQ(+H->SrcHdrOfs, 0x6061);
    EXPECT_EQ(+H->SrcBthOfs, 0x6263);
    EXPECT_EQ(+H->FltMd, 0x21);
    EXPECT_EQ(+H->LPF, 10.5f);
    EXPECT_EQ(+H->HPF, 200.25f);
    EXPECT_EQ(+H->LSlp, -12);
    EXPECT_EQ(+H->HSlp, 24);
    EXPECT_EQ(+H->PGCMd, 3);
    EXPECT_EQ(+H->LBW, 100);
    EXPECT_EQ(+H->HBW, -200);
    EXPECT_EQ(+H->BlG, 1.25f);
    EXPECT_EQ(+H->ExG, 0.5f);
    EXPECT_EQ(+H->LnG, 0.0625f);
    EXPECT_EQ(+H->NMOMd, 0xA0A1);
    EXPECT_EQ(+H->VTabOfs, 0xA2A3);
    EXPECT_EQ(+H->NVRcd, 0xA4A5);
    EXPECT_EQ(+H->CnVlc, 1500.0f);

    // A copy of the area (as every change of owner makes) is byte-identical,
    // including the bytes beyond the record.
    PHdrRcd c = CopyHdr(H.get());
    // The copy must match the source for the full length HdrBytes gives.
    EXPECT_EQ(BytesOf(c), q.bytes());
    FreeHdr(c);
    // FreeHdr nulls the caller's pointer as well as freeing the area.
    EXPECT_EQ(c, nullptr);
}

// A length byte of 200 is more than the name field holds; Str stops at 31 bytes.
TEST(HdrRcdLayout, OverlongLengthByteIsClampedOnReading) {
    QtrBytes q;
    q.U8(0, 0xCC).U8(8, 200);
    for (int i = 9; i < 40; ++i) q.U8(i, 'x');
    HdrArea H = AreaFrom(q.bytes());
    EXPECT_EQ(H->Flnm.Str(), std::string(31, 'x'));
}

// SetTail keeps the end of the path and cuts by bytes: the 45-byte path loses its first 14 bytes.
TEST(HdrRcdLayout, PathKeepsItsEndOnWholeCharacters) {
    HdrArea H(NewHdrArea(512));
    H->Flnm.SetTail("/home/user/surveys/2024/line-07/shot-0012.dat");  // 45 bytes
    EXPECT_EQ(H->Flnm.Str(), "veys/2024/line-07/shot-0012.dat");       // last 31
    // Three-byte characters: a cut never splits one.
    H->Flnm.SetTail("/数据/测线七号/炮点十二号记录.dat");
    const std::string s = H->Flnm.Str();
    EXPECT_LE(s.size(), 31u);
    EXPECT_EQ(s, "号/炮点十二号记录.dat");  // 29 bytes: one more character would need 32
}

// One identification case: bytes 0, 1 and 40 of a block and the value HdrFmCd must return.
struct FmCdCase {
    const char* name;
    std::uint8_t b0, b1, b40;
    std::uint16_t expected;
};
class HdrFmCdTable : public ::testing::TestWithParam<FmCdCase> {};
// In a zeroed block, 0xCC followed by 0x00 returns byte 40 as the format code. The pairs 0xCC 0xCC
// and 0xDD 0xDD return 0xAAAA, the old-header mark, and every other start returns 0xFFFF.
TEST_P(HdrFmCdTable, Classifies) {
    std::uint8_t block[512] = {};
    block[0] = GetParam().b0;
    block[1] = GetParam().b1;
    block[40] = GetParam().b40;
    EXPECT_EQ(HdrFmCd(block), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, HdrFmCdTable,
    ::testing::Values(FmCdCase{"current", 0xCC, 0x00, 4, 4}, FmCdCase{"current_2", 0xCC, 0x00, 2, 2},
                      FmCdCase{"old_cc", 0xCC, 0xCC, 2, 0xAAAA}, FmCdCase{"old_dd", 0xDD, 0xDD, 2, 0xAAAA},
                      FmCdCase{"cc01", 0xCC, 0x01, 2, 0xFFFF}, FmCdCase{"zero", 0x00, 0x00, 2, 0xFFFF},
                      FmCdCase{"dd00", 0xDD, 0x00, 2, 0xFFFF}),
    [](const auto& i) { return std::string(i.param.name); });

// ---- old header ----

namespace {
// Builds an old-layout block: id at 0, record number 77 at 2, channel count at 4, -6 at 6, spacing
// at 8, interval at 14, trace size 1024 at 26, delay 20 at 28 and fold at 140.
QtrBytes OldBlock(std::uint16_t id, std::uint16_t nch, std::int16_t spacing, std::int16_t fold) {
    QtrBytes q;
    q.U16(0, id).U16(2, 77).U16(4, nch).U16(6, static_cast<std::uint16_t>(-6));
    q.U16(8, static_cast<std::uint16_t>(spacing)).F32(14, 0.0005f).U16(26, 1024).U16(28, 20);
    q.U16(140, static_cast<std::uint16_t>(fold));
    return q;
}
// Converts the bytes in place, copies out sizeof(HdrRcd) bytes as the record, and requires every
// later byte of the 512-byte block to be zero.
HdrRcd Convert(QtrBytes q) {
    CnvOldHdr(q.bytes().data());
    HdrRcd h;
    std::memcpy(&h, q.bytes().data(), sizeof h);
    // Everything after the record is zero.
    for (std::size_t i = sizeof h; i < 512; ++i) EXPECT_EQ(q.bytes()[i], 0) << i;
    return h;
}
}  // namespace

// Fold 2 over 24 traces gives a CDP gather, GatMd 4, with 24 / 2 = 12 CDPs. The old fields map as
// follows: spacing 4 to GSpc, the -6 at 6 to XSOf, 1024 to Tsz and 20 to Dls. The old name length
// stays 0.
TEST(CnvOldHdr, CdpGatherFromFoldAndTraceCount) {
    HdrRcd h = Convert(OldBlock(0xDDDD, 24, 4, 2));
    EXPECT_EQ(+h.IdCd, 0xCC);
    EXPECT_EQ(+h.IdRsv, 0);
    EXPECT_EQ(+h.RvsN, 1);
    EXPECT_EQ(+h.HdSz, 0);
    EXPECT_EQ(+h.EndOfs, 0);
    EXPECT_EQ(+h.Flnm.Len, 0);
    EXPECT_EQ(+h.FmCd, 2);
    EXPECT_EQ(+h.GAMd, 17);
    EXPECT_EQ(+h.RcdNbr, 77);
    EXPECT_EQ(+h.Nch, 24);
    EXPECT_EQ(+h.Tsz, 1024);
    EXPECT_EQ(+h.Dls, 20);
    EXPECT_EQ(+h.Srt, 0.0005f);
    EXPECT_EQ(+h.XSOf, -6.0f);
    EXPECT_EQ(+h.GSpc, 4.0f);
    EXPECT_EQ(+h.GatMd, 4);
    EXPECT_EQ(+h.Nfld, 2);
    EXPECT_EQ(+h.Ncdp, 12);
    EXPECT_EQ(+h.XStp, 12.0f);
}

// Fold 0 gives GatMd 1, and an id of 0xCCCC gives format 1, where 0xDDDD gives 2. Fold 1 gives
// GatMd 2. Fold 3 with 7 traces gives GatMd 5 with no fold or CDP count, GSpc and XStp 2 (half the
// spacing of 4) and XSOf 0.
TEST(CnvOldHdr, GatherModesFromFold) {
    EXPECT_EQ(Convert(OldBlock(0xCCCC, 24, 4, 0)).GatMd, 1);
    EXPECT_EQ(Convert(OldBlock(0xCCCC, 24, 4, 0)).FmCd, 1);
    EXPECT_EQ(Convert(OldBlock(0xDDDD, 24, 4, 1)).GatMd, 2);
    HdrRcd h = Convert(OldBlock(0xDDDD, 7, 4, 3));
    EXPECT_EQ(+h.GatMd, 5);
    EXPECT_EQ(+h.Nfld, 0);
    EXPECT_EQ(+h.Ncdp, 0);
    EXPECT_EQ(+h.XStp, 2.0f);
    EXPECT_EQ(+h.GSpc, 2.0f);
    EXPECT_EQ(+h.XSOf, 0.0f);
}

// Old filter code, and the filter mode and slopes the conversion must give.
struct FltCase {
    const char* name;
    std::int16_t code;
    std::uint16_t fltMd;
    std::int16_t lslp, hslp;
};
class CnvOldFilter : public ::testing::TestWithParam<FltCase> {};
// The code is at 32, the frequencies at 34 and 36, the slopes at 44 and 46. Codes 1 and 3 give
// mode 1, codes 2 and 4 give mode 2. Codes 1 and 2 fix both slopes at 96, codes 3 and 4 copy them
// from the block, and any other code leaves filtering at zero.
TEST_P(CnvOldFilter, FilterHistory) {
    QtrBytes q = OldBlock(0xDDDD, 24, 2, 0);
    q.U16(32, static_cast<std::uint16_t>(GetParam().code)).U16(34, 10).U16(36, 250).U16(44, 12).U16(46, 18);
    HdrRcd h = Convert(q);
    EXPECT_EQ(+h.FltMd, GetParam().fltMd);
    EXPECT_EQ(+h.LSlp, GetParam().lslp);
    EXPECT_EQ(+h.HSlp, GetParam().hslp);
    if (GetParam().fltMd != 0) {
        EXPECT_EQ(+h.LPF, 10.0f);
        EXPECT_EQ(+h.HPF, 250.0f);
    } else {
        EXPECT_EQ(+h.LPF, 0.0f);
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, CnvOldFilter,
                         ::testing::Values(FltCase{"none", 0, 0, 0, 0}, FltCase{"pass96", 1, 1, 96, 96},
                                           FltCase{"balance96", 2, 2, 96, 96},
                                           FltCase{"pass_slopes", 3, 1, 12, 18},
                                           FltCase{"balance_slopes", 4, 2, 12, 18},
                                           FltCase{"unknown", 7, 0, 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// The gain mode at 48 is copied to PGCMd. The 16-bit counts at 50 and 52 become 32-bit LBW and
// HBW, with -5 kept negative, and the floats at 56, 60 and 64 are copied. 0xFFFF at 26 likewise
// comes out as Tsz -1.
TEST(CnvOldHdr, GainCopiedAndNegativeCountSignExtended) {
    QtrBytes q = OldBlock(0xDDDD, 24, 2, 0);
    q.U16(48, 2).U16(50, static_cast<std::uint16_t>(-5)).U16(52, 300);
    q.F32(56, 1.5f).F32(60, 0.25f).F32(64, 0.125f).U16(26, 0xFFFF);
    HdrRcd h = Convert(q);
    EXPECT_EQ(+h.PGCMd, 2);
    EXPECT_EQ(+h.LBW, -5);
    EXPECT_EQ(+h.HBW, 300);
    EXPECT_EQ(+h.BlG, 1.5f);
    EXPECT_EQ(+h.ExG, 0.25f);
    EXPECT_EQ(+h.LnG, 0.125f);
    EXPECT_EQ(+h.Tsz, -1);
    // Gain mode 0 leaves the gain fields 0.
    QtrBytes z = OldBlock(0xDDDD, 24, 2, 0);
    z.U16(50, 9).F32(56, 1.5f);
    HdrRcd g = Convert(z);
    EXPECT_EQ(+g.PGCMd, 0);
    EXPECT_EQ(+g.LBW, 0);
    EXPECT_EQ(+g.BlG, 0.0f);
}

// ---- geometry tables ----

TEST(GeometryTable, FortyTracesFitFortyOneGrowTheArea) {
    // 40 entries of 8 bytes from offset 192 end exactly at 512, so the area keeps its size and
    // EndOfs becomes 512. The table functions may reallocate and take the pointer by reference, so
    // ownership leaves the HdrArea for the call and is taken back after it.
    HdrArea h40(NewHdrArea(512));
    h40->IdCd = 0xCC;
    h40->Nch = 40;
    PHdrRcd p = h40.release();
    ASSERT_TRUE(NewCrd1DTab(p));
    h40.reset(p);
    EXPECT_EQ(HdrBytes(h40.get()), 512u);
    EXPECT_EQ(+h40->GATabOfs, 192);
    EXPECT_EQ(+h40->EndOfs, 512);
    EXPECT_EQ(+h40->GAMd, 29);
    EXPECT_NE(Crd1DTabP(h40.get()), nullptr);

    // 41 entries need 192 + 328 = 520 bytes, so the area grows to 1024 bytes (HdSz 1), with the
    // record fields kept.
    PHdrRcd q = NewHdrArea(512);
    q->IdCd = 0xCC;
    q->Nch = 41;
    q->RcdNbr = 1234;
    // The old tail is zeroed first, so the loop below checks that the added block is zero-filled.
    std::memset(reinterpret_cast<std::uint8_t*>(q) + 192, 0, 320);
    ASSERT_TRUE(NewCrd1DTab(q));
    EXPECT_EQ(HdrBytes(q), 1024u);
    EXPECT_EQ(+q->HdSz, 1);
    EXPECT_EQ(+q->RcdNbr, 1234);
    EXPECT_EQ(+q->GATabOfs, 192);
    EXPECT_EQ(+q->EndOfs, 192 + 41 * 8);
    const auto* b = reinterpret_cast<const std::uint8_t*>(q);
    for (int i = 192; i < 1024; ++i) ASSERT_EQ(b[i], 0) << i;
    FreeHdr(q);
}

// With 24-byte entries the area may not exceed 65024 bytes (127 blocks). A refusal keeps the
// pointer, leaves GAMd 0 and shows one message. 2701 entries end at 65016, which rounds up to
// 65024 bytes, giving HdSz 126.
TEST(GeometryTable, AppendBeyond65024BytesIsRefused) {
    MessageRecorder rec;
    PHdrRcd p = NewHdrArea(512);
    p->Nch = 2702;  // 192 + 2702 x 24 = 65040 bytes
    PHdrRcd before = p;
    EXPECT_FALSE(NewCrd3DTab(p));
    EXPECT_EQ(p, before);
    EXPECT_EQ(+p->GAMd, 0);
    EXPECT_EQ(rec.count(), 1u);
    p->Nch = 2701;  // 65016 bytes: the largest that fits
    EXPECT_TRUE(NewCrd3DTab(p));
    EXPECT_EQ(HdrBytes(p), 65024u);
    EXPECT_EQ(+p->HdSz, 126);
    FreeHdr(p);
}

// Mode 255 uses a table of 4 bytes per trace: 500 + 96 passes the end of the 512-byte area, so no
// table is returned and positions read 0. At 192 the table fits, but the 1D accessor still returns
// null because the mode is a different one.
TEST(GeometryTable, TableOutsideTheAreaIsAbsent) {
    HdrArea H(NewHdrArea(512));
    H->Nch = 24;
    H->GAMd = 255;
    H->GATabOfs = 500;  // 24 x 4 bytes do not fit
    EXPECT_EQ(OfsTabP(H.get()), nullptr);
    EXPECT_EQ(TrcXPos(H.get(), 1), 0.0f);
    H->GATabOfs = 192;
    EXPECT_NE(OfsTabP(H.get()), nullptr);
    EXPECT_EQ(Crd1DTabP(H.get()), nullptr);  // another mode's table
}

// A table is never placed below offset 192, even when EndOfs says the used part ends earlier.
TEST(GeometryTable, UsedEndInsideTheRecordStillAppendsBehindIt) {
    // A damaged EndOfs (from a file) inside the 192-byte record: the table
    // goes behind the record, never over its fields, and can be had.
    HdrArea H(NewHdrArea(512));
    H->Nch = 5;
    H->RcdNbr = 77;
    H->EndOfs = 10;
    PHdrRcd p = H.release();
    ASSERT_TRUE(NewCrd1DTab(p));
    H.reset(p);
    EXPECT_EQ(+H->GATabOfs, 192);
    EXPECT_EQ(+H->EndOfs, 192 + 5 * 8);
    EXPECT_EQ(+H->RcdNbr, 77);
    EXPECT_NE(Crd1DTabP(H.get()), nullptr);
}

// ---- trace positions ----

namespace {
// Header for mode 17, where positions come from GSpc, XSOf and YSOf rather than from a table, with
// the given gather mode.
HdrArea Linear(float gspc, float xsof, float ysof, std::uint16_t gatMd) {
    HdrArea H(NewHdrArea(512));
    H->Nch = 24;
    H->GAMd = 17;
    H->GSpc = gspc;
    H->XSOf = xsof;
    H->YSOf = ysof;
    H->GatMd = gatMd;
    return H;
}
}  // namespace

// For GatMd 1 the position is XSOf + (k - 1) * GSpc. With YSOf set, the result is sqrt(x² + YSOf²)
// carrying the sign of x: k = 1 gives x = -4 and sqrt(16 + 9) = 5, so -5. GatMd 2 puts every trace
// at XSOf and does not use YSOf.
TEST(TrcXPos, LinearSpread) {
    HdrArea H = Linear(2, 10, 0, 1);
    EXPECT_EQ(TrcXPos(H.get(), 1), 10.0f);
    EXPECT_EQ(TrcXPos(H.get(), 2), 12.0f);
    EXPECT_EQ(TrcXPos(H.get(), 3), 14.0f);
    HdrArea Y = Linear(2, -4, 3, 1);
    EXPECT_EQ(TrcXPos(Y.get(), 1), -5.0f);
    EXPECT_EQ(TrcXPos(Y.get(), 3), 3.0f);  // x 0: distance 3
    HdrArea O = Linear(2, 7, 3, 2);
    for (std::uint16_t k : {1, 5, 24}) EXPECT_EQ(TrcXPos(O.get(), k), 7.0f);
}

// Each table gives the source-to-receiver distance. The 2D entry for trace 2 runs from (1,1) to
// (4,5), giving 5, and trace 4 lies past the 3-entry table, giving 0. The 3D entry gives sqrt(4 +
// 9 + 36) = 7, and the 1D entry gives 3 - (-5) = 8.
TEST(TrcXPos, Tables) {
    PHdrRcd p = NewHdrArea(512);
    p->Nch = 3;
    ASSERT_TRUE(NewCrd2DTab(p));
    Crd2DRcd e{1, 1, 4, 5};
    std::memcpy(Crd2DTabP(p) + 1, &e, sizeof e);
    EXPECT_EQ(TrcXPos(p, 2), 5.0f);
    EXPECT_EQ(TrcXPos(p, 4), 0.0f);  // past the table
    FreeHdr(p);

    p = NewHdrArea(512);
    p->Nch = 2;
    ASSERT_TRUE(NewCrd3DTab(p));
    Crd3DRcd f{0, 0, 0, 2, 3, 6};
    std::memcpy(Crd3DTabP(p), &f, sizeof f);
    EXPECT_EQ(TrcXPos(p, 1), 7.0f);
    FreeHdr(p);

    p = NewHdrArea(512);
    p->Nch = 2;
    ASSERT_TRUE(NewCrd1DTab(p));
    Crd1DRcd g{-5, 3};
    std::memcpy(Crd1DTabP(p) + 1, &g, sizeof g);
    EXPECT_EQ(TrcXPos(p, 2), 8.0f);
    FreeHdr(p);

    HdrArea O(NewHdrArea(512));
    O->Nch = 2;
    O->GAMd = 255;
    O->GATabOfs = 192;
    const float v = -12.5f;
    // Offset 196 is the second 4-byte entry of the table at 192, which belongs to trace 2; after
    // that, mode 3, which has no table, yields 0.
    std::memcpy(reinterpret_cast<std::uint8_t*>(O.get()) + 196, &v, 4);
    EXPECT_EQ(TrcXPos(O.get(), 2), -12.5f);
    O->GAMd = 3;
    EXPECT_EQ(TrcXPos(O.get(), 2), 0.0f);
}

// ---- sample-interval unit ----

struct UnitCase {
    const char* name;
    float srt;
    float value;
    const char* unit;
    int decimals;
};
class SrtUnitTable : public ::testing::TestWithParam<UnitCase> {};
// SrtUnit converts an interval in seconds into a value, a unit name and a decimal count for
// display; 0.01 s stays in seconds.
TEST_P(SrtUnitTable, ChoosesUnit) {
    float v;
    std::string u;
    std::int32_t d;
    SrtUnit(v, u, d, GetParam().srt);
    EXPECT_FLOAT_EQ(v, GetParam().value);
    EXPECT_EQ(u, GetParam().unit);
    EXPECT_EQ(d, GetParam().decimals);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, SrtUnitTable,
    ::testing::Values(UnitCase{"quarter_ms", 0.00025f, 0.25f, "ms", 2},
                      UnitCase{"tenth_ms", 0.0001f, 0.1f, "ms", 3},
                      UnitCase{"five_ms", 0.005f, 5.0f, "ms", 2},  // 0.005f lies below 0.005
                      UnitCase{"ten_ms", 0.01f, 0.01f, "s", 3}, UnitCase{"ns", 5e-7f, 500.0f, "ns", 3},
                      UnitCase{"mcs", 5e-6f, 5.0f, "mcs", 2}),
    [](const auto& i) { return std::string(i.param.name); });

// ---- trace set ----

TEST(TrcSet, InitSizesAndZeroFill) {
    // Init computes the sizes: 1024 samples of 4 bytes give Tmsz 4096, and 24 traces give Tssz
    // 98304. Samples are zero-filled and no header exists until NewHdr builds one from the set's
    // sizes. Done frees both the samples and the header.
    TrcSet P;
    P.Init(24, 1024);
    ASSERT_TRUE(P.OK);
    EXPECT_EQ(+P.FmCd, 2);
    EXPECT_EQ(+P.Bps, 4);
    EXPECT_EQ(+P.Tmsz, 4096);
    EXPECT_EQ(+P.Tssz, 98304);
    EXPECT_EQ(+P.Hdr, nullptr);
    for (int k = 0; k < 24; ++k)
        for (int i = 0; i < 1024; ++i) ASSERT_EQ(P.TrcpA[k][i], 0);
    P.TrcpA[23][1023] = 7;  // the last sample of the last trace is in bounds
    P.NewHdr();
    ASSERT_NE(+P.Hdr, nullptr);
    EXPECT_EQ(+P.Hdr->IdCd, 0xCC);
    EXPECT_EQ(+P.Hdr->FmCd, 2);
    EXPECT_EQ(+P.Hdr->Nch, 24);
    EXPECT_EQ(+P.Hdr->Tsz, 1024);
    EXPECT_EQ(HdrBytes(P.Hdr), 512u);
    P.Done();
    EXPECT_EQ(+P.TrcpA, nullptr);
    EXPECT_EQ(+P.Hdr, nullptr);
}

// Zero traces is not an error: the set is OK, empty, and shows no message.
TEST(TrcSet, ZeroTracesIsAnEmptyGoodSet) {
    MessageRecorder rec;
    TrcSet P(0, 100);
    EXPECT_TRUE(P.OK);
    EXPECT_EQ(+P.Nch, 0);
    EXPECT_EQ(rec.count(), 0u);
}

struct BadInit {
    const char* name;
    std::int32_t nch, tsz;
};
class TrcSetRefuses : public ::testing::TestWithParam<BadInit> {};
// Each size that cannot be allocated gives OK false, one "Memory error !" message and no trace
// pointer. over_2gib asks for 1024 * 2^20 * 4 bytes = 4 GiB, and overflow asks for a product that
// does not fit in 32 bits.
TEST_P(TrcSetRefuses, ImpossibleSizes) {
    MessageRecorder rec;
    TrcSet P(GetParam().nch, GetParam().tsz);
    EXPECT_FALSE(P.OK);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.texts()[0], "Memory error !");
    EXPECT_EQ(P.Trc(1), nullptr);
}
INSTANTIATE_TEST_SUITE_P(Cases, TrcSetRefuses,
                         ::testing::Values(BadInit{"negative_tsz", 2, -1}, BadInit{"zero_tsz", 2, 0},
                                           BadInit{"overflow", 65535, 0x7FFFFFFF},
                                           BadInit{"over_2gib", 1024, 1 << 20},
                                           BadInit{"negative_nch", -3, 10}),
                         [](const auto& i) { return std::string(i.param.name); });
