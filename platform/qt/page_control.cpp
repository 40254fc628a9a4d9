/*
 * Wraps QTabWidget so that only tab changes the user makes reach onChange_: each method that
 * changes tabs in code raises codeChange_ through a CodeChange guard, and OnCurrentChanged stays
 * silent while it is above zero.
 */
#include "platform/qt/page_control.h"

#include "platform/qt/convert.h"

#include <QTabBar>
#include <QVBoxLayout>

namespace kvd::qt {

namespace {

// A count rather than a flag, so nested guards, as in AddSheet(page) calling AddSheet(caption),
// end only with the outermost one.
struct CodeChange {
    explicit CodeChange(int& n) : n_(n) { ++n_; }
    ~CodeChange() { --n_; }
    int& n_;
};

}  // namespace

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, &PageControl::OnCurrentChanged);
}

int PageControl::AddSheet(QWidget* page, const std::string& caption) {
    const int i = AddSheet(caption);
    QWidget* sheet = widget(i);
    // The page fills its sheet through a layout with no margins.
    auto* lay = new QVBoxLayout(sheet);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(page);
    page->show();
    return i;
}

int PageControl::AddSheet(const std::string& caption) {
    CodeChange guard(codeChange_);  // the first sheet becomes current: not a user choice
    return addTab(new QWidget, ToQ(caption));
}

QWidget* PageControl::Sheet(int index) const { return widget(index); }

void PageControl::SetActiveSheet(int index) {
    if (index < 0 || index >= count()) return;
    CodeChange guard(codeChange_);
    if (!isTabVisible(index)) setTabVisible(index, true);
    setCurrentIndex(index);
}

void PageControl::SetSheetVisible(int index, bool visible) {
    if (index < 0 || index >= count() || isTabVisible(index) == visible) return;
    CodeChange guard(codeChange_);
    const int active = currentIndex();
    if (visible || index != active) {
        setTabVisible(index, visible);
        // Qt may move the current tab while the bar is rebuilt; keep ours.
        if (active >= 0 && currentIndex() != active) setCurrentIndex(active);
        return;
    }
    // Hiding the current tab moves to the nearest visible tab on its right, else on its left:
    // hiding 1 of tabs 0..3 while 2 is hidden picks 3.
    int next = -1;
    for (int i = index + 1; i < count() && next < 0; ++i)
        if (isTabVisible(i)) next = i;
    for (int i = index - 1; i >= 0 && next < 0; --i)
        if (isTabVisible(i)) next = i;
    // The new tab is made current before the old one is hidden, so Qt does not pick one itself.
    if (next >= 0) setCurrentIndex(next);
    setTabVisible(index, false);
    if (next >= 0 && currentIndex() != next) setCurrentIndex(next);
}

void PageControl::OnCurrentChanged(int) {
    if (codeChange_ > 0) return;
    if (onChange_) onChange_();
}

}  // namespace kvd::qt
