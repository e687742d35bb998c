// Line reading shared by every line-oriented reader: one line at a time with
// its length bound, and the skipping of leading blanks.
#pragma once

#include <cstdio>

// Lines hold at most 4095 characters plus their line end; the buffer also
// keeps the terminating zero.
inline constexpr int kMaxLineLength = 4095;
inline constexpr int kLineBufferSize = kMaxLineLength + 2;

// Reads the next line, line end included, into buffer (kLineBufferSize bytes).
// False at the end of the file. A longer line, and a line that holds a null
// byte or a carriage return that ends no line (line_ends.h), ends the run with
// a message that names lineNumber and fileName. The carriage return of a CR LF
// line end, and one that is the file's last byte, are dropped.
bool ReadTextLine(FILE *file, char *buffer, int lineNumber, const char *fileName);

// The first character after leading blanks (the space character only).
const char *SkipBlanks(const char *text);
// The first character after leading white space.
const char *SkipWhiteSpace(const char *text);
// True at the end of a line: its line end or the end of the text.
inline bool IsLineEnd(char c) { return c == '\n' || c == '\0'; }
