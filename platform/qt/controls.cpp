#include "platform/qt/controls.h"

#include "platform/qt/convert.h"

namespace kvd::qt {

QLineEdit* AddEdit(QWidget* parent, int left, int top, int width, int height, const std::string& text,
                   const QFont& font, std::uint32_t color) {
    auto* e = new QLineEdit(ToQ(text), parent);
    e->setGeometry(left, top, width, height);
    e->setFont(font);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, ToQColor(color));
    e->setPalette(pal);
    e->setCursorPosition(0);
    return e;
}

std::string EditText(const QLineEdit* e) { return e ? FromQ(e->text()) : std::string(); }

}  // namespace kvd::qt
