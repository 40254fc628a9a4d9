#pragma once
// Small helpers that place the plain controls of a form at the positions
// and in the fonts of its design.
#include <QFont>
#include <QLineEdit>

#include <cstdint>
#include <string>

namespace kvd::qt {

// A single-line edit box at (left, top) of width x height pixels with
// `text` in `font` and text colour `color` (0x00BBGGRR).
QLineEdit* AddEdit(QWidget* parent, int left, int top, int width, int height, const std::string& text,
                   const QFont& font, std::uint32_t color);

std::string EditText(const QLineEdit* e);

}  // namespace kvd::qt
