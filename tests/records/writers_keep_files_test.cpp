// Every record and result writer replaces a file whole or leaves it as it
// was: a write that fails part-way (a file-size limit in a child process)
// keeps the old file byte for byte, and no temporary file is left.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/core/dialogs.h"
#include "platform/core/filesys.h"
#include "records/DataIO.h"
#include "records/KVDFile.h"
#include "records/QTRData.h"
#include "tests/support/child_limit.h"
#include "tests/support/paths.h"

namespace {

using namespace kvd;
using kvdtest::FileBytes;
using kvdtest::FolderNames;

// 24 x 1024 samples: about 100 KB in either record format.
std::unique_ptr<TrcSet> Record() {
    auto P = std::make_unique<TrcSet>(24, 1024);
    for (int k = 0; k < 24; ++k)
        for (int i = 0; i < 1024; ++i) P->TrcpA[k][i] = (k + 1) * 1000 - i;
    P->NewHdr();
    P->Hdr->GAMd = 17;
    P->Hdr->GatMd = 1;
    P->Hdr->XSOf = 2;
    P->Hdr->GSpc = 1;
    P->Hdr->Srt = 0.00025f;
    return P;
}

// 5000 points: about 40 KB as ZVF, 160 KB as text.
ZVFilRcd Result() {
    ZVFilRcd R;
    InitZVF(R);
    R.FVlm = 5000;
    R.Fq.assign(5000, 12.5f);
    R.Vr.assign(5000, 250.0f);
    return R;
}

// Writes `name` with everything agreed to; true when the writer reports
// success.
struct WriterCase {
    const char* name;
    std::function<bool(const std::string&)> write;
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

const WriterCase kWriters[] = {
    {"QTR",
     [](const std::string& n) {
         QTRData().OvrAll = true;
         return WriteQTR(Record().get(), n);
     }},
    {"SEG2",
     [](const std::string& n) {
         QTRData().OvrAll = true;
         DataIORQNA().SaveSEG2(Record().get(), n);
         return QTRData().FileOk;
     }},
    {"ZVF",
     [](const std::string& n) {
         ZVFModule m(ZVFLang::English);
         m.OvrAll = true;
         ZVFilRcd R = Result();
         m.WriteZVF(R, n);
         return m.ZvfOk;
     }},
    {"Text",
     [](const std::string& n) {
         ZVFModule m(ZVFLang::English);
         m.OvrAll = true;
         ZVFilRcd R = Result();
         m.ZVFToText(R, n);
         return m.ZvfOk;
     }},
};

class WritersKeepFiles : public ::testing::TestWithParam<WriterCase> {
protected:
    void SetUp() override {
        QTRData() = RecordFlags{};
        SetDiskFreeOverride(std::nullopt);
        // The old file is longer than the limit below: written in place, it
        // would be cut.
        for (int i = 0; i < 12000; ++i) old += static_cast<char>(i * 37 % 251);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(old.data(), 1, old.size(), f);
        std::fclose(f);
    }
    void TearDown() override { QTRData() = RecordFlags{}; }

    kvdtest::TempDir dir;
    std::string path = dir.file("old.dat");
    std::string old;
    MessageRecorder rec;
};

TEST_P(WritersKeepFiles, FailingPartWayKeepsTheOldFileAndSaysSo) {
    const std::string target = path;
    const int r = kvdtest::RunWithFileSizeLimit(8192, [&] {
        MessageRecorder inChild;
        const bool ok = GetParam().write(target);
        const bool said = inChild.count() == 1 && inChild.entries()[0].kind == MsgKind::Warning &&
                          inChild.texts()[0] == "File " + target + " access error";
        return (ok ? 1 : 0) | (said ? 2 : 0);
    });
    EXPECT_EQ(r, 2) << "bit 1: reported success; bit 2: the access error shown";
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(FolderNames(dir.path().string()), std::set<std::string>{"old.dat"});
}

TEST_P(WritersKeepFiles, SuccessReplacesTheFileWhole) {
    ASSERT_TRUE(GetParam().write(path));
    const std::string now = FileBytes(path);
    EXPECT_GT(now.size(), 8192u);
    EXPECT_NE(now.substr(0, 64), old.substr(0, 64));
    EXPECT_EQ(FolderNames(dir.path().string()), std::set<std::string>{"old.dat"});
}

// Not "disk full": no free space would give the file a folder.
TEST_P(WritersKeepFiles, MissingFolderIsAnAccessError) {
    const std::string name = dir.file("no/such/folder/x.dat");
    EXPECT_FALSE(GetParam().write(name));
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.entries()[0].kind, MsgKind::Warning);
    EXPECT_EQ(rec.texts()[0], "File " + name + " access error");
}

INSTANTIATE_TEST_SUITE_P(Writers, WritersKeepFiles, ::testing::ValuesIn(kWriters),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
