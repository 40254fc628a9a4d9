/*
 * Measures text as the number of code points times a fixed cell width. It draws each non-blank
 * character as a solid block in its cell. The engine in use comes from an atomic pointer; when
 * that pointer is null, CurrentTextEngine falls back to a file-level FixedCellTextEngine.
 */
#include "platform/draw/TextEngine.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/core/text.h"

namespace kvd {

namespace {
FixedCellTextEngine g_fixedEngine;
std::atomic<TextEngine*> g_engine{nullptr};

void FillClipped(Bitmap& bmp, int l, int t, int r, int b, ColorRef c) {
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, bmp.Width());
    b = std::min(b, bmp.Height());
    const std::uint32_t p = ColorToPixel(c);
    // Ending at max(l, r) turns a rectangle clipped to nothing horizontally into an empty fill
    // rather than a reversed range.
    for (int y = t; y < b; ++y) std::fill(bmp.ScanLine(y) + l, bmp.ScanLine(y) + std::max(l, r), p);
}

// Start of each code point, counted the same way as Utf8Length.
bool IsBlankAt(const std::string& s, std::size_t i) { return s[i] == ' '; }
}  // namespace

int FixedCellTextEngine::CellHeight(const FontSpec& font) {
    // A height of -11 gives 11 rows; CellWidth then gives 5 columns.
    if (font.height == 0) return 11;
    // Guard the sign flip of INT_MIN; heights that large are nonsense anyway.
    return font.height < -100000 || font.height > 100000 ? 100000 : std::abs(font.height);
}

int FixedCellTextEngine::CellWidth(const FontSpec& font) { return std::max(1, CellHeight(font) / 2); }

TextExtent FixedCellTextEngine::Measure(const std::string& text, const FontSpec& font) {
    const std::int64_t w = static_cast<std::int64_t>(Utf8Length(text)) * CellWidth(font);
    return {static_cast<int>(std::min<std::int64_t>(w, 0x7FFFFFFF)), CellHeight(font)};
}

void FixedCellTextEngine::Draw(Bitmap& bmp, int x, int y, const std::string& text, const FontSpec& font,
                               bool transparent, ColorRef background) {
    const int cw = CellWidth(font);
    const int ch = CellHeight(font);
    // Text that starts right of or below the bitmap, or ends above it, draws nothing, not even its
    // background.
    if (x >= bmp.Width() || y >= bmp.Height() || static_cast<std::int64_t>(y) + ch <= 0) return;
    const TextExtent ext = Measure(text, font);
    const std::int64_t right = static_cast<std::int64_t>(x) + ext.width;
    const int r = static_cast<int>(std::min<std::int64_t>(right, 0x7FFFFFFF));
    const int b = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(y) + ch, 0x7FFFFFFF));
    if (!transparent) FillClipped(bmp, x, y, r, b, background);
    std::int64_t cx = x;
    // With an 11 x 5 cell, a character at cx fills columns cx+1..cx+3 and rows y+1..y+9, because
    // both FillClipped ends are exclusive.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A UTF-8 continuation byte belongs to the character before it.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // The cursor is 64-bit so stepping past the right edge cannot overflow; once a cell starts
        // at or beyond the edge, no later cell can show.
        if (cx >= bmp.Width()) break;
        // Cells lying wholly left of the bitmap are skipped, but the cursor still advances.
        if (!IsBlankAt(text, i) && cx + cw > 0)
            FillClipped(bmp, static_cast<int>(cx) + 1, y + 1, static_cast<int>(cx) + cw - 1, b - 1,
                        font.color);
        cx += cw;
    }
}

TextEngine* SetTextEngine(TextEngine* engine) { return g_engine.exchange(engine); }

TextEngine& CurrentTextEngine() {
    TextEngine* e = g_engine.load();
    // A null installed engine means the built-in fixed-cell engine is used.
    return e ? *e : g_fixedEngine;
}

}  // namespace kvd
