// The corridor method: how much of the simulation curve lies inside a
// corridor around the reference curve, scored 1 inside the inner corridor,
// 0 outside the outer one and falling as a power of the distance between.
#pragma once

#include "control/records.h"

// Builds the four corridor curves of every signal of a VELK or ISO18571
// (sub)load case, from its corridor file or from the reference curve, and
// rates the simulation curve against them (C1). Returns 0.
int LoadcaseCorridorCorrelation(Loadcase *loadcase);
