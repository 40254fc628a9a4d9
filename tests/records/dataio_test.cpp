// The dispatcher's converters and QTR description, and the McSEIS-170f and
// SIR-10 header readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/dialogs.h"
#include "platform/core/numeric.h"
#include "records/DataIO.h"
#include "tests/support/paths.h"
#include "tests/support/qtr_builder.h"

using namespace kvd;

// The four 16-bit values are packed into the first 8 bytes of the 32-bit buffer, so I16ToI32 must
// widen them in place over its own input, with sign extension: 0x8000 becomes -32768, not 32768.
TEST(Converters, I16InPlace) {
    std::int16_t in[4] = {static_cast<std::int16_t>(0x8000), -1, 7, 32767};
    std::int32_t buf[4];
    std::memcpy(buf, in, sizeof in);
    I16ToI32(buf, 4);
    EXPECT_EQ(buf[0], -32768);
    EXPECT_EQ(buf[1], -1);
    EXPECT_EQ(buf[2], 7);
    EXPECT_EQ(buf[3], 32767);
}

TEST(Converters, SegDGroupsInPlace) {
    // Two groups; the second group's output overlaps the first group's input.
    std::uint8_t b[32] = {0x21, 0x0F, 3, 0, 0xFE, 0xFF, 0, 0, 0x00, 0x80, 0xFF, 0xFF, 1, 0, 2, 0, 3, 0, 4, 0};
    // SegDToI32 takes a count of groups, and the 32-byte buffer must hold the widened output of
    // both groups, four int32 samples per group, written over the packed input bytes.
    SegDToI32(b, 2);
    std::int32_t v[8];
    std::memcpy(v, b, 32);
    EXPECT_EQ(v[0], 6);
    EXPECT_EQ(v[1], -4);  // one's complement: -2 reads as -1, times 4
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], -32767 * 1);
    EXPECT_EQ(v[4], 1 << 15);
    EXPECT_EQ(v[5], 2 << 15);
    EXPECT_EQ(v[6], 3 << 15);
    EXPECT_EQ(v[7], 4 << 15);
}

// The -32767 * 32768 and 32767 * 32768 expectations are about ±2^30, so even the largest
// magnitudes fit an int32 without overflow.
TEST(Converters, SegDLargestMagnitudes) {
    std::uint8_t b[16] = {0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF, 0x01, 0x80};
    SegDToI32(b, 1);
    std::int32_t v[4];
    std::memcpy(v, b, 16);
    EXPECT_EQ(v[0], -32767 * 32768);
    EXPECT_EQ(v[1], 32767 * 32768);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], -32766 * 32768);
}

// The in-place float conversion rounds halves to even (2.5 gives 2, 3.5 gives 4, -0.5 gives 0),
// sends NaN to 0, and clamps ±3e9 and the infinities to the int32 ends.
TEST(Converters, F32SaturatesAndRoundsHalvesToEven) {
    float in[9] = {2.5f, 3.5f, -2.5f, NAN, 3e9f, -3e9f, INFINITY, -INFINITY, -0.5f};
    std::int32_t out[9];
    std::memcpy(out, in, sizeof in);
    F32ToI32(out, 9);
    const std::int32_t e[9] = {2, 4, -2, 0, 2147483647, -2147483647 - 1, 2147483647, -2147483647 - 1, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i], e[i]) << i;
}

// The sample rounding is the program's one rounding (RoundI32), saturated,
// over floats of every size: whole numbers, halves, the neighbours of both,
// the sizes where a float holds no fraction any more, and the 32-bit ends.
TEST(Converters, SampleRoundingIsTheProgramsRoundingSaturated) {
    // Only the infinities are special-cased, so for every other input, including NaN and finite
    // values beyond the 32-bit range, SampleI32 must agree with RoundI32 itself.
    const auto oracle = [](float f) -> std::int32_t {
        if (std::isinf(f)) return f > 0 ? INT32_MAX : INT32_MIN;
        return RoundI32(f);
    };
    std::vector<float> fs;
    // b is 64-bit so that stepping past 0xFFFFFFFF ends the loop instead of wrapping; this yields
    // 65552 bit patterns spread over all signs and exponents.
    for (std::uint64_t b = 0; b <= 0xFFFFFFFFu; b += 65521) {  // every sign, exponent and many mantissas
        float f;
        const auto u = static_cast<std::uint32_t>(b);
        std::memcpy(&f, &u, 4);
        fs.push_back(f);
    }
    // 8388608 is 2^23, where a float stops holding halves, and 16777216 is 2^24, where it stops
    // holding odd integers; 2147483520 is the largest float below 2^31 and 2147483648 is 2^31
    // itself, one past INT32_MAX.
    for (float base : {0.0f, 1.0f, 2.0f, 3.0f, 1000.5f, 4194304.0f, 8388607.0f, 8388608.0f, 16777216.0f,
                       2147483520.0f, 2147483648.0f})
        for (float h : {0.0f, 0.5f, 1.5f})
            for (float sign : {1.0f, -1.0f}) {
                float f = sign * (base + h);
                // Stepping four floats down, then nine up, covers each value and its four
                // neighbours on either side.
                for (int i = 0; i < 4; ++i) f = std::nextafter(f, -INFINITY);
                for (int i = 0; i < 9; ++i, f = std::nextafter(f, INFINITY)) fs.push_back(f);
            }
    // These add NaN of both signs, the infinities, the smallest denormals and both signed zeros.
    for (float f : {NAN, -NAN, INFINITY, -INFINITY, 1e-45f, -1e-45f, 0.0f, -0.0f}) fs.push_back(f);
    // ASSERT stops at the first mismatch, and hexfloat prints the failing float exactly.
    for (float f : fs) ASSERT_EQ(SampleI32(f), oracle(f)) << std::hexfloat << f;
}

// 1.0 times 2^23 gives 8388608, and 0.1 gives 838860.8, which rounds to 838861; 300 gives
// 2516582400, which exceeds INT32_MAX and saturates. The seven int32 results land in the first 28
// bytes of the 56-byte double array.
TEST(Converters, F64ScaledBy2To23) {
    double in[7] = {1.0, 300.0, -300.0, 0.1, NAN, INFINITY, -INFINITY};
    F64ToI32(in, 7);
    std::int32_t v[7];
    std::memcpy(v, in, sizeof v);
    EXPECT_EQ(v[0], 8388608);
    EXPECT_EQ(v[1], 2147483647);
    EXPECT_EQ(v[2], -2147483647 - 1);
    EXPECT_EQ(v[3], 838861);
    EXPECT_EQ(v[4], 0);
    EXPECT_EQ(v[5], 2147483647);
    EXPECT_EQ(v[6], -2147483647 - 1);
}

namespace {
// QTRData and BQTRData are shared records whose FileOk outlives a test, so SetUp resets both; dir
// supplies per-test file names, and rec collects the messages the dialogs would show.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        QTRData() = RecordFlags{};
        BQTRData() = RecordFlags{};
    }
    kvdtest::TempDir dir;
    MessageRecorder rec;
};
}  // namespace

// For format codes 1, 2 and 4 the sample size is 2, 4 and 4 bytes. With fm 2, for example, Tmsz is
// 400, giving trace offsets 1024, 1424 and 1824 after the 1024-byte header.
TEST_F(DispatchTest, QtrDescriptionForMapping) {
    for (std::uint8_t fm : {1, 2, 4}) {
        auto q = kvdtest::QtrCurrent(1, fm, 3, 100);
        auto b = q.bytes();
        // Padding past the traces (17 extra bytes beyond the fm 4 data) checks that Flsz reports
        // the real file size and not one derived from the traces.
        b.resize(1024 + 3 * 100 * 4 + 17);
        // A letter taken from the format code gives each iteration its own file.
        const std::string name = dir.file(std::string(1, static_cast<char>('a' + fm)) + ".qtr");
        kvdtest::QtrWriteFile(name, b);
        PHdrRcd H = nullptr;
        FileDesc D;
        BDataIO().ReadHdrDesc(H, D, name);
        ASSERT_TRUE(BQTRData().FileOk) << int(fm);
        EXPECT_EQ(+D.STypeN, 0);
        EXPECT_EQ(+D.FmCd, fm);
        EXPECT_EQ(+D.Nch, 3);
        EXPECT_EQ(+D.Tsz, 100u);
        const std::uint32_t tmsz = 100u * (fm == 1 ? 2 : 4);
        EXPECT_EQ(+D.Tmsz, tmsz);
        EXPECT_EQ(+D.Flsz, b.size());
        EXPECT_EQ(D.TrcOfs, (std::vector<std::uint32_t>{1024, 1024 + tmsz, 1024 + 2 * tmsz}));
        // DtFlnm keeps at most the last 63 characters of the path.
        EXPECT_EQ(D.DtFlnm.Str(), name.substr(name.size() > 63 ? name.size() - 63 : 0));
        FreeHdr(H);
    }
    EXPECT_EQ(rec.count(), 0u);
}

// A format without a whole sample size is described without a trace size
// (the map refuses it by its format, in one message).
TEST_F(DispatchTest, QtrWithoutWholeSampleSizeIsDescribedWithoutTraceSize) {
    // Format code 3 has no whole sample size, so Tmsz stays 0 and every trace offset is just the
    // header size, without any message.
    const std::string name = dir.file("segd.qtr");
    kvdtest::QtrWriteFile(name, kvdtest::QtrCurrent(0, 3, 3, 100).bytes());
    PHdrRcd H = nullptr;
    FileDesc D;
    BDataIO().ReadHdrDesc(H, D, name);
    EXPECT_TRUE(BQTRData().FileOk);
    ASSERT_NE(H, nullptr);
    EXPECT_EQ(+D.FmCd, 3);
    EXPECT_EQ(+D.Nch, 3);
    EXPECT_EQ(D.Tmsz, 0u);
    EXPECT_EQ(D.TrcOfs, std::vector<std::uint32_t>(3, HdrBytes(H)));
    FreeHdr(H);
    EXPECT_EQ(rec.count(), 0u);
}

// A missing file sets FType -2, and a 2-byte file sets FType -1. The three messages arrive in call
// order: the third comes from ReadHdrDesc on the same short file, and H stays null throughout.
TEST_F(DispatchTest, ReadHeaderMessages) {
    PHdrRcd H = nullptr;
    DataIORQNA().ReadHeader(H, dir.file("none"));
    EXPECT_EQ(DataIORQNA().FType, -2);
    const std::string odd = dir.file("odd");
    kvdtest::QtrWriteFile(odd, {1, 2});
    DataIORQNA().ReadHeader(H, odd);
    EXPECT_EQ(DataIORQNA().FType, -1);
    // The temporary FileDesc lives until the end of this full expression, which outlasts the call.
    BDataIO().ReadHdrDesc(H, *std::make_unique<FileDesc>(), odd);
    EXPECT_EQ(rec.texts(), (std::vector<std::string>{dir.file("none") + " not found !",
                                                     odd + " not readable !", odd + " format unknown !"}));
    EXPECT_EQ(H, nullptr);
    const std::string q = dir.file("q.qtr");
    kvdtest::QtrWriteFile(q, kvdtest::QtrCurrent(0, 2, 5, 10).bytes());
    DataIORQNA().ReadHeader(H, q);
    // A readable QTR file sets FType 0 and fills the non-B QTRData record.
    EXPECT_EQ(DataIORQNA().FType, 0);
    ASSERT_TRUE(QTRData().FileOk);
    EXPECT_EQ(+H->Nch, 5);
    FreeHdr(H);
}

// ---- McSEIS-170f ----

namespace {

// McsHeader builds a 6144-byte text header of spaces that begins with "04"; each field is
// right-aligned text, so F(2867, 2868, "3") writes " 3".
class McsHeader {
public:
    McsHeader() : b_(6144, ' ') {
        b_[0] = '0';
        b_[1] = '4';
    }
    // Right-aligned text in bytes from..to (inclusive).
    McsHeader& F(std::size_t from, std::size_t to, const std::string& s) {
        const std::size_t w = to - from + 1;
        // Text longer than the field is cut to its leading characters.
        const std::string t = s.size() >= w ? s.substr(0, w) : std::string(w - s.size(), ' ') + s;
        std::memcpy(&b_[from], t.data(), w);
        return *this;
    }
    McsHeader& Rcv(int k, const std::string& x, const std::string& y = "0", const std::string& z = "0") {
        // Receiver k's 32-byte entry starts at 2927 + 32(k-1); for k = 1, x fills bytes
        // 2928..2932, y fills 2934..2938 and z fills 2940..2944.
        const std::size_t b = 2927 + 32 * std::size_t(k - 1);
        return F(b + 1, b + 5, x).F(b + 7, b + 11, y).F(b + 13, b + 17, z);
    }
    std::vector<std::uint8_t> bytes() const { return b_; }

private:
    std::vector<std::uint8_t> b_;
};

McsHeader Mcs(const std::vector<std::string>& rx) {
    McsHeader h;
    // 2867..2868 carries the receiver count (the refusal test varies it), and the 12, 1024 and 0.5
    // fields come back as RcdNbr 12, Tsz 1024 and Srt 0.0005. 2906..2911 comes back as the source
    // X, because the table test sets it to -1.5 and finds SX -1.5.
    h.F(2816, 2819, "12").F(2867, 2868, std::to_string(rx.size())).F(2870, 2873, "1024");
    h.F(2875, 2879, "0.5").F(2881, 2889, "10").F(2906, 2911, "0").F(2913, 2918, "0").F(2920, 2925, "0");
    for (std::size_t k = 0; k < rx.size(); ++k) h.Rcv(static_cast<int>(k + 1), rx[k]);
    return h;
}

}  // namespace

// Read always expects FType 2, even for refused files, and FileOk must match whether a header came
// back; the returned HdrArea owns H.
class McsTest : public DispatchTest {
protected:
    HdrArea Read(const std::vector<std::uint8_t>& b) {
        const std::string name = dir.file("m.dat");
        kvdtest::QtrWriteFile(name, b);
        PHdrRcd H = nullptr;
        DataIORQNA().ReadHeader(H, name);
        EXPECT_EQ(DataIORQNA().FType, 2);
        EXPECT_EQ(QTRData().FileOk, H != nullptr);
        return HdrArea(H);
    }
};

// Receivers at 2, 4 and 6 with the source at 0 are equally spaced, so the geometry is GAMd 17 with
// offset 2 and spacing 2.
TEST_F(McsTest, EqualStepsAreLinear) {
    HdrArea H = Read(Mcs({"2", "4", "6"}).bytes());
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->GAMd, 17);
    EXPECT_EQ(+H->GatMd, 1);
    EXPECT_EQ(+H->XSOf, 2.0f);
    EXPECT_EQ(+H->GSpc, 2.0f);
    EXPECT_EQ(+H->XSLc, 0.0f);
    EXPECT_EQ(+H->RcdNbr, 12);
    EXPECT_EQ(+H->Nch, 3);
    EXPECT_EQ(+H->Tsz, 1024);
    EXPECT_EQ(+H->Srt, 0.0005f);
    EXPECT_EQ(+H->Dls, 20);
    EXPECT_EQ(+H->FmCd, 2);
}

TEST_F(McsTest, Tables) {
    // Unequal steps (2, 4, 7) switch to GAMd 29 with a per-trace table, whose third entry holds SX
    // -1.5 and RX 5.5.
    HdrArea H = Read(Mcs({"2", "4", "7"}).F(2906, 2911, "-1.5").bytes());
    ASSERT_TRUE(H);
    ASSERT_EQ(+H->GAMd, 29);
    const Crd1DRcd* t = Crd1DTabP(H.get());
    EXPECT_EQ(+t[2].SX, -1.5f);
    EXPECT_EQ(+t[2].RX, 5.5f);

    // Giving receiver 2 a y of 1 yields GAMd 45, and trace 2 lies sqrt(4*4 + 1*1) = sqrt(17) from
    // the origin.
    H = Read(Mcs({"2", "4"}).Rcv(2, "4", "1").bytes());
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->GAMd, 45);
    EXPECT_FLOAT_EQ(TrcXPos(H.get(), 2), std::sqrt(17.0f));

    H = Read(Mcs({"2", "4"}).Rcv(1, "2", "0", "-3").bytes());
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->GAMd, 61);

    // All receivers at zero give no geometry (GAMd 0), while a single receiver stays linear with
    // spacing 0.
    H = Read(Mcs({"0", "0"}).bytes());
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->GAMd, 0);

    H = Read(Mcs({"3"}).bytes());
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->GAMd, 17);
    EXPECT_EQ(+H->GSpc, 0.0f);
}

TEST_F(McsTest, Refusals) {
    auto b = Mcs({"2", "4"}).bytes();
    // One byte short of the 6144-byte header is refused.
    b.resize(6143);
    EXPECT_FALSE(Read(b));
    for (const char* n : {"-5", "0", "x", "  "}) {
        EXPECT_FALSE(Read(Mcs({"2"}).F(2867, 2868, n).bytes())) << n;
    }
    auto texts = rec.texts();
    // Five refusals, one message each; only the first two texts are checked.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "No McSEIS-170f file. Loading failure ! ");
    EXPECT_EQ(texts[1], "No McSEIS-170f format. Loading failure !");
    // Not described for mapping, and silently so.
    rec.clear();
    PHdrRcd H = nullptr;
    FileDesc D;
    // ReadHdrDesc on the last refused m.dat neither succeeds nor shows a message.
    BDataIO().ReadHdrDesc(H, D, dir.file("m.dat"));
    EXPECT_FALSE(BQTRData().FileOk);
    EXPECT_EQ(rec.count(), 0u);
}

// ---- SIR-10 ----

namespace {
std::vector<std::uint8_t> Sir(std::uint16_t hdr, std::uint16_t sps, std::uint16_t bits, float w0, float w1,
                              std::size_t size) {
    // The buffer is at least 512 bytes to hold the fields, then resized to size, which can cut it
    // shorter. Word 0 is 0x00FF, followed by header size, samples per scan and bits per sample,
    // with floats at 22 and 26.
    kvdtest::QtrBytes q(size < 512 ? 512 : size);
    q.U16(0, 0x00FF).U16(2, hdr).U16(4, sps).U16(6, bits).F32(22, w0).F32(26, w1);
    auto b = q.bytes();
    b.resize(size);
    return b;
}
}  // namespace

// Unlike McsTest, Read here leaves FType unchecked.
class SirTest : public DispatchTest {
protected:
    HdrArea Read(const std::vector<std::uint8_t>& b) {
        const std::string name = dir.file("r.dzt");
        kvdtest::QtrWriteFile(name, b);
        PHdrRcd H = nullptr;
        DataIORQNA().ReadHeader(H, name);
        EXPECT_EQ(QTRData().FileOk, H != nullptr);
        return HdrArea(H);
    }
};

TEST_F(SirTest, ScansAndInterval) {
    // A scan of 512 16-bit samples is 1024 bytes, and 514*512 + 100 - 1024 bytes of data hold 256
    // whole scans, with the 100 extra bytes ignored. Floats 0 and 100 give 100 ns over 512
    // samples.
    HdrArea H = Read(Sir(1024, 512, 16, 0, 100, 514 * 512 + 100));
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->Nch, 256);
    EXPECT_EQ(+H->Tsz, 512);
    EXPECT_FLOAT_EQ(+H->Srt, 100e-9f / 512);
    EXPECT_EQ(+H->GAMd, 0);
    // With 8-bit samples a scan is 512 bytes, so the same data holds 512 scans.
    H = Read(Sir(1024, 512, 8, 0, 100, 514 * 512));
    ASSERT_TRUE(H);
    EXPECT_EQ(+H->Nch, 512);  // no halving for 8-bit samples
    EXPECT_EQ(rec.count(), 0u);
}

TEST_F(SirTest, Refusals) {
    EXPECT_FALSE(Read(Sir(1024, 0, 16, 0, 100, 4096)));       // no samples per scan
    EXPECT_FALSE(Read(Sir(1024, 512, 16, 0, 100, 300)));      // no whole record
    EXPECT_FALSE(Read(Sir(60000, 2, 8, 0, 100, 1024)));       // header past the file
    // A 1-byte scan over 70000 bytes gives 70000 scans, more than the 65535 that 16 bits can
    // count.
    EXPECT_FALSE(Read(Sir(512, 1, 8, 0, 100, 512 + 70000)));  // more scans than 16 bits
    auto b = Sir(1024, 512, 16, 0, 100, 2048);
    b[1] = 1;  // 0x01FF: typed unknown by the dispatcher
    EXPECT_FALSE(Read(b));
    const auto t = rec.texts();
    ASSERT_EQ(t.size(), 5u);
    // The fifth message, for the unknown type, is not checked.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t[i], "Data format not readable. Loading failure ! ") << i;
}
