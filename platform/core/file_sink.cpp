#include "platform/core/file_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <vector>

#include "platform/core/filesys.h"
#include "platform/core/text.h"

namespace kvd {

namespace {

constexpr int kMaxLinks = 40;  // the kernel's own limit of a chain of links

std::string InFolder(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// The file a path names, its symbolic links followed (a link may name a
// file that is not there yet). Empty for a loop or an unreadable link.
std::string FollowLinks(std::string path) {
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return std::string();
        std::string to(buf.data(), static_cast<std::size_t>(n));
        path = to[0] == '/' ? to : InFolder(FolderOf(path), to);
    }
    errno = ELOOP;
    return std::string();
}

// Creates a new file for writing beside `target` (mode 0666 less the umask,
// as any new file); its name goes to `temp`. -1 with errno when none can be
// made.
int CreateTemp(const std::string& target, std::string& temp) {
    static std::atomic<unsigned> counter{0};
    const std::string dir = FolderOf(target);
    // The target's name (shortened) tells what a temporary file left by a
    // killed program was for.
    const std::string name = target.substr(target.find_last_of('/') + 1);
    std::string leaf = ".";
    leaf += Utf8Head(name, 64);
    leaf += '.';
    leaf += std::to_string(::getpid());
    leaf += '-';
    const std::string head = InFolder(dir, leaf);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = head + std::to_string(counter++) + ".kvdtmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Opens an existing file to be written in place, as it stands (a device or
// a pipe) or cut to nothing. The open never waits: a pipe that nothing
// reads is refused (ENXIO) instead of blocking the program until something
// does.
std::FILE* OpenInPlace(const std::string& path, bool cut) {
    const int fd = OpenNoWait(path, O_WRONLY | (cut ? O_TRUNC : 0));
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) ::close(fd);
    return f;
}

}  // namespace

FileSink::FileSink(const std::string& path) {
    const std::string target = FollowLinks(path);
    if (target.empty()) return;
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {  // a device or a pipe (a folder fails here)
        f_ = OpenInPlace(path, false);
        return;
    }
    // A file we may not write is not replaced either.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return;
    std::string temp;
    const int fd = CreateTemp(target, temp);
    if (fd < 0) {
        if (exists && (errno == EACCES || errno == EPERM)) f_ = OpenInPlace(path, true);
        return;
    }
    if (exists) {
        // The group first (a change of group clears the set-id bits); only a
        // member of that group may give it, else the file gets ours.
        if (st.st_gid != ::getegid()) {
            [[maybe_unused]] const int r = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
        }
        ::fchmod(fd, st.st_mode & 07777);
    }
    f_ = ::fdopen(fd, "wb");
    if (!f_) {
        ::close(fd);
        ::unlink(temp.c_str());
        return;
    }
    temp_ = temp;
    target_ = target;
}

FileSink::~FileSink() { Abandon(); }

bool FileSink::Write(const void* p, std::size_t n) {
    if (!f_ || !ok_) return false;
    if (n > 0 && std::fwrite(p, 1, n, f_) != n) ok_ = false;
    return ok_;
}

bool FileSink::Close() {
    if (!f_) return false;
    if (std::fflush(f_) != 0) ok_ = false;
    // On the disk before it takes the target's name: a crash then leaves the
    // old file or the new one, never an empty one.
    if (ok_ && !temp_.empty() && ::fsync(::fileno(f_)) != 0) ok_ = false;
    if (std::fclose(f_) != 0) ok_ = false;
    f_ = nullptr;
    if (!temp_.empty()) {
        if (ok_ && std::rename(temp_.c_str(), target_.c_str()) != 0) ok_ = false;
        if (!ok_) ::unlink(temp_.c_str());
        temp_.clear();
    }
    return ok_;
}

void FileSink::Abandon() {
    if (!f_) return;
    std::fclose(f_);
    f_ = nullptr;
    ok_ = false;
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace kvd
