// Characters of the bitmap fonts (bitmap_font_tables.h) drawn with glBitmap
// at the current raster position of the current context.
#pragma once

#include <cstdint>

#include "diagram/bitmap_font_tables.h"

// The font of a selector: 0 font_small, anything else font_large.
const BitmapFont &SelectedFont(int32_t selector);

// The glyph of a character (an unsigned byte), or null when the font has none.
const BitmapGlyph *FontGlyph(const BitmapFont &font, unsigned char code);

// Draws the character at the current raster position and advances it; codes
// without a glyph neither draw nor move. The caller's unpack state is kept.
void DrawBitmapChar(int32_t selector, unsigned char code);
