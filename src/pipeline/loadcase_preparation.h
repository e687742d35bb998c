// Preparation of one load case or subloadcase: its curve files are read, each
// signal's curve is found in every file, filtered, converted into the output
// units and resampled onto a common time grid, and the reference (mean)
// curve of the experiments and the simulation curve are set on the signal.
#pragma once

#include "control/records.h"

// Prepares the (sub)load case. Returns 0 when done, or the non-zero result of
// the curve reader; every other failure ends the run.
int ReadLoadcaseDatafiles(Loadcase *loadcase);
