/*
 * Draws single characters of the two compiled bitmap fonts with glBitmap at the current raster
 * position. SelectedFont picks the font, FontGlyph turns the byte into a table slot, and
 * DrawBitmapChar sets the pixel unpack state that the glyph rows need, draws, and then puts the
 * caller's state back.
 */
#include "diagram/bitmap_text.h"

#include <GL/gl.h>

const BitmapFont &SelectedFont(int32_t selector) { return selector == 0 ? font_small : font_large; }

const BitmapGlyph *FontGlyph(const BitmapFont &font, unsigned char code) {
    // Codes below firstCode give a negative index, and codes at or past firstCode + codeCount give
    // an index past the table; both return null without reading chars.
    const int32_t index = static_cast<int32_t>(code) - font.firstCode;
    if (index < 0 || index >= font.codeCount) return nullptr;
    return font.chars[index];
}

void DrawBitmapChar(int32_t selector, unsigned char code) {
    const BitmapGlyph *glyph = FontGlyph(SelectedFont(selector), code);
    if (glyph == nullptr) return;
    static const GLenum kUnpack[6] = {GL_UNPACK_SWAP_BYTES,  GL_UNPACK_LSB_FIRST,    GL_UNPACK_ROW_LENGTH,
                                      GL_UNPACK_SKIP_ROWS,   GL_UNPACK_SKIP_PIXELS,  GL_UNPACK_ALIGNMENT};
    // Alignment 1 matches rows of ceil(width / 8) bytes with no padding, and zero row length and
    // skips make glBitmap read the rows tightly packed.
    static const GLint kGlyphUnpack[6] = {0, 0, 0, 0, 0, 1};
    GLint saved[6];
    // All six values are saved first so that the caller's unpack state can be put back after the
    // draw.
    for (int i = 0; i < 6; ++i) glGetIntegerv(kUnpack[i], &saved[i]);
    for (int i = 0; i < 6; ++i) glPixelStorei(kUnpack[i], kGlyphUnpack[i]);
    glBitmap(glyph->width, glyph->height, glyph->xOrigin, glyph->yOrigin, glyph->advance, 0.0f, glyph->bitmap);
    for (int i = 0; i < 6; ++i) glPixelStorei(kUnpack[i], saved[i]);
}
