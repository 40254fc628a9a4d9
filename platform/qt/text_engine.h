#pragma once
// The canvas text engine on real fonts: QPainter draws straight into the
// Bitmap's memory through a QImage (Format_RGB32) that wraps it, no copy.
// Font names and heights are mapped as in fonts.h.
#include "platform/draw/TextEngine.h"

#include <QFont>

namespace kvd::qt {

class QtTextEngine : public TextEngine {
public:
    TextExtent Measure(const std::string& text, const FontSpec& font) override;
    void Draw(Bitmap& bmp, int x, int y, const std::string& text, const FontSpec& font, bool transparent,
              ColorRef background) override;

    static QFont ToQFont(const FontSpec& font);
};

// Installs one QtTextEngine for the whole program.
void InstallQtTextEngine();

}  // namespace kvd::qt
