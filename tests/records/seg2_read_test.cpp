// The SEG-2 reader: keywords, geometry, sample formats, hostile files and
// the real records beside the project.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/core/dialogs.h"
#include "records/DataIO.h"
#include "records/RecFileIO.h"
#include "records/Seg2File.h"
#include "tests/support/paths.h"
#include "tests/support/qtr_builder.h"
#include "tests/support/seg2_builder.h"

using namespace kvd;
using kvdtest::Seg2Def;
using kvdtest::Seg2TraceDef;

namespace {

// A format-2 trace of n 32-bit samples with value i - 2, so n = 4 gives -2, -1, 0, 1.
Seg2TraceDef Trc(std::vector<std::string> strings, std::uint32_t n = 4) {
    Seg2TraceDef t;
    t.strings = std::move(strings);
    t.fmt = 2;
    t.nsmp = n;
    std::vector<std::int32_t> v(n);
    for (std::uint32_t i = 0; i < n; ++i) v[i] = static_cast<std::int32_t>(i) - 2;
    t.data = kvdtest::Seg2Data32(v);
    return t;
}

// Default stream formatting, so -10 prints as "-10" and 3.048 as "3.048".
std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Traces with the given source and receiver x (and optional extra strings).
Seg2Def Spread(std::vector<std::string> fileStrings, const std::vector<float>& src,
               const std::vector<float>& rcv) {
    // One trace per receiver value; src is indexed alongside it, so it must be at least as long as
    // rcv.
    Seg2Def s;
    s.fileStrings = std::move(fileStrings);
    for (std::size_t k = 0; k < rcv.size(); ++k)
        s.traces.push_back(Trc({"SAMPLE_INTERVAL 0.0005", "SOURCE_LOCATION " + Num(src[k]),
                                "RECEIVER_LOCATION " + Num(rcv[k])}));
    return s;
}

// A caller's record with distinct samples and header, to see that a refused
// read leaves it alone: the same object with the same contents.
std::unique_ptr<TrcSet> CallersRecord() {
    // The samples 1000 * k - 7 * i + 3 differ in every position, and the header carries
    // recognisable fields.
    auto P = std::make_unique<TrcSet>(3, 5);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 5; ++i) P->TrcpA[k][i] = 1000 * k - 7 * i + 3;
    P->NewHdr();
    P->Hdr->Srt = 0.002f;
    P->Hdr->GSpc = 1.5f;
    P->Hdr->Flnm.SetTail("callers.sg2");
    return P;
}

// Everything a trace set holds: sizes, samples, header area.
std::string Contents(const TrcSet& P) {
    // Serialises sizes, format, OK, every sample and the raw header area, so equal strings mean
    // the set is unchanged.
    std::ostringstream s;
    s << P.Nch << ' ' << P.Tsz << ' ' << P.Tmsz << ' ' << +P.FmCd << ' ' << P.OK << '|';
    for (int k = 0; k < P.Nch; ++k)
        for (int i = 0; i < P.Tsz; ++i) s << P.TrcpA[k][i] << ',';
    if (P.Hdr) s.write(reinterpret_cast<const char*>(P.Hdr), HdrBytes(P.Hdr));
    return s.str();
}

class Seg2Test : public ::testing::Test {
protected:
    void SetUp() override { QTRData() = RecordFlags{}; }
    // Reads the header of a file built from def; nullptr when refused.
    HdrArea Header(const Seg2Def& def) { return HeaderOf(kvdtest::BuildSeg2(def)); }
    // Writes the bytes to a file and reads only the header through the dispatcher. FType 1 is the
    // type GetFType gives to files starting 0x55 0x3A, and FileOk must agree with whether a header
    // came back.
    HdrArea HeaderOf(const std::vector<std::uint8_t>& bytes) {
        const std::string name = dir.file("t.sg2");
        kvdtest::QtrWriteFile(name, bytes);
        PHdrRcd H = nullptr;
        DataIORQNA().ReadHeader(H, name);
        EXPECT_EQ(DataIORQNA().FType, 1);
        EXPECT_EQ(QTRData().FileOk, H != nullptr);
        return HdrArea(H);
    }
    // Same as HeaderOf but loads the whole record; FileOk must match whether a set was returned.
    std::unique_ptr<TrcSet> Load(const std::vector<std::uint8_t>& bytes) {
        const std::string name = dir.file("t.sg2");
        kvdtest::QtrWriteFile(name, bytes);
        std::unique_ptr<TrcSet> P;
        DataIORQNA().ReadData(P, name);
        EXPECT_EQ(QTRData().FileOk, P != nullptr);
        return P;
    }
    kvdtest::TempDir dir;
    MessageRecorder rec;
};

}  // namespace

// Feet are scaled by 0.3048, so the source at -10 ft is at -3.048 m and receivers 10 ft apart are
// 3.048 m apart. XSOf is the first receiver minus the source, 0 - (-3.048). With one source and
// equal steps, and no TRACE_SORT, the record counts as a common-source linear spread.
TEST_F(Seg2Test, FeetSpreadWithoutSortIsCommonSourceLinear) {
    HdrArea H = Header(Spread({"UNITS FEET"}, {-10, -10, -10}, {0, 10, 20}));
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->GatMd, 1);
    EXPECT_EQ(+H->GAMd, 17);
    EXPECT_FLOAT_EQ(+H->XSOf, 3.048f);
    EXPECT_FLOAT_EQ(+H->XSLc, -3.048f);
    EXPECT_FLOAT_EQ(+H->GSpc, 3.048f);
    EXPECT_EQ(+H->XStp, +H->GSpc);
    EXPECT_EQ(+H->Srt, 0.0005f);
    EXPECT_EQ(+H->Nch, 3);
    EXPECT_EQ(+H->Tsz, 4);
    EXPECT_EQ(+H->FmCd, 2);
    EXPECT_EQ(+H->IdCd, 0xCC);
    EXPECT_EQ(rec.count(), 0u);
}

// In metres the receivers are at 0, 1 and 3; steps of 1 and 2 are unequal, so a 1D table is built
// (mode 29). Trace 3 lies at RX - SX = 3 - 0.05 = 2.95.
TEST_F(Seg2Test, UnequalStepsGiveA1DTable) {
    HdrArea H = Header(Spread({"UNITS CENTIMETERS"}, {5, 5, 5}, {0, 100, 300}));
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->GAMd, 29);
    const Crd1DRcd* t = Crd1DTabP(H.get());
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(+t[2].SX, 0.05f);
    EXPECT_FLOAT_EQ(+t[2].RX, 3.0f);
    EXPECT_FLOAT_EQ(TrcXPos(H.get(), 3), 2.95f);
}

// Two traces have a single step, so they always count as equal.
TEST_F(Seg2Test, TwoTracesAndTextSpacingCountAsEqual) {
    HdrArea H = Header(Spread({}, {0, 0}, {0, 2}));
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->GAMd, 17);
    EXPECT_EQ(+H->GSpc, 2.0f);
    // A 1.22 m spread written as text: the float steps differ in their last
    // bits but the spread is equally spaced.
    std::vector<float> r;
    Seg2Def s;
    for (int k = 0; k < 24; ++k) {
        std::ostringstream t;
        t.precision(10);
        // Ten digits print 100 + 1.22 * k as decimal text; XSOf is then 100 - 97.56 = 2.44.
        t << "RECEIVER_LOCATION " << 1.22 * k + 100.0;
        s.traces.push_back(Trc({"SAMPLE_INTERVAL 0.001", "SOURCE_LOCATION 97.56", t.str()}));
    }
    HdrArea L = Header(s);
    ASSERT_TRUE(L);
    EXPECT_EQ(+L->GAMd, 17);
    EXPECT_NEAR(+L->GSpc, 1.22f, 1e-5);
    EXPECT_NEAR(+L->XSOf, 2.44f, 1e-4);
}

// One trace gives no step, so GSpc is 0 and XSOf is the receiver's 7 minus the source's 0.
TEST_F(Seg2Test, SingleTraceCommonSourceHasZeroSpacing) {
    HdrArea H = Header(Spread({"TRACE_SORT COMMON_SOURCE"}, {0}, {7}));
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->GAMd, 17);
    EXPECT_EQ(+H->GSpc, 0.0f);
    EXPECT_EQ(+H->XSOf, 7.0f);
}

struct GeoCase {
    const char* name;
    std::vector<std::string> t1, t2;  // location strings of two traces
    std::uint16_t gaMd;
};
class Seg2Geometry : public Seg2Test, public ::testing::WithParamInterface<GeoCase> {};
// COMMON_RECEIVER fixes GatMd 3 in every case. The mode follows the location values: a nonzero
// third value gives 61, a second value gives 29, and the cases where the second trace has no
// receiver location give 0.
TEST_P(Seg2Geometry, Mode) {
    Seg2Def s;
    s.fileStrings = {"TRACE_SORT COMMON_RECEIVER"};
    auto a = GetParam().t1, b = GetParam().t2;
    a.push_back("SAMPLE_INTERVAL 0.001");
    b.push_back("SAMPLE_INTERVAL 0.001");
    s.traces = {Trc(a), Trc(b)};
    HdrArea H = Header(s);
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->GAMd, GetParam().gaMd);
    EXPECT_EQ(+H->GatMd, 3);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Seg2Geometry,
    ::testing::Values(GeoCase{"third_value", {"RECEIVER_LOCATION 1 0 2"}, {"RECEIVER_LOCATION 3"}, 61},
                      GeoCase{"two_values", {"RECEIVER_LOCATION 5.0 7.0"}, {"RECEIVER_LOCATION 6.0"}, 29},
                      GeoCase{"second_alone", {"RECEIVER_LOCATION 0 7.0 0"}, {"SOURCE_LOCATION 0 4"}, 0},
                      GeoCase{"none", {"RECEIVER_LOCATION 0"}, {"CHANNEL_NUMBER 2"}, 0}),
    [](const auto& i) { return std::string(i.param.name); });

// Inches are scaled by 0.0254 (300 to 7.62, 10 to 0.254). The second trace gives only X, so its Y
// is 0.
TEST_F(Seg2Test, ThreeDTableFilledWithScaledValues) {
    Seg2Def s;
    s.fileStrings = {"UNITS INCHES"};
    s.traces = {Trc({"SHOT_LOCATION 100 200 300", "RECEIVER_LOCATION 10\t20\t30"}),
                Trc({"SHOT_LOCATION 100", "RECEIVER_LOCATION 10"})};
    HdrArea H = Header(s);
    ASSERT_TRUE(H);
    ASSERT_EQ(+H->GAMd, 61);
    const Crd3DRcd* t = Crd3DTabP(H.get());
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(+t[0].SZ, 7.62f);
    EXPECT_FLOAT_EQ(+t[0].RX, 0.254f);
    EXPECT_FLOAT_EQ(+t[0].RY, 0.508f);  // without blanks, tabs separate the values
    EXPECT_FLOAT_EQ(+t[0].RZ, 0.762f);
    EXPECT_FLOAT_EQ(+t[1].RX, 0.254f);
    EXPECT_FLOAT_EQ(+t[1].RY, 0.0f);
}

// Trace 1 carries both keywords and takes SHOT_LOCATION -3, so it matches trace 2's source; XSOf
// is 1 - (-3) = 4.
TEST_F(Seg2Test, ShotLocationWinsOverSourceLocation) {
    Seg2Def s;
    s.traces = {Trc({"SOURCE_LOCATION 50", "SHOT_LOCATION -3", "RECEIVER_LOCATION 1"}),
                Trc({"SOURCE_LOCATION -3", "RECEIVER_LOCATION 2"})};
    HdrArea H = Header(s);
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->GAMd, 17);
    EXPECT_EQ(+H->XSLc, -3.0f);
    EXPECT_EQ(+H->XSOf, 4.0f);
    EXPECT_EQ(+H->GSpc, 1.0f);
}

struct ValCase {
    const char* name;
    std::string entry;
    float srt;
};
class Seg2Interval : public Seg2Test, public ::testing::WithParamInterface<ValCase> {};
// DELAY 0.01 is turned into samples through the interval. When the interval parses as 0, Dls stays
// 0 instead of being divided by zero. Text that is malformed, absent or underflowing reads as 0,
// and an overflowing exponent reads as infinity.
TEST_P(Seg2Interval, ParsesNumberText) {
    Seg2Def s;
    s.traces = {Trc({GetParam().entry, "DELAY 0.01"})};
    HdrArea H = Header(s);
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->Srt, GetParam().srt);
    if (GetParam().srt == 0) {
        EXPECT_EQ(+H->Dls, 0);
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, Seg2Interval,
                         ::testing::Values(ValCase{"exponent", "SAMPLE_INTERVAL 2.5E-4", 0.00025f},
                                           ValCase{"lower_e", "SAMPLE_INTERVAL 25e-5", 0.00025f},
                                           ValCase{"plain", "SAMPLE_INTERVAL 0.000125", 0.000125f},
                                           ValCase{"letters", "SAMPLE_INTERVAL abc", 0.0f},
                                           ValCase{"huge_exponent", "SAMPLE_INTERVAL 1E999999999", INFINITY},
                                           ValCase{"tiny_exponent", "SAMPLE_INTERVAL 1E-999999999", 0.0f},
                                           ValCase{"two_points", "SAMPLE_INTERVAL 1.2.3", 0.0f},
                                           ValCase{"absent", "CHANNEL_NUMBER 1", 0.0f}),
                         [](const auto& i) { return std::string(i.param.name); });

// -0.010 / 0.000125 = -80 samples.
TEST_F(Seg2Test, DelayInSamples) {
    Seg2Def s;
    s.traces = {Trc({"SAMPLE_INTERVAL 0.000125", "DELAY -0.010"})};
    HdrArea H = Header(s);
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->Dls, -80);
}

struct SortCase {
    const char* name;
    const char* entry;
    std::uint16_t gatMd;
};
class Seg2Sort : public Seg2Test, public ::testing::WithParamInterface<SortCase> {};
// A TRACE_SORT keyword sets the gather mode, over what the geometry would suggest; an unknown sort
// word falls back to 1.
TEST_P(Seg2Sort, GatherMode) {
    // Unequal receivers, equal sources: a guess would give 1.
    Seg2Def s = Spread({GetParam().entry, "UNITS METERS"}, {0, 0, 0}, {1, 2, 4});
    HdrArea H = Header(s);
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->GatMd, GetParam().gatMd);
}
INSTANTIATE_TEST_SUITE_P(Cases, Seg2Sort,
                         ::testing::Values(SortCase{"as_acquired", "TRACE_SORT AS_ACQUIRED", 1},
                                           SortCase{"cdp_gather", "TRACE_SORT CDP_GATHER", 4},
                                           SortCase{"cdp_stack", "TRACE_SORT CDP_STACK", 5},
                                           SortCase{"common_offset", "TRACE_SORT COMMON_OFFSET", 2},
                                           SortCase{"unknown", "TRACE_SORT SIDEWAYS", 1}),
                         [](const auto& i) { return std::string(i.param.name); });

// With no terminator and with a two-byte one, the file strings must still be split, as the feet
// scale shows.
TEST_F(Seg2Test, TerminatorOfTwoCharactersAndNone) {
    for (std::uint8_t size : {0, 2}) {
        Seg2Def s = Spread({"UNITS FEET"}, {0, 0}, {0, 10});
        s.termSize = size;
        s.term[0] = 0;
        s.term[1] = 0;
        HdrArea H = Header(s);
        ASSERT_TRUE(H) << int(size);
        EXPECT_FLOAT_EQ(+H->GSpc, 3.048f) << int(size);
    }
}

// ---- samples ----

TEST_F(Seg2Test, FormatsGiveExactIntegers) {
    // 16-bit samples are widened exactly. The header keeps the file's format 1, while the set
    // itself holds 32-bit samples (FmCd 2).
    Seg2Def s;
    Seg2TraceDef t16 = Trc({"SAMPLE_INTERVAL 0.001"}, 5);
    t16.fmt = 1;
    t16.data = kvdtest::Seg2Data16({-32768, -1, 0, 1, 32767});
    s.traces = {t16};
    auto P = Load(kvdtest::BuildSeg2(s));
    ASSERT_TRUE(P);
    EXPECT_EQ(std::vector<std::int32_t>(P->TrcpA[0], P->TrcpA[0] + 5),
              (std::vector<std::int32_t>{-32768, -1, 0, 1, 32767}));  // odd count: last sample kept
    EXPECT_EQ(+P->Hdr->FmCd, 1);
    EXPECT_EQ(+P->FmCd, 2);

    // Floats are rounded half to even (2.5 to 2, 3.5 to 4, -2.5 to -2), NaN becomes 0, and
    // out-of-range values clamp to the int32 limits.
    Seg2TraceDef f32 = Trc({}, 6);
    f32.fmt = 4;
    f32.data = kvdtest::Seg2DataF32({2.5f, 3.5f, -2.5f, NAN, 3e9f, -1e12f});
    s.traces = {f32};
    P = Load(kvdtest::BuildSeg2(s));
    ASSERT_TRUE(P);
    EXPECT_EQ(std::vector<std::int32_t>(P->TrcpA[0], P->TrcpA[0] + 6),
              (std::vector<std::int32_t>{2, 4, -2, 0, 2147483647, -2147483647 - 1}));

    // Doubles are scaled by 2^23 before rounding: 1.0 gives 8388608, and 0.1 gives 838860.8, which
    // rounds to 838861. 300 * 2^23 does not fit and clamps.
    Seg2TraceDef f64 = Trc({}, 4);
    f64.fmt = 5;
    f64.data = kvdtest::Seg2DataF64({1.0, 300.0, -300.0, 0.1});
    s.traces = {f64};
    P = Load(kvdtest::BuildSeg2(s));
    ASSERT_TRUE(P);
    EXPECT_EQ(std::vector<std::int32_t>(P->TrcpA[0], P->TrcpA[0] + 4),
              (std::vector<std::int32_t>{8388608, 2147483647, -2147483647 - 1, 838861}));

    // SEG-D 20-bit: exponents 1, 2, 0, 15; one's-complement mantissas.
    Seg2TraceDef sd = Trc({}, 8);
    sd.fmt = 3;
    sd.data = {0x21, 0xF0, 3,    0,    0xFE, 0xFF, 5, 0, 0x00, 0x80,  // 3, -2, 5, -32768
               0x00, 0x00, 0xFF, 0x7F, 0xFF, 0xFF, 0, 0, 1,    0};    // 32767, -1, 0, 1
    s.traces = {sd};
    P = Load(kvdtest::BuildSeg2(s));
    ASSERT_TRUE(P);
    EXPECT_EQ(std::vector<std::int32_t>(P->TrcpA[0], P->TrcpA[0] + 8),
              (std::vector<std::int32_t>{6, -4, 5, -32767 * 32768, 32767, 0, 0, 1}));
}

// The sample count comes from trace 1 (4), so the 8-sample second trace gives only its first 4
// samples.
TEST_F(Seg2Test, EveryTraceReadWithTraceOnesCount) {
    Seg2Def s;
    s.traces = {Trc({}, 4), Trc({}, 8)};
    auto P = Load(kvdtest::BuildSeg2(s));
    ASSERT_TRUE(P);
    EXPECT_EQ(+P->Tsz, 4);
    EXPECT_EQ(std::vector<std::int32_t>(P->TrcpA[1], P->TrcpA[1] + 4),
              (std::vector<std::int32_t>{-2, -1, 0, 1}));
}

// Some writers leave trace 1's data size field 0 or short: the samples are
// read all the same while they lie inside the file.
TEST_F(Seg2Test, TraceOneSizeFieldBelowItsSamplesIsNoObstacle) {
    // A data size of 0, and of 8 (half of the 16 bytes), must still load both traces in full.
    for (std::int64_t field : {0, 8}) {
        Seg2Def s = Spread({}, {0, 0}, {0, 1});
        s.traces[0].dataSizeField = field;
        auto P = Load(kvdtest::BuildSeg2(s));
        ASSERT_TRUE(P) << field;
        EXPECT_EQ(+P->Tsz, 4);
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(std::vector<std::int32_t>(P->TrcpA[k], P->TrcpA[k] + 4),
                      (std::vector<std::int32_t>{-2, -1, 0, 1}))
                << field;
    }
    // Samples past the end of the file are refused whatever the field says.
    Seg2Def s = Spread({}, {0}, {0});
    s.traces[0].dataSizeField = 0;
    auto b = kvdtest::BuildSeg2(s);
    // Dropping one byte leaves the last sample incomplete inside the file.
    b.resize(b.size() - 1);
    EXPECT_FALSE(Load(b));
}

// A QTR file handed to the SEG-2 loader shows the format message, and a missing file shows "not
// found !". Neither changes the caller's set, which keeps the same object and contents.
TEST_F(Seg2Test, ReadDataRefusesOtherTypesAndKeepsTheRecord) {
    const std::string q = dir.file("r.qtr");
    kvdtest::QtrWriteFile(q, kvdtest::QtrCurrent(0, 2, 1, 1).bytes());
    auto P = CallersRecord();
    TrcSet* before = P.get();
    const std::string contents = Contents(*P);
    DataIORQNA().ReadData(P, q);
    EXPECT_EQ(P.get(), before);
    EXPECT_EQ(Contents(*P), contents);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.texts()[0], "数据格式不对，不能用本处理系统！！");
    rec.clear();
    DataIORQNA().ReadData(P, dir.file("missing.sg2"));
    EXPECT_EQ(P.get(), before);
    EXPECT_EQ(Contents(*P), contents);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.texts()[0], dir.file("missing.sg2") + " not found !");
}

// BDataIO keeps its own flags in BQTRData, apart from QTRData. ReadHdrDesc fills a FileDesc, and
// each trace's sample offset is its block pointer plus the block size stored at pointer + 2. The
// first sample there, -2, reads as 0xFFFFFFFE, and Tmsz is 4 samples * 4 bytes = 16.
TEST_F(Seg2Test, DescriptionForMapping) {
    Seg2Def s = Spread({}, {0, 0, 0}, {0, 1, 2});
    s.traces[1].strings.push_back("NOTE a longer string area for trace two");
    const auto bytes = kvdtest::BuildSeg2(s);
    const std::string name = dir.file("m.sg2");
    kvdtest::QtrWriteFile(name, bytes);
    PHdrRcd H = nullptr;
    FileDesc D;
    BQTRData() = RecordFlags{};
    BDataIO().ReadHdrDesc(H, D, name);
    ASSERT_TRUE(BQTRData().FileOk);
    EXPECT_FALSE(QTRData().FileOk);  // each side has its own flags
    EXPECT_EQ(+D.STypeN, 1);
    EXPECT_EQ(+D.Nch, 3);
    EXPECT_EQ(+D.FmCd, 2);
    EXPECT_EQ(+D.Tsz, 4u);
    EXPECT_EQ(+D.Tmsz, 16u);
    EXPECT_EQ(+D.Flsz, bytes.size());
    EXPECT_EQ(D.Path, name);
    ASSERT_EQ(D.TrcOfs.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const std::uint32_t ptr = kvdtest::Seg2TracePtr(bytes, k);
        EXPECT_EQ(D.TrcOfs[k], ptr + kvdtest::QtrGetU16(bytes, ptr + 2));
        EXPECT_EQ(kvdtest::QtrGetU32(bytes, D.TrcOfs[k]), static_cast<std::uint32_t>(-2));
    }
    FreeHdr(H);
}

// ---- hostile files ----

TEST_F(Seg2Test, EveryTruncationIsRefusedCleanly) {
    Seg2Def s = Spread({"UNITS FEET", "TRACE_SORT AS_ACQUIRED"}, {0, 0, 0}, {0, 1, 2});
    const auto full = kvdtest::BuildSeg2(s);
    // For every prefix of the file, either the descriptor read refuses it, or the header builds
    // and the sample load returns nullptr.
    for (std::size_t n = 0; n < full.size(); ++n) {
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        MemSrc src(cut.data(), cut.size());
        Seg2Desc d;
        if (!Seg2ReadDesc(src, d)) continue;
        HdrArea h = Seg2DescToHdr(d, "x");
        ASSERT_TRUE(h);
        EXPECT_EQ(Seg2LoadTraces(src, d, h), nullptr) << n;
    }
    // Through the dispatcher a cut file shows one message and changes nothing.
    std::vector<std::uint8_t> cut(full.begin(), full.end() - 1);
    auto P = CallersRecord();
    TrcSet* before = P.get();
    const std::string contents = Contents(*P);
    const std::string name = dir.file("cut.sg2");
    kvdtest::QtrWriteFile(name, cut);
    DataIORQNA().ReadData(P, name);
    EXPECT_EQ(P.get(), before);
    EXPECT_EQ(Contents(*P), contents);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.texts()[0], name + " not readable !");
}

struct HostileCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
};
class Seg2Hostile : public Seg2Test, public ::testing::WithParamInterface<HostileCase> {};
// For every hostile file, loading leaves the caller's set as it was, clears FileOk and shows
// exactly one message. Reading only the header must also stay within the file; its result is not
// checked.
TEST_P(Seg2Hostile, RefusedWithOneMessage) {
    const std::string name = dir.file("h.sg2");
    kvdtest::QtrWriteFile(name, GetParam().bytes());
    auto P = CallersRecord();
    TrcSet* before = P.get();
    const std::string contents = Contents(*P);
    DataIORQNA().ReadData(P, name);
    EXPECT_EQ(P.get(), before);
    EXPECT_EQ(Contents(*P), contents);
    EXPECT_FALSE(QTRData().FileOk);
    EXPECT_EQ(rec.count(), 1u);
    PHdrRcd H = nullptr;
    DataIORQNA().ReadHeader(H, name);  // header reading never reads past the file either
    FreeHdr(H);
}
namespace {
// The smallest well-formed base for the hostile cases: two traces in metres.
Seg2Def Two() { return Spread({"UNITS METERS"}, {0, 0}, {0, 1}); }
}  // namespace
INSTANTIATE_TEST_SUITE_P(
    Cases, Seg2Hostile,
    ::testing::Values(HostileCase{"table_smaller_than_traces",
                                  [] {
                                      Seg2Def s = Two();
                                      // A 4-byte pointer table has room for one pointer although
                                      // the file describes two traces.
                                      s.ptrBytes = 4;
                                      return kvdtest::BuildSeg2(s);
                                  }},
                      HostileCase{"no_traces",
                                  [] {
                                      Seg2Def s;
                                      s.fileStrings = {"UNITS METERS"};
                                      return kvdtest::BuildSeg2(s);
                                  }},
                      HostileCase{"pointer_past_end",
                                  [] {
                                      auto b = kvdtest::BuildSeg2(Two());
                                      // Bytes 36 to 38 belong to the second pointer, which starts
                                      // at 32 + 4.
                                      b[36] = 0xFF;
                                      b[37] = 0xFF;
                                      b[38] = 0x7F;
                                      return b;
                                  }},
                      HostileCase{"first_pointer_past_end",  // a 4 GB string area must not be allocated
                                  [] {
                                      auto b = kvdtest::BuildSeg2(Two());
                                      b[32] = b[33] = b[34] = b[35] = 0xFF;
                                      return b;
                                  }},
                      HostileCase{"block_size_65535",
                                  [] {
                                      Seg2Def s = Two();
                                      s.traces[1].blockSizeField = 65535;
                                      return kvdtest::BuildSeg2(s);
                                  }},
                      HostileCase{"block_size_below_32",
                                  [] {
                                      Seg2Def s = Two();
                                      s.traces[0].blockSizeField = 8;
                                      return kvdtest::BuildSeg2(s);
                                  }},
                      HostileCase{"huge_sample_count",
                                  [] {
                                      Seg2Def s = Two();
                                      s.traces[0].nsmp = 0x7FFFFFFF;
                                      return kvdtest::BuildSeg2(s);
                                  }},
                      HostileCase{"huge_count_and_data_size",
                                  [] {
                                      Seg2Def s = Two();
                                      s.traces[0].nsmp = 0x40000001;
                                      s.traces[0].dataSizeField = 0xFFFFFFFF;
                                      return kvdtest::BuildSeg2(s);
                                  }},
                      HostileCase{"zero_samples",
                                  [] {
                                      Seg2Def s = Two();
                                      s.traces[0].nsmp = 0;
                                      return kvdtest::BuildSeg2(s);
                                  }},
                      HostileCase{"format_0",
                                  [] {
                                      Seg2Def s = Two();
                                      s.traces[0].fmt = 0;
                                      return kvdtest::BuildSeg2(s);
                                  }},
                      HostileCase{"format_6",
                                  [] {
                                      Seg2Def s = Two();
                                      s.traces[0].fmt = 6;
                                      return kvdtest::BuildSeg2(s);
                                  }},
                      HostileCase{"last_trace_short",
                                  [] {
                                      Seg2Def s = Two();
                                      s.traces[1].data.resize(8);
                                      s.traces[1].dataSizeField = 8;
                                      return kvdtest::BuildSeg2(s);
                                  }},
                      // 64 pointers name one block of 1000 samples: 256 KB
                      // of samples claimed by a file of about 7 KB.
                      HostileCase{"pointers_share_one_block",
                                  [] {
                                      Seg2Def s;
                                      s.traces.push_back(Trc({}, 1000));
                                      for (int k = 1; k < 64; ++k) s.traces.push_back(Trc({}, 1));
                                      auto b = kvdtest::BuildSeg2(s);
                                      for (std::size_t k = 1; k < 64; ++k)
                                          std::memcpy(&b[32 + 4 * k], &b[32], 4);
                                      return b;
                                  }},
                      HostileCase{"bad_trace_id",
                                  [] {
                                      auto b = kvdtest::BuildSeg2(Two());
                                      // The first byte of the second trace block no longer matches
                                      // the trace block identification.
                                      b[kvdtest::Seg2TracePtr(b, 1)] = 0x23;
                                      return b;
                                  }}),
    [](const auto& i) { return std::string(i.param.name); });

// A 60000-byte entry length (0xEA60, little-endian) at block offset 32 is clamped to the bytes
// actually read, and the SAMPLE_INTERVAL keyword is still found.
TEST_F(Seg2Test, EntryLengthPastTheAreaIsBounded) {
    Seg2Def s = Two();
    auto b = kvdtest::BuildSeg2(s);
    // The first string entry of trace 1 claims 60000 bytes.
    const std::uint32_t p = kvdtest::Seg2TracePtr(b, 0);
    b[p + 32] = 0x60;
    b[p + 33] = 0xEA;
    HdrArea H = HeaderOf(b);
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->Srt, 0.0005f);  // the keyword is still found in the bytes read
}

// Files shorter than 4 bytes give -1. The rows give: 0xCC 0x00, 0xCC 0xCC and 0xDD 0xDD are 0;
// 0xCC 0x01 is -1; 0x55 0x3A is 1; "04  " is 2; 0xFF 0x00 is 3. A missing path or a folder gives
// -2.
TEST_F(Seg2Test, TinyAndMissingFilesAreTyped) {
    FmtIO& io = DataIORQNA();
    for (std::size_t n : {0, 1, 3}) {
        const std::string f = dir.file("tiny" + std::to_string(n));
        kvdtest::QtrWriteFile(f, std::vector<std::uint8_t>(n, 0x55));
        EXPECT_EQ(io.GetFType(f), -1) << n;
    }
    struct {
        std::vector<std::uint8_t> b;
        int t;
    } rows[] = {{{0xCC, 0, 0, 0}, 0},     {{0xCC, 0xCC, 0, 0}, 0}, {{0xDD, 0xDD, 0, 0}, 0},
                {{0xCC, 0x01, 0, 0}, -1}, {{0x55, 0x3A, 0, 0}, 1}, {{'0', '4', ' ', ' '}, 2},
                {{0xFF, 0x00, 0, 0}, 3}};
    for (auto& r : rows) {
        const std::string f = dir.file("typed");
        kvdtest::QtrWriteFile(f, r.b);
        EXPECT_EQ(io.GetFType(f), r.t) << int(r.b[0]) << " " << int(r.b[1]);
    }
    EXPECT_EQ(io.GetFType(dir.file("none")), -2);
    EXPECT_EQ(io.GetFType(dir.path().string()), -2);  // a folder is no file
}

// ---- real records ----

namespace {

// Runs gzip -dc through popen, with the path in single quotes, and reads whitespace-separated
// doubles. If popen fails or nothing parses, the vector is empty and the callers skip.
std::vector<double> Expected(const std::string& gz) {
    std::vector<double> v;
    const std::string cmd = "gzip -dc '" + gz + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return v;
    double x;
    while (std::fscanf(p, "%lf", &x) == 1) v.push_back(x);
    pclose(p);
    return v;
}

// Expected values for one record file; first and last are the positions TrcXPos must give traces 1
// and Nch.
struct RealCase {
    const char* file;
    int nch, tsz;
    float srt;
    int dls;
    float first, last;  // positions of traces 1 and Nch
    int fmCd;
};

}  // namespace

class Seg2Real : public Seg2Test, public ::testing::WithParamInterface<RealCase> {};
// Beyond the sizes and header fields, the last trace must hold at least one nonzero sample, so a
// set that was allocated but never filled fails.
TEST_P(Seg2Real, LoadsAsItsReadmeSays) {
    KVD_REQUIRE_SEG2_DATA();
    const RealCase& c = GetParam();
    std::unique_ptr<TrcSet> P;
    DataIORQNA().ReadData(P, (kvdtest::Seg2DataDir() / c.file).string());
    ASSERT_TRUE(QTRData().FileOk) << (rec.count() ? rec.texts()[0] : "");
    EXPECT_EQ(+P->Nch, c.nch);
    EXPECT_EQ(+P->Tsz, c.tsz);
    EXPECT_EQ(+P->Hdr->Srt, c.srt);
    EXPECT_EQ(+P->Hdr->Dls, c.dls);
    EXPECT_EQ(+P->Hdr->FmCd, c.fmCd);
    EXPECT_FLOAT_EQ(TrcXPos(P->Hdr, 1), c.first);
    EXPECT_FLOAT_EQ(TrcXPos(P->Hdr, static_cast<std::uint16_t>(c.nch)), c.last);
    bool any = false;
    for (int i = 0; i < c.tsz; ++i) any = any || P->TrcpA[c.nch - 1][i] != 0;
    EXPECT_TRUE(any);
}
INSTANTIATE_TEST_SUITE_P(Files, Seg2Real,
                         ::testing::Values(RealCase{"wghs-10.dat", 24, 1500, 0.001f, -500, 5, 51, 4},
                                           RealCase{"wghs-16.dat", 24, 1500, 0.001f, -500, 20, 66, 4},
                                           RealCase{"wghs-26.dat", 24, 1500, 0.001f, -500, -51, -5, 4},
                                           RealCase{"wghs-1.dat", 24, 12000, 0.000125f, -4000, 2, 48, 4},
                                           RealCase{"refrapy-ex02-1.dat", 24, 4000, 0.00025f, 0, 2.5f, 117.5f,
                                                    4}),
                         [](const auto& i) {
                             // Parameter names may hold only letters, digits and underscores, so
                             // every other character of the file name becomes '_'.
                             std::string n = i.param.file;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Each sample times 0.001199 must match the decompressed reference within 1e-9 plus 1e-12 of its
// size.
TEST_F(Seg2Test, RealSegD20BitRecordMatchesItsExpectedSamples) {
    KVD_REQUIRE_SEG2_DATA();
    const auto dirp = kvdtest::Seg2DataDir();
    std::unique_ptr<TrcSet> P;
    DataIORQNA().ReadData(P, (dirp / "20180307_031245000.0.seg2").string());
    ASSERT_TRUE(QTRData().FileOk);
    ASSERT_EQ(+P->Nch, 1);
    ASSERT_EQ(+P->Tsz, 2048);
    EXPECT_EQ(+P->Hdr->FmCd, 3);
    EXPECT_EQ(+P->Hdr->Dls, -80);
    const auto e = Expected((dirp / "20180307_031245000.0.DAT.gz").string());
    if (e.empty()) GTEST_SKIP() << "gzip not available";
    ASSERT_EQ(e.size(), 2048u);
    for (std::size_t i = 0; i < e.size(); ++i)
        ASSERT_NEAR(P->TrcpA[0][i] * 0.001199, e[i], 1e-9 + 1e-12 * std::fabs(e[i])) << i;
}

// The reference interleaves the three traces sample by sample, so sample i of trace k is e[3 * i +
// k]. GAMd 0 means that no geometry was built.
TEST_F(Seg2Test, RealInt32RecordMatchesItsExpectedSamples) {
    KVD_REQUIRE_SEG2_DATA();
    const auto dirp = kvdtest::Seg2DataDir();
    std::unique_ptr<TrcSet> P;
    DataIORQNA().ReadData(P, (dirp / "20130107_103041000.CET.3c.cont.0.seg2").string());
    ASSERT_TRUE(QTRData().FileOk);
    ASSERT_EQ(+P->Nch, 3);
    ASSERT_EQ(+P->Tsz, 2000);
    EXPECT_EQ(+P->Hdr->Srt, 0.001f);
    EXPECT_EQ(+P->Hdr->GAMd, 0);
    const auto e = Expected((dirp / "20130107_103041000.CET.3c.cont.0.DAT.gz").string());
    if (e.empty()) GTEST_SKIP() << "gzip not available";
    ASSERT_EQ(e.size(), 6000u);
    // The expected values are in thousandths of the descaled unit, printed
    // from single precision.
    const double f[3] = {2.17378e-02, 2.19941e-02, 2.14815e-02};
    for (std::size_t i = 0; i < 2000; ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(P->TrcpA[k][i] * f[k], e[3 * i + k], 1e-7) << i << " " << k;  // a count is 2e-5
}
