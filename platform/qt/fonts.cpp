/*
 * Turns the program's font names and heights into QFonts. MapFamily swaps known family names for
 * the Liberation families, and MapFont sizes the result according to the sign of the height. The
 * substitution table is filled on the first MapFont call, so every font made here falls back the
 * same way.
 */
#include "platform/qt/fonts.h"

#include "platform/core/numeric.h"
#include "platform/qt/convert.h"

#include <QFontDatabase>
#include <QFontMetricsF>

namespace kvd::qt {

namespace {

// Installs the substitutions once: when the first choice is missing Qt tries
// the next, and CJK glyphs come from the Noto / WenQuanYi families.
void InstallSubstitutions() {
    static bool done = false;
    if (done) return;
    done = true;
    const QStringList cjk = {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "WenQuanYi Zen Hei",
                             "Noto Sans CJK TC", "Droid Sans Fallback"};
    QFont::insertSubstitutions("Liberation Sans", QStringList{"DejaVu Sans"} + cjk);
    QFont::insertSubstitutions("Liberation Serif", QStringList{"DejaVu Serif", "Noto Serif CJK SC"} + cjk);
    QFont::insertSubstitutions("DejaVu Sans", cjk);
}

QString MapFamily(const std::string& family) {
    if (family == "MS Sans Serif" || family == "MS Shell Dlg" || family == "Arial" ||
        family == "Microsoft Sans Serif" || family.empty())
        return QStringLiteral("Liberation Sans");
    if (family == "Times New Roman") return QStringLiteral("Liberation Serif");
    if (family == "Courier New" || family == "Courier") return QStringLiteral("Liberation Mono");
    return ToQ(family);
}

}  // namespace

QFont MapFont(const std::string& family, int height, bool bold) {
    InstallSubstitutions();
    QFont f(MapFamily(family));
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setBold(bold);
    if (height < 0) {
        f.setPixelSize(-height);
    } else if (height > 0) {
        // A cell height: scale from the font's own ascent + descent ratio.
        QFont probe(f);
        // Measuring at 100 px gives the cell per 100 px of em; e.g. a cell of 115 px there turns
        // height 23 into 23 * 100 / 115 = 20 px.
        probe.setPixelSize(100);
        const QFontMetricsF m(probe);
        const qreal cell = m.ascent() + m.descent();
        int px = cell > 0 ? RoundI32(static_cast<long double>(height) * 100.0L / cell) : height;
        // A cell height so small that it scales below one pixel still yields a 1-px font.
        f.setPixelSize(px < 1 ? 1 : px);
    } else {
        // Height 0 falls back to 11 px.
        f.setPixelSize(11);
    }
    return f;
}

QFont FormFont() { return MapFont("MS Sans Serif", -11); }

int TextWidth(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

}  // namespace kvd::qt
