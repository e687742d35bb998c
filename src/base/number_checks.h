// Numbers read from outside files (control and parameter files, curve and
// corridor files, unit and mapping files). A value that holds no number, or
// no finite one (nan, inf, an overflow such as 1e999), would flow silently
// into every rating after it; here it ends the run with a message that names
// the file and the line.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

// "Error: line %d of file %s: value '%s' is not a number", and when a hint
// is given a second line with it (what the value may be instead).
[[noreturn]] void FailNotANumber(const char *fileName, int lineNumber, const char *value, const char *hint = nullptr);
// "Error: line %d of file %s: value '%s' is not a finite number"
[[noreturn]] void FailNotFinite(const char *fileName, int lineNumber, const char *value);

// The value as a message shows it: the text from its first non-blank
// character up to the next white space.
std::string NumberField(const char *text);

// Where strtod stops reading a number written with a mark inside it, and
// would give another number without a word: right behind the number stand a
// mark and a digit. The marks are a decimal comma (0,5 reads as 0) and the
// thousands marks people write: an apostrophe, a point (1.000.000 reads as
// 1), a typographic apostrophe (U+2019) and a no-break, narrow no-break or
// thin space (U+00A0, U+202F, U+2009), these four in UTF-8, and the no-break
// space also as the one byte that Latin-1 gives it. Other text behind a
// number (0.5abc, 1,x, 1.5.) is simply not read.
//
// A ';' is a mark of its own. Behind a keyword's last number it begins a
// comment (INT_MIN 0.8;1 reads 0.8). Where another number is still to come
// (a_0/b_0 0.05;0.5 would leave b_0 at its default) and in the columns of
// signal and data-file lines, which hold no comments, a ';' and a digit cut
// the number short like the marks above.
enum class Semicolon { kBeginsComment, kCutsNumber };
inline bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
inline bool IsDecimalComma(const char *behind) { return behind[0] == ',' && IsDigitChar(behind[1]); }
inline bool IsCutBySeparator(const char *behind, Semicolon semicolon = Semicolon::kBeginsComment) {
    static constexpr std::string_view kMarks[] = {",", "'", ".", "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89",
                                                  "\xE2\x80\x99", "\xA0"};
    const std::string_view text(behind);
    for (const std::string_view mark : kMarks)
        if (text.starts_with(mark)) return IsDigitChar(behind[mark.size()]);
    return semicolon == Semicolon::kCutsNumber && behind[0] == ';' && IsDigitChar(behind[1]);
}

// A number read with strtod rules (leading white space skipped, text after
// the number left to the caller through *end). A text without a number, and
// a number cut short by a mark (IsCutBySeparator, with the given meaning of
// a ';'), is no number; nan, inf and overflows are no finite number.
double ReadFiniteNumber(const char *text, const char *fileName, int lineNumber, const char **end = nullptr,
                        Semicolon semicolon = Semicolon::kBeginsComment);

// Values of data files (curve, channel and corridor files) are whole tokens:
// right behind the number stands white space or the end of the text. Read up
// to a stray character, 1.2.3 would be 1.2, a Fortran exponent -2.815470D+01
// would be -2.81547 and a decimal comma 0,27 would be 0, each without a word.
// The control and parameter files read numbers by strtod rules, refusing
// only a number cut short by a mark inside it (IsCutBySeparator).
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
double ReadSourceNumber(const char *text, const char **end = nullptr, Semicolon semicolon = Semicolon::kBeginsComment);
// ReadSourceNumber for a value that may also be a word: a text that is
// neither ends the run with the hint as a second line of the message.
double ReadSourceNumberOr(const char *text, const char *hint, Semicolon semicolon = Semicolon::kBeginsComment);
// ReadSourceNumber for a number that must stand alone as a token, where
// text glued to it would be read as the next value: a number followed by
// anything but white space ends the run with the hint as a second line.
double ReadSourceNumberToken(const char *text, const char *hint);
// CheckFinite with the file and line of the line just read.
void CheckSourceFinite(double value, const char *text);
// A number that a reader took from text with strtod or scanf, behind being
// where the reading stopped: one cut short by a mark inside it ends the run
// as "... is not a number", naming the line just read.
void CheckSourceNumberEnd(const char *text, const char *behind, Semicolon semicolon = Semicolon::kBeginsComment);

// A value that was already read from text: nan or infinite ends the run.
inline void CheckFinite(double value, const char *text, const char *fileName, int lineNumber) {
    if (!std::isfinite(value)) FailNotFinite(fileName, lineNumber, NumberField(text).c_str());
}
