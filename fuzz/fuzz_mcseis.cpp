// libFuzzer target: the McSEIS-170f header reader over arbitrary contents.
#include <cstdint>

#include "fuzz/fuzz_support_records.h"
#include "records/McSHdr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrec::Silence();
    // Most inputs are short: lay them over a blank header so the parser sees
    // them at the field positions (from byte 2800 on).
    std::vector<std::uint8_t> hdr(6144, ' ');
    hdr[0] = '0';
    hdr[1] = '4';
    for (std::size_t i = 0; i < size && 2800 + i < hdr.size(); ++i) hdr[2800 + i] = data[i];
    std::string err;
    kvd::HdrArea h = kvd::McSParseHdr(hdr.data(), "/tmp/fuzz.mcs", err);
    fuzzrec::UseHeader(h.get());
    // And the file reader on the raw input.
    const std::string name = fuzzrec::WriteTemp("fuzz_mcs", data, size);
    if (name.empty()) return 0;
    kvd::PHdrRcd H = nullptr;
    kvd::RecordFlags fl;
    if (kvd::McSReadHdr(H, name, fl)) fuzzrec::UseHeader(H);
    kvd::FreeHdr(H);
    return 0;
}
