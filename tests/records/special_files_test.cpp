// Only regular files are records: a named pipe, a socket, a device or a
// folder given to a reader is refused at once (a pipe never blocks the
// open), with the reader's message, and the caller's data stays as it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/dialogs.h"
#include "records/DataIO.h"
#include "records/KVDFile.h"
#include "records/QTRMap.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/paths.h"
#include "tests/support/qtr_builder.h"
#include "tests/support/seg2_builder.h"
#include "tests/support/zvf_builder.h"

using namespace kvd;

namespace {

enum class Kind { Fifo, Socket, Device, Folder };

struct SpecialRow {
    const char* label;
    Kind kind;
};

class SpecialFiles : public ::testing::TestWithParam<SpecialRow> {
protected:
    void SetUp() override {
        QTRData() = RecordFlags{};
        BQTRData() = RecordFlags{};
        // Always the second file of a series REC1.DAT, REC2.DAT.
        path = dir.file("REC2.DAT");
        switch (GetParam().kind) {
            case Kind::Fifo:
                fifo = std::make_unique<kvdtest::FifoWatch>(path);
                ASSERT_TRUE(fifo->Made());
                break;
            case Kind::Socket: ASSERT_TRUE(kvdtest::MakeSocketFile(path)); break;
            case Kind::Device: std::filesystem::create_symlink("/dev/zero", path); break;
            case Kind::Folder: std::filesystem::create_directory(path); break;
        }
    }
    void TearDown() override {
        if (fifo) {
            EXPECT_FALSE(fifo->Blocked()) << "a reader waited in the open of the pipe";
        }
    }
    // The dispatcher's message for a file it cannot read: a folder is no
    // file at all.
    std::string Refusal(const char* unreadable) const {
        return path + (GetParam().kind == Kind::Folder ? " not found !" : unreadable);
    }

    kvdtest::TempDir dir;
    std::string path;  // the file that is none
    std::unique_ptr<kvdtest::FifoWatch> fifo;
    MessageRecorder rec;
};

}  // namespace

TEST_P(SpecialFiles, TheRecordLoaderRefusesItAndKeepsTheRecord) {
    FmtIO& io = DataIORQNA();
    HdrArea keep(NewHdrArea(kHdrBlock));
    keep->Nch = 7;
    PHdrRcd H = keep.get();
    io.ReadHeader(H, path);
    EXPECT_EQ(H, keep.get());
    EXPECT_EQ(H->Nch, 7);
    EXPECT_FALSE(io.Flags().FileOk);
    EXPECT_EQ(io.FType, GetParam().kind == Kind::Folder ? kFtMissing : kFtUnknown);

    auto P = std::make_unique<TrcSet>(3, 10);
    TrcSet* was = P.get();
    io.ReadData(P, path);
    EXPECT_EQ(P.get(), was);
    EXPECT_FALSE(io.Flags().FileOk);
    EXPECT_EQ(rec.texts(),
              (std::vector<std::string>{Refusal(" not readable !"), Refusal(" not readable !")}));
}

TEST_P(SpecialFiles, ASeriesMemberIsRefusedAndTheBatchKept) {
    TDataMapSet map;
    const std::vector<std::uint8_t> one = kvdtest::BuildSeg2(kvdtest::Seg2Plain(4, 50, 0, 1, 1));
    kvdtest::QtrWriteFile(dir.file("KEEP.DAT"), one);
    BthName K;
    ASSERT_TRUE(SetBthName(K, dir.file("KEEP.DAT")));
    map.GetFilesCMap(K);
    ASSERT_EQ(map.MapErr(), 0) << map.ErrorMsg();

    kvdtest::QtrWriteFile(dir.file("REC1.DAT"), one);
    BthName B;
    ASSERT_TRUE(SetBthName(B, dir.file("REC1.DAT")));
    B.BthN = 2;
    rec.clear();
    map.GetFilesCMap(B);
    EXPECT_EQ(map.MapErr(), kMapReadErr);
    EXPECT_EQ(map.ErrorMsg(), path + " disk access error.");
    EXPECT_EQ(rec.texts(), std::vector<std::string>{Refusal(" format unknown !")});
    EXPECT_TRUE(map.Fcmp());
    EXPECT_EQ(BthCaption(map.Cbnm()), dir.file("KEEP.DAT"));
}

TEST_P(SpecialFiles, AResultFileIsRefusedAndTheResultKept) {
    for (ZVFModule* m : {&KVDFile, &BKVDFile}) {
        ZVFilRcd R;
        InitZVF(R);
        R.Trlm = 17;
        rec.clear();
        m->ReadZVF(R, path);
        EXPECT_FALSE(m->ZvfOk);
        EXPECT_EQ(R.Trlm, 17);
        ASSERT_EQ(rec.count(), 1u);
        EXPECT_EQ(rec.texts()[0], "File " + path + (m == &KVDFile ? " 失败" : " access error"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFiles,
    ::testing::Values(SpecialRow{"NamedPipe", Kind::Fifo}, SpecialRow{"Socket", Kind::Socket},
                      SpecialRow{"Device", Kind::Device}, SpecialRow{"Folder", Kind::Folder}),
    [](const ::testing::TestParamInfo<SpecialRow>& i) { return std::string(i.param.label); });
