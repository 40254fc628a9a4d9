#pragma once
// Conversions at the boundary between the program's types and Qt's.
//
// Texts are UTF-8 std::string outside platform/, QString only here.
// Colours are 0x00BBGGRR values (red in the low byte) outside platform/;
// this header is the one place where they become QColor.
#include <QColor>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace kvd::qt {

inline QString ToQ(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string FromQ(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// 0x00BBGGRR -> QColor (the top byte is ignored).
inline QColor ToQColor(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

// QColor -> 0x00BBGGRR (alpha dropped).
inline std::uint32_t FromQColor(const QColor& c) {
    const QRgb rgb = c.rgb();
    return static_cast<std::uint32_t>(qRed(rgb)) | (static_cast<std::uint32_t>(qGreen(rgb)) << 8) |
           (static_cast<std::uint32_t>(qBlue(rgb)) << 16);
}

}  // namespace kvd::qt
