#pragma once
// A checked writer: every write and the close are tested, so a full disk is
// never reported as success. It remembers the first failed write; Close
// reports it together with a failed flush or close.
#include <cstddef>
#include <cstdio>
#include <string>

namespace kvd {

// A file created (or truncated) for writing.
class FileSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink();
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    bool IsOpen() const { return f_ != nullptr; }
    bool Write(const void* p, std::size_t n);
    // Flushes and closes; false when any write or the close failed.
    bool Close();

private:
    std::FILE* f_ = nullptr;
    bool ok_ = true;
};

}  // namespace kvd
