// Corridor files: limit curves given by hand or by a standard instead of the
// corridors that the rating methods compute. They are read per signal after
// the load case's curves are prepared, converted into the output units,
// shaped into ISO 9790 limits where that method asks for it, and for the VELK
// method the evaluation interval is fitted into the corridor's span.
#pragma once

#include "control/records.h"

// Reads the corridor files of every signal of the (sub)load case. Returns 0,
// or the non-zero result of the curve reader; every other failure ends the run.
int ReadLoadcaseCorridorfiles(Loadcase *loadcase);
