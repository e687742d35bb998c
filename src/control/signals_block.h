// The SIGNALS block of a load case or subloadcase: one signal per line.
#pragma once

#include <cstdio>

#include "control/records.h"

// Reads the block after its BEGIN line and appends one Signal per line to
// loadcase, with the global defaults where a token says x. Every error ends
// the run. Returns 0.
int ReadSignals(FILE *controlFile, Loadcase *loadcase, int *lineCounter);
