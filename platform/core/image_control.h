#pragma once
// An image control as the Qt-free display drivers see it: a bitmap shown on
// screen at its client size, and mouse handlers that a display tool (the
// blinking cursor, the interference marking) may swap at run time and put
// back when it lets go.
//
// Coordinates are client pixels, (0, 0) at the top left of the picture.
#include <functional>

namespace kvd {

class Bitmap;

enum class MouseButton { Left, Right, Middle };

// Shift state bits passed with every mouse event.
enum ShiftState : unsigned {
    kShiftKey = 1u,
    kAltKey = 2u,
    kCtrlKey = 4u,
    kLeftButton = 8u,  // held during the event
    kRightButton = 16u,
    kMiddleButton = 32u,
    kDoubleClick = 64u,
};

using MouseButtonHandler = std::function<void(MouseButton button, unsigned shift, int x, int y)>;
using MouseMoveHandler = std::function<void(unsigned shift, int x, int y)>;

struct MouseHandlers {
    MouseButtonHandler down;
    MouseMoveHandler move;
    MouseButtonHandler up;
};

class ImageControl {
public:
    virtual ~ImageControl() = default;
    virtual int ClientWidth() const = 0;   // pixels
    virtual int ClientHeight() const = 0;  // pixels
    // The bitmap the control shows (not copied; size it as you need, a
    // smaller picture shows at the top left).
    virtual Bitmap& Picture() = 0;
    // Shows the picture's current pixels now, without waiting for the loop.
    virtual void Repaint() = 0;
    virtual MouseHandlers Handlers() const = 0;
    virtual void SetHandlers(MouseHandlers handlers) = 0;
};

}  // namespace kvd
