// The weight check of a load case: DIM_WEIGHTS weights for the signals, and
// weights of the signals (or subloadcases) that add up to 1.
#pragma once

#include "control/records.h"

// Gives each signal the DIM_WEIGHTS weight of its dimension when one is set,
// ends the run at a signal weight (as replaced) below 0 or above 9e40,
// checks the sum of the signal weights, or, for a load case made of
// subloadcases, checks each subloadcase first and then the subloadcase
// weights; a sum that differs from 1 by more than 0.01 is kept, normalised or
// put to the user as WF_NORM says. An empty (sub)load case and a sum of 0 are
// fatal. Returns 0.
int CheckLoadcaseData(Loadcase *loadcase);
