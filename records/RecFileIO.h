#pragma once
// Byte sources for the record readers (the writers use FileSink). Readers
// address a file by absolute byte offsets and test every range against its
// size before reading.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/file_sink.h"

namespace kvd {

class ByteSrc {
public:
    virtual ~ByteSrc() = default;
    virtual std::int64_t Size() const = 0;
    // Reads n bytes at offset into dst; false (dst untouched in the part not
    // read) when the range is not wholly inside the source or the read fails.
    virtual bool Read(std::int64_t offset, std::int64_t n, void* dst) = 0;
};

// A regular file opened for reading by its full path; anything else (a
// pipe, socket, device or folder) is not opened, and the open never waits.
class FileSrc : public ByteSrc {
public:
    explicit FileSrc(const std::string& path);
    ~FileSrc() override;
    FileSrc(const FileSrc&) = delete;
    FileSrc& operator=(const FileSrc&) = delete;
    bool IsOpen() const { return f_ != nullptr; }
    std::int64_t Size() const override { return size_; }
    bool Read(std::int64_t offset, std::int64_t n, void* dst) override;

private:
    std::FILE* f_ = nullptr;
    std::int64_t size_ = 0;
};

// Bytes held in memory (tests and fuzz targets).
class MemSrc : public ByteSrc {
public:
    MemSrc(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(size_); }
    bool Read(std::int64_t offset, std::int64_t n, void* dst) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// The overwrite rule of every writer: true to go on. When the file exists
// and ovrAll is not set, asks question + the file's name; Yes sets ovrAll.
bool MayOverwrite(const std::string& name, bool& ovrAll, const std::string& question);

}  // namespace kvd
