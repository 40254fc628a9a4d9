/*
 * Runs a body in a forked child under a file-size limit and reads back a folder's names and a
 * file's bytes, so a test can see what the child's writes left on disk and report it through the
 * child's exit code.
 */
#include "tests/support/child_limit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kvdtest {

int RunWithFileSizeLimit(std::size_t maxBytes, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{static_cast<rlim_t>(maxBytes), static_cast<rlim_t>(maxBytes)};
        // 254 reports that the limit could not be set; only the low 8 bits of the body's result
        // pass, so a result of 256 arrives as 0.
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(254);
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    // A failed waitpid or a child ended by a signal both give -1.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::set<std::string> FolderNames(const std::string& dir) {
    std::set<std::string> names;
    // The error code absorbs a missing or unreadable folder, which yields an empty set.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        names.insert(e.path().filename().string());
    return names;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace kvdtest
