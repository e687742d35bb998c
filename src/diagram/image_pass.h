// The image pass of the HTML report: every signal's diagrams as PNG files in
// images/ (big 1000 × 800 with legend, small 400 × 250), drawn off-screen.
#pragma once

#include <cstdint>

#include "control/records.h"

// The whole pass over WS's load cases; leaves in every signal the y extent of
// its last picture (Signal.yMin, Signal.yMax). When an image could not be
// written (each has said why), the pass still draws the others and then ends
// the run with "Error: %d of %d image files could not be written" (exit 1).
void VelkMesaImages();

// All images of one signal; subIndex -1 for a load case with signals of its own.
void CreateLoadcaseMesaImages(Workspace *ws, Loadcase *lc, int32_t lcIndex, int32_t subIndex, int32_t signalIndex);

// Reads the current picture back as RGB bytes, bottom row first, into rgb
// (width × height × 3 bytes).
void ReadBack(int32_t width, int32_t height, uint8_t *rgb);
