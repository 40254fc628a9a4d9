#pragma once
// An image control: shows a kvd::Bitmap at the top left of the widget
// without copying it (a QImage view of its pixels is made at each paint),
// with mouse handlers that can be swapped at run time. Mouse tracking is on,
// so moves arrive without a button held.
#include "platform/core/image_control.h"
#include "platform/draw/Bitmap.h"

#include <QWidget>

namespace kvd::qt {

class ImageView : public QWidget, public ImageControl {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    int ClientWidth() const override { return width(); }
    int ClientHeight() const override { return height(); }
    Bitmap& Picture() override { return picture_; }
    void Repaint() override { repaint(); }
    MouseHandlers Handlers() const override { return handlers_; }
    void SetHandlers(MouseHandlers handlers) override { handlers_ = std::move(handlers); }

    // Runs after the widget changed size (the page's resize handler).
    void SetOnResize(std::function<void()> h) { onResize_ = std::move(h); }
    void SetOnDoubleClick(std::function<void()> h) { onDouble_ = std::move(h); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Bitmap picture_;
    MouseHandlers handlers_;
    std::function<void()> onResize_;
    std::function<void()> onDouble_;
};

// Shift bits of a Qt mouse event (kvd::ShiftState).
unsigned ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);

}  // namespace kvd::qt
