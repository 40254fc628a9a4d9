/*
 * Counts the open BusyCursor scopes in one global depth and calls the hook only on the first open
 * and the last close, so nested scopes show the hourglass once.
 */
#include "platform/core/busy.h"

namespace kvd {

namespace {
std::function<void(bool)> g_hook;
int g_depth = 0;
}  // namespace

void SetBusyCursorHook(std::function<void(bool)> hook) { g_hook = std::move(hook); }
bool BusyCursorShown() { return g_depth > 0; }

BusyCursor::BusyCursor() {
    if (g_depth++ == 0 && g_hook) g_hook(true);
}

BusyCursor::~BusyCursor() {
    if (--g_depth == 0 && g_hook) g_hook(false);
}

}  // namespace kvd
