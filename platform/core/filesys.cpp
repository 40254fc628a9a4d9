/*
 * Wraps POSIX stat, open, fcntl, statvfs, getcwd and chdir to answer path questions, open files
 * without waiting on a pipe, report free space and read or change the current directory. The only
 * shared state is g_freeOverride; once SetDiskFreeOverride sets it, DiskFree returns it instead of
 * asking the system.
 */
#include "platform/core/filesys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace kvd {

namespace {
std::optional<std::int64_t> g_freeOverride;
}

bool FileExists(const std::string& path) {
    struct stat st;
    // Anything that is not a folder counts, so a pipe or a device passes as well.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& dir) {
    struct stat st;
    return ::stat(dir.empty() ? "." : dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    // "/a" gives "/", "dir/f" gives "dir", and "f" gives "".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::int64_t FileSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

int OpenNoWait(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    const int fl = ::fcntl(fd, F_GETFL);
    // Non-blocking mode is wanted only for the open, so it is cleared to let later reads and
    // writes wait.
    if (fl != -1) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

int OpenRegularFile(const std::string& path, std::int64_t& size) {
    const int fd = OpenNoWait(path, O_RDONLY);
    if (fd < 0) return -1;
    struct stat st;
    // fstat checks the object actually opened, not whatever the path names by then.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // errno is set after close, which may itself change errno.
        errno = ENODEV;
        return -1;
    }
    size = static_cast<std::int64_t>(st.st_size);
    return fd;
}

std::int64_t DiskFree(const std::string& path) {
    if (g_freeOverride) return *g_freeOverride;
    struct statvfs vs;
    if (::statvfs(path.c_str(), &vs) != 0) {
        const std::string dir = FolderOf(path);
        // A file not yet created is measured through its folder, and a bare name through ".".
        if (::statvfs(dir.empty() ? "." : dir.c_str(), &vs) != 0) return -1;
    }
    // f_bavail counts the blocks an unprivileged process may use, in units of f_frsize bytes.
    return static_cast<std::int64_t>(vs.f_bavail) * static_cast<std::int64_t>(vs.f_frsize);
}

void SetDiskFreeOverride(std::optional<std::int64_t> bytes) { g_freeOverride = bytes; }

std::string GetCurrentDir() {
    std::vector<char> buf(4096);
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) return std::string(buf.data());
        // The buffer doubles from 4096 bytes; the last try is at 2 MiB, and after that the
        // function gives up with an empty string.
        if (buf.size() > (1u << 20)) return std::string();
        buf.resize(buf.size() * 2);
    }
}

// An empty dir is refused without calling chdir.
bool SetCurrentDir(const std::string& dir) { return !dir.empty() && ::chdir(dir.c_str()) == 0; }

}  // namespace kvd
