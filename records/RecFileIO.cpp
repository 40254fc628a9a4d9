/*
 * Implements the byte sources and the overwrite prompt. FileSrc opens only what OpenRegularFile
 * accepts and keeps the size reported at that open. It then serves range-checked reads by seek and
 * read. MemSrc applies the same range checks but copies from a buffer the caller keeps alive.
 */
#include "records/RecFileIO.h"

#include <unistd.h>

#include <cstring>

#include "platform/core/dialogs.h"
#include "platform/core/filesys.h"
#include "platform/core/text.h"

namespace kvd {

FileSrc::FileSrc(const std::string& path) {
    std::int64_t size = 0;
    const int fd = OpenRegularFile(path, size);
    // On any failure f_ stays null and size_ stays 0, so every later Read returns false.
    if (fd < 0) return;
    if (!(f_ = ::fdopen(fd, "rb"))) {
        ::close(fd);
        return;
    }
    size_ = size;
}

FileSrc::~FileSrc() {
    if (f_) std::fclose(f_);
}

bool FileSrc::Read(std::int64_t offset, std::int64_t n, void* dst) {
    // Uses n > size_ - offset rather than offset + n, which cannot overflow; e.g. size 100, offset
    // 10, n 91 is refused since 91 > 90.
    if (!f_ || offset < 0 || n < 0 || offset > size_ || n > size_ - offset) return false;
    if (n == 0) return true;
    if (fseeko(f_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(dst, 1, static_cast<std::size_t>(n), f_) == static_cast<std::size_t>(n);
}

bool MemSrc::Read(std::int64_t offset, std::int64_t n, void* dst) {
    const auto size = static_cast<std::int64_t>(size_);
    if (offset < 0 || n < 0 || offset > size || n > size - offset) return false;
    if (n > 0) std::memcpy(dst, data_ + offset, static_cast<std::size_t>(n));
    return true;
}

bool MayOverwrite(const std::string& name, bool& ovrAll, const std::string& question) {
    if (ovrAll || !FileExists(name)) return true;
    if (!AskYesNo(question + FileNamePart(name))) return false;
    ovrAll = true;
    return true;
}

}  // namespace kvd
