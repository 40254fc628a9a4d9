#pragma once
// Waiting loops that keep the window alive, and the end of the program.
//
// ProcessMessages runs the installed hook (the GUI processes its pending
// events); with none it delivers the posted page messages. A waiting loop
// also ends when the application is quitting (the main window was closed),
// so nothing waits for a window that is gone.
#include <cstdint>
#include <functional>

namespace kvd {

void SetProcessMessagesHook(std::function<void()> hook);  // empty: the default
void ProcessMessages();

void SetApplicationQuitting(bool quitting);
bool ApplicationQuitting();

// Processes messages while `condition` holds and the application is not
// quitting; true when the condition ended the wait, false on quitting.
bool WaitWhile(const std::function<bool()>& condition);

// Waits `ms` on the tick counter while processing messages (the window
// keeps painting); false when the application began quitting.
bool WaitTicksProcessing(std::uint32_t ms);

}  // namespace kvd
