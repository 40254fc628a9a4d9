/*
 * Makes a named pipe with a watchdog thread that, every limit, opens it for writing without
 * blocking, freeing a reader stuck in its open and recording that one was there; it also binds a
 * Unix socket file. The thread and the owner share stop_ and blocked_ under m_, and the destructor
 * wakes the thread through cv_ and joins it before the members go.
 */
#include "tests/support/fifo_watch.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace kvdtest {

FifoWatch::FifoWatch(const std::string& path, std::chrono::milliseconds limit) : path_(path) {
    // When mkfifo fails, for example because the path exists, no thread starts and Made() stays
    // false.
    made_ = ::mkfifo(path.c_str(), 0600) == 0;
    if (!made_) return;
    dog_ = std::thread([this, limit] {
        std::unique_lock<std::mutex> lock(m_);
        while (!stop_) {
            // The predicate form returns true once stop_ is set, so the destructor ends the wait
            // at once rather than after a full limit.
            if (cv_.wait_for(lock, limit, [this] { return stop_; })) break;
            // Succeeds only while someone has the pipe open for reading (or
            // waits in the open to do so); the reader then sees an empty pipe.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                blocked_ = true;
                ::close(fd);
            }
        }
    });
}

FifoWatch::~FifoWatch() {
    {
        std::lock_guard<std::mutex> lock(m_);
        // Setting stop_ under the lock keeps the thread from missing the notify between its check
        // and its wait.
        stop_ = true;
    }
    cv_.notify_all();
    if (dog_.joinable()) dog_.join();
}

bool FifoWatch::Blocked() {
    std::lock_guard<std::mutex> lock(m_);
    return blocked_;
}

bool MakeSocketFile(const std::string& path) {
    sockaddr_un a{};
    // sun_path needs room for the terminating NUL, so a path as long as the array is refused.
    if (path.size() >= sizeof a.sun_path) return false;
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

}  // namespace kvdtest
