/*
 * Measures and draws text with Qt fonts. ToQFont turns a FontSpec into a QFont through MapFont,
 * Measure reads QFontMetrics, and Draw paints with QPainter on a QImage that views the bitmap's
 * pixels. Both use the same box, the advance by ascent plus descent, so an opaque background
 * covers exactly the measured extent.
 */
#include "platform/qt/text_engine.h"

#include "platform/qt/convert.h"
#include "platform/qt/fonts.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace kvd::qt {

QFont QtTextEngine::ToQFont(const FontSpec& font) {
    // A height of 0 is passed on as -11; any other height is passed unchanged.
    return MapFont(font.family, font.height == 0 ? -11 : font.height, font.bold);
}

TextExtent QtTextEngine::Measure(const std::string& text, const FontSpec& font) {
    const QFontMetrics m(ToQFont(font));
    return {m.horizontalAdvance(ToQ(text)), m.ascent() + m.descent()};
}

void QtTextEngine::Draw(Bitmap& bmp, int x, int y, const std::string& text, const FontSpec& font,
                        bool transparent, ColorRef background) {
    // An empty bitmap gets no drawing.
    if (bmp.Empty()) return;
    // A view of the bitmap's own pixels: what QPainter draws lands there.
    QImage view(reinterpret_cast<uchar*>(bmp.Bits()), bmp.Width(), bmp.Height(), bmp.BytesPerLine(),
                QImage::Format_RGB32);
    const QFont f = ToQFont(font);
    const QFontMetrics m(f);
    const QString s = ToQ(text);
    QPainter p(&view);
    if (!transparent)
        p.fillRect(QRect(x, y, m.horizontalAdvance(s), m.ascent() + m.descent()), ToQColor(background));
    p.setFont(f);
    p.setPen(ToQColor(font.color));
    // drawText takes a baseline point; adding the ascent puts the text's top at y.
    p.drawText(QPoint(x, y + m.ascent()), s);
}

void InstallQtTextEngine() {
    static QtTextEngine engine;
    SetTextEngine(&engine);
}

}  // namespace kvd::qt
