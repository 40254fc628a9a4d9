// The data map set: series of QTR and SEG-2 files mapped as one record of
// virtual traces, the conversions, the size checks and the error codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/core/dialogs.h"
#include "platform/core/mapped_file.h"
#include "platform/core/numeric.h"
#include "records/DataIO.h"
#include "records/QTRMap.h"
#include "tests/support/paths.h"
#include "tests/support/qtr_builder.h"
#include "tests/support/seg2_builder.h"

using namespace kvd;
using kvdtest::Seg2Def;

namespace {

// Sample i of trace k of file f in the 32-bit fixtures.
std::int32_t Pattern(int f, int k, int i) { return 1000000 * f + 1000 * k + i - 7; }

// A QTR file of nch traces of tsz samples; `put` writes sample i of trace k
// at `at` in the file's own format.
std::vector<std::uint8_t> QtrFile(std::uint8_t fmCd, int bps, std::uint16_t nch, std::int32_t tsz, float srt,
                                  std::int32_t dls,
                                  const std::function<void(std::uint8_t* at, int k, int i)>& put) {
    kvdtest::QtrBytes q = kvdtest::QtrCurrent(1, fmCd, nch, tsz);
    q.F32(50, srt).U32(54, static_cast<std::uint32_t>(dls));
    std::vector<std::uint8_t> b = q.bytes();
    const std::size_t hdr = b.size();
    b.resize(hdr + std::size_t(nch) * tsz * bps);
    for (int k = 0; k < nch; ++k)
        for (int i = 0; i < tsz; ++i) put(&b[hdr + (std::size_t(k) * tsz + i) * bps], k, i);
    return b;
}

std::vector<std::uint8_t> Qtr32(int f, std::uint16_t nch, std::int32_t tsz, float srt = 0.001f,
                                std::int32_t dls = 0) {
    return QtrFile(2, 4, nch, tsz, srt, dls, [f](std::uint8_t* at, int k, int i) {
        const std::int32_t v = Pattern(f, k, i);
        std::memcpy(at, &v, 4);
    });
}

// A SEG-2 record of nch 32-bit traces with the pattern of file f.
Seg2Def Seg2File(int f, int nch, std::uint32_t tsz) {
    Seg2Def s = kvdtest::Seg2Plain(nch, tsz, 0, 1, 1);
    for (int k = 0; k < nch; ++k) {
        std::vector<std::int32_t> v(tsz);
        for (std::uint32_t i = 0; i < tsz; ++i) v[i] = Pattern(f, k, static_cast<int>(i));
        s.traces[k].data = kvdtest::Seg2Data32(v);
    }
    return s;
}

class MapTest : public ::testing::Test {
protected:
    void SetUp() override { BQTRData() = RecordFlags{}; }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string path = dir.file(name);
        kvdtest::QtrWriteFile(path, bytes);
        return path;
    }
    BthName Series(const std::string& first, std::int32_t n) {
        BthName B;
        EXPECT_TRUE(SetBthName(B, first));
        B.BthN = n;
        return B;
    }
    // Loads a series and expects success.
    void Load(const std::string& first, std::int32_t n) {
        map.GetFilesCMap(Series(first, n));
        ASSERT_EQ(map.MapErr(), 0) << map.ErrorMsg();
        ASSERT_TRUE(map.Fcmp());
    }

    kvdtest::TempDir dir;
    MessageRecorder rec;
    TDataMapSet map;
};

}  // namespace

TEST_F(MapTest, TwoQtrFilesOf24And12TracesWithTheGapBetween) {
    Write("REC001.DAT", Qtr32(1, 24, 300));
    Write("REC002.DAT", Qtr32(2, 12, 300));
    Load(dir.file("REC001.DAT"), 2);
    EXPECT_EQ(map.Ncmp(), 2);
    EXPECT_EQ(map.Ntrc(), 36);
    EXPECT_EQ(map.VNtrc(), 37);
    EXPECT_EQ(map.Gtsz(), 300);
    EXPECT_FLOAT_EQ(map.GSrt(), 0.001f);
    EXPECT_EQ(BthCaption(map.Cbnm()), dir.file("REC001.DAT") + " ... REC002.DAT");

    // The gap.
    std::int32_t F = 9, T = 9;
    map.VtnToFnTn(24, F, T);
    EXPECT_EQ(F, -1);
    EXPECT_EQ(T, -1);
    EXPECT_EQ(map.VTrcP(24), nullptr);
    std::string name = "x";
    map.VtnToFnmTn(24, name, T);
    EXPECT_EQ(name, "");
    EXPECT_EQ(T, -1);
    EXPECT_EQ(map.VTSmpVal(24, 1), 0);

    // Outside the record, as for a gap.
    for (std::int32_t v : {-2, -1, 37, 1000}) {
        map.VtnToFnTn(v, F, T);
        EXPECT_EQ(F, -1) << v;
        EXPECT_EQ(map.VTrcP(v), nullptr) << v;
        EXPECT_EQ(map.VTSmpVal(v, 1), 0) << v;
    }

    map.VtnToFnTn(25, F, T);
    EXPECT_EQ(F, 1);
    EXPECT_EQ(T, 0);
    map.VtnToFnmTn(25, name, T);
    EXPECT_EQ(name, "REC002.DAT");
    EXPECT_EQ(T, 0);
    map.VtnToFnmTn(23, name, T);
    EXPECT_EQ(name, "REC001.DAT");
    EXPECT_EQ(T, 23);

    // Every trace reads its own samples.
    for (std::int32_t v = 0; v < map.VNtrc(); ++v) {
        if (v == 24) continue;
        const int f = v < 24 ? 0 : 1, k = v < 24 ? v : v - 25;
        const std::int32_t* p = map.VTrcP(v);
        ASSERT_NE(p, nullptr) << v;
        for (int i = 0; i < 300; ++i) ASSERT_EQ(p[i], Pattern(f + 1, k, i)) << v << " " << i;
    }
    EXPECT_EQ(map.VTSmpVal(30, 0), 0);
    EXPECT_EQ(map.VTSmpVal(30, 301), 0);
    EXPECT_EQ(map.VTSmpVal(30, 300), Pattern(2, 5, 299));
    EXPECT_EQ(map.VTSmpVal(30, 1), Pattern(2, 5, 0));
    // Header copies carry FmCd 2 and the name the file was read from.
    EXPECT_EQ(+map.CmapA()[1].Chdr->FmCd, 2);
    EXPECT_EQ(map.CmapA()[1].Path, dir.file("REC002.DAT"));
    EXPECT_EQ(rec.count(), 0u);
}

TEST_F(MapTest, OneFileHasNoGap) {
    Write("ONE.DAT", Qtr32(1, 5, 10));
    Load(dir.file("ONE.DAT"), 1);
    EXPECT_EQ(map.VNtrc(), 5);
    EXPECT_EQ(map.VTSmpVal(4, 10), Pattern(1, 4, 9));
    EXPECT_EQ(map.VTrcP(5), nullptr);
}

TEST_F(MapTest, TwoSeg2FilesEqualADirectRead) {
    // 32-bit and 16-bit files.
    Write("S1.SG2", kvdtest::BuildSeg2(Seg2File(1, 6, 200)));
    Seg2Def s16 = kvdtest::Seg2Plain(6, 200, 0, 1, 1);
    for (int k = 0; k < 6; ++k) {
        std::vector<std::int16_t> v(200);
        for (int i = 0; i < 200; ++i) v[i] = static_cast<std::int16_t>((k * 7919 + i * 131) % 65536 - 32768);
        s16.traces[k].fmt = 1;
        s16.traces[k].data = kvdtest::Seg2Data16(v);
    }
    Write("S2.SG2", kvdtest::BuildSeg2(s16));
    Load(dir.file("S1.SG2"), 2);
    EXPECT_EQ(map.VNtrc(), 13);
    EXPECT_EQ(map.VTrcP(6), nullptr);
    for (int f = 0; f < 2; ++f) {
        std::unique_ptr<TrcSet> P;
        DataIORQNA().ReadData(P, dir.file(f == 0 ? "S1.SG2" : "S2.SG2"));
        ASSERT_TRUE(P);
        for (int k = 0; k < 6; ++k) {
            const std::int32_t* p = map.VTrcP(f * 7 + k);
            ASSERT_NE(p, nullptr);
            for (int i = 0; i < 200; ++i) ASSERT_EQ(p[i], P->TrcpA[k][i]) << f << " " << k << " " << i;
        }
    }
    EXPECT_EQ(rec.count(), 0u);
}

TEST_F(MapTest, Conversions) {
    // 32-bit floats as they stand: nearest, halves to even, saturated.
    Seg2Def s = kvdtest::Seg2Plain(1, 8, 0, 1, 1);
    s.traces[0].fmt = 4;
    s.traces[0].data = kvdtest::Seg2DataF32({300.0f, -300.0f, 1.0f, -0.5f, 2.5f, 3.5f, 3e9f, -3e9f});
    Write("F1.SG2", kvdtest::BuildSeg2(s));
    Load(dir.file("F1.SG2"), 1);
    const std::int32_t f32[8] = {300, -300, 1, 0, 2, 4, INT32_MAX, INT32_MIN};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(map.VTSmpVal(0, i + 1), f32[i]) << i;

    // SEG-D: groups fill the first 4 x (Tsz div 4) samples; the rest stay 0.
    s = kvdtest::Seg2Plain(1, 6, 0, 1, 1);
    s.traces[0].fmt = 3;
    s.traces[0].data = {0x21, 0x00, 3, 0, 5, 0, 7, 0, 9, 0};
    Write("D1.SG2", kvdtest::BuildSeg2(s));
    Load(dir.file("D1.SG2"), 1);
    const std::int32_t segd[6] = {6, 20, 7, 9, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(map.VTSmpVal(0, i + 1), segd[i]) << i;

    // 64-bit floats: narrowed, times 2^23.
    s = kvdtest::Seg2Plain(1, 3, 0, 1, 1);
    s.traces[0].fmt = 5;
    s.traces[0].data = kvdtest::Seg2DataF64({1.0, -300.0, 0.1});
    Write("E1.SG2", kvdtest::BuildSeg2(s));
    Load(dir.file("E1.SG2"), 1);
    const std::int32_t* p = map.VTrcP(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 8388608);
    EXPECT_EQ(p[1], INT32_MIN);
    EXPECT_EQ(p[2], 838861);

    // An unknown code reads as zeros.
    s = kvdtest::Seg2Plain(2, 4, 0, 1, 1);
    for (auto& t : s.traces) t.fmt = 7;
    Write("Z1.SG2", kvdtest::BuildSeg2(s));
    Load(dir.file("Z1.SG2"), 1);
    for (std::int32_t v = 0; v < 2; ++v)
        for (std::int32_t i = 1; i <= 4; ++i) EXPECT_EQ(map.VTSmpVal(v, i), 0);
    EXPECT_EQ(rec.count(), 0u);
}

namespace {

// One SEG-2 sample format with samples that reach its rounding, its
// saturation and its odd lengths; file f of a series.
struct FormatRow {
    const char* label;
    std::uint8_t fmt;
    std::uint32_t tsz;
};

Seg2Def FormatFile(const FormatRow& r, int f) {
    Seg2Def s = kvdtest::Seg2Plain(3, r.tsz, 0, 1, 1);
    for (int k = 0; k < 3; ++k) {
        kvdtest::Seg2TraceDef& t = s.traces[k];
        t.fmt = r.fmt;
        const auto at = [&](std::uint32_t i) { return (f * 3 + k) * 1000.0 + i * 37.25 - 900.0; };
        switch (r.fmt) {
            case 1: {
                std::vector<std::int16_t> v(r.tsz);
                for (std::uint32_t i = 0; i < r.tsz; ++i) v[i] = static_cast<std::int16_t>(at(i) * 13);
                t.data = kvdtest::Seg2Data16(v);
                break;
            }
            case 3: {
                // Groups of exponents 0..15 and mantissas of both signs.
                t.data.clear();
                for (std::uint32_t g = 0; g < r.tsz / 4; ++g) {
                    t.data.push_back(static_cast<std::uint8_t>((g + k) % 16 | ((g + f) % 16) << 4));
                    t.data.push_back(static_cast<std::uint8_t>((g * 3) % 16 | ((g * 5 + 1) % 16) << 4));
                    for (int j = 0; j < 4; ++j) {
                        const auto m = static_cast<std::int16_t>(at(4 * g + j) * (j % 2 ? -7 : 5));
                        t.data.push_back(static_cast<std::uint8_t>(m & 0xFF));
                        t.data.push_back(static_cast<std::uint8_t>((m >> 8) & 0xFF));
                    }
                }
                break;
            }
            case 4: {
                std::vector<float> v(r.tsz);
                for (std::uint32_t i = 0; i < r.tsz; ++i)
                    v[i] = static_cast<float>(at(i) * (i % 5 ? 1.0 : 3e6));
                t.data = kvdtest::Seg2DataF32(v);
                break;
            }
            case 5: {
                std::vector<double> v(r.tsz);
                for (std::uint32_t i = 0; i < r.tsz; ++i) v[i] = at(i) / (i % 7 ? 8388608.0 : 1.0);
                t.data = kvdtest::Seg2DataF64(v);
                break;
            }
            default: {
                std::vector<std::int32_t> v(r.tsz);
                for (std::uint32_t i = 0; i < r.tsz; ++i) v[i] = static_cast<std::int32_t>(at(i) * 1001);
                t.data = kvdtest::Seg2Data32(v);
                break;
            }
        }
    }
    return s;
}

class MapFormats : public MapTest, public ::testing::WithParamInterface<FormatRow> {};

}  // namespace

// Every member of a series reads exactly as the record loader reads that
// file alone.
TEST_P(MapFormats, EverySampleAsTheRecordLoaderReadsIt) {
    const FormatRow& r = GetParam();
    for (int f = 1; f <= 2; ++f)
        Write("FM" + std::to_string(f) + ".SG2", kvdtest::BuildSeg2(FormatFile(r, f)));
    Load(dir.file("FM1.SG2"), 2);
    for (int f = 0; f < 2; ++f) {
        std::unique_ptr<TrcSet> P;
        DataIORQNA().ReadData(P, dir.file("FM" + std::to_string(f + 1) + ".SG2"));
        ASSERT_TRUE(P);
        for (int k = 0; k < 3; ++k)
            for (std::uint32_t i = 0; i < r.tsz; ++i)
                ASSERT_EQ(map.VTSmpVal(f * 4 + k, static_cast<std::int32_t>(i + 1)), P->TrcpA[k][i])
                    << f << " " << k << " " << i;
    }
    EXPECT_EQ(rec.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Seg2, MapFormats,
                         ::testing::Values(FormatRow{"Int16", 1, 301}, FormatRow{"Int32", 2, 300},
                                           FormatRow{"SegDNotAMultipleOf4", 3, 303},
                                           FormatRow{"SegD", 3, 300}, FormatRow{"Float32", 4, 299},
                                           FormatRow{"Float64", 5, 300}),
                         [](const ::testing::TestParamInfo<FormatRow>& i) {
                             return std::string(i.param.label);
                         });

TEST_F(MapTest, QtrFloatFilesUseTheirOwnTraceSize) {
    // Every trace at its own offset: trace k's first sample tells k.
    Write("G1.DAT", QtrFile(4, 4, 3, 50, 0.001f, 0, [](std::uint8_t* at, int k, int i) {
              const float v = static_cast<float>(k * 100 + i);
              std::memcpy(at, &v, 4);
          }));
    Write("G2.DAT", QtrFile(5, 8, 3, 50, 0.001f, 0, [](std::uint8_t* at, int k, int i) {
              const double v = static_cast<double>(k * 100 + i) / 8388608.0;
              std::memcpy(at, &v, 8);
          }));
    Write("G3.DAT", QtrFile(1, 2, 3, 50, 0.001f, 0, [](std::uint8_t* at, int k, int i) {
              const std::int16_t v = static_cast<std::int16_t>(-(k * 100 + i));
              std::memcpy(at, &v, 2);
          }));
    Load(dir.file("G1.DAT"), 3);
    EXPECT_EQ(map.VNtrc(), 11);
    for (int f = 0; f < 3; ++f)
        for (int k = 0; k < 3; ++k)
            for (int i = 1; i <= 50; i += 7)
                EXPECT_EQ(map.VTSmpVal(f * 4 + k, i), (f == 2 ? -1 : 1) * (k * 100 + i - 1)) << f << k << i;
}

TEST_F(MapTest, UnalignedIntegerTracesAreCopied) {
    Seg2Def s = Seg2File(1, 3, 20);
    s.ptrBytes = 4 * 3 + 2;  // every later offset moves by 2 bytes
    Write("U1.SG2", kvdtest::BuildSeg2(s));
    Load(dir.file("U1.SG2"), 1);
    for (std::int32_t k = 0; k < 3; ++k) {
        const std::int32_t* p = map.VTrcP(k);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 4, 0u);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(p[i], Pattern(1, k, i));
    }
}

TEST_F(MapTest, ThousandAndTwentyFourFilesAtOnce) {
    for (int f = 1; f <= 1024; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "B%04d.DAT", f);
        Write(name, Qtr32(f, 2, 16));
    }
    Load(dir.file("B0001.DAT"), 1024);
    EXPECT_EQ(map.Ncmp(), 1024);
    EXPECT_EQ(map.VNtrc(), 1024 * 2 + 1023);
    for (int f = 0; f < 1024; f += 97) {
        EXPECT_EQ(map.VTSmpVal(3 * f + 1, 16), Pattern(f + 1, 1, 15)) << f;
        EXPECT_EQ(map.VTrcP(3 * f + 2), nullptr);  // a gap, or past the end after the last file
    }
    EXPECT_EQ(map.VTSmpVal(map.VNtrc() - 1, 1), Pattern(1024, 1, 0));
    std::string name;
    std::int32_t T;
    map.VtnToFnmTn(map.VNtrc() - 1, name, T);
    EXPECT_EQ(name, "B1024.DAT");
    EXPECT_EQ(T, 1);
}

// ---- errors ----

namespace {

// A series of E1.DAT (a sound file) and E2.DAT (the row's bytes; none when
// `second` is empty), loaded with n files; the error names E2.DAT.
struct ErrRow {
    const char* label;
    std::int32_t code;
    const char* text;
    std::int32_t n;
    std::function<std::vector<std::uint8_t>()> second;
};

class MapErrors : public MapTest, public ::testing::WithParamInterface<ErrRow> {};

}  // namespace

TEST_P(MapErrors, CodeTextAndThePreviousBatch) {
    const ErrRow& r = GetParam();
    // A batch on display first.
    Write("KEEP1.DAT", Qtr32(1, 4, 30));
    Load(dir.file("KEEP1.DAT"), 1);
    const std::int32_t* kept = map.VTrcP(3);

    Write("E1.DAT", Qtr32(1, 4, 30));
    if (r.second) Write("E2.DAT", r.second());
    rec.clear();
    map.GetFilesCMap(Series(dir.file("E1.DAT"), r.n));
    EXPECT_EQ(map.MapErr(), r.code);
    EXPECT_EQ(map.ErrorMsg(), (r.n > 0 ? dir.file("E2.DAT") : std::string()) + r.text);
    // Source-stage errors leave the batch as it was.
    EXPECT_TRUE(map.Fcmp());
    EXPECT_EQ(map.VNtrc(), 4);
    EXPECT_EQ(map.VTrcP(3), kept);
    EXPECT_EQ(map.VTSmpVal(3, 30), Pattern(1, 3, 29));
    EXPECT_EQ(BthCaption(map.Cbnm()), dir.file("KEEP1.DAT"));
    if (r.n > 1 && !r.second) {
        // The dispatcher says that the file is missing.
        ASSERT_EQ(rec.count(), 1u);
        EXPECT_EQ(rec.texts()[0], dir.file("E2.DAT") + " not found !");
    } else {
        EXPECT_EQ(rec.count(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, MapErrors,
    ::testing::Values(
        ErrRow{"NoNames", 1, "No file names.", 0, {}}, ErrRow{"Missing", 2, " disk access error.", 2, {}},
        ErrRow{"LastTraceOneBytePastTheEnd", 3, " file size error.", 2,
               [] {
                   auto b = Qtr32(2, 4, 30);
                   b.pop_back();
                   return b;
               }},
        ErrRow{"TraceSize", 4, " has not equal Trace Size.", 2, [] { return Qtr32(2, 4, 31); }},
        ErrRow{"SampleInterval", 5, " has not equal Sample Interval.", 2,
               [] { return Qtr32(2, 4, 30, 0.002f); }},
        ErrRow{"Delay", 6, " has not equal Delay Time.", 2, [] { return Qtr32(2, 4, 30, 0.001f, 5); }},
        ErrRow{"QtrEightBitSamples", 17, " has a sample format that cannot be shown.", 2,
               [] {
                   return QtrFile(0, 1, 4, 30, 0.001f, 0,
                                  [](std::uint8_t* at, int, int i) { *at = static_cast<std::uint8_t>(i); });
               }},
        // SEG-D groups have no whole sample size in a QTR file.
        ErrRow{"QtrSegDSamples", 17, " has a sample format that cannot be shown.", 2,
               [] { return QtrFile(3, 4, 4, 32, 0.001f, 0, [](std::uint8_t*, int, int) {}); }},
        // A damaged SEG-2 file: one message, the map's own.
        ErrRow{"Seg2WithADamagedTraceDescriptor", 2, " disk access error.", 2,
               [] {
                   auto f = kvdtest::BuildSeg2(Seg2File(2, 4, 30));
                   f[kvdtest::Seg2TracePtr(f, 2)] = 0x23;  // not 0x4422
                   return f;
               }},
        ErrRow{"Seg2WithATracePointerPastItsEnd", 2, " disk access error.", 2,
               [] {
                   auto f = kvdtest::BuildSeg2(Seg2File(2, 4, 30));
                   const std::uint32_t far = static_cast<std::uint32_t>(f.size()) + 10;
                   std::memcpy(&f[32 + 4 * 3], &far, 4);
                   return f;
               }}),
    [](const ::testing::TestParamInfo<ErrRow>& i) { return std::string(i.param.label); });

// A member too large for the 32-bit offsets of a description (a sparse
// file past 4 GB) is refused with the map's message alone.
TEST_F(MapTest, AMemberPast4GBIsRefusedWithOneMessage) {
    Write("KEEP1.DAT", Qtr32(1, 4, 30));
    Load(dir.file("KEEP1.DAT"), 1);
    Write("L1.DAT", Qtr32(1, 4, 30));
    Write("L2.DAT", Qtr32(2, 4, 30));
    Write("L1.SG2", kvdtest::BuildSeg2(Seg2File(1, 4, 30)));
    Write("L2.SG2", kvdtest::BuildSeg2(Seg2File(2, 4, 30)));
    for (const char* ext : {".DAT", ".SG2"}) {
        SCOPED_TRACE(ext);
        const std::string big = dir.file(std::string("L2") + ext);
        std::filesystem::resize_file(big, (std::uintmax_t{1} << 32) + 512);
        rec.clear();
        map.GetFilesCMap(Series(dir.file(std::string("L1") + ext), 2));
        EXPECT_EQ(map.MapErr(), kMapReadErr);
        EXPECT_EQ(map.ErrorMsg(), big + " disk access error.");
        EXPECT_EQ(rec.count(), 0u);
        EXPECT_EQ(BthCaption(map.Cbnm()), dir.file("KEEP1.DAT"));
        std::filesystem::remove(big);
    }
}

namespace {

// A series of I1.DAT and (n = 2) I2.DAT with these sample intervals.
struct IntervalRow {
    const char* label;
    float srt1, srt2;
    std::int32_t n;
    const char* named;  // the file the refusal names
};

class MapIntervals : public MapTest, public ::testing::WithParamInterface<IntervalRow> {};

}  // namespace

// An interval that is not a positive number is never equal to another: the
// series is refused, as two files of different intervals are.
TEST_P(MapIntervals, ASampleIntervalThatIsNoPositiveNumberIsRefused) {
    const IntervalRow& r = GetParam();
    Write("KEEP1.DAT", Qtr32(1, 4, 30));
    Load(dir.file("KEEP1.DAT"), 1);
    Write("I1.DAT", Qtr32(1, 4, 30, r.srt1));
    Write("I2.DAT", Qtr32(2, 4, 30, r.srt2));
    map.GetFilesCMap(Series(dir.file("I1.DAT"), r.n));
    EXPECT_EQ(map.MapErr(), kMapSrtErr);
    EXPECT_EQ(map.ErrorMsg(), dir.file(r.named) + " has not equal Sample Interval.");
    EXPECT_EQ(BthCaption(map.Cbnm()), dir.file("KEEP1.DAT"));
    EXPECT_EQ(rec.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Srt, MapIntervals,
                         ::testing::Values(IntervalRow{"BothNotANumber", NAN, NAN, 2, "I1.DAT"},
                                           IntervalRow{"SecondNotANumber", 0.001f, NAN, 2, "I2.DAT"},
                                           IntervalRow{"OneFileNotANumber", NAN, 0.001f, 1, "I1.DAT"},
                                           IntervalRow{"BothZero", 0.0f, 0.0f, 2, "I1.DAT"},
                                           IntervalRow{"BothNegative", -0.001f, -0.001f, 2, "I1.DAT"},
                                           IntervalRow{"BothInfinite", INFINITY, INFINITY, 2, "I1.DAT"}),
                         [](const ::testing::TestParamInfo<IntervalRow>& i) {
                             return std::string(i.param.label);
                         });

TEST_F(MapTest, MappingFailuresOfSourceAndCompoundStage) {
    Write("KEEP1.DAT", Qtr32(1, 4, 30));
    Load(dir.file("KEEP1.DAT"), 1);
    Write("V1.DAT", Qtr32(1, 4, 30));
    Write("V2.DAT", Qtr32(2, 4, 30));
    {
        MapFaults faults([&](bool memory, const std::string& path, std::size_t) {
            return !memory && path == dir.file("V2.DAT");
        });
        map.GetFilesCMap(Series(dir.file("V1.DAT"), 2));
    }
    EXPECT_EQ(map.MapErr(), kMapFileErr);
    EXPECT_EQ(map.ErrorMsg(), dir.file("V2.DAT") + " file mapping error.");
    EXPECT_TRUE(map.Fcmp());  // code 7 keeps the batch
    EXPECT_EQ(map.VNtrc(), 4);

    // No memory for the converted samples of a 16-bit file: code 8 releases
    // the batch.
    Write("W1.DAT", QtrFile(1, 2, 4, 30, 0.001f, 0, [](std::uint8_t* at, int, int) { at[0] = 1; }));
    {
        MapFaults faults([](bool memory, const std::string&, std::size_t) { return memory; });
        map.GetFilesCMap(Series(dir.file("W1.DAT"), 1));
    }
    EXPECT_EQ(map.MapErr(), kMapCmpErr);
    EXPECT_EQ(map.ErrorMsg(), dir.file("W1.DAT") + " file mapping error(c).");
    EXPECT_FALSE(map.Fcmp());
    EXPECT_EQ(map.Ncmp(), 0);
    EXPECT_EQ(map.VNtrc(), 0);
    EXPECT_EQ(map.VTrcP(0), nullptr);
    EXPECT_EQ(BthCaption(map.Cbnm()), "? ... ?");
    EXPECT_EQ(rec.count(), 0u);
    EXPECT_EQ(TDataMapSet().ErrorMsg(), "");
}

// ---- files that change on disk ----

namespace {

// What another program does to the second file of a loaded series.
struct ChangeRow {
    const char* label;
    std::function<void(const std::string& path)> change;
};

class MapChanges : public MapTest, public ::testing::WithParamInterface<ChangeRow> {};

}  // namespace

// The batch keeps showing what was read at load, whatever happens to its
// files afterwards: every sample of every virtual trace reads as before.
TEST_P(MapChanges, TheBatchKeepsWhatWasReadAtLoad) {
    Write("CH1.DAT", Qtr32(1, 4, 300));
    Write("CH2.DAT", Qtr32(2, 5, 300));
    Write("CH3.DAT", kvdtest::BuildSeg2(Seg2File(3, 3, 300)));  // SEG-2
    Load(dir.file("CH1.DAT"), 3);
    ASSERT_EQ(map.VNtrc(), 14);
    GetParam().change(dir.file("CH2.DAT"));
    for (std::int32_t v = 0; v < map.VNtrc(); ++v) {
        std::int32_t F, T;
        map.VtnToFnTn(v, F, T);
        if (F < 0) {
            EXPECT_EQ(map.VTrcP(v), nullptr) << v;
            continue;
        }
        const std::int32_t* p = map.VTrcP(v);
        ASSERT_NE(p, nullptr) << v;
        for (int i = 0; i < 300; ++i) ASSERT_EQ(p[i], Pattern(F + 1, T, i)) << v << " " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    OnDisk, MapChanges,
    ::testing::Values(ChangeRow{"ShortenedTo100Bytes",
                                [](const std::string& p) { std::filesystem::resize_file(p, 100); }},
                      ChangeRow{"OverwrittenInPlace",
                                [](const std::string& p) {
                                    // As cp onto it: the same file cut to nothing, then new bytes.
                                    kvdtest::QtrWriteFile(p, Qtr32(7, 5, 300));
                                }},
                      ChangeRow{"Deleted", [](const std::string& p) { std::filesystem::remove(p); }}),
    [](const ::testing::TestParamInfo<ChangeRow>& i) { return std::string(i.param.label); });

// A member that shrinks between its description and the reading of its
// samples is refused by size, and the batch on display stays.
TEST_F(MapTest, AMemberShortenedBeforeItsSamplesAreReadIsRefused) {
    Write("KEEP1.DAT", Qtr32(1, 4, 30));
    Load(dir.file("KEEP1.DAT"), 1);
    Write("S1.DAT", Qtr32(1, 4, 30));
    Write("S2.DAT", Qtr32(2, 4, 30));
    int asked = 0;
    {
        MapFaults faults([&](bool memory, const std::string& path, std::size_t) {
            if (!memory && path == dir.file("S2.DAT")) {
                ++asked;
                std::filesystem::resize_file(path, 600);  // the header and part of trace 0
            }
            return false;
        });
        map.GetFilesCMap(Series(dir.file("S1.DAT"), 2));
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(map.MapErr(), kMapSizeErr);
    EXPECT_EQ(map.ErrorMsg(), dir.file("S2.DAT") + " file size error.");
    EXPECT_TRUE(map.Fcmp());
    EXPECT_EQ(BthCaption(map.Cbnm()), dir.file("KEEP1.DAT"));
    EXPECT_EQ(map.VTSmpVal(3, 30), Pattern(1, 3, 29));
    EXPECT_EQ(rec.count(), 0u);
}

// ---- hostile files (run under the sanitizer build too) ----

namespace {

// Three 32-bit traces of 100 samples whose data blocks hold only 50 samples.
Seg2Def ShortBlocks() {
    Seg2Def s = Seg2File(1, 3, 100);
    for (auto& t : s.traces) t.data.resize(200);
    return s;
}

// Swaps the pointers of traces a and b in a built file.
void SwapPtrs(std::vector<std::uint8_t>& f, std::size_t a, std::size_t b) {
    for (int i = 0; i < 4; ++i) std::swap(f[32 + 4 * a + i], f[32 + 4 * b + i]);
}

}  // namespace

TEST_F(MapTest, HostileSeg2FilesAreRefusedBySize) {
    // Data blocks shorter than the sample count of trace 1.
    Write("H1.SG2", kvdtest::BuildSeg2(ShortBlocks()));
    // Traces out of order: the described first trace is the last block in
    // the file and runs past its end; the described last one is fine.
    Seg2Def s = Seg2File(1, 3, 100);
    s.traces[2].data.resize(396);
    s.traces[2].dataSizeField = 400;
    auto f = kvdtest::BuildSeg2(s);
    SwapPtrs(f, 0, 2);
    Write("H2.SG2", f);
    // The same with a 16-bit trace that would be converted.
    Seg2Def s16 = kvdtest::Seg2Plain(2, 100, 0, 1, 1);
    for (auto& t : s16.traces) {
        t.fmt = 1;
        t.data = kvdtest::Seg2Data16(std::vector<std::int16_t>(100, 3));
    }
    s16.traces[1].data.resize(150);
    Write("H3.SG2", kvdtest::BuildSeg2(s16));

    for (const char* n : {"H1.SG2", "H2.SG2", "H3.SG2"}) {
        map.GetFilesCMap(Series(dir.file(n), 1));
        EXPECT_EQ(map.MapErr(), kMapSizeErr) << n;
        EXPECT_EQ(map.ErrorMsg(), dir.file(n) + " file size error.");
        EXPECT_FALSE(map.Fcmp());
    }
}

TEST_F(MapTest, SharedDataBlocksCannotAskForUnboundedMemory) {
    // 2000 traces pointing at one block of 16-bit samples: the converted
    // size would be far beyond anything the file holds.
    Seg2Def s = kvdtest::Seg2Plain(2, 20000, 0, 1, 1);
    for (auto& t : s.traces) {
        t.fmt = 1;
        t.data = kvdtest::Seg2Data16(std::vector<std::int16_t>(20000, 1));
    }
    auto f = kvdtest::BuildSeg2(s);
    // Rewritten as a file of 4000 pointers to trace 0's block.
    constexpr std::uint16_t n = 4000;
    std::vector<std::uint8_t> g(32 + 4 * n);
    std::memcpy(g.data(), f.data(), 32);
    const std::uint16_t M = 4 * n;
    std::memcpy(&g[4], &M, 2);
    std::memcpy(&g[6], &n, 2);
    const auto at = static_cast<std::uint32_t>(g.size());
    for (int k = 0; k < n; ++k) std::memcpy(&g[32 + 4 * k], &at, 4);
    g.insert(g.end(), f.begin() + kvdtest::Seg2TracePtr(f, 0), f.begin() + kvdtest::Seg2TracePtr(f, 1));
    Write("SH.SG2", g);
    map.GetFilesCMap(Series(dir.file("SH.SG2"), 1));
    EXPECT_EQ(map.MapErr(), kMapSizeErr) << map.ErrorMsg();
}

// ---- real records ----

TEST_F(MapTest, RealShotsReadAsTheRecordLoaderReadsEachOfThem) {
    KVD_REQUIRE_SEG2_DATA();
    // Three shots of one spread: 24 traces of 1500 samples, 32-bit floats
    // in counts, same timing.
    const char* shots[] = {"wghs-10.dat", "wghs-16.dat", "wghs-26.dat"};
    for (int f = 0; f < 3; ++f)
        std::filesystem::copy_file(kvdtest::Seg2DataDir() / shots[f],
                                   dir.path() / ("SHOT" + std::to_string(f + 1) + ".DAT"));
    Load(dir.file("SHOT1.DAT"), 3);
    EXPECT_EQ(map.VNtrc(), 74);
    EXPECT_EQ(map.Gtsz(), 1500);
    for (int f = 0; f < 3; ++f) {
        std::unique_ptr<TrcSet> P;
        DataIORQNA().ReadData(P, dir.file("SHOT" + std::to_string(f + 1) + ".DAT"));
        ASSERT_TRUE(P);
        ASSERT_EQ(P->Nch, 24);
        std::int64_t peak = 0;
        for (int k = 0; k < 24; ++k) {
            const std::int32_t* p = map.VTrcP(f * 25 + k);
            ASSERT_NE(p, nullptr);
            for (int i = 0; i < 1500; ++i) {
                ASSERT_EQ(p[i], P->TrcpA[k][i]) << f << " " << k << " " << i;
                ASSERT_NE(p[i], INT32_MAX) << f << " " << k << " " << i;
                ASSERT_NE(p[i], INT32_MIN) << f << " " << k << " " << i;
                peak = std::max<std::int64_t>(peak, std::abs(std::int64_t(p[i])));
            }
        }
        EXPECT_GT(peak, 1000) << f;  // counts, not a silent record
    }
    EXPECT_EQ(rec.count(), 0u);
}
