// Pieces shared by the curve-file readers: line reading in 4096-byte pieces,
// fixed-column fields, curve labels from file names, growing point storage
// and message texts that carry a file name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "control/message_format.h"
#include "control/records.h"

// Lines are read into a buffer of this size; a longer line arrives in pieces.
inline constexpr int kCurveLineSize = 4096;

// Reads the next line (or piece of a line) into buffer; false at the end of the file.
bool ReadCurveLine(FILE *file, char (&buffer)[kCurveLineSize]);

// The number of the line that the last piece read belongs to, counted from 1,
// for messages about a value of that line.
struct CurveLinePosition {
    int number = 0;
    bool inLine = false;  // the last piece ended before its line end
};

// ReadCurveLine that also counts the lines.
bool ReadCurveLine(FILE *file, char (&buffer)[kCurveLineSize], CurveLinePosition &position);

// The base name of a path (after its last '/') up to its first '.', as a new text.
char *CurveLabelFromPath(const char *path);

// Appends a zero-filled curve that no signal uses yet and returns it.
Curve *AppendCurve(Curve *&curves, int32_t &count);

// Copies the columns first..last (counted from 1) of a line; whatever lies
// beyond the end of the line is left out, so a short line gives a short or
// empty field.
std::string ColumnField(const char *line, int first, int last);

// Makes room for at least one more point: when count has reached capacity the
// storage grows by step points, the new ones zeroed.
void GrowPoints(CurvePoint *&points, int32_t &capacity, int32_t count, int32_t step);


// Size of the open file in bytes, or -1 when it cannot be told (a pipe).
long long CurveFileSize(FILE *file);
