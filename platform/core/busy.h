#pragma once
// The hourglass cursor shown while a long operation runs.
#include <functional>

namespace kvd {

// Installed by the GUI: called with true when the first scope opens and with
// false when the last one closes.
void SetBusyCursorHook(std::function<void(bool)> hook);
bool BusyCursorShown();

// Shows the hourglass for its lifetime (nests).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace kvd
