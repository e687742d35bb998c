// The image pass's whole state, reached through OS (image_pass.h): the one
// off-screen context, its target and read-back buffers, the current image
// size and font, and the one diagram that is refilled for every picture. The
// image pass owns it; the drawing (diagram_layout) reads and draws into it.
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
