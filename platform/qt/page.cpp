/*
 * Both page bases use the form font and call FormResize after Qt has handled each resize;
 * ClearData only drops Fdata.
 */
#include "platform/qt/page.h"

#include "platform/qt/fonts.h"

namespace kvd::qt {

PageForm::PageForm(QWidget* owner) : QWidget(owner) { setFont(FormFont()); }

void PageForm::ClearData() { Fdata = false; }

void PageForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FormResize();
}

PageDialog::PageDialog(QWidget* owner) : QDialog(owner) {
    setFont(FormFont());
    setModal(true);
}

void PageDialog::ClearData() { Fdata = false; }

void PageDialog::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    FormResize();
}

}  // namespace kvd::qt
