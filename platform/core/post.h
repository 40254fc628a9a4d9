#pragma once
// Posted window messages between the pages and the main window.
//
// PostMessage queues a message; it is delivered, in posting order, only
// after the poster has returned to the event loop. The GUI installs a wake-up
// hook that schedules DeliverPostedMessages on its loop; tests call
// DeliverPostedMessages themselves. Nothing is posted to a null target.
#include <cstdint>
#include <functional>

namespace kvd {

constexpr std::uint32_t WM_USER = 0x0400;

// Page messages the pages post to the main window (WParam: the action;
// LParam: its argument).
inline constexpr std::uint32_t XTMsg = WM_USER + 116;
inline constexpr std::uint32_t FKMsg = WM_USER + 118;
inline constexpr std::uint32_t LVMsg = WM_USER + 120;
inline constexpr std::uint32_t ZVMsg = WM_USER + 122;
inline constexpr std::uint32_t HlpMsg = WM_USER + 124;

class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual void HandleMessage(std::uint32_t msg, std::intptr_t wparam, std::intptr_t lparam) = 0;
};

using WndHandle = MessageTarget*;  // nullptr: not docked, nothing is posted

void PostMessage(WndHandle target, std::uint32_t msg, std::intptr_t wparam, std::intptr_t lparam);

// Delivers the messages queued so far (and those they post, in order);
// returns how many were delivered.
int DeliverPostedMessages();
int PendingPostedMessages();

// A target that goes away takes its queued messages with it.
void ForgetTarget(WndHandle target);

// Called once for every message posted (the GUI's loop wake-up).
void SetPostWakeHook(std::function<void()> hook);

}  // namespace kvd
