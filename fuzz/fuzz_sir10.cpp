// libFuzzer target: the SIR-10 header reader over arbitrary file contents.
#include <cstdint>

#include "fuzz/fuzz_support_records.h"
#include "records/DataIO.h"
#include "records/SIRHdr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrec::Silence();
    const std::string name = fuzzrec::WriteTemp("fuzz_sir", data, size);
    if (name.empty()) return 0;
    kvd::PHdrRcd H = nullptr;
    kvd::RecordFlags fl;
    if (kvd::SIRReadHdr(H, name, fl)) fuzzrec::UseHeader(H);
    kvd::FreeHdr(H);
    kvd::DataIORQNA().ReadHeader(H, name);  // typing and dispatch as well
    kvd::FreeHdr(H);
    return 0;
}
