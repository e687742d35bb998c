// The SIGNALS block of a load case or subloadcase: one signal per line.
#pragma once

#include <cstdio>

#include "control/records.h"

// Reads the block after its BEGIN line and appends one Signal per line to
// loadcase, with the global defaults where a token says x. Every error ends
// the run. Returns 0.
int ReadSignals(FILE *controlFile, Loadcase *loadcase, int *lineCounter);

// Judges the Y_norm of the signals of a (sub)load case whose METHOD is final
// (at the end of its block): where the method uses Y_norm as a size (VELK,
// ISO18571) a given Y_norm must be above 0 and an ISO 9790 rating-type word
// is refused, naming the signal and its line.
void CheckSignalsForMethod(const Loadcase *loadcase);
