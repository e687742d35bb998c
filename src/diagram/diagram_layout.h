// The diagram of every image: its creation, the curves each picture shows,
// the layout from measured text sizes and the OpenGL drawing into OS's image.
#pragma once

#include <cstdint>

#include "control/output_names.h"  // Picture: the exp and res pictures that the image names tell apart
#include "control/records.h"
#include "diagram/diagram_records.h"

// A new diagram (GetMemo'd; the image pass keeps one for the process) with its
// plot area at origin of the given size, one X and one Y axis (-0.5 to 0.5,
// titled "Time" and "Value") and the layout's margins, line widths and
// legend spacing.
Diagram *CreateDiagram(const float origin[2], const float size[2]);

// Replaces the axis titles of OS's diagram from the curve's quantity names and units.
void SetAxisTitles(const Curve *curve);

// Fills OS's diagram with the entries of one picture of the signal with index
// `signalIndex` of `lc`, by the (sub)load case's method.
void FillPicture(Workspace *ws, Loadcase *lc, int32_t signalIndex, Picture picture);

// Frees the owned entries (the markers) and empties the curve list.
void ReleasePicture(Diagram *diagram);

// Measures the text up to its first line feed by drawing it at (0.1, 0.1) of
// the current image: the left end, bottom, width and top of its box, in
// fractions of the image size (width 0 for null). It draws into the image, so
// measuring comes before the picture's clear.
void GetBoxString(const char *text, float *x0, float *y0, float *width, float *top);

// Lays OS's diagram out for the current image size and font, clears the image
// and draws the grid, the curves in their colours of ws's configuration, the
// frame, the axes and, when shown, the legend.
void OGLDrawDiagram(Workspace *ws);
