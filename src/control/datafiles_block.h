// The DATAFILES block of a load case or subloadcase: the experiments' curve
// files first, the simulation's last.
#pragma once

#include <cstdio>

#include "control/records.h"

// Reads the block after its BEGIN line and appends one Datafile per line to
// loadcase, each with its time shift, unit system and g flag; every file must
// open. Every error ends the run. Returns 0.
int ReadDatafileNames(FILE *controlFile, Loadcase *loadcase, int *lineCounter);
