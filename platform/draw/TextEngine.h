#pragma once
// Text measuring and drawing for the canvas.
//
// Drivers never see fonts directly: the canvas asks the installed engine.
// The GUI installs an engine that paints with real fonts into a view of the
// bitmap; with nothing installed the FixedCellTextEngine below is used, so
// tests get pixel positions that do not depend on installed fonts.
#include <cstdint>
#include <string>

#include "platform/draw/Bitmap.h"

namespace kvd {

struct FontSpec {
    std::string family = "MS Sans Serif";  // the system's family name (engines map it)
    // Height in pixels by the system's sign rule: > 0 the cell height
    // (ascent + descent), < 0 the character height (cell without internal
    // leading), 0 the default (-11).
    int height = -11;
    bool bold = false;
    ColorRef color = 0x000000;  // text colour
};

struct TextExtent {
    int width = 0;   // pixels
    int height = 0;  // pixels: the font's cell height, also for empty text
};

class TextEngine {
public:
    virtual ~TextEngine() = default;
    // Extent of UTF-8 `text` drawn in `font`.
    virtual TextExtent Measure(const std::string& text, const FontSpec& font) = 0;
    // Draws UTF-8 `text` with its cell's top left at (x, y) into `bmp`,
    // clipped to the bitmap, in font.color. Unless `transparent`, the text's
    // cell rectangle (x, y) .. (x + width, y + height) is first filled with
    // `background`.
    virtual void Draw(Bitmap& bmp, int x, int y, const std::string& text, const FontSpec& font,
                      bool transparent, ColorRef background) = 0;
};

// A deterministic engine: every code point takes one cell of
// CellHeight(font) rows and CellWidth(font) = max(1, rows / 2) columns.
// A blank draws nothing; any other character draws its cell minus a
// one-pixel margin on every side as a solid block in the text colour.
class FixedCellTextEngine : public TextEngine {
public:
    static int CellHeight(const FontSpec& font);  // |height|, 11 for 0
    static int CellWidth(const FontSpec& font);
    TextExtent Measure(const std::string& text, const FontSpec& font) override;
    void Draw(Bitmap& bmp, int x, int y, const std::string& text, const FontSpec& font, bool transparent,
              ColorRef background) override;
};

// Installs `engine` (not owned; nullptr restores the fixed-cell default)
// and returns the one it replaces.
TextEngine* SetTextEngine(TextEngine* engine);
TextEngine& CurrentTextEngine();

}  // namespace kvd
