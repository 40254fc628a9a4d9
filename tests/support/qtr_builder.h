#pragma once
// An independent builder of QTR header bytes from the documented layout:
// a header area of (HdSz + 1) x 512 bytes, fields little-endian at fixed
// offsets; and of the old 512-byte header.
#include <cstdint>
#include <string>
#include <vector>

namespace kvdtest {

class QtrBytes {
public:
    explicit QtrBytes(std::size_t size = 512) : b_(size, 0) {}
    QtrBytes& U8(std::size_t at, std::uint8_t v);
    QtrBytes& U16(std::size_t at, std::uint16_t v);
    QtrBytes& U32(std::size_t at, std::uint32_t v);
    QtrBytes& F32(std::size_t at, float v);
    QtrBytes& Str(std::size_t at, const std::string& s);  // length byte, then text
    std::vector<std::uint8_t>& bytes() { return b_; }
    const std::vector<std::uint8_t>& bytes() const { return b_; }

private:
    std::vector<std::uint8_t> b_;
};

// A current header: IdCd 0xCC, HdSz, FmCd, Nch, Tsz in an area of
// (hdSz + 1) x 512 bytes.
QtrBytes QtrCurrent(std::uint16_t hdSz, std::uint8_t fmCd, std::uint16_t nch, std::int32_t tsz);

std::uint16_t QtrGetU16(const std::vector<std::uint8_t>& b, std::size_t at);
std::uint32_t QtrGetU32(const std::vector<std::uint8_t>& b, std::size_t at);
float QtrGetF32(const std::vector<std::uint8_t>& b, std::size_t at);

// Writes `bytes` as the file `path`, replacing it; when it cannot, the
// test fails and the answer is false.
bool QtrWriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> QtrReadFile(const std::string& path);

}  // namespace kvdtest
