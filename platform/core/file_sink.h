#pragma once
// The one checked file writer of the program (records, results, text
// exports, pictures). Every write, the flush and the close are tested, so a
// full disk is never reported as success.
//
// A file is never destroyed by a failed write. The bytes go to a temporary
// file beside the target (".<name>.<pid>-<n>.kvdtmp", same folder, so the
// same file system), which Close flushes to the disk and renames over the
// target. After a failure - a failed write, flush, close or rename, or a
// sink dropped without Close - the temporary file is removed and the target
// is exactly as it was (or still absent). Only a target that cannot be
// renamed over is written in place as before, and a failure there leaves
// what was written so far:
//  - an existing target that is no regular file (a device such as
//    /dev/full, a pipe; a pipe that nothing reads is refused at once, so no
//    name can keep the program waiting in the open);
//  - an existing regular file in a folder where no new file may be made
//    (its permissions forbid it), though the file itself may be written.
//
// The replacement keeps the old file's permission bits (and its group where
// the system allows). A symbolic link is followed: the file it names is
// replaced and the link stays a link. A target that exists but may not be
// written (read-only) is refused, as opening it in place would be. The
// replacement is a new file: a hard link to the old one still names the old
// contents, and the new file belongs to the user running the program.
#include <cstddef>
#include <cstdio>
#include <string>

namespace kvd {

// A file created (or replaced) for writing.
class FileSink {
public:
    explicit FileSink(const std::string& path);
    // Without Close, the sink gives up (Abandon).
    ~FileSink();
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    bool IsOpen() const { return f_ != nullptr; }
    bool Write(const void* p, std::size_t n);
    // Flushes, closes and puts the file in place; false when any write or
    // any of these steps failed (the target is then as described above).
    bool Close();
    // Gives up: the temporary file is removed and the target left as it was
    // (in place: closed as far as written).
    void Abandon();

private:
    std::FILE* f_ = nullptr;
    bool ok_ = true;
    std::string temp_;    // the temporary file; empty when writing in place
    std::string target_;  // what the temporary file replaces (links followed)
};

}  // namespace kvd
