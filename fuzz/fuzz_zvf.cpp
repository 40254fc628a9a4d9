// libFuzzer target: ReadZVF over arbitrary file contents, then the
// description lines of whatever it accepted.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/dialogs.h"
#include "records/KVDFile.h"

namespace {

class Quiet : public kvd::MessageService {
public:
    kvd::MsgAnswer Show(kvd::MsgKind, const std::string&) override { return kvd::MsgAnswer::No; }
};

std::string TempName() {
    static const std::string name = "/tmp/fuzz_zvf_" + std::to_string(::getpid()) + ".zvf";
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Quiet quiet;
    static bool installed = (kvd::SetMessageService(&quiet), true);
    (void)installed;

    const std::string name = TempName();
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    kvd::ZVFilRcd R;
    kvd::InitZVF(R);
    kvd::ZVFModule mod(kvd::ZVFLang::English);
    mod.ReadZVF(R, name);
    if (mod.ZvfOk) {
        std::vector<std::string> lines;
        mod.ZVFInfo(R, lines);
        mod.MdlInfo(R, lines);
        kvd::ZVFilRcd copy;
        kvd::CopyZVF(R, copy);
    }
    std::remove(name.c_str());
    return 0;
}
