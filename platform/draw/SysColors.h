#pragma once
// The system colours the program's drawing names (ColorRef, 0x00BBGGRR),
// fixed at the classic values so pictures look the same on every desktop.
#include "platform/draw/Bitmap.h"

namespace kvd {

constexpr ColorRef kClBtnFace = 0xC0C0C0;       // button face
constexpr ColorRef kClBtnHighlight = 0xFFFFFF;  // button highlight (bevel top and left)
constexpr ColorRef kClBtnShadow = 0x808080;     // button shadow (bevel bottom and right)
constexpr ColorRef kClWindowText = 0x000000;    // default text colour

}  // namespace kvd
