// libFuzzer target: the QTR header reader over arbitrary file contents, the
// description of the file for mapping, then every use of the header.
#include <cstdint>

#include "fuzz/fuzz_support_records.h"
#include "records/DataIO.h"
#include "records/QTRData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrec::Silence();
    const std::string name = fuzzrec::WriteTemp("fuzz_qtr", data, size);
    if (name.empty()) return 0;
    kvd::PHdrRcd H = nullptr;
    if (kvd::ReadQTRHdr(H, name)) fuzzrec::UseHeader(H);
    kvd::FileDesc D;
    kvd::BDataIO().ReadHdrDesc(H, D, name);
    if (kvd::BQTRData().FileOk) fuzzrec::UseHeader(H);
    kvd::FreeHdr(H);
    return 0;
}
