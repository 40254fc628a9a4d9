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

// The actions (WParam) of each page message and their arguments (LParam),
// named once for the pages that post them and the main window that handles
// them.
namespace xtmsg {
inline constexpr std::intptr_t Loaded = 1;  // a load got past the layout check; LParam 0
inline constexpr std::intptr_t Band = 2;    // hand the record to the F-K page; LParam: band 1..16
}  // namespace xtmsg
namespace fkmsg {
inline constexpr std::intptr_t Extract = 1;      // LParam: one of the three steps below
inline constexpr std::intptr_t ToXF = 2;         // build the curves, show the X-F page; LParam 0
inline constexpr std::intptr_t ExtractWait = 0;  // before the picked curve is listed
inline constexpr std::intptr_t ExtractRun = 1;   // after it: run the extraction
inline constexpr std::intptr_t ExtractDone = 2;  // the extracted traces were written
}  // namespace fkmsg
namespace lvmsg {
inline constexpr std::intptr_t TraceRange = 1;  // LParam: Tr2 << 16 | Tr1
inline constexpr std::intptr_t Window = 2;      // LParam: window length of the variable offset
inline constexpr std::intptr_t ToZV = 3;        // LParam: Constant or Variable
inline constexpr std::intptr_t Constant = 1;
inline constexpr std::intptr_t Variable = 2;
}  // namespace lvmsg
namespace zvmsg {
inline constexpr std::intptr_t Loaded = 1;      // a ZVF file was loaded; LParam 0
inline constexpr std::intptr_t ModelBack = 2;   // hand the model back to the F-K page; LParam 0
inline constexpr std::intptr_t CurvesBack = 3;  // the model's curves are in; LParam 0
}  // namespace zvmsg

// The two 16-bit halves of an LParam, taken unsigned, and their packing.
inline unsigned LParamLo(std::intptr_t l) {
    return static_cast<unsigned>(static_cast<std::uintptr_t>(l) & 0xFFFFu);
}
inline unsigned LParamHi(std::intptr_t l) {
    return static_cast<unsigned>((static_cast<std::uintptr_t>(l) >> 16) & 0xFFFFu);
}
inline std::intptr_t MakeLParam(unsigned lo, unsigned hi) {
    return static_cast<std::intptr_t>(((hi & 0xFFFFu) << 16) | (lo & 0xFFFFu));
}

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
