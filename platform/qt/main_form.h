#pragma once
// The frame of the program's main window: a page control filling the
// client area above a bar of status panels, the form font, key preview and
// the first-showing and closing rules. The shell's main window derives from
// it and fills in the handlers.
//
// Key preview: every key pressed in any control of the window reaches
// FormKeyDown once, before the control sees it, with the system's key code
// (F1 = 112 .. F12 = 123; other keys: Qt's key code). Closing the window
// asks nothing, hides it (it is not deleted) and asks the program to end,
// which also ends every wait loop.
#include "platform/qt/page_control.h"
#include "platform/qt/status_panels.h"

#include <QMainWindow>

namespace kvd::qt {

class MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit MainForm(QWidget* parent = nullptr);
    ~MainForm() override;

    // Repaints the whole window now.
    void Refresh();
    void SetCaption(const std::string& caption);
    // Starts maximised; the restored geometry lies inside the screen's work
    // area with room for the window manager's frame.
    void Maximize();

    virtual void FormKeyDown(int key) { (void)key; }
    virtual void FormShow() {}  // first showing only

    PageControl* Pages() const { return pages_; }
    StatusPanels* Panels() const { return panels_; }

    static int VirtualKey(int qtKey);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PageControl* pages_;
    StatusPanels* panels_;
    bool shown_ = false;
    // The key event already previewed, known by its place, time and key:
    // Qt builds queued key events one after another in the same place.
    const QEvent* lastKey_ = nullptr;
    unsigned long long lastStamp_ = 0;
    int lastCode_ = 0;
};

}  // namespace kvd::qt
