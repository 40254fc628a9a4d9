#pragma once
// ZVF result files laid out byte by byte from the documented format, with
// no use of the program's own reader or writer. All numbers little-endian.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvdtest {

// Byte offsets of the ZVF record image.
namespace zvfoff {
inline constexpr std::size_t IdCd = 0, XTFlnm = 2, ZVFlnm = 66, Trlm = 130, Fqlm = 134, Tr1 = 138, Tr2 = 142,
                             Fq1 = 146, Fq2 = 150, StkNTr = 154, StkMd = 158, Ofs = 162, Gsp = 166, Srt = 170,
                             dF = 174, Slc = 178, Lyrlm = 182, iFq1 = 186, iFq2 = 190, Va = 194, Vb = 322,
                             Ro = 450, Th = 578, FVlm = 706, minF = 710, maxF = 714, minV = 718, maxV = 722,
                             Reserved = 726, Points = 734;
}

class ZvfBytes {
public:
    ZvfBytes();  // 734 zero bytes behind the identification bytes 02 CC

    ZvfBytes& U8(std::size_t off, std::uint8_t v);
    ZvfBytes& U16(std::size_t off, std::uint16_t v);
    ZvfBytes& I32(std::size_t off, std::int32_t v);
    ZvfBytes& F32(std::size_t off, float v);
    // Length byte, the text, zeros up to the 64-byte field's end.
    ZvfBytes& Str(std::size_t off, const std::string& text);
    // Sets FVlm and puts the points behind the image (replacing any there).
    ZvfBytes& Points(const std::vector<float>& fq, const std::vector<float>& vr);
    ZvfBytes& Resize(std::size_t size);

    const std::string& bytes() const { return b_; }
    void WriteTo(const std::string& path) const;

private:
    std::string b_;
};

// Whole file as bytes (empty when it cannot be read).
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

std::int32_t GetI32(const std::string& b, std::size_t off);
float GetF32(const std::string& b, std::size_t off);

}  // namespace kvdtest
