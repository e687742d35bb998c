// Colvane column tables: the first column is the abscissa, every further
// column the ordinate of one curve. Header lines start with two marker
// characters and a key ("#$Legtxt"); a file may hold several tables.
#pragma once

#include <cstdint>
#include <cstdio>

#include "control/records.h"
#include "pipeline/curve_file_helpers.h"

// Reads the whole open file (at its start; the caller closes it) into a new
// array of curves: all tables in file order, each table's curves in column
// order. Returns 0. A row with fewer fields than its table's first row, or
// with more numbers, or with a field that is empty or no whole number, ends
// the run naming the file and the line. pointLines, when given, receives the
// line of every row of every curve.
int Read_Colvane(FILE *file, const char *path, Curve **curves, int32_t *count, CurvePointLines *pointLines = nullptr);
