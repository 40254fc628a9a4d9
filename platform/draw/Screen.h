#pragma once
// The size of the primary display in pixels, for drawings sized once from
// the screen (the velocity plots' bitmaps). The GUI sets it at start-up;
// without that it is 1024 x 768, so tests get a fixed size.
namespace kvd {

struct ScreenSize {
    int width = 1024;  // px
    int height = 768;  // px
};

ScreenSize PrimaryScreenSize();
void SetPrimaryScreenSize(ScreenSize s);  // sides below 1 count as 1

}  // namespace kvd
