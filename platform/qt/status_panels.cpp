/*
 * A horizontal row of sunken QLabels, kept in panels_ in the order they were added, so a panel's
 * index is its position. The layout ends with a stretch that packs the panels to the left.
 * AddPanel inserts each new label just before that stretch. SetPanel changes text and width,
 * settles the layout, repaints at once and then reports to OnWrite. An index outside the panels is
 * ignored by every accessor and setter.
 */
#include "platform/qt/status_panels.h"

#include "platform/qt/convert.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace kvd::qt {

StatusPanels::StatusPanels(QWidget* parent) : QFrame(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 2, 0, 0);
    lay->setSpacing(2);
    // This stretch must stay the layout's last item; AddPanel inserts in front of it.
    lay->addStretch(1);
    // A fixed vertical policy makes the bar's height follow its panels, not the window.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int StatusPanels::AddPanel(const std::string& text, int width) {
    auto* l = new QLabel(ToQ(text), this);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setLineWidth(1);
    l->setIndent(2);
    l->setMargin(0);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A negative width is stored as 0.
    l->setFixedWidth(width < 0 ? 0 : width);
    // The panel is at least the font's line height plus 6 pixels tall; for example, a 13 px line
    // gives 19.
    l->setMinimumHeight(fontMetrics().height() + 6);
    auto* lay = static_cast<QHBoxLayout*>(layout());
    // count() - 1 is the stretch's index: with two panels the count is 3, so the third panel goes
    // in at 2.
    lay->insertWidget(lay->count() - 1, l);  // before the closing stretch
    panels_.push_back(l);
    return PanelCount() - 1;
}

void StatusPanels::SetPanel(int i, const std::string& text, int width) {
    if (i < 0 || i >= PanelCount()) return;
    QLabel* l = panels_[static_cast<std::size_t>(i)];
    l->setText(ToQ(text));
    l->setFixedWidth(width < 0 ? 0 : width);
    // The layout must place the new width before the repaint shows it.
    layout()->activate();
    // repaint() paints immediately, unlike update(), which only schedules a paint.
    repaint();
    // OnWrite receives the width as stored, with a negative width already raised to 0.
    if (OnWrite) OnWrite(i, text, width < 0 ? 0 : width);
}

void StatusPanels::SetFitted(int i, const std::string& text, int extra) {
    // For example, text 40 px wide with extra 8 gives a 48 px panel.
    SetPanel(i, text, TextWidthOf(text) + extra);
}

std::string StatusPanels::Text(int i) const {
    if (i < 0 || i >= PanelCount()) return std::string();
    return FromQ(panels_[static_cast<std::size_t>(i)]->text());
}

int StatusPanels::PanelWidth(int i) const {
    if (i < 0 || i >= PanelCount()) return 0;
    // setFixedWidth sets minimum and maximum to the same value, so the minimum is the panel's
    // width.
    return panels_[static_cast<std::size_t>(i)]->minimumWidth();
}

int StatusPanels::TextWidthOf(const std::string& text) const {
    return QFontMetrics(font()).horizontalAdvance(ToQ(text));
}

}  // namespace kvd::qt
