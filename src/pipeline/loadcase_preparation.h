// Preparation of one load case or subloadcase: its curve files are read, each
// signal's curve is found in every file, filtered, converted into the output
// units and resampled onto a common time grid, and the reference (mean)
// curve of the experiments and the simulation curve are set on the signal.
#pragma once

#include "control/records.h"

// Prepares the (sub)load case. Returns 0 when done, or the non-zero result of
// the curve reader; every other failure ends the run.
int ReadLoadcaseDatafiles(Loadcase *loadcase);

// The common step of a signal's curves over an interval of the given length:
// the smallest step not below `step` that divides the interval into whole
// steps. A step of 0 or below, or more than 10^8 steps, ends the run. The
// caller has checked that the step is not longer than the interval.
double CommonTimeStep(double length, double step, const Signal *signal, const Loadcase *loadcase);

// Sets the signal's reference curve (the mean and deviation of the
// experiments, or a copy of the first data file's curve) and points its
// simulation curve at the last data file's curve, resampled where there are
// resampled curves.
void SetReferenceCurves(Loadcase *loadcase, int signalIndex);
