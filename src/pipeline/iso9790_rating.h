// The ISO 9790 biofidelity rating: 10, 5 or 0 points for a signal whose
// reference curve stays inside the limits of its corridor file, lies within
// the tolerance band beyond them, or leaves that band.
#pragma once

#include "control/records.h"

// Rates every signal of an ISO9790 (sub)load case (C1; for the time-history
// type also the interval). A signal without a corridor is fatal. Returns 0.
int LoadcaseIsoCorrelation(Loadcase *loadcase);
