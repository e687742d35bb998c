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
// is given a second line with it (what the value may be instead). A value
// that holds a byte outside printable ASCII (32-126) and white space is told
// so on the first line, which names the first such byte, since on a
// terminal it may look like a blank, like nothing or like the minus: ": it
// holds the byte 0x%02X, which is no printable ASCII character; write
// numbers in plain ASCII, with the minus - and blanks only between values".
[[noreturn]] void FailNotANumber(const char *fileName, int lineNumber, const char *value, const char *hint = nullptr);
// "Error: line %d of file %s: value '%s' is not a finite number"
[[noreturn]] void FailNotFinite(const char *fileName, int lineNumber, const char *value);

// The value as a message shows it: the text from its first non-blank
// character up to the next white space, or up to through when that lies
// further (a number and the exponent split from it).
std::string NumberField(const char *text, const char *through = nullptr);

// What stands right behind a number that strtod read from the control file
// or an answer decides whether the number was read as it was written. The
// reading stops at the first character that cannot continue the number, and
// what follows is not read (0.5abc is 0.5). But a number followed directly,
// without a blank, by one or more marks and then a digit was cut short by
// the first mark: 1'000, 1.000.000, 0,5, 1’000 or 1 000 with any kind of
// space but a blank would read as 1, 1, 0, 1 and 1. A mark is any character
// that is not a letter, a digit, a sign, white space or a note mark, and so
// is every byte above 127 (the file is read as Latin-1) but the note mark ±.
// The note marks, ( [ { # = and ±, begin a note as a blank does: 0.5(1/2),
// 0.05#5%, 0.8=80% and 500±20 read 0.5, 0.05, 0.8 and 500.
//
// Two more forms would read as another number without a word: a number
// glued to a Fortran D exponent (5.0D+02 reads 5), and a number followed by
// an exponent alone, a number split before its exponent (5.0 E+02, 5.0 E +02),
// by the rule of point lines (textrules::SplitExponentEnd); a note behind the
// pair (5.0 E1 peak) and a word such as EOF stay text.
//
// A ';' has a rule of its own, by where the number stands.
enum class Semicolon {
    // Behind a keyword's last number, and in answers: a ';' begins a comment
    // (INT_MIN 0.8;1 reads 0.8).
    kBeginsComment,
    // Where another number of the keyword is still to come: a ';' cuts the
    // number when the text behind it, up to the next blank, is itself wholly
    // a number (a_0/b_0 0.05;0.5 would leave b_0 at its default); otherwise
    // it begins a comment (a_0/b_0 0.05;1st guess). A ';' set apart from
    // the next number by a blank is the list rule's (ListCutAt below).
    kBeforeNumber,
    // In the columns of signal and data-file lines, which hold no comments:
    // a mark like any other (a time shift 0;5).
    kCutsNumber,
};
inline bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
inline bool IsDecimalComma(const char *behind) { return behind[0] == ',' && IsDigitChar(behind[1]); }
// (White space as the C locale's isspace knows it, without a call.)
inline bool IsCWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Where the written text of a number that was cut short ends, behind being
// where strtod stopped reading it; null when the number was read as written.
const char *CutShortEnd(const char *behind, Semicolon semicolon = Semicolon::kBeginsComment);
inline bool IsCutShort(const char *behind, Semicolon semicolon = Semicolon::kBeginsComment) {
    return CutShortEnd(behind, semicolon) != nullptr;
}

// Whether [begin, end), a blank-separated word, is as a whole a number
// (strtod reads all of it).
bool IsWholeNumber(const char *begin, const char *end);

// A list of numbers cut by a word. Where a keyword still expects a number,
// at `at`, right behind its last number or word, the next word (the rest of
// the word that `at` stands in, or else the next blank-separated one) may be
// neither a number (one that strtod begins to read) nor a word that the
// keyword takes in its place (one that begins with a character of
// takenInitials). When a number of the list stands behind it, that number
// would be lost without a word: either the word is marks (characters that
// are no letter and no digit) glued in front of a number (;0.1), or, behind
// it and any further words of marks only (; ; 0.1), the next word is a
// number. A number here is a word that strtod reads as a whole, one whose
// number is followed directly by a ';' or a note mark (0.1;, 0.1#old: read
// alone, the number with a comment or a note behind it), or one that it
// reads cut short (IsCutShort: 0,1). So a list written where the comma is
// the decimal mark, its numbers separated by "; " (a_0/b_0 0.01; 0.1,
// 0.05 ; 0.5), would leave b_0 at its default. A comment behind the last
// number may hold numbers, and one that begins with words is read as a
// comment (a_0/b_0 0.05 ; first guess, 0.05 ; 2nd guess: a word that
// begins with a digit is text). A word glued to a ';' is one word: 0.05
// ;was 0.5 is cut, 0.05 ; was 0.5 reads.
struct ListCut {
    const char *word = nullptr;       // the word that stands in the way, and its end
    const char *wordEnd = nullptr;
    const char *number = nullptr;     // the number cut off, and its end
    const char *numberEnd = nullptr;
};
// The cut at `at`; one whose word is null when the list goes on or ends there.
ListCut ListCutAt(const char *at, const char *takenInitials = "");

// ListCutAt in a line of the control or parameter file: a cut ends the run
// with "Error: line %d of file %s: '%s' stands where %s expects its next
// value, before the number %s: ...", naming the word, the keyword and the
// number. A word that holds a byte outside printable ASCII (a minus of
// another kind, a no-break space) ends it as FailNotANumber, with the text
// from the word up to the number's end as the value, naming the byte.
void CheckSourceListGoesOn(const char *keyword, const char *at, const char *takenInitials = "");

// A number read with strtod rules (leading white space skipped, text after
// the number left to the caller through *end). A text without a number, and
// a number cut short (IsCutShort, with the given meaning of a ';'), is no
// number; nan, inf and overflows are no finite number.
double ReadFiniteNumber(const char *text, const char *fileName, int lineNumber, const char **end = nullptr,
                        Semicolon semicolon = Semicolon::kBeginsComment);

// Values of data files (curve, channel and corridor files) are whole tokens:
// right behind the number stands white space or the end of the text. Read up
// to a stray character, 1.2.3 would be 1.2, a Fortran exponent -2.815470D+01
// would be -2.81547 and a decimal comma 0,27 would be 0, each without a word.
// The control and parameter files read numbers by strtod rules, refusing
// only a number cut short (IsCutShort).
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
// where the reading stopped: one cut short (IsCutShort) ends the run as
// "... is not a number", naming the line just read.
void CheckSourceNumberEnd(const char *text, const char *behind, Semicolon semicolon = Semicolon::kBeginsComment);

// A value that was already read from text: nan or infinite ends the run.
inline void CheckFinite(double value, const char *text, const char *fileName, int lineNumber) {
    if (!std::isfinite(value)) FailNotFinite(fileName, lineNumber, NumberField(text).c_str());
}
