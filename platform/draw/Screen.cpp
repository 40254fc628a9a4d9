/*
 * Holds the primary screen size in one global; setting it raises each side to at least 1.
 */
#include "platform/draw/Screen.h"

#include <algorithm>

namespace kvd {

namespace {
ScreenSize g_screen;
}

ScreenSize PrimaryScreenSize() { return g_screen; }

void SetPrimaryScreenSize(ScreenSize s) { g_screen = {std::max(s.width, 1), std::max(s.height, 1)}; }

}  // namespace kvd
