// The image pass's whole state, reached through OS: the one off-screen
// context, its target and read-back buffers, the current image size and font,
// and the one diagram that is refilled for every picture.
#pragma once

#include <GL/osmesa.h>

#include <cstddef>
#include <cstdint>

#include "diagram/diagram_records.h"

struct OsMesaState {
    int32_t width;
    int32_t height;
    float foreground[4];
    OSMesaContext context;
    uint8_t *imageBuffer;     // RGBA target of the largest image, bound once at that size
    size_t imageCapacity;     // bytes of imageBuffer
    int32_t targetWidth;      // size bound to the context: the largest image so far;
    int32_t targetHeight;     // a smaller one is drawn into its top-left corner
    int32_t imageY;           // bottom row of the current image in the target (GL rows, from the bottom)
    uint8_t *readBuffer;      // RGB read-back of width × height × 3 bytes
    size_t readCapacity;
    int32_t fontHeight;       // 12 big, 10 small
    int32_t fontSelector;     // 1 font_large, 0 font_small
    Diagram *diagram;
    int32_t bound;            // 1 while the buffer is bound at the current size; else nothing is drawn or written
};

extern OsMesaState *OS;

// Creates OS on first use (a second pass reuses it), the context at
// 1000 × 800, the OpenGL state of the whole pass and the one diagram.
void OpenImageContext(Workspace *ws);
// Frees the buffers and destroys the context; OS and its diagram stay.
void CloseImageContext();

// Sets the image size, binds the image buffer to the context (at the size of
// the largest image so far; a smaller image gets the target's top-left
// corner, OS->imageY up from its bottom) and sets the viewport there and the
// projection over 0 … 1. Sizes above OSMesa's maxima are
// clamped with a message; a zero size or a failed bind leaves OS->bound 0.
void OsmesaResize(int32_t width, int32_t height);

// Reads the current picture back and writes it as an 8-bit RGB PNG, top row
// first, at compression level 9 (never through a link standing at path).
// 0, or 14000 (cannot open: "Can't open file %s !"), 14010/14020 (libpng
// structures), 14030 (libpng write error, failed write or close: "Error:
// Can't write file %s"; the partial file is removed when it is a regular
// file). Every image not written is counted for the end of the pass. While
// the pass's compression pool runs, the picture is handed to it and 0 means
// only that the file was opened.
int WritePNG(const char *path, int32_t width, int32_t height);
