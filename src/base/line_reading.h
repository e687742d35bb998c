// Line reading shared by every line-oriented reader: one line at a time with
// its length bound, and the skipping of leading blanks.
#pragma once

#include <cstdio>

// Lines hold at most 4095 characters plus their line end; the buffer also
// keeps the terminating zero.
inline constexpr int kMaxLineLength = 4095;
inline constexpr int kLineBufferSize = kMaxLineLength + 2;

// What ReadTextLine does with a line longer than kMaxLineLength characters.
enum class LongLines {
    kRefuse,          // ends the run
    kSkipLongComment, // a comment line ('#' first) is kept to its first
                      // kMaxLineLength characters and its line end, the
                      // rest read past (still under the line rule); any
                      // other long line ends the run
};

// Reads the next line, line end included, into buffer (kLineBufferSize bytes).
// False at the end of the file. A longer line (but see LongLines), and a line
// that holds a null byte or a carriage return that ends no line
// (line_ends.h), ends the run with a message that names lineNumber and
// fileName. The carriage returns of a CR LF (or CR CR LF) line end, and a
// single one that is the file's last byte, are dropped.
bool ReadTextLine(FILE *file, char *buffer, int lineNumber, const char *fileName,
                  LongLines longLines = LongLines::kRefuse);

// The first character after leading blanks (the space character only).
const char *SkipBlanks(const char *text);
// The first character after leading white space.
const char *SkipWhiteSpace(const char *text);
// True at the end of a line: its line end or the end of the text.
inline bool IsLineEnd(char c) { return c == '\n' || c == '\0'; }
