// The checked file writer: a file is replaced whole or left as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/file_sink.h"
#include "tests/support/child_limit.h"
#include "tests/support/paths.h"

namespace {

using kvd::FileSink;
using kvdtest::FileBytes;
using kvdtest::FolderNames;
namespace fs = std::filesystem;

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool Save(const std::string& path, const std::string& bytes) {
    FileSink out(path);
    if (!out.IsOpen()) return false;
    out.Write(bytes.data(), bytes.size());
    return out.Close();
}

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Bytes that tell any cut or shift apart.
std::string Pattern(std::size_t n, int seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + std::size_t(seed) * 7 + i / 251) & 0xFF);
    return s;
}

class FileSinkTest : public ::testing::Test {
protected:
    kvdtest::TempDir dir;
    std::string old = Pattern(3000, 1);
    std::string path = dir.file("rec.dat");
};

TEST_F(FileSinkTest, SuccessReplacesTheFileAndLeavesNoTemporary) {
    Put(path, old);
    const std::string next = Pattern(70000, 2);
    ASSERT_TRUE(Save(path, next));
    EXPECT_EQ(FileBytes(path), next);
    EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"rec.dat"});
    ASSERT_TRUE(Save(path, "short"));  // a shorter file keeps nothing of the longer
    EXPECT_EQ(FileBytes(path), "short");
}

// The write stops at a file-size limit, well inside the new file; the old
// file is longer than the limit, so writing in place would have cut it.
TEST_F(FileSinkTest, WriteFailingPartWayLeavesTheOldFileByteForByte) {
    old = Pattern(20000, 3);
    Put(path, old);
    const int r = kvdtest::RunWithFileSizeLimit(16384, [&] {
        FileSink out(path);
        if (!out.IsOpen()) return 2;
        const std::string next = Pattern(100000, 4);
        const bool wrote = out.Write(next.data(), next.size());
        return out.Close() ? 1 : (wrote ? 3 : 0);
    });
    EXPECT_EQ(r, 0) << "1: reported success, 2: not opened, 3: the write itself passed";
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"rec.dat"});
}

TEST_F(FileSinkTest, DroppedOrAbandonedSinkLeavesTheTarget) {
    Put(path, old);
    {
        FileSink out(path);
        ASSERT_TRUE(out.IsOpen());
        out.Write("new", 3);
    }
    EXPECT_EQ(FileBytes(path), old);
    FileSink out(path);
    out.Write("new", 3);
    out.Abandon();
    EXPECT_FALSE(out.Close());
    EXPECT_EQ(FileBytes(path), old);
    const std::string fresh = dir.file("fresh.dat");
    FileSink(fresh).Write("x", 1);
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{"rec.dat"});
}

TEST_F(FileSinkTest, PermissionBitsAreKept) {
    Put(path, old);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(Save(path, "new"));
    EXPECT_EQ(ModeOf(path), 0640u);
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    ASSERT_TRUE(Save(path, "newer"));
    EXPECT_EQ(ModeOf(path), 0755u);
    // A new file gets what any new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const std::string fresh = dir.file("fresh.dat");
    ASSERT_TRUE(Save(fresh, "x"));
    EXPECT_EQ(ModeOf(fresh), 0666u & ~mask);
}

TEST_F(FileSinkTest, SymbolicLinksAreFollowedAndStayLinks) {
    fs::create_directory(dir.path() / "data");
    fs::create_directory(dir.path() / "links");
    const std::string real = dir.file("data/real.dat");
    Put(real, old);
    const std::string link = dir.file("links/rec.dat");
    fs::create_symlink("../data/real.dat", link);
    ASSERT_TRUE(Save(link, "through the link"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "../data/real.dat");
    EXPECT_EQ(FileBytes(real), "through the link");
    EXPECT_EQ(FolderNames(dir.file("data")), std::set<std::string>{"real.dat"});
    EXPECT_EQ(FolderNames(dir.file("links")), std::set<std::string>{"rec.dat"});

    // A link to a file not there yet makes that file; a chain of links too.
    const std::string chain = dir.file("chain");
    fs::create_symlink(dir.file("links/new"), chain);
    fs::create_symlink("../data/new.dat", dir.file("links/new"));
    ASSERT_TRUE(Save(chain, "made"));
    EXPECT_TRUE(fs::is_symlink(chain));
    EXPECT_EQ(FileBytes(dir.file("data/new.dat")), "made");

    // A loop of links is no file.
    fs::create_symlink("loop2", dir.file("loop1"));
    fs::create_symlink("loop1", dir.file("loop2"));
    EXPECT_FALSE(FileSink(dir.file("loop1")).IsOpen());
    EXPECT_TRUE(fs::is_symlink(dir.file("loop1")));
}

TEST_F(FileSinkTest, DevicesAreWrittenInPlace) {
    if (!fs::exists("/dev/full") || !fs::exists("/dev/null")) GTEST_SKIP() << "no /dev/full";
    FileSink full("/dev/full");
    ASSERT_TRUE(full.IsOpen());
    const std::string bytes = Pattern(10000, 5);
    full.Write(bytes.data(), bytes.size());
    EXPECT_FALSE(full.Close());
    EXPECT_TRUE(Save("/dev/null", bytes));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A named pipe is written only while something reads it; with no reader
// the writer is refused at once instead of waiting for ever in the open.
TEST_F(FileSinkTest, APipeIsWrittenOnlyWhileItHasAReader) {
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // In a child that an alarm ends if the open waits.
    const int opened = kvdtest::RunWithFileSizeLimit(1 << 20, [&] {
        ::alarm(5);
        return FileSink(pipe).IsOpen() ? 1 : 0;
    });
    EXPECT_EQ(opened, 0) << "-1: the open waited for a reader";

    const int rd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(rd, 0);
    EXPECT_TRUE(Save(pipe, "through"));
    char got[16] = {};
    EXPECT_EQ(::read(rd, got, sizeof got), 7);
    EXPECT_EQ(std::string(got), "through");
    ::close(rd);
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(FileSinkTest, NothingToWriteToIsNoSink) {
    EXPECT_FALSE(FileSink(dir.file("no/such/folder/rec.dat")).IsOpen());
    EXPECT_FALSE(FileSink(dir.path().string()).IsOpen());  // a folder
    EXPECT_EQ(FolderNames(dir.path()), std::set<std::string>{});
}

// Permissions do not bind the superuser.
TEST_F(FileSinkTest, ReadOnlyFileIsRefusedAndReadOnlyFolderWrittenInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root";
    Put(path, old);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(FileSink(path).IsOpen());
    EXPECT_EQ(FileBytes(path), old);

    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const bool saved = Save(path, "in place");
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_TRUE(saved);
    EXPECT_EQ(FileBytes(path), "in place");
}

}  // namespace
