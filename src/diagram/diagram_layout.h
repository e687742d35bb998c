// The diagram of every image: its creation, the curves each picture shows,
// the layout from measured text sizes and the OpenGL drawing into OS's image.
#pragma once

#include <cstdint>

#include "control/output_names.h"  // Picture: the exp and res pictures that the image names tell apart
#include "control/records.h"
#include "diagram/diagram_records.h"

Diagram *CreateDiagram(const float origin[2], const float size[2]);

// Replaces the axis titles of OS's diagram from the curve's quantity names and units.
void SetAxisTitles(const Curve *curve);

// Fills OS's diagram with the entries of one picture of the signal with index
// `signalIndex` of `lc`, by the (sub)load case's method.
void FillPicture(Workspace *ws, Loadcase *lc, int32_t signalIndex, Picture picture);

// Adds the signal's corridor curves and the two interval markers.
void AddCorridorCurvesToDiagramm(Workspace *ws, Signal *signal);

// Frees the owned entries (the markers) and empties the curve list.
void ReleasePicture(Diagram *diagram);

void GetFontAscentDescent(float *a, float *d);
void GetBoxString(const char *text, float *x0, float *y0, float *width, float *top);
void AutoSizeDiagram(Diagram *diagram);
void OGLDrawDiagram(Workspace *ws);
void OGLDrawDiaText(const float position[2], const char *text);
