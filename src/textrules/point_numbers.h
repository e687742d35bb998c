// What counts as a number on a point line (a line of values in a curve or
// DIAdem ASCII data file), for every reader of such lines. A line is read
// as blank-separated tokens; its numbers are counted from its start up to
// the first token that is no number, so that a note behind the values
// (2nd, 1st peak, ! peak 1) counts nothing. Two damaged forms would read
// silently as another value: a value split by a blank, which the readers
// catch by holding the lines of a block to one count of numbers, and a
// value split before its exponent, which ends the run wherever it stands.
#pragma once

namespace textrules {

// White space that separates the tokens of a point line: the C locale's
// isspace set (blank, tab, line feed, vertical tab, form feed, carriage
// return).
inline bool IsLineBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whether the token [begin, end) counts as a number of a point line: strtod
// reads all of it (12.5, -.5, +4e-3, 0x10, nan), or a number is cut short
// by a decimal comma, a thousands mark or a second point before a digit
// (9,09, 1'000, 1.2.3), the look of a damaged value. A word that merely
// begins with a digit (2nd, 1st, 95%) is text, and so is a note that such a
// word begins.
bool IsNumberToken(const char *begin, const char *end);

// Whether [begin, end) is a point line, one that begins with a number. A
// line of a curve block that is no point line is a title, a note or a mark,
// and a reader passes over it without a word, so this one rule, for every
// reader of point lines, decides what may go unread. After blanks of any
// kind, the line's first visible character is a digit or a point before a
// digit (12.5, .5), or a sign of any kind before a digit or a point and a
// digit, with or without blanks of any kind between them (-5, - 50.0,
// −50.0, –.5); or the line's first token begins with a sign or a point and
// holds a digit (+-28.1547, -x5), or is as a whole a number for strtod (nan,
// -inf). Blanks of any kind are those of IsLineBlank, every other Unicode
// White_Space character (U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000) and the invisible format characters, the
// format characters of the Basic Multilingual Plane that render as nothing
// and that a text copied from a web page or a document carries (the soft
// hyphen U+00AD, U+061C, U+180E, U+200B to U+200F, the direction controls
// U+202A to U+202E and U+2066 to U+2069, U+2060 to U+2064, U+206A to
// U+206F, U+FEFF, a byte-order mark inside the file), each in UTF-8, and the
// single bytes A0 and AD, the no-break space and the soft hyphen in Latin-1
// and Windows-1252 alike. A sign of any kind is + or -, or in UTF-8 the
// minus U+2212, the small and the full-width hyphen-minus U+FE63 and U+FF0D,
// or a dash U+2010 to U+2013 (up to the en dash); the em dash and the
// horizontal bar are a sign only glued to a number (—50.0), and otherwise
// begin notes (— 2nd half, —2nd). Other single bytes of a code page are not
// taken: 0x85 or 0x96 mean one thing in Latin-1 and another in
// Windows-1252. The reader judges a point line, so that bytes that no number
// holds (a no-break space before it, a minus of another kind) end the run
// rather than hide the line. Words (Time Force, Nancy 1 2, second half), a
// comment mark (# note) and lines of marks (-- end --, +++, ----------, a
// lone -, a dash bullet – second half, — second half) are no point lines,
// behind blanks of any kind too, and nor is a note behind an em dash or a
// horizontal bar (— 2nd half, ― 2nd half); behind a sign (- 2nd half,
// – 2nd half) it is a point line.
bool BeginsWithNumber(const char *begin, const char *end);

// Where [begin, end), the text right behind a value, holds that value's
// exponent split off by blanks: its end; null when it holds none. The
// exponent is an exponent letter (E, e, D or d) with its digits, optionally
// signed, as one token (E+01, e1, D-3) followed by nothing or by a number;
// or split once more, a letter alone or with its sign (E, e, D, E+, E-),
// and a sign alone after a letter alone, before a token that is a number
// (E +01, E + 01, E+ 01, E 01). An exponent followed by a word (37.91 E1
// peak), a letter or a letter and sign followed by nothing or a word (E,
// E+), and words that merely begin with such a letter (EOF, Ende, E-field)
// are no exponent: a note.
const char *SplitExponentEnd(const char *begin, const char *end);

// The numbers of a point line from a place on, as a reader counts them.
struct LeadingNumbers {
    int count = 0;
    // A value split before its exponent among them (3.909 E+01): the
    // value's first character and the end of its exponent; both null when
    // there is none. The count then stops in front of that value.
    const char *splitBegin = nullptr;
    const char *splitEnd = nullptr;
};

// Counts the numbers of the line [line, end) from `from` on: blank-separated
// tokens that count as numbers, up to the first that is none. `from` is the
// line's start, or stands right behind a value that the reader has read
// itself (and counts itself), whose exponent may then follow at once. A
// value followed by its exponent split off ends the count and is reported.
LeadingNumbers CountNumbersFrom(const char *line, const char *from, const char *end);

// The message of a value split before its exponent, for the line and file
// and the text of the value with its exponent as the line holds it; the
// arguments are the line (long long), the file and that text.
inline constexpr char kSplitExponentFormat[] =
    "Error: line %lld of file %s: value '%s' is split before its exponent; write the value as one number, such as "
    "3.909E+01";

// The message of a point line that holds another count of numbers than the
// first point line of its block: the line, the file, its count, the first
// line and its count.
inline constexpr char kValueCountFormat[] =
    "Error: line %lld of file %s holds %d numbers, but line %lld of the file, the block's first point line, holds "
    "%d: a value split by a blank?";

}  // namespace textrules
