#pragma once
// The program's font names mapped onto fonts a Linux desktop has.
//
// "MS Sans Serif" -> Liberation Sans (DejaVu Sans when absent),
// "Times New Roman" -> Liberation Serif (metric-compatible); other names are
// passed through. Chinese text falls back to the installed CJK font.
// Heights follow the system's convention: negative = character height in
// pixels (the em size), positive = cell height in pixels (ascent + descent).
#include <QFont>

#include <string>

namespace kvd::qt {

QFont MapFont(const std::string& family, int height, bool bold = false);

// The font of the program's forms: "MS Sans Serif", height -11.
QFont FormFont();

// Width in pixels of `text` drawn in `font`.
int TextWidth(const QFont& font, const QString& text);

}  // namespace kvd::qt
