// Proves that the sanitizer run finds leaks: loses a block on purpose, asks
// LeakSanitizer to look, then frees the block so the run ends clean.
// Exit 0 when the leak was found; 1 when leak detection is off.
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uintptr_t kMask = 0x5A5A5A5A5A5A5A5Aull;

// The block's address is returned scrambled, from a frame that is gone:
// no word of live memory points at the block.
__attribute__((noinline)) std::uintptr_t LoseBlock() {
    return reinterpret_cast<std::uintptr_t>(std::malloc(77)) ^ kMask;
}

}  // namespace

int main() {
    const volatile std::uintptr_t hidden = LoseBlock();
    const int found = __lsan_do_recoverable_leak_check();
    std::free(reinterpret_cast<void*>(hidden ^ kMask));
    std::fputs(found ? "the leak reported above is the probe's own: leak detection is on\n"
                     : "leak detection is off (ASAN_OPTIONS=detect_leaks=0?)\n",
               stderr);
    return found ? 0 : 1;
}
