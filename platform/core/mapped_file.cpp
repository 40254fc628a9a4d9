#include "platform/core/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/core/filesys.h"

namespace kvd {

namespace {
MapFaults::Rule g_faults;

bool Refused(bool memory, const std::string& path, std::size_t size) {
    return g_faults && g_faults(memory, path, size);
}
}  // namespace

MapFaults::MapFaults(Rule rule) : previous_(std::exchange(g_faults, std::move(rule))) {}

MapFaults::~MapFaults() { g_faults = std::move(previous_); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      writable_(std::exchange(other.writable_, false)),
      error_(other.error_) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        Close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        writable_ = std::exchange(other.writable_, false);
        error_ = other.error_;
    }
    return *this;
}

bool MappedFile::Open(const std::string& path, bool populate) {
    Close();
    error_ = 0;
    if (Refused(false, path, 0)) {
        error_ = ENOMEM;
        return false;
    }
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error_ = errno;
    } else if (st.st_size <= 0) {
        error_ = EINVAL;  // nothing to view
    } else if (static_cast<std::uint64_t>(st.st_size) > SIZE_MAX) {
        error_ = EFBIG;
    } else {
        const int flags = MAP_PRIVATE | (populate ? MAP_POPULATE : 0);
        void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, flags, fd, 0);
        if (p == MAP_FAILED) {
            error_ = errno;
        } else {
            data_ = static_cast<std::uint8_t*>(p);
            size_ = static_cast<std::size_t>(st.st_size);
        }
    }
    // The view keeps the file referenced; the descriptor is not needed.
    ::close(fd);
    return data_ != nullptr;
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
    // Every page is written at once by its user: one population costs less
    // than a fault per page.
    void* p =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) {
        error_ = errno;
        return false;
    }
    data_ = static_cast<std::uint8_t*>(p);
    size_ = size;
    writable_ = true;
    return true;
}

void MappedFile::Close() {
    if (data_) ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    writable_ = false;
}

}  // namespace kvd
