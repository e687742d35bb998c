// Numbers read from outside files (control and parameter files, curve and
// corridor files, unit and mapping files). A value that holds no number, or
// no finite one (nan, inf, an overflow such as 1e999), would flow silently
// into every rating after it; here it ends the run with a message that names
// the file and the line.
#pragma once

#include <cmath>
#include <string>

// "Error: line %d of file %s: value '%s' is not a number"
[[noreturn]] void FailNotANumber(const char *fileName, int lineNumber, const char *value);
// "Error: line %d of file %s: value '%s' is not a finite number"
[[noreturn]] void FailNotFinite(const char *fileName, int lineNumber, const char *value);

// The value as a message shows it: the text from its first non-blank
// character up to the next white space.
std::string NumberField(const char *text);

// A number read with strtod rules (leading white space skipped, text after
// the number left to the caller through *end). A text without a number, and
// a number followed directly by a comma (a decimal comma: 0,3 would read as
// 0), is no number; nan, inf and overflows are no finite number.
double ReadFiniteNumber(const char *text, const char *fileName, int lineNumber, const char **end = nullptr);

// The control and parameter files' line readers name the file and line of
// the line just read, so that the value readers of every block can name them
// without carrying them along.
void SetNumberSource(const char *fileName, int lineNumber);
// ReadFiniteNumber with the file and line of the line just read.
double ReadSourceNumber(const char *text, const char **end = nullptr);
// CheckFinite with the file and line of the line just read.
void CheckSourceFinite(double value, const char *text);

// A value that was already read from text: nan or infinite ends the run.
inline void CheckFinite(double value, const char *text, const char *fileName, int lineNumber) {
    if (!std::isfinite(value)) FailNotFinite(fileName, lineNumber, NumberField(text).c_str());
}
