#pragma once
// Shared bits of the record readers' fuzz targets: a silent message service
// and a per-process temporary file holding the input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/dialogs.h"
#include "records/HdrStrs.h"
#include "records/QTRFile.h"

namespace fuzzrec {

class Quiet : public kvd::MessageService {
public:
    kvd::MsgAnswer Show(kvd::MsgKind, const std::string&) override { return kvd::MsgAnswer::No; }
};

inline void Silence() {
    static Quiet quiet;
    static bool installed = (kvd::SetMessageService(&quiet), true);
    (void)installed;
}

// Writes `size` bytes to the file `name`, replacing it; false when it cannot.
inline bool WriteBytes(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

inline std::string WriteTemp(const char* tag, const std::uint8_t* data, std::size_t size) {
    const std::string name = "/tmp/" + std::string(tag) + "_" + std::to_string(::getpid()) + ".dat";
    return WriteBytes(name, data, size) ? name : std::string();
}

// Everything later code does with an accepted header: positions of every
// trace, the description lines, appending a table to a copy.
inline void UseHeader(const kvd::HdrRcd* H) {
    if (!H) return;
    volatile float sink = 0;
    for (std::uint32_t k = 0; k <= H->Nch + 1u && k <= 70000; ++k)
        sink = sink + kvd::TrcXPos(H, static_cast<std::uint16_t>(k));
    std::vector<std::string> lines;
    kvd::HdrtoStrs(H, lines, kvd::HdrLabels::Chinese);
    kvd::HdrtoStrs(H, lines, kvd::HdrLabels::English);
    kvd::PHdrRcd c = kvd::CopyHdr(H);
    if (c && kvd::NewCrd3DTab(c)) {
        kvd::Crd3DRcd* t = kvd::Crd3DTabP(c);
        if (t)
            for (std::uint32_t k = 0; k < c->Nch; ++k) t[k] = kvd::Crd3DRcd{1, 2, 3, 4, 5, 6};
    }
    kvd::FreeHdr(c);
}

}  // namespace fuzzrec
