// What the block readers of the control file share: the next line with the
// run's one line counter, and the range check of a parameter.
#pragma once

#include <cstdio>
#include <string>

// Reads the next control-file line and advances the run's one line counter,
// so every message gives the line's number in the file.
bool ReadControlLine(FILE *file, char *buffer, int *lineCounter);

// Range check of a control-file parameter: 0 when value lies in [min, max]
// (a NaN passes); otherwise a fatal message naming the block and parameter.
int CheckParameterAndQuit(const char *block, const char *name, double value, double min, double max);

// The text of a value up to its first ';': what follows is a comment.
std::string CutAtSemicolon(const char *value);
