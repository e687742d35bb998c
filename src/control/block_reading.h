// What the block readers of the control file share: the next line with the
// run's one line counter, the range check of a parameter, and the end of a
// question for a number that got no answer.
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

// Ends the run when a question for a number meets the end of standard input (a
// batch job): a value nobody gave must not be rated as 0. Names the answer and
// the keyword that gives it in the control file: "Error: no answer for %s (end
// of input): give %s in the %s block".
[[noreturn]] void NoAnswerQuit(const std::string &answer, const char *keyword, const char *block);
