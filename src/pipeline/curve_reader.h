// The one entry through which the pipeline reads curve files. The format is
// told from the file's content, never from its name: XYDATA, Curveplot and
// PAM-View files are read here, ISO-MME and Colvane files by their own
// readers, and a file without any of their keywords goes to the DIAdem
// library when that recognises it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "control/records.h"
#include "pipeline/curve_file_helpers.h"

enum class CurveFileFormat { kUnknown, kColvane, kXydata, kPamview, kCurveplot, kIsoMme };

// Reads lines from the file's current position until one of them decides the
// format; kUnknown when the end of the file comes first. path names the file
// in messages.
CurveFileFormat DetectCurveFileFormat(FILE *file, const char *path);

// True when the file at path has a line that begins with XYDATA but none
// that begins with ENDATA: every block of it was cut off (the hint when a
// data file gives no curves).
bool HoldsXydataWithoutEnd(const char *path);

// Reads the curve file at path into a new array of curves that the caller
// owns (a previous value of *curves is overwritten, not freed). Returns 0;
// every failure ends the run with a message.
int ReadCurves(const char *path, Curve **curves, int32_t *count);
// ReadCurves that also tells, in *pointLines, the line of the file that gave
// each point, where the layout has such lines (see CurvePointLines).
int ReadCurvesWithLines(const char *path, Curve **curves, int32_t *count, CurvePointLines *pointLines);

// The readers of the three formats that are read here; each reads the open
// file from its current position to its end, and fills pointLines when one
// is given.
int ReadXydata(FILE *file, const char *path, Curve **curves, int32_t *count, CurvePointLines *pointLines = nullptr);
int ReadCurveplot(FILE *file, const char *path, Curve **curves, int32_t *count,
                  CurvePointLines *pointLines = nullptr);
int ReadPamview(FILE *file, const char *path, Curve **curves, int32_t *count, CurvePointLines *pointLines = nullptr);
