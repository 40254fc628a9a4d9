#pragma once
// Small helpers that place the plain controls of a form at the positions
// and in the fonts of its design. Positions are client pixels of the
// parent (left, top, width, height). The control classes come with this
// header, so that pages need no Qt header of their own.
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <cstdint>
#include <string>
#include <vector>

namespace kvd::qt {

// A single-line edit box at (left, top) of width x height pixels with
// `text` in `font` and text colour `color` (0x00BBGGRR).
QLineEdit* AddEdit(QWidget* parent, int left, int top, int width, int height, const std::string& text,
                   const QFont& font, std::uint32_t color);

std::string EditText(const QLineEdit* e);
// From now on a typed character reaches the edit only when it is a digit,
// '+', '-', '.' or backspace (keys that type nothing pass).
void NumberKeysOnly(QLineEdit* e);
// Sets the text of an edit box as the program does (no edit handler runs),
// showing its start.
void SetEditText(QLineEdit* e, const std::string& text);

QPushButton* AddButton(QWidget* parent, int left, int top, int width, int height, const std::string& caption);
// A static text (a label that shows its text as it stands).
QLabel* AddLabel(QWidget* parent, int left, int top, int width, int height, const std::string& text);
QCheckBox* AddCheck(QWidget* parent, int left, int top, int width, int height, const std::string& caption);
QRadioButton* AddRadio(QWidget* parent, int left, int top, int width, int height, const std::string& caption);
QGroupBox* AddGroup(QWidget* parent, int left, int top, int width, int height, const std::string& caption);
// A panel with a lowered bevel.
QFrame* AddPanel(QWidget* parent, int left, int top, int width, int height);
// A drop-down list (no editing).
QComboBox* AddList(QWidget* parent, int left, int top, int width, int height);
// A small button showing an arrow (the pages' scroll buttons); what it does
// is bound by its owner (e.g. a HoldRepeater). It takes no focus.
QToolButton* AddArrowButton(QWidget* parent, int left, int top, int width, int height, Qt::ArrowType arrow);

std::string LabelText(const QLabel* l);
void SetLabelText(QLabel* l, const std::string& text);
// Replaces the items of a drop-down list.
void SetListItems(QComboBox* c, const std::vector<std::string>& items);
std::vector<std::string> ListItems(const QComboBox* c);

}  // namespace kvd::qt
