#include "platform/core/file_sink.h"

namespace kvd {

FileSink::FileSink(const std::string& path) { f_ = std::fopen(path.c_str(), "wb"); }

FileSink::~FileSink() { Close(); }

bool FileSink::Write(const void* p, std::size_t n) {
    if (!f_ || !ok_) return false;
    if (n > 0 && std::fwrite(p, 1, n, f_) != n) ok_ = false;
    return ok_;
}

bool FileSink::Close() {
    if (!f_) return false;
    if (std::fflush(f_) != 0) ok_ = false;
    if (std::fclose(f_) != 0) ok_ = false;
    f_ = nullptr;
    return ok_;
}

}  // namespace kvd
