#pragma once
// A page control: tab sheets of which one is active.
//
// Only a sheet change made by the user (tab click or keyboard) runs the
// change handler; SetActiveSheet and SetSheetVisible never do. Hiding a
// sheet that is not active leaves the active sheet alone; hiding the active
// one makes the next visible sheet to its right (else to its left) active.
// Sheets keep their index from AddSheet whether shown or hidden.
#include <QTabWidget>

#include <functional>
#include <string>

namespace kvd::qt {

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    // Adds a sheet holding `page` (reparented; it fills the sheet and follows
    // its size); returns its index.
    int AddSheet(QWidget* page, const std::string& caption);
    // Adds an empty sheet (a plain container) and returns its index.
    int AddSheet(const std::string& caption);
    QWidget* Sheet(int index) const;  // the sheet's container widget
    int SheetCount() const { return count(); }

    int ActiveSheet() const { return currentIndex(); }
    // Does not run the change handler; a hidden sheet is shown first.
    void SetActiveSheet(int index);

    bool SheetVisible(int index) const { return isTabVisible(index); }
    void SetSheetVisible(int index, bool visible);  // does not run the change handler

    void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

private:
    void OnCurrentChanged(int index);

    std::function<void()> onChange_;
    int codeChange_ = 0;  // > 0 while code, not the user, changes the sheet
};

}  // namespace kvd::qt
