#pragma once
// Where the tests find files that are not built by the tests themselves.
#include <filesystem>
#include <string>

namespace kvdtest {

// The folder of real SEG-2 records beside the project (may be absent), or
// the folder KVD_SEG2_DIR names.
std::filesystem::path Seg2DataDir();

// Skips the calling test when the real records are not there.
#define KVD_REQUIRE_SEG2_DATA()                                                      \
    do {                                                                             \
        if (!std::filesystem::is_directory(::kvdtest::Seg2DataDir()))                \
            GTEST_SKIP() << "no real SEG-2 records at " << ::kvdtest::Seg2DataDir(); \
    } while (0)

// A fresh empty folder for one test, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace kvdtest
