// The two bitmap fonts compiled into the program (ISO 8859-1: code 0, 32-126
// and 160-255) and the one call that draws a character with glBitmap.
#pragma once

#include <cstdint>

struct BitmapGlyph {
    int32_t width;         // bitmap width in pixels (0 for the blanks 32 and 160)
    int32_t height;        // rows
    float xOrigin;         // bitmap's left edge left of the raster position
    float yOrigin;         // bitmap's bottom row below the baseline
    float advance;         // raster move after the character
    const uint8_t *bitmap; // rows bottom first, ceil(width / 8) bytes each, MSB leftmost
};

struct BitmapFont {
    const char *name;
    int32_t codeCount;
    int32_t firstCode;
    const BitmapGlyph *const *chars;  // codeCount entries; null: no glyph
};

extern const BitmapFont font_small;  // 10 px, the small images
extern const BitmapFont font_large;  // 14 px, the big images

// The font of a selector: 0 font_small, anything else font_large.
const BitmapFont &SelectedFont(int32_t selector);

// The glyph of a character (an unsigned byte), or null when the font has none.
const BitmapGlyph *FontGlyph(const BitmapFont &font, unsigned char code);

// Draws the character at the current raster position and advances it; codes
// without a glyph neither draw nor move. The caller's unpack state is kept.
void DrawBitmapChar(int32_t selector, unsigned char code);
