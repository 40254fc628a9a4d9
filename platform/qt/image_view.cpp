/*
 * Implements the image control. paintEvent wraps the bitmap's pixels in a QImage and fills the
 * uncovered area, and the mouse overrides translate Qt events into the handlers' button,
 * shift-state and whole-pixel arguments. Handlers are read at each event, so swapping them takes
 * effect on the next one.
 */
#include "platform/qt/image_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace kvd::qt {

namespace {

bool ToButton(Qt::MouseButton b, MouseButton& out) {
    switch (b) {
        case Qt::LeftButton: out = MouseButton::Left; return true;
        case Qt::RightButton: out = MouseButton::Right; return true;
        case Qt::MiddleButton: out = MouseButton::Middle; return true;
        default: return false;
    }
}

// Rounds toward minus infinity for pixel cells: -0.5 gives -1 and 2.7 gives 2, where a plain cast
// would turn -0.5 into 0.
int Px(qreal v) { return static_cast<int>(v < 0 ? v - 0.999999 : v); }  // floor for pixel cells

}  // namespace

unsigned ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    unsigned s = 0;
    if (mods & Qt::ShiftModifier) s |= kShiftKey;
    if (mods & Qt::AltModifier) s |= kAltKey;
    if (mods & Qt::ControlModifier) s |= kCtrlKey;
    if (buttons & Qt::LeftButton) s |= kLeftButton;
    if (buttons & Qt::RightButton) s |= kRightButton;
    if (buttons & Qt::MiddleButton) s |= kMiddleButton;
    return s;
}

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // With an opaque paint event nothing is cleared beforehand, so paintEvent must cover every
    // pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize ImageView::sizeHint() const {
    return picture_.Empty() ? QSize(100, 100) : QSize(picture_.Width(), picture_.Height());
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = picture_.Width(), h = picture_.Height();
    if (w > 0 && h > 0) {
        // The view borrows the bitmap's memory with its own row stride, so it must not outlive
        // this paint.
        const QImage view(reinterpret_cast<const uchar*>(picture_.Bits()), w, h, picture_.BytesPerLine(),
                          QImage::Format_RGB32);
        p.drawImage(0, 0, view);
    }
    // What the picture does not cover shows the window colour.
    if (w < width()) p.fillRect(QRect(w, 0, width() - w, height()), palette().window());
    // The bottom strip stops where the right strip starts: an 80x60 picture in a 100x100 widget
    // fills (80,0,20,100) and (0,60,80,40).
    if (h < height()) p.fillRect(QRect(0, h, qMin(w, width()), height() - h), palette().window());
}

void ImageView::mousePressEvent(QMouseEvent* e) {
    MouseButton b;
    // Buttons other than left, right and middle reach no handler.
    if (handlers_.down && ToButton(e->button(), b)) {
        const QPointF pt = e->position();
        handlers_.down(b, ShiftOf(e->modifiers(), e->buttons()), Px(pt.x()), Px(pt.y()));
    }
}

void ImageView::mouseMoveEvent(QMouseEvent* e) {
    if (handlers_.move) {
        const QPointF pt = e->position();
        handlers_.move(ShiftOf(e->modifiers(), e->buttons()), Px(pt.x()), Px(pt.y()));
    }
}

void ImageView::mouseReleaseEvent(QMouseEvent* e) {
    MouseButton b;
    if (handlers_.up && ToButton(e->button(), b)) {
        const QPointF pt = e->position();
        handlers_.up(b, ShiftOf(e->modifiers(), e->buttons()), Px(pt.x()), Px(pt.y()));
    }
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* e) {
    // The system sends down, up, double click, up: the double click also
    // counts as a press with the double bit set.
    MouseButton b;
    if (handlers_.down && ToButton(e->button(), b)) {
        const QPointF pt = e->position();
        handlers_.down(b, ShiftOf(e->modifiers(), e->buttons()) | kDoubleClick, Px(pt.x()), Px(pt.y()));
    }
    // The double-click callback runs whichever button was used.
    if (onDouble_) onDouble_();
}

void ImageView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (onResize_) onResize_();
}

}  // namespace kvd::qt
