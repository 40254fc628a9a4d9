/*
 * Finds the folder of real SEG-2 records and makes a randomly named temporary folder per test,
 * removed with its contents when the object goes.
 */
#include "tests/support/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace kvdtest {

std::filesystem::path Seg2DataDir() {
    // A checkout elsewhere (a second work tree) names the folder itself.
    if (const char* dir = std::getenv("KVD_SEG2_DIR"); dir && *dir) return dir;
    return std::filesystem::path(KVD_SOURCE_DIR) / ".." / "shared" / "data" / "seg2";
}

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    // create_directory returns false when the random name already exists, so the loop draws again
    // until a new folder is made.
    for (;;) {
        auto p = base / ("kvdtest-" + std::to_string(rd()));
        if (std::filesystem::create_directory(p)) {
            path_ = p;
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // A failed removal is ignored rather than thrown from the destructor.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace kvdtest
