#pragma once
// Memory mappings: a read-only view of a whole file, a private copy of a
// whole file, or zero-filled read-write memory of a given size (POSIX mmap).
//
// A mapping counts as made only when a view exists: an empty file cannot be
// mapped (as with the system's file mappings) and Open and LoadFile fail for
// it. A view stays valid until Close or destruction. A view made by Open
// shows the file itself: a file shortened by someone else meanwhile makes
// reads past its new end fault, as with any mapping. A copy made by LoadFile
// is memory of its own, which nothing done to the file afterwards reaches.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kvd {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() { Close(); }
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps all of the existing file `path` read-only (closing what was held
    // first). False, with nothing held, when the file cannot be opened, is
    // empty or not a regular file, or cannot be mapped; Error() then tells
    // the errno. `populate` reads the whole file into the view at once (for
    // a file that will be read through right away).
    bool Open(const std::string& path, bool populate = false);

    // Reads all of the existing regular file `path` into private memory
    // (closing what was held first), read-only. Size() is the number of
    // bytes read: fewer than the file held when it was opened if it shrank
    // meanwhile. The memory of an earlier LoadFile is used again when the
    // file fits in it, so one object reads a series of files with one
    // allocation. False, with nothing held, as for Open, or when a read
    // fails.
    bool LoadFile(const std::string& path);

    // Maps `size` bytes (> 0) of zero-filled private memory, read-write, all
    // of it committed at once (it is meant to be filled right away); blocks
    // of 2 MB and more are aligned and rounded to 2 MB so that the system
    // may back them with large pages.
    bool MapMemory(std::size_t size);

    void Close();

    bool IsOpen() const { return data_ != nullptr; }
    const std::uint8_t* Data() const { return data_; }
    std::uint8_t* MutableData() { return writable_ ? data_ : nullptr; }  // memory maps only
    std::size_t Size() const { return size_; }
    int Error() const { return error_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;   // bytes in use
    std::size_t len_ = 0;    // bytes mapped
    bool writable_ = false;  // MapMemory
    bool loaded_ = false;    // LoadFile
    int error_ = 0;
};

// Test double: makes chosen mappings fail as if the system had refused them
// (ENOMEM). The rule sees whether memory or a file is asked for (Open and
// LoadFile), the path (empty for memory) and the size (0 for a file); it
// runs before the file is opened. Installs itself; the
// destructor restores the previous rule.
class MapFaults {
public:
    using Rule = std::function<bool(bool memory, const std::string& path, std::size_t size)>;
    explicit MapFaults(Rule rule);
    ~MapFaults();
    MapFaults(const MapFaults&) = delete;
    MapFaults& operator=(const MapFaults&) = delete;

private:
    Rule previous_;
};

}  // namespace kvd
