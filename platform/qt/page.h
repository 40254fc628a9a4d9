#pragma once
// The page interface every form docked in the main window offers, and the
// same fields for the modal pages (batch and comparison windows).
//
// Mhwnd is null from the page's creation until the main window stores
// itself there after docking; a page posts page messages only while it is
// set. Fdata is false until the page has taken data; ClearData does nothing
// while it is false. FormResize sizes the page's display to its image and
// redraws; it runs on every resize and once when the main window is first
// shown.
#include "platform/core/post.h"

#include <QDialog>
#include <QWidget>

namespace kvd::qt {

class PageForm : public QWidget {
    Q_OBJECT
public:
    explicit PageForm(QWidget* owner = nullptr);

    WndHandle Mhwnd = nullptr;  // the main window, once docked
    bool Fdata = false;         // the page holds data

    virtual void ClearData();
    virtual void FormResize() {}

protected:
    void resizeEvent(QResizeEvent* e) override;
};

class PageDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageDialog(QWidget* owner = nullptr);

    WndHandle Mhwnd = nullptr;  // stays null: these windows post no page messages
    bool Fdata = false;

    virtual void ClearData();
    virtual void FormResize() {}

protected:
    void resizeEvent(QResizeEvent* e) override;
};

}  // namespace kvd::qt
