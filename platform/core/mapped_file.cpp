#include "platform/core/mapped_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "platform/core/filesys.h"

namespace kvd {

namespace {
MapFaults::Rule g_faults;

bool Refused(bool memory, const std::string& path, std::size_t size) {
    return g_faults && g_faults(memory, path, size);
}

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// Zero-filled private memory of at least `size` bytes, every page committed
// at once (its user fills it right away: one population costs less than a
// fault per page); `len` receives the bytes mapped. Large blocks go on 2 MB
// pages where the system offers them, which commits them some hundred times
// faster. nullptr (errno set) when the memory cannot be had.
std::uint8_t* AllocPrivate(std::size_t size, std::size_t& len) {
    const int prot = PROT_READ | PROT_WRITE;
    const int anon = MAP_PRIVATE | MAP_ANONYMOUS;
    if (size < kHugePage) {
        len = size;
        void* p = ::mmap(nullptr, size, prot, anon | MAP_POPULATE, -1, 0);
        return p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
    }
    // Aligned to 2 MB: map one huge page more and give back the ends.
    len = RoundUp(size, kHugePage);
    if (len > SIZE_MAX - kHugePage) {
        errno = ENOMEM;
        return nullptr;
    }
    void* raw = ::mmap(nullptr, len + kHugePage, prot, anon, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto* b = static_cast<std::uint8_t*>(raw);
    auto* p = reinterpret_cast<std::uint8_t*>(RoundUp(reinterpret_cast<std::uintptr_t>(b), kHugePage));
    if (p > b) ::munmap(b, static_cast<std::size_t>(p - b));
    if (p + len < b + len + kHugePage)
        ::munmap(p + len, static_cast<std::size_t>(b + len + kHugePage - (p + len)));
    ::madvise(p, len, MADV_HUGEPAGE);  // a hint: without it the pages are small
    if (::madvise(p, len, MADV_POPULATE_WRITE) != 0) {
        // An older system: touched page by page; the pages stay zero.
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        for (std::size_t at = 0; at < len; at += page) *static_cast<volatile std::uint8_t*>(p + at) = 0;
    }
    return p;
}

// Opens `path` for Open or LoadFile: a regular file, not empty, that this
// process can address whole. Its descriptor (the caller's to close) and
// size; -1 with the reason in `error`.
int OpenWhole(const std::string& path, std::size_t& size, int& error) {
    if (Refused(false, path, 0)) {
        error = ENOMEM;
        return -1;
    }
    std::int64_t fsz = 0;
    const int fd = OpenRegularFile(path, fsz);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (fsz <= 0 || static_cast<std::uint64_t>(fsz) > SIZE_MAX) {
        error = fsz <= 0 ? EINVAL : EFBIG;  // EINVAL: nothing to view
        ::close(fd);
        return -1;
    }
    size = static_cast<std::size_t>(fsz);
    return fd;
}

}  // namespace

MapFaults::MapFaults(Rule rule) : previous_(std::exchange(g_faults, std::move(rule))) {}

MapFaults::~MapFaults() { g_faults = std::move(previous_); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      len_(std::exchange(other.len_, 0)),
      writable_(std::exchange(other.writable_, false)),
      loaded_(std::exchange(other.loaded_, false)),
      error_(other.error_) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        Close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        len_ = std::exchange(other.len_, 0);
        writable_ = std::exchange(other.writable_, false);
        loaded_ = std::exchange(other.loaded_, false);
        error_ = other.error_;
    }
    return *this;
}

bool MappedFile::Open(const std::string& path, bool populate) {
    Close();
    error_ = 0;
    std::size_t size = 0;
    const int fd = OpenWhole(path, size, error_);
    if (fd < 0) return false;
    const int flags = MAP_PRIVATE | (populate ? MAP_POPULATE : 0);
    void* p = ::mmap(nullptr, size, PROT_READ, flags, fd, 0);
    if (p == MAP_FAILED) {
        error_ = errno;
    } else {
        data_ = static_cast<std::uint8_t*>(p);
        size_ = len_ = size;
    }
    // The view keeps the file referenced; the descriptor is not needed.
    ::close(fd);
    return data_ != nullptr;
}

bool MappedFile::LoadFile(const std::string& path) {
    // The memory of an earlier copy is kept for this one when it fits.
    std::uint8_t* keep = loaded_ ? std::exchange(data_, nullptr) : nullptr;
    std::size_t keepLen = keep ? std::exchange(len_, 0) : 0;
    Close();
    error_ = 0;
    std::size_t size = 0;
    const int fd = OpenWhole(path, size, error_);
    if (keep && (error_ != 0 || keepLen < size)) {
        ::munmap(keep, keepLen);
        keep = nullptr;
    }
    std::uint8_t* b = keep;
    std::size_t len = keepLen;
    if (error_ == 0 && !b && !(b = AllocPrivate(size, len))) error_ = errno;
    std::size_t got = 0;
    while (error_ == 0 && got < size) {
        const ssize_t n = ::pread(fd, b + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error_ = errno;
        if (n <= 0) break;  // 0: the file shrank meanwhile
        got += static_cast<std::size_t>(n);
    }
    if (fd >= 0) ::close(fd);
    if (error_ != 0) {
        if (b) ::munmap(b, len);
        return false;
    }
    data_ = b;
    size_ = got;
    len_ = len;
    loaded_ = true;
    return true;
}

bool MappedFile::MapMemory(std::size_t size) {
    Close();
    error_ = 0;
    if (size == 0) {
        error_ = EINVAL;
        return false;
    }
    if (Refused(true, std::string(), size)) {
        error_ = ENOMEM;
        return false;
    }
    std::size_t len = 0;
    std::uint8_t* p = AllocPrivate(size, len);
    if (!p) {
        error_ = errno;
        return false;
    }
    data_ = p;
    size_ = size;
    len_ = len;
    writable_ = true;
    return true;
}

void MappedFile::Close() {
    if (data_) ::munmap(data_, len_);
    data_ = nullptr;
    size_ = len_ = 0;
    writable_ = loaded_ = false;
}

}  // namespace kvd
