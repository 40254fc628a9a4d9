#pragma once
// Files that are not regular files, made for a test: a named pipe watched
// so that a reader stuck in its open is set free (and the test told)
// instead of hanging the test run, and a socket left bound in a folder.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kvdtest {

// Makes a named pipe at `path`. While the object lives, a watchdog looks
// every `limit` whether a reader holds the pipe open (a sound reader refuses
// it at once and never does); if so it opens the pipe for writing, which
// ends a reader's blocked open, and Blocked() becomes true. No time passes
// in a test that ends before the limit.
class FifoWatch {
public:
    explicit FifoWatch(const std::string& path,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(1000));
    ~FifoWatch();
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    bool Made() const { return made_; }
    bool Blocked();

private:
    std::string path_;
    bool made_ = false;
    bool stop_ = false;
    bool blocked_ = false;
    std::mutex m_;
    std::condition_variable cv_;
    std::thread dog_;
};

// Binds a Unix socket at `path` (false when it cannot be had); the socket
// file stays in the folder after the descriptor is closed.
bool MakeSocketFile(const std::string& path);

}  // namespace kvdtest
