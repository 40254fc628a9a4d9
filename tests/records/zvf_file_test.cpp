// ZVF result files: layout, reading, writing, refusals and the record routines.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/core/dialogs.h"
#include "records/KVDFile.h"
#include "tests/support/paths.h"
#include "tests/support/zvf_builder.h"

namespace {

using kvd::MsgAnswer;
using kvd::MsgKind;
using kvd::ZVFilRcd;
namespace off = kvdtest::zvfoff;

// Everything a record holds, image and points, for before/after checks.
std::string Snapshot(const ZVFilRcd& R) {
    std::string s(reinterpret_cast<const char*>(R.Image()), kvd::kZVFImageSize);
    s.append(reinterpret_cast<const char*>(R.Fq.data()), R.Fq.size() * sizeof(float));
    s += '|';
    s.append(reinterpret_cast<const char*>(R.Vr.data()), R.Vr.size() * sizeof(float));
    return s;
}

// A record with a distinct value in every field.
ZVFilRcd DistinctRecord() {
    ZVFilRcd R;
    kvd::InitZVF(R);
    R.XTFlnm.set("D:\\DATA\\SHOT01.SG2");
    R.Trlm = 24;
    R.Fqlm = 513;
    R.Tr1 = 3;
    R.Tr2 = 22;
    R.Fq1 = 7;
    R.Fq2 = 91;
    R.StkNTr = 20;
    R.StkMd = 1;
    R.Ofs = 2.5f;
    R.Gsp = 1.25f;
    R.Srt = 0.0005f;
    R.dF = 0.9765625f;
    R.Slc = -3.75f;
    R.Lyrlm = 3;
    R.iFq1 = 11;
    R.iFq2 = 12;
    for (int i = 0; i < 32; ++i) {
        R.Va[i] = 300.0f + i;
        R.Vb[i] = 150.0f + i;
        R.Ro[i] = 1.5f + 0.01f * i;
        R.Th[i] = 2.0f + i;
    }
    R.minF = 6.8359375f;
    R.maxF = 88.8671875f;
    R.minV = 80.0f;
    R.maxV = 620.0f;
    R.FVlm = 3;
    R.Fq = {10.0f, 20.5f, 40.25f};
    R.Vr = {150.0f, 201.5f, 120.75f};
    return R;
}

// The same record laid out by the independent builder.
kvdtest::ZvfBytes DistinctBytes(const std::string& zvfName) {
    kvdtest::ZvfBytes b;
    b.Str(off::XTFlnm, "D:\\DATA\\SHOT01.SG2").Str(off::ZVFlnm, zvfName);
    b.I32(off::Trlm, 24).I32(off::Fqlm, 513).I32(off::Tr1, 3).I32(off::Tr2, 22);
    b.I32(off::Fq1, 7).I32(off::Fq2, 91).I32(off::StkNTr, 20).I32(off::StkMd, 1);
    b.F32(off::Ofs, 2.5f).F32(off::Gsp, 1.25f).F32(off::Srt, 0.0005f);
    b.F32(off::dF, 0.9765625f).F32(off::Slc, -3.75f);
    b.I32(off::Lyrlm, 3).I32(off::iFq1, 11).I32(off::iFq2, 12);
    for (int i = 0; i < 32; ++i) {
        b.F32(off::Va + 4 * i, 300.0f + i).F32(off::Vb + 4 * i, 150.0f + i);
        b.F32(off::Ro + 4 * i, 1.5f + 0.01f * i).F32(off::Th + 4 * i, 2.0f + i);
    }
    b.F32(off::minF, 6.8359375f).F32(off::maxF, 88.8671875f);
    b.F32(off::minV, 80.0f).F32(off::maxV, 620.0f);
    b.Points({10.0f, 20.5f, 40.25f}, {150.0f, 201.5f, 120.75f});
    return b;
}

class ZvfFile : public ::testing::Test {
protected:
    void SetUp() override {
        for (kvd::ZVFModule* m : {&kvd::KVDFile, &kvd::BKVDFile, &kvd::CBKVDFile}) {
            m->OvrAll = false;
            m->ZvfOk = false;
        }
    }
    kvdtest::TempDir dir;
    kvd::MessageRecorder msgs;
    kvd::ZVFModule& en = kvd::BKVDFile;
    kvd::ZVFModule& zh = kvd::KVDFile;
};

TEST_F(ZvfFile, WriteLaysOutEveryFieldAtItsOffset) {
    ZVFilRcd R = DistinctRecord();
    R.Rsv[0] = 0x55;  // in-memory leftovers of the reserved bytes are not written
    const std::string name = dir.file("R01.ZVF");
    en.WriteZVF(R, name);
    ASSERT_TRUE(en.ZvfOk);
    EXPECT_EQ(msgs.count(), 0u);
    const std::string got = kvdtest::ReadFileBytes(name);
    ASSERT_EQ(got.size(), 758u);
    EXPECT_EQ(static_cast<unsigned char>(got[0]), 0x02);
    EXPECT_EQ(static_cast<unsigned char>(got[1]), 0xCC);
    EXPECT_EQ(kvdtest::GetF32(got, 734), 10.0f);
    EXPECT_EQ(kvdtest::GetF32(got, 746), 150.0f);
    const std::string want = DistinctBytes(name).bytes();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "byte " << i;
    EXPECT_EQ(R.ZVFlnm.str(), name);
}

TEST_F(ZvfFile, ReadTakesEveryFieldAndNamesTheRecordByThePathRead) {
    const std::string name = dir.file("copy.zvf");
    DistinctBytes("E:\\OLD\\ELSEWHERE.ZVF").WriteTo(name);
    ZVFilRcd R;
    en.ReadZVF(R, name);
    ASSERT_TRUE(en.ZvfOk);
    EXPECT_EQ(msgs.count(), 0u);
    ZVFilRcd want = DistinctRecord();
    want.ZVFlnm.set(name);
    EXPECT_EQ(std::memcmp(R.Image(), want.Image(), kvd::kZVFPlainSize), 0);
    EXPECT_EQ(R.Fq, want.Fq);
    EXPECT_EQ(R.Vr, want.Vr);
    EXPECT_EQ(R.ZVFlnm.str(), name);
    EXPECT_EQ(R.XTFlnm.str(), "D:\\DATA\\SHOT01.SG2");
}

TEST_F(ZvfFile, ReadThenWriteGivesTheSameBytes) {
    const std::string name = dir.file("same.zvf");
    const std::string original = DistinctBytes(name).bytes();
    kvdtest::WriteFileBytes(name, original);
    ZVFilRcd R;
    en.ReadZVF(R, name);
    ASSERT_TRUE(en.ZvfOk);
    msgs.Script(MsgAnswer::Yes);
    en.WriteZVF(R, name);
    ASSERT_TRUE(en.ZvfOk);
    EXPECT_EQ(kvdtest::ReadFileBytes(name), original);
}

TEST_F(ZvfFile, NoPointsMeansTheBareImage) {
    ZVFilRcd R;
    kvd::InitZVF(R);
    const std::string name = dir.file("empty.zvf");
    en.WriteZVF(R, name);
    ASSERT_TRUE(en.ZvfOk);
    EXPECT_EQ(std::filesystem::file_size(name), 734u);

    ZVFilRcd back = DistinctRecord();  // holds points before the read
    en.ReadZVF(back, name);
    ASSERT_TRUE(en.ZvfOk);
    EXPECT_EQ(back.FVlm, 0);
    EXPECT_TRUE(back.Fq.empty());
    EXPECT_TRUE(back.Vr.empty());
    EXPECT_EQ(back.XTFlnm.str(), "NODATA0.DAT");
}

TEST_F(ZvfFile, WriterKeepsFileAndCountInStepWhenArraysFallShort) {
    // A record that breaks the invariant must still give a readable file.
    ZVFilRcd R = DistinctRecord();
    R.Vr.resize(1);
    const std::string name = dir.file("short.zvf");
    en.WriteZVF(R, name);
    ASSERT_TRUE(en.ZvfOk);
    ZVFilRcd back;
    en.ReadZVF(back, name);
    ASSERT_TRUE(en.ZvfOk);
    EXPECT_EQ(back.FVlm, 3);
    EXPECT_EQ(back.Vr, (std::vector<float>{150.0f, 0.0f, 0.0f}));
}

// ---- refusals: each leaves the record exactly as it was

struct Refusal {
    const char* name;
    std::string (*bytes)();
    const char* message;  // appended to the path
};

std::string Good() { return DistinctBytes("X.ZVF").bytes(); }
std::string Cut733() { return Good().substr(0, 733); }
std::string Empty() { return std::string(); }
std::string FVlmOneBare() { return kvdtest::ZvfBytes().I32(off::FVlm, 1).bytes(); }
std::string ByteOrder() { return kvdtest::ZvfBytes().U16(off::IdCd, 0x02CC).bytes(); }
std::string FVlmNegative() { return kvdtest::ZvfBytes().I32(off::FVlm, -1).bytes(); }
std::string FVlmHuge() { return kvdtest::ZvfBytes().I32(off::FVlm, 0x7FFFFFFF).bytes(); }
std::string FVlmWraps() {
    // 734 + 8 * 0x20000000 wraps to 734 in 32 bits.
    return kvdtest::ZvfBytes().I32(off::FVlm, 0x20000000).bytes();
}
std::string ExtraByte() { return Good() + '\0'; }
std::string Lyrlm33() {
    std::string b = Good();
    kvdtest::ZvfBytes x;
    x.I32(off::Lyrlm, 33);
    b.replace(off::Lyrlm, 4, x.bytes().substr(off::Lyrlm, 4));
    return b;
}
std::string LyrlmNegative() { return kvdtest::ZvfBytes().I32(off::Lyrlm, -1).bytes(); }

class ZvfRefusal : public ZvfFile, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ZvfRefusal, LeavesTheRecordAsItWas) {
    const Refusal& c = GetParam();
    const std::string name = dir.file("bad.zvf");
    kvdtest::WriteFileBytes(name, c.bytes());
    ZVFilRcd R = DistinctRecord();
    const std::string before = Snapshot(R);
    en.ZvfOk = true;
    en.ReadZVF(R, name);
    EXPECT_FALSE(en.ZvfOk);
    EXPECT_EQ(Snapshot(R), before);
    ASSERT_EQ(msgs.count(), 1u);
    EXPECT_EQ(msgs.entries()[0].kind, MsgKind::Plain);
    EXPECT_EQ(msgs.entries()[0].text, name + c.message);
}

INSTANTIATE_TEST_SUITE_P(Files, ZvfRefusal,
                         ::testing::Values(Refusal{"Cut733", Cut733, " not KVD(ZVF) file !"},
                                           Refusal{"Empty", Empty, " not KVD(ZVF) file !"},
                                           Refusal{"FVlmOneWithoutPoints", FVlmOneBare, " size error !"},
                                           Refusal{"WrongByteOrder", ByteOrder, " not KVD(ZVF) Format !"},
                                           Refusal{"FVlmNegative", FVlmNegative, " size error !"},
                                           Refusal{"FVlmHuge", FVlmHuge, " size error !"},
                                           Refusal{"FVlmWrapsIn32Bits", FVlmWraps, " size error !"},
                                           Refusal{"ExtraByte", ExtraByte, " size error !"},
                                           Refusal{"Lyrlm33", Lyrlm33, " not KVD(ZVF) Format !"},
                                           Refusal{"LyrlmNegative", LyrlmNegative, " not KVD(ZVF) Format !"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZvfFile, UnopenableFileIsAWarningInEachLanguage) {
    for (const std::string& name : {dir.file("missing.zvf"), dir.path().string()}) {
        ZVFilRcd R = DistinctRecord();
        const std::string before = Snapshot(R);
        msgs.clear();
        en.ReadZVF(R, name);
        zh.ReadZVF(R, name);
        EXPECT_FALSE(en.ZvfOk);
        EXPECT_FALSE(zh.ZvfOk);
        EXPECT_EQ(Snapshot(R), before);
        ASSERT_EQ(msgs.count(), 2u);
        EXPECT_EQ(msgs.entries()[0].kind, MsgKind::Warning);
        EXPECT_EQ(msgs.entries()[0].text, "File " + name + " access error");
        EXPECT_EQ(msgs.entries()[1].kind, MsgKind::Warning);
        EXPECT_EQ(msgs.entries()[1].text, "File " + name + " 失败");
    }
}

TEST_F(ZvfFile, OverlongLengthBytesAreClamped) {
    const std::string name = dir.file("len.zvf");
    kvdtest::ZvfBytes b;
    b.U8(off::XTFlnm, 200);
    for (std::size_t i = 0; i < 63; ++i) b.U8(off::XTFlnm + 1 + i, 'a' + i % 26);
    b.U8(off::ZVFlnm, 255);
    b.WriteTo(name);
    ZVFilRcd R;
    en.ReadZVF(R, name);
    ASSERT_TRUE(en.ZvfOk);
    EXPECT_EQ(R.XTFlnm.Len, 63);
    EXPECT_EQ(R.XTFlnm.str().size(), 63u);
    EXPECT_EQ(R.XTFlnm.str().substr(0, 3), "abc");
    EXPECT_EQ(R.ZVFlnm.str(), name);
}

TEST_F(ZvfFile, LongPathsKeepTheirLastWholeCharacters) {
    // Deep folders with Chinese names: the file is opened by its full path,
    // the stored name keeps the end.
    std::filesystem::path deep = dir.path() / "第一测线的面波测深结果" / "第二组";
    std::filesystem::create_directories(deep);
    const std::string name = (deep / "结果R01.ZVF").string();
    ASSERT_GT(name.size(), 63u);
    ZVFilRcd R = DistinctRecord();
    en.WriteZVF(R, name);
    ASSERT_TRUE(en.ZvfOk);
    const std::string stored = R.ZVFlnm.str();
    EXPECT_LE(stored.size(), 63u);
    EXPECT_GE(stored.size(), 61u);  // at most two bytes lost to a split character
    EXPECT_EQ(stored, name.substr(name.size() - stored.size()));
    EXPECT_NE(static_cast<unsigned char>(stored[0]) & 0xC0, 0x80);  // starts a character

    ZVFilRcd back;
    en.ReadZVF(back, name);
    ASSERT_TRUE(en.ZvfOk);
    EXPECT_EQ(back.ZVFlnm.str(), stored);
    EXPECT_EQ(back.Fq, R.Fq);
}

// ---- writing: overwrite questions, failures

TEST_F(ZvfFile, NoToTheOverwriteQuestionTouchesNothing) {
    const std::string name = dir.file("keep.zvf");
    kvdtest::WriteFileBytes(name, "old contents");
    ZVFilRcd R = DistinctRecord();
    const std::string before = Snapshot(R);
    msgs.Script(MsgAnswer::No);
    msgs.Script(MsgAnswer::No);
    en.ZvfOk = true;
    en.WriteZVF(R, name);
    EXPECT_FALSE(en.ZvfOk);
    zh.WriteZVF(R, name);
    EXPECT_FALSE(zh.ZvfOk);
    EXPECT_EQ(kvdtest::ReadFileBytes(name), "old contents");
    EXPECT_EQ(Snapshot(R), before);
    EXPECT_FALSE(en.OvrAll);
    ASSERT_EQ(msgs.count(), 2u);
    EXPECT_EQ(msgs.entries()[0].kind, MsgKind::YesNo);
    EXPECT_EQ(msgs.entries()[0].text, "Overwrite keep.zvf");
    EXPECT_EQ(msgs.entries()[1].text, "覆盖吗？ keep.zvf");
}

TEST_F(ZvfFile, OneYesLetsTheSameModuleOverwriteFromThenOn) {
    const std::string a = dir.file("a.zvf"), b = dir.file("b.zvf"), t = dir.file("c.txt");
    for (const auto& n : {a, b, t}) kvdtest::WriteFileBytes(n, "x");
    ZVFilRcd R = DistinctRecord();

    msgs.Script(MsgAnswer::Yes);
    kvd::CBKVDFile.WriteZVF(R, a);
    EXPECT_TRUE(kvd::CBKVDFile.ZvfOk);
    EXPECT_TRUE(kvd::CBKVDFile.OvrAll);
    EXPECT_EQ(msgs.count(), 1u);
    kvd::CBKVDFile.WriteZVF(R, b);  // no question now, also for the text export
    kvd::CBKVDFile.ZVFToText(R, t);
    EXPECT_TRUE(kvd::CBKVDFile.ZvfOk);
    EXPECT_EQ(msgs.count(), 1u);

    // The other two modules still ask.
    msgs.Script(MsgAnswer::No);
    msgs.Script(MsgAnswer::No);
    kvd::BKVDFile.WriteZVF(R, a);
    kvd::KVDFile.ZVFToText(R, t);
    EXPECT_EQ(msgs.count(), 3u);
    EXPECT_FALSE(kvd::BKVDFile.OvrAll);
    EXPECT_FALSE(kvd::KVDFile.OvrAll);
    EXPECT_EQ(std::filesystem::file_size(b), 758u);
}

TEST_F(ZvfFile, FullDiskIsNeverSuccess) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ZVFilRcd R = DistinctRecord();
    for (kvd::ZVFModule* m : {&en, &zh}) {
        m->OvrAll = true;
        msgs.clear();
        m->ZvfOk = true;
        m->WriteZVF(R, "/dev/full");
        EXPECT_FALSE(m->ZvfOk);
        m->ZvfOk = true;
        m->ZVFToText(R, "/dev/full");
        EXPECT_FALSE(m->ZvfOk);
        ASSERT_EQ(msgs.count(), 2u);
        EXPECT_EQ(msgs.entries()[0].kind, MsgKind::Warning);
    }
    EXPECT_EQ(msgs.entries()[0].text, "File /dev/full 失败");
    // Small records too: the data sit in the stream buffer until the close.
    ZVFilRcd small;
    kvd::InitZVF(small);
    en.WriteZVF(small, "/dev/full");
    EXPECT_FALSE(en.ZvfOk);
}

TEST_F(ZvfFile, UncreatableFileWarnsAndKeepsTheRecord) {
    const std::string name = dir.file("no/such/folder/r.zvf");
    ZVFilRcd R = DistinctRecord();
    const std::string before = Snapshot(R);
    en.WriteZVF(R, name);
    EXPECT_FALSE(en.ZvfOk);
    en.ZVFToText(R, name);
    EXPECT_FALSE(en.ZvfOk);
    EXPECT_EQ(Snapshot(R), before);
    ASSERT_EQ(msgs.count(), 2u);
    EXPECT_EQ(msgs.entries()[0].kind, MsgKind::Warning);
    EXPECT_EQ(msgs.entries()[0].text, "File " + name + " access error");
}

// ---- record routines

TEST(ZvfRecord, InitAndClearSetNamesAndIdentification) {
    ZVFilRcd R = DistinctRecord();
    kvd::InitZVF(R);
    EXPECT_EQ(R.IdCd, 0xCC02);
    EXPECT_EQ(R.XTFlnm.str(), "NODATA0.DAT");
    EXPECT_EQ(R.ZVFlnm.str(), "NONAME0.ZVF");
    EXPECT_EQ(R.FVlm, 0);
    EXPECT_EQ(R.Lyrlm, 0);
    EXPECT_EQ(R.Va[5], 0.0f);
    EXPECT_TRUE(R.Fq.empty() && R.Vr.empty());

    R = DistinctRecord();
    kvd::ClrZVF(R);
    EXPECT_EQ(R.IdCd, 0);
    EXPECT_TRUE(R.XTFlnm.empty() && R.ZVFlnm.empty());
    EXPECT_EQ(R.maxV, 0.0f);
    EXPECT_TRUE(R.Fq.empty() && R.Vr.empty());
}

TEST(ZvfRecord, CopyIsDeepAndSizedToTheSource) {
    ZVFilRcd src = DistinctRecord();
    ZVFilRcd dst;
    dst.FVlm = 5;
    dst.Fq.assign(5, 1.0f);
    dst.Vr.assign(5, 2.0f);
    kvd::CopyZVF(src, dst);
    EXPECT_EQ(Snapshot(dst).substr(0, kvd::kZVFPlainSize), Snapshot(src).substr(0, kvd::kZVFPlainSize));
    EXPECT_EQ(dst.Fq, src.Fq);
    EXPECT_EQ(dst.Vr, src.Vr);
    src.Fq[0] = 99.0f;
    src.Vb[0] = 99.0f;
    src.XTFlnm.set("changed");
    EXPECT_EQ(dst.Fq[0], 10.0f);
    EXPECT_EQ(dst.Vb[0], 150.0f);
    EXPECT_EQ(dst.XTFlnm.str(), "D:\\DATA\\SHOT01.SG2");

    ZVFilRcd none;
    kvd::InitZVF(none);
    kvd::CopyZVF(none, dst);
    EXPECT_EQ(dst.FVlm, 0);
    EXPECT_TRUE(dst.Fq.empty() && dst.Vr.empty());
    EXPECT_EQ(dst.ZVFlnm.str(), "NONAME0.ZVF");

    kvd::CopyZVF(dst, dst);  // onto itself: unchanged
    EXPECT_EQ(dst.ZVFlnm.str(), "NONAME0.ZVF");
}

TEST(ZvfRecord, NameFieldKeepsTheTail) {
    kvd::ZVFName n;
    n.set(std::string(70, 'x') + "END");
    EXPECT_EQ(n.Len, 63);
    EXPECT_EQ(n.str(), std::string(60, 'x') + "END");
    n.set("short");
    EXPECT_EQ(n.str(), "short");
    EXPECT_EQ(n.Chr[5], '\0');  // nothing left behind the text
}

}  // namespace
