/*
 * Writes and reads little-endian fields at given offsets in a byte buffer, builds a current QTR
 * header from it, and moves whole byte vectors to and from files. The setters return the builder
 * so calls chain, as QtrCurrent does; every access goes through at(), so an offset past the buffer
 * throws std::out_of_range instead of writing outside it.
 */
#include "tests/support/qtr_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace kvdtest {

QtrBytes& QtrBytes::U8(std::size_t at, std::uint8_t v) {
    b_.at(at) = v;
    return *this;
}
QtrBytes& QtrBytes::U16(std::size_t at, std::uint16_t v) {
    b_.at(at) = static_cast<std::uint8_t>(v);
    // Low byte first: 0x1234 is stored as 34 12.
    b_.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
    return *this;
}
QtrBytes& QtrBytes::U32(std::size_t at, std::uint32_t v) {
    // Byte i takes bits 8i to 8i+7, so 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) b_.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
    return *this;
}
QtrBytes& QtrBytes::F32(std::size_t at, float v) {
    std::uint32_t u;
    // The float's bit pattern is copied unchanged: 1.0f goes out as 00 00 80 3F.
    std::memcpy(&u, &v, 4);
    return U32(at, u);
}
QtrBytes& QtrBytes::Str(std::size_t at, const std::string& s) {
    // One length byte keeps only the low 8 bits of the size; the text follows from at+1.
    b_.at(at) = static_cast<std::uint8_t>(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) b_.at(at + 1 + i) = static_cast<std::uint8_t>(s[i]);
    return *this;
}

QtrBytes QtrCurrent(std::uint16_t hdSz, std::uint8_t fmCd, std::uint16_t nch, std::int32_t tsz) {
    QtrBytes q((std::size_t(hdSz) + 1) * 512);
    // tsz goes in as its two's-complement bits, so -1 becomes FF FF FF FF.
    q.U8(0, 0xCC).U16(4, hdSz).U8(40, fmCd).U16(44, nch).U32(46, static_cast<std::uint32_t>(tsz));
    return q;
}

std::uint16_t QtrGetU16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}
std::uint32_t QtrGetU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Each byte is widened to 32 bits before its shift, so the byte shifted by 24 cannot land in a
    // signed int's sign bit.
    return std::uint32_t(b.at(at)) | (std::uint32_t(b.at(at + 1)) << 8) |
           (std::uint32_t(b.at(at + 2)) << 16) | (std::uint32_t(b.at(at + 3)) << 24);
}
float QtrGetF32(const std::vector<std::uint8_t>& b, std::size_t at) {
    const std::uint32_t u = QtrGetU32(b, at);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

bool QtrWriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    o.close();
    // Every caller means to build a file: a write that did not go through
    // fails the test here rather than in a confusing read later.
    if (!o) ADD_FAILURE() << "cannot write " << path;
    return static_cast<bool>(o);
}

std::vector<std::uint8_t> QtrReadFile(const std::string& path) {
    std::ifstream i(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(i), std::istreambuf_iterator<char>());
}

}  // namespace kvdtest
