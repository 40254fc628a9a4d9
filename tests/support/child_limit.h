#pragma once
// Writes that fail part-way, made on demand: a forked child whose files may
// not grow past a size.
#include <cstddef>
#include <functional>
#include <set>
#include <string>

namespace kvdtest {

// Runs `body` in a forked child whose files may grow to at most `maxBytes`
// (RLIMIT_FSIZE; a write past it fails with EFBIG instead of killing the
// child). Returns the body's result (0..255), or -1 when the child could not
// be run or did not end normally. What the body changes in memory stays in
// the child: it reports through its result.
int RunWithFileSizeLimit(std::size_t maxBytes, const std::function<int()>& body);

// The names in a folder (no paths), to see that no temporary file is left.
std::set<std::string> FolderNames(const std::string& dir);

// The whole contents of a file (empty when it cannot be read).
std::string FileBytes(const std::string& path);

}  // namespace kvdtest
