// The unit files internal_units.txt and output_units.txt: one line per
// signal type, "<dimension code> ... ; <unit text>", '#' starts a comment.
#pragma once

#include <cstdio>

#include "control/records.h"

// Reads the open unit file to its end into the zero-filled table, closes the
// file and computes the scales of the rows; name is the file's name in
// messages. Every error ends the run. Returns 0.
int ParseUnitsFile(FILE *file, UnitTable *table, const char *name);
