// The result text file: the global parameters, every load case, subloadcase
// and signal with its parameters and ratings, and the overall rating. After an
// encrypted parameter file the same text, preceded by the deciphered
// parameters, is also written enciphered to "result_VELKrate.enc".
#pragma once

#include <cstdint>
#include <cstdio>

#include "control/records.h"

// Buffer size that PrintResult needs at least.
inline constexpr int kPrintResultBuffer = 16;

// The grade word of a rating, three blanks in front: above 0.94 "Excellent",
// above 0.8 "Good", above 0.58 "Fair", else "Poor" (a threshold takes the
// lower grade). The result file and the HTML signal pages share it.
const char *GradeWord(double rating);

// Formats a rating or parameter value as the reports show it: 8 characters
// with 4 decimals for magnitudes below 1e-20 or in [0.001, 1e6), else 4
// significant digits in 8 characters; trailing zeros of the decimals are cut
// down to one. Returns the length of the text.
int PrintResult(char *buffer, double value);

// Writes the value centred in a field of width + 1 characters (an odd spare
// blank goes to the left) to the file and appends the same characters to the
// growable copy (text, used length, capacity). Returns the copy's pointer.
char *WriteFloatValue(FILE *file, int width, char *copy, double value, int32_t *used, int32_t *capacity);

// Writes the parameter and result tables of one load case or subloadcase to
// the open file and appends them to the copy. Returns the copy's pointer.
// Numbers stand centred in ten-character columns; every column keeps at least
// one blank before it: a number that fills or overflows its column right
// behind a name or another such number gets one, which pushes the rest of its
// row to the right.
char *LoadcaseOutput(FILE *file, const Loadcase *loadcase, char *copy, int32_t *used, int32_t *capacity);

// Writes the result text file named by the workspace (and the enciphered copy
// after an encrypted parameter file). Ends the program on a file that cannot
// be opened; returns 0.
int OutputFile();
