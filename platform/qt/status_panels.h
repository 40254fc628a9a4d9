#pragma once
// A status bar of fixed-width text panels along the bottom of a window.
//
// Widths are pixels. SetFitted gives a panel the width of its text on the
// window's canvas (the bar's font, inherited from the window) plus `extra`
// pixels; both setters repaint the bar at once, before the caller goes on.
#include <QFrame>

#include <functional>
#include <string>
#include <vector>

class QLabel;

namespace kvd::qt {

class StatusPanels : public QFrame {
    Q_OBJECT
public:
    explicit StatusPanels(QWidget* parent = nullptr);

    int AddPanel(const std::string& text, int width);
    int PanelCount() const { return static_cast<int>(panels_.size()); }

    void SetPanel(int i, const std::string& text, int width);
    void SetFitted(int i, const std::string& text, int extra);

    std::string Text(int i) const;
    int PanelWidth(int i) const;
    int TextWidthOf(const std::string& text) const;  // on the bar's font

    // Told of every write (panel, text, width) once it is shown; tests log
    // the bar through it.
    std::function<void(int, const std::string&, int)> OnWrite;

private:
    std::vector<QLabel*> panels_;
};

}  // namespace kvd::qt
