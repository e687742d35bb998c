// Numbers read from outside files (control and parameter files, curve and
// corridor files, unit and mapping files). A value that holds no number, or
// no finite one (nan, inf, an overflow such as 1e999), would flow silently
// into every rating after it; here it ends the run with a message that names
// the file and the line.
#pragma once

#include <cmath>
#include <string>

// "Error: line %d of file %s: value '%s' is not a number", and when a hint
// is given a second line with it (what the value may be instead).
[[noreturn]] void FailNotANumber(const char *fileName, int lineNumber, const char *value, const char *hint = nullptr);
// "Error: line %d of file %s: value '%s' is not a finite number"
[[noreturn]] void FailNotFinite(const char *fileName, int lineNumber, const char *value);

// The value as a message shows it: the text from its first non-blank
// character up to the next white space.
std::string NumberField(const char *text);

// Where strtod stops reading a number written with a decimal comma (0,5
// reads as 0) or a thousands mark (1'000 reads as 1): right behind the number
// stand a comma or an apostrophe and a digit. Other text behind a number
// (0.5abc, 1,x) is simply not read.
inline bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
inline bool IsDecimalComma(const char *behind) { return behind[0] == ',' && IsDigitChar(behind[1]); }
inline bool IsCutBySeparator(const char *behind) {
    return (behind[0] == ',' || behind[0] == '\'') && IsDigitChar(behind[1]);
}

// A number read with strtod rules (leading white space skipped, text after
// the number left to the caller through *end). A text without a number, and
// a number cut short by a decimal comma or a thousands mark (IsCutBySeparator),
// is no number; nan, inf and overflows are no finite number.
double ReadFiniteNumber(const char *text, const char *fileName, int lineNumber, const char **end = nullptr);

// Values of data files (curve, channel and corridor files) are whole tokens:
// right behind the number stands white space or the end of the text. Read up
// to a stray character, 1.2.3 would be 1.2, a Fortran exponent -2.815470D+01
// would be -2.81547 and a decimal comma 0,27 would be 0, each without a word.
// The control and parameter files read numbers by strtod rules, refusing
// only a number cut short by a decimal comma or a thousands mark.
// (White space as the C locale's isspace knows it, without a call.)
inline bool IsCWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool EndsNumberToken(char behind) { return behind == '\0' || IsCWhiteSpace(behind); }
// The same in a text of known length [.., end), where a null byte is a
// character like any other and only the end of the text ends it.
inline bool EndsNumberToken(const char *behind, const char *end) {
    return behind == end || IsCWhiteSpace(*behind);
}

// A value of a data file, read with strtod rules (leading white space
// skipped) as a whole token. No number, or a number with other characters
// glued to it, ends the run with "... is not a number"; nan, inf and
// overflows with "... is not a finite number"; both name the file and line.
// *end, when given, receives where the token ended.
double ReadNumberToken(const char *text, const char *fileName, int lineNumber, const char **end = nullptr);

// The control and parameter files' line readers name the file and line of
// the line just read, so that the value readers of every block can name them
// without carrying them along.
void SetNumberSource(const char *fileName, int lineNumber);
// ReadFiniteNumber with the file and line of the line just read.
double ReadSourceNumber(const char *text, const char **end = nullptr);
// ReadSourceNumber for a value that may also be a word: a text that is
// neither ends the run with the hint as a second line of the message.
double ReadSourceNumberOr(const char *text, const char *hint);
// ReadSourceNumber for a number that must stand alone as a token, where
// text glued to it would be read as the next value: a number followed by
// anything but white space ends the run with the hint as a second line.
double ReadSourceNumberToken(const char *text, const char *hint);
// CheckFinite with the file and line of the line just read.
void CheckSourceFinite(double value, const char *text);
// A number that a reader took from text with strtod or scanf, behind being
// where the reading stopped: one cut short by a decimal comma or a thousands
// mark ends the run as "... is not a number", naming the line just read.
void CheckSourceNumberEnd(const char *text, const char *behind);

// A value that was already read from text: nan or infinite ends the run.
inline void CheckFinite(double value, const char *text, const char *fileName, int lineNumber) {
    if (!std::isfinite(value)) FailNotFinite(fileName, lineNumber, NumberField(text).c_str());
}
