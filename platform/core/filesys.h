#pragma once
// File-system services the program's modules use (paths are UTF-8).
#include <cstdint>
#include <optional>
#include <string>

namespace kvd {

bool FileExists(const std::string& path);   // a regular file (or device) is there
bool FolderExists(const std::string& dir);  // "" is the current directory
// What precedes the last '/' of a path: "/" for a file in the root, "" for
// a bare name (the current directory).
std::string FolderOf(const std::string& path);
std::int64_t FileSize(const std::string& path);  // bytes, or -1 when it cannot be told

// Opens `path` with open(2)'s `flags` plus close-on-exec, without waiting
// in the open: a named pipe with no peer would block it for ever (a reader
// opens such a pipe at once, a writer is refused with ENXIO). Reads and
// writes on the descriptor then wait as usual. The descriptor is the
// caller's to close; -1 with errno set.
int OpenNoWait(const std::string& path, int flags);

// Opens an existing regular file for reading (OpenNoWait) and gives its
// descriptor, the caller's to close, and its size in `size`; -1 (errno set)
// for anything else: a pipe, socket, device or folder is refused (ENODEV)
// before anything is read from it.
int OpenRegularFile(const std::string& path, std::int64_t& size);

// Free bytes on the file system that holds `path` (or its folder when the
// file does not exist yet), via statvfs; -1 when unknown.
std::int64_t DiskFree(const std::string& path);

// Test hook: a fixed answer for DiskFree (std::nullopt restores the real one).
void SetDiskFreeOverride(std::optional<std::int64_t> bytes);

// Current directory (empty on failure) and its change (false on failure).
std::string GetCurrentDir();
bool SetCurrentDir(const std::string& dir);

}  // namespace kvd
