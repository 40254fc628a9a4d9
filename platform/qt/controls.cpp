/*
 * Creates Qt child widgets at fixed pixel geometry and reads and writes their text through the
 * std::string converters. Each Add function hands the new widget to its parent, which owns and
 * deletes it under Qt's parent rule. Text goes through ToQ and FromQ, so callers only ever see
 * std::string. NumberKeysOnly attaches a key filter that restricts what an edit accepts.
 */
#include "platform/qt/controls.h"

#include "platform/qt/convert.h"

#include <QKeyEvent>

namespace kvd::qt {

QLineEdit* AddEdit(QWidget* parent, int left, int top, int width, int height, const std::string& text,
                   const QFont& font, std::uint32_t color) {
    auto* e = new QLineEdit(ToQ(text), parent);
    e->setGeometry(left, top, width, height);
    e->setFont(font);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, ToQColor(color));
    e->setPalette(pal);
    // Putting the cursor at position 0 keeps the start of long text in view; SetEditText does the
    // same.
    e->setCursorPosition(0);
    return e;
}

// A null edit reads as an empty string.
std::string EditText(const QLineEdit* e) { return e ? FromQ(e->text()) : std::string(); }

void SetEditText(QLineEdit* e, const std::string& text) {
    e->setText(ToQ(text));
    e->setCursorPosition(0);
}

namespace {

// Drops every printable key press except digits, plus, minus, point and backspace. Keys without
// printable text, such as arrows or Tab, pass to the edit unchanged.
class NumberKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(e)->text();
            if (!t.isEmpty()) {
                const QChar c = t.at(0);
                const bool pass = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
                                  c == QLatin1Char('-') || c == QLatin1Char('.') || c == QChar(8);
                // Returning true consumes the event, so the edit never sees the character.
                if (!pass && c.isPrint()) return true;  // dropped
            }
        }
        return QObject::eventFilter(o, e);
    }
};

// Sets the geometry and returns the same pointer, so creation and placement fit in one expression.
template <class W>
W* Placed(W* w, int left, int top, int width, int height) {
    w->setGeometry(left, top, width, height);
    return w;
}

}  // namespace

// The filter is parented to the edit, so it is deleted together with it.
void NumberKeysOnly(QLineEdit* e) { e->installEventFilter(new NumberKeys(e)); }

QPushButton* AddButton(QWidget* parent, int left, int top, int width, int height,
                       const std::string& caption) {
    auto* b = Placed(new QPushButton(ToQ(caption), parent), left, top, width, height);
    // Without this, a button that takes focus in a dialog would become the default and be pressed
    // by Enter.
    b->setAutoDefault(false);
    return b;
}

QLabel* AddLabel(QWidget* parent, int left, int top, int width, int height, const std::string& text) {
    auto* l = Placed(new QLabel(ToQ(text), parent), left, top, width, height);
    // Plain text keeps characters such as < from being read as rich-text markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QCheckBox* AddCheck(QWidget* parent, int left, int top, int width, int height, const std::string& caption) {
    return Placed(new QCheckBox(ToQ(caption), parent), left, top, width, height);
}

QRadioButton* AddRadio(QWidget* parent, int left, int top, int width, int height,
                       const std::string& caption) {
    return Placed(new QRadioButton(ToQ(caption), parent), left, top, width, height);
}

QGroupBox* AddGroup(QWidget* parent, int left, int top, int width, int height, const std::string& caption) {
    return Placed(new QGroupBox(ToQ(caption), parent), left, top, width, height);
}

QFrame* AddPanel(QWidget* parent, int left, int top, int width, int height) {
    auto* f = Placed(new QFrame(parent), left, top, width, height);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return f;
}

QComboBox* AddList(QWidget* parent, int left, int top, int width, int height) {
    auto* c = Placed(new QComboBox(parent), left, top, width, height);
    // A non-editable combo box works as a pick list; the user cannot type a value.
    c->setEditable(false);
    return c;
}

QToolButton* AddArrowButton(QWidget* parent, int left, int top, int width, int height, Qt::ArrowType arrow) {
    auto* b = Placed(new QToolButton(parent), left, top, width, height);
    b->setArrowType(arrow);
    // Clicking the arrow leaves keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

std::string LabelText(const QLabel* l) { return l ? FromQ(l->text()) : std::string(); }

void SetLabelText(QLabel* l, const std::string& text) { l->setText(ToQ(text)); }

void SetListItems(QComboBox* c, const std::vector<std::string>& items) {
    // Clearing first makes the call replace the items rather than append to them.
    c->clear();
    for (const std::string& s : items) c->addItem(ToQ(s));
}

std::vector<std::string> ListItems(const QComboBox* c) {
    std::vector<std::string> r;
    r.reserve(static_cast<std::size_t>(c->count()));
    for (int i = 0; i < c->count(); ++i) r.push_back(FromQ(c->itemText(i)));
    return r;
}

}  // namespace kvd::qt
