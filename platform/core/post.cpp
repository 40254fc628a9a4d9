/*
 * Holds posted messages in one global FIFO queue; PostMessage appends and calls the wake hook,
 * DeliverPostedMessages drains the queue, and ForgetTarget removes a target's entries.
 */
#include "platform/core/post.h"

#include <deque>

namespace kvd {

namespace {

struct Posted {
    WndHandle target;
    std::uint32_t msg;
    std::intptr_t wparam;
    std::intptr_t lparam;
};

std::deque<Posted> g_queue;
std::function<void()> g_wake;

}  // namespace

void PostMessage(WndHandle target, std::uint32_t msg, std::intptr_t wparam, std::intptr_t lparam) {
    if (!target) return;
    g_queue.push_back({target, msg, wparam, lparam});
    if (g_wake) g_wake();
}

int DeliverPostedMessages() {
    int n = 0;
    while (!g_queue.empty()) {
        // Copied and popped before the handler runs, since the handler may post more messages
        // (delivered in this same loop) or forget targets.
        Posted p = g_queue.front();
        g_queue.pop_front();
        p.target->HandleMessage(p.msg, p.wparam, p.lparam);
        ++n;
    }
    return n;
}

int PendingPostedMessages() { return static_cast<int>(g_queue.size()); }

void ForgetTarget(WndHandle target) {
    std::erase_if(g_queue, [target](const Posted& p) { return p.target == target; });
}

void SetPostWakeHook(std::function<void()> hook) { g_wake = std::move(hook); }

}  // namespace kvd
