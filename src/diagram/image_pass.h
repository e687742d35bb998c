// The image pass of the HTML report: every signal's diagrams as PNG files in
// images/ (big 1000 × 800 with legend, small 400 × 250), drawn off-screen.
#pragma once

#include <cstdint>

#include "control/output_names.h"  // Picture
#include "control/records.h"

// The pass's state (image_state.h): created by OpenImageContext, null before.
struct OsMesaState;
extern OsMesaState *OS;

// The whole pass over WS's load cases; leaves in every signal the y extent of
// its last picture (Signal.yMin, Signal.yMax). When an image could not be
// written (each has said why), the pass still draws the others and then ends
// the run with "Error: %d of %d image files could not be written" (exit 1).
void VelkMesaImages();

// Puts one picture of the signal together in OS's diagram, before anything is
// drawn: its curve entries with their colours, x shifts and legends
// (FillPicture), its axis titles, and its axis ranges and tick labels from the
// curve that bounds its time axis (the tests' mean; the warped test curve for
// the ISO/TS 18571 "res" picture), which also store the picture's y extent in
// signal->yMin and signal->yMax. False, with nothing filled, for a picture
// that the method does not draw (ISO 9790 has no "res"). The caller draws it
// and then empties it with ReleasePicture.
bool ComposePicture(Workspace *ws, Loadcase *lc, int32_t signalIndex, Picture picture);

// All images of one signal; subIndex -1 for a load case with signals of its own.
void CreateLoadcaseMesaImages(Workspace *ws, Loadcase *lc, int32_t lcIndex, int32_t subIndex, int32_t signalIndex);

// Reads the current picture back as RGB bytes, bottom row first, into rgb
// (width × height × 3 bytes).
void ReadBack(int32_t width, int32_t height, uint8_t *rgb);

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
// Can't write file %s"). A file not written is removed when it is still the
// regular file that was opened, and every image not written is counted for
// the end of the pass. While the pass's compression pool runs, the picture is
// handed to it and 0 means only that the file was opened.
int WritePNG(const char *path, int32_t width, int32_t height);
