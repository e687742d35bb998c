/*
 * Checks the two bitmap fonts against their glyph tables and when drawn. The table tests cover
 * each printable character's advance and which codes carry a glyph. They also cover the metrics of
 * digits, capitals, g, the box glyph and the blanks, and which font SelectedFont returns. The
 * drawing tests open an image context, draw with DrawBitmapChar, then read back the raster
 * position, the GL unpack state and the resulting picture.
 */
#include "diagram/bitmap_font_tables.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "diagram/bitmap_text.h"
#include "diagram/image_pass.h"
#include "diagram/image_state.h"
#include "image_test_support.h"

namespace {

// Advances of the printable ASCII characters, as the fonts' tables give them.
const std::map<int, std::string> kSmallAdvances = {
    {2, "'ijl"},
    {3, " !,./:;I[\\]`{|}"},
    {4, "\"()*-frt"},
    {5, "=JTaceksuyz"},
    {6, "#$+0123456789<>?FL^_bdghnopqvx"},
    {7, "ABEKPRSVXYZ~"},
    {8, "&CDGHNOQUmw"},
    {9, "%MW"},
    {11, "@"},
};
const std::map<int, std::string> kLargeAdvances = {
    {3, "',.:ijl|"},
    {4, " !-/;I[\\]ft"},
    {5, "\"()`r{}"},
    {7, "*J^bcksuvxyz"},
    {8, "#$0123456789<>?FL_adeghnopq~"},
    {9, "+=ABEKPSTVXYZ"},
    {10, "&CDHNRUw"},
    {11, "GOQm"},
    {12, "%M"},
    {13, "@W"},
};

// Each table maps an advance to the characters that have it. The total count must be 95, the
// number of codes 32 to 126.
void CheckAdvances(const BitmapFont &font, const std::map<int, std::string> &table) {
    int covered = 0;
    for (const auto &[advance, characters] : table) {
        for (char c : characters) {
            const BitmapGlyph *glyph = FontGlyph(font, static_cast<unsigned char>(c));
            ASSERT_NE(glyph, nullptr) << font.name << " '" << c << "'";
            EXPECT_EQ(glyph->advance, advance) << font.name << " '" << c << "'";
            ++covered;
        }
    }
    EXPECT_EQ(covered, 95) << font.name;
}

TEST(BitmapFonts, AdvancesOfEveryPrintableCharacter) {
    CheckAdvances(font_small, kSmallAdvances);
    CheckAdvances(font_large, kLargeAdvances);
}

// Glyphs exist for code 0, for 32 to 126 and for 160 to 255: 1 + 95 + 96 = 192. height - yOrigin
// gives the rows above the baseline, and the yOrigin of g is its descent below it.
TEST(BitmapFonts, TableShapeHeightsAndSpecialGlyphs) {
    struct Expect {
        const BitmapFont *font;
        const char *name;
        int capital;     // rows above the baseline of capitals and digits
        int descent;     // of g
        int maxRows;     // upper half
        int minUpper, maxUpper;
        int boxWidth, boxHeight, boxAdvance;
    } fonts[] = {
        {&font_small, "font_small", 8, 2, 11, 2, 10, 5, 7, 8},
        {&font_large, "font_large", 11, 3, 14, 3, 14, 7, 11, 10},
    };
    for (const auto &f : fonts) {
        const BitmapFont &font = *f.font;
        EXPECT_STREQ(font.name, f.name);
        EXPECT_EQ(font.codeCount, 256);
        EXPECT_EQ(font.firstCode, 0);
        int glyphs = 0;
        for (int code = 0; code < 256; ++code) {
            const BitmapGlyph *glyph = FontGlyph(font, static_cast<unsigned char>(code));
            const bool expected = code == 0 || (code >= 32 && code <= 126) || code >= 160;
            EXPECT_EQ(glyph != nullptr, expected) << f.name << " " << code;
            if (glyph == nullptr) continue;
            ++glyphs;
            // Glyphs from code 160 up must stay within the font's row limit and advance range.
            if (code >= 160) {
                EXPECT_LE(glyph->height, f.maxRows) << code;
                EXPECT_GE(glyph->advance, f.minUpper) << code;
                EXPECT_LE(glyph->advance, f.maxUpper) << code;
            }
        }
        EXPECT_EQ(glyphs, 192);
        for (char c : std::string("0123456789ABHX")) {
            const BitmapGlyph *glyph = FontGlyph(font, static_cast<unsigned char>(c));
            EXPECT_EQ(glyph->height - glyph->yOrigin, f.capital) << f.name << " " << c;
            EXPECT_EQ(glyph->yOrigin, 0) << f.name << " " << c;
        }
        EXPECT_EQ(FontGlyph(font, '1')->advance, FontGlyph(font, '8')->advance);
        EXPECT_EQ(FontGlyph(font, 'g')->yOrigin, f.descent);
        // Code 0 is a box glyph with xOrigin -1; the blanks 32 and 160 have width 0.
        const BitmapGlyph *box = FontGlyph(font, 0);
        EXPECT_EQ(box->width, f.boxWidth);
        EXPECT_EQ(box->height, f.boxHeight);
        EXPECT_EQ(box->advance, f.boxAdvance);
        EXPECT_EQ(box->xOrigin, -1);
        for (int blank : {32, 160}) EXPECT_EQ(FontGlyph(font, static_cast<unsigned char>(blank))->width, 0);
    }
    // The $ of font_large reaches 12 rows, one above its capitals.
    EXPECT_EQ(FontGlyph(font_large, '$')->height - FontGlyph(font_large, '$')->yOrigin, 12);
    // Selector 0 gives font_small; both 1 and 7 give font_large.
    EXPECT_EQ(&SelectedFont(0), &font_small);
    EXPECT_EQ(&SelectedFont(1), &font_large);
    EXPECT_EQ(&SelectedFont(7), &font_large);
}

// Draws on a real context.
class FontDrawing : public testing::Test {
protected:
    diagram_test::Study study;
    // Each test draws on a context opened for the study's workspace and closed after the test.
    void SetUp() override { OpenImageContext(&study.ws()); }
    void TearDown() override { CloseImageContext(); }

    // The x of the current raster position, which a drawn glyph moves by its advance.
    float RasterX() {
        GLfloat position[4] = {0, 0, 0, 0};
        glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
        return position[0];
    }
};

TEST_F(FontDrawing, UnpackStateIsKeptAndControlCodesNeitherDrawNorMove) {
    // These unpack settings must read back unchanged after drawing, so drawing leaves the caller's
    // pixel-store state as it found it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_LSB_FIRST, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 3);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(0, 0, 0, 1);
    glRasterPos2f(0.5f, 0.5f);
    const float start = RasterX();
    // Draws codes 1 to 31 and 127 to 159 in both fonts: at 32 the loop jumps to 127, and at 160 it
    // stops. None of these codes has a glyph, so neither the raster position nor any pixel
    // changes.
    for (int code = 1; code < 256; ++code) {
        if (code == 32) code = 127;
        if (code == 160) break;
        DrawBitmapChar(1, static_cast<unsigned char>(code));
        DrawBitmapChar(0, static_cast<unsigned char>(code));
    }
    EXPECT_EQ(RasterX(), start);
    const diagram_test::PngImage nothing = diagram_test::ReadCurrentPicture();
    for (const auto &row : nothing.rows) {
        for (unsigned char byte : row) ASSERT_EQ(byte, 255);
    }
    // W advances 13 in font_large, as its table lists.
    DrawBitmapChar(1, 'W');
    EXPECT_EQ(RasterX(), start + 13);
    GLint value = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    EXPECT_EQ(value, 4);
    glGetIntegerv(GL_UNPACK_LSB_FIRST, &value);
    EXPECT_EQ(value, 1);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &value);
    EXPECT_EQ(value, 7);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &value);
    EXPECT_EQ(value, 2);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &value);
    EXPECT_EQ(value, 3);
    glGetIntegerv(GL_UNPACK_SWAP_BYTES, &value);
    EXPECT_EQ(value, 1);
    // Sets alignment to 1 and the other unpack settings to 0 before TearDown closes the context.
    for (GLenum p : {GL_UNPACK_ALIGNMENT}) glPixelStorei(p, 1);
    for (GLenum p : {GL_UNPACK_LSB_FIRST, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS,
                     GL_UNPACK_SWAP_BYTES}) {
        glPixelStorei(p, 0);
    }
}

// The lowest black row, counted from the bottom, must be the baseline row minus the descent of g:
// 398 for font_small and 397 for font_large.
TEST_F(FontDrawing, DescenderOfGReachesBelowTheBaseline) {
    for (int selector : {0, 1}) {
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(0, 0, 0, 1);
        // Baseline at pixel row 400 (from the bottom) of the 800-row image.
        glRasterPos2f(0.5f, 0.5f);
        DrawBitmapChar(selector, 'g');
        const diagram_test::PngImage picture = diagram_test::ReadCurrentPicture();
        int lowest = -1;  // from the bottom
        for (int y = 0; y < OS->height; ++y) {
            for (int x = 0; x < OS->width; ++x) {
                // The picture's rows run from the top, so the row index is flipped to count from
                // the bottom.
                if (picture.At(x, OS->height - 1 - y) == diagram_test::Rgb{0, 0, 0}) {
                    lowest = y;
                    break;
                }
            }
            if (lowest >= 0) break;
        }
        EXPECT_EQ(lowest, 400 - (selector == 0 ? 2 : 3)) << selector;
    }
}

}  // namespace
