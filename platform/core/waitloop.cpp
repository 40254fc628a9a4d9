/*
 * Waiting loops repeat the process-messages hook, or delivery of posted messages when no hook is
 * set, until their condition fails or the quitting flag is set.
 */
#include "platform/core/waitloop.h"

#include <atomic>
#include <utility>

#include "platform/core/post.h"
#include "platform/core/ticks.h"

namespace kvd {

namespace {
std::function<void()> g_hook;
std::atomic<bool> g_quitting{false};
}  // namespace

void SetProcessMessagesHook(std::function<void()> hook) { g_hook = std::move(hook); }

void ProcessMessages() {
    if (g_hook)
        g_hook();
    else
        DeliverPostedMessages();
}

void SetApplicationQuitting(bool quitting) { g_quitting = quitting; }

bool ApplicationQuitting() { return g_quitting; }

bool WaitWhile(const std::function<bool()>& condition) {
    // The condition is tested first, so a wait that is already over returns true even while
    // quitting.
    while (condition()) {
        if (g_quitting) return false;
        ProcessMessages();
    }
    return true;
}

bool WaitTicksProcessing(std::uint32_t ms) {
    const std::uint32_t t0 = GetTickCount();
    return WaitWhile([&] { return GetTickCount() - t0 < ms; });
}

}  // namespace kvd
