// The cross-correlation method: the best time shift between the reference
// and the simulation curve, and from it the shape, size and phase ratings.
#pragma once

#include "control/records.h"

// Rates every signal of a VELK (sub)load case: C2 and its parts V, G and P,
// the best shift m0, its correlation K, energy ratio and point count.
// Returns 0; a phase limit computed beyond the other one is fatal.
int LoadcaseCrossCorrelation(Loadcase *loadcase);
