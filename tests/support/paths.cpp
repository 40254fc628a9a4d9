#include "tests/support/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace kvdtest {

std::filesystem::path Seg2DataDir() {
    return std::filesystem::path(KVD_SOURCE_DIR) / ".." / "shared" / "data" / "seg2";
}

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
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
    std::filesystem::remove_all(path_, ec);
}

}  // namespace kvdtest
