// Axis ranges and tick labels of a signal's diagram. GL-free: the image pass
// calls SetDiagramAxisRange for every picture; the post-processor sessions and
// the A4 pages take their ranges from CalculateDrawRangeX and
// CalculateAutoRange alone.
#pragma once

#include <cstdint>

#include "control/records.h"
#include "diagram/diagram_records.h"

// The x range of a signal's diagram: its evaluation interval widened by the
// load case's margins, bounded by the first and last point of `curve` and
// widened by the corridor-file curves of a corridor-type signal. A missing
// curve, or one without points, gives 0 and 1. A range narrower than 1e-10 is
// widened outward by a tenth of each end (±0.5 for an end at 0).
void CalculateDrawRangeX(const Loadcase *lc, const Signal *signal, const Curve *curve, double *xMin,
                         double *xMax);

// Makes [*min, *max] a nice range: a round step, ends on multiples of it and
// its interval count in *intervals (always at least 1). Ends given the wrong
// way round are swapped; a non-finite end or span becomes -0.5 to 0.5.
// Returns 1.
int CalculateAutoRange(double *min, double *max, int32_t *intervals);

// Builds the axis's tick labels for its current range and interval count,
// with the fewest decimals that give back every tick within 3 % and no two
// neighbours alike. Releases the labels the axis held before.
void CreateAxisNumbers(DiagramAxis *axis);

// Stores a nice range and its interval count in the axis, the ends rounded to
// single precision, and builds its labels (CreateAxisNumbers).
void StoreAxisRange(DiagramAxis *axis, double min, double max, int32_t intervals);

// Ranges and labels of the diagram's first X and Y axis for one picture; the
// y extent of the picture's points inside [t_min, t_max] is stored in
// signal->yMin and signal->yMax. Does nothing when any argument is missing or
// `curve` has no points.
void SetDiagramAxisRange(Diagram *diagram, const Loadcase *lc, Signal *signal, const Curve *curve);

// Releases the labels of an axis (the axis stays usable).
void FreeAxisNumbers(DiagramAxis *axis);
