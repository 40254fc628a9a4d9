/*
 * Lays out ZVF byte images by hand. ZvfBytes holds a 734-byte record image that begins with two
 * identification bytes. Its setters write little-endian values at the zvfoff offsets and return
 * the builder so calls can be chained. Points appends the frequencies and then the velocities
 * behind the image. The file helpers move whole files, and GetI32 and GetF32 decode values so
 * tests can check the files they read back.
 */
#include "tests/support/zvf_builder.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kvdtest {

namespace {
// Writing past the end grows the buffer with zeros; Points relies on this to append at b_.size().
void PutLE(std::string& b, std::size_t off, std::uint32_t v, int n) {
    if (off + n > b.size()) b.resize(off + n, '\0');
    for (int i = 0; i < n; ++i) b[off + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// at() throws std::out_of_range when fewer than 4 bytes remain at off.
std::uint32_t GetLE(const std::string& b, std::size_t off) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(off + i));
    return v;
}
// Copies the float's bit pattern unchanged into an integer.
std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
}  // namespace

ZvfBytes::ZvfBytes() : b_(734, '\0') {
    b_[0] = '\x02';
    b_[1] = '\xCC';
}

ZvfBytes& ZvfBytes::U8(std::size_t off, std::uint8_t v) {
    PutLE(b_, off, v, 1);
    return *this;
}
ZvfBytes& ZvfBytes::U16(std::size_t off, std::uint16_t v) {
    PutLE(b_, off, v, 2);
    return *this;
}
ZvfBytes& ZvfBytes::I32(std::size_t off, std::int32_t v) {
    PutLE(b_, off, static_cast<std::uint32_t>(v), 4);
    return *this;
}
ZvfBytes& ZvfBytes::F32(std::size_t off, float v) {
    PutLE(b_, off, Bits(v), 4);
    return *this;
}

ZvfBytes& ZvfBytes::Str(std::size_t off, const std::string& text) {
    // The field is a length byte plus 63 text bytes. A longer name throws before anything is
    // written.
    if (text.size() > 63) throw std::invalid_argument("name field holds 63 bytes");
    b_[off] = static_cast<char>(text.size());
    for (std::size_t i = 0; i < 63; ++i) b_[off + 1 + i] = i < text.size() ? text[i] : '\0';
    return *this;
}

ZvfBytes& ZvfBytes::Points(const std::vector<float>& fq, const std::vector<float>& vr) {
    I32(zvfoff::FVlm, static_cast<std::int32_t>(fq.size()));
    // Cutting the buffer back to 734 drops any earlier points. The frequencies then start at
    // offset 734 and the velocities follow them, 4 bytes each.
    b_.resize(734);
    for (float f : fq) PutLE(b_, b_.size(), Bits(f), 4);
    for (float v : vr) PutLE(b_, b_.size(), Bits(v), 4);
    return *this;
}

ZvfBytes& ZvfBytes::Resize(std::size_t size) {
    b_.resize(size, '\0');
    return *this;
}

void ZvfBytes::WriteTo(const std::string& path) const { WriteFileBytes(path, b_); }

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    // trunc replaces any earlier content of the file. A failed open or write throws
    // std::runtime_error.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::int32_t GetI32(const std::string& b, std::size_t off) {
    return static_cast<std::int32_t>(GetLE(b, off));
}
float GetF32(const std::string& b, std::size_t off) {
    std::uint32_t u = GetLE(b, off);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

}  // namespace kvdtest
