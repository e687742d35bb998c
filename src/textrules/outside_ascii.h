// Bytes outside printable ASCII (32-126) in a line of numbers: a DIAdem
// ASCII value line, and the value of a DIAdem header key whose number the
// reading uses. Such lines come from word processors and web pages as often
// as from measuring systems: a typographic minus, a middle dot or a no-break
// space in a number, a unit (µs, °C) or a note behind it, a form feed, and
// DOS end-of-file marks.
//
// Tabs, vertical tabs, form feeds and carriage returns are blanks of the
// line wherever they stand. Any other such byte that stands before the end
// of the numbers the reader reads (before a number, inside one, between two
// or glued to one: -33.98 with U+2212, 3·98, 1 033.98 with a no-break space,
// 10.16µs), or where the number should be in a line that holds none (µs
// alone), would make the value another one if it were dropped, and no
// value at all if it were read as a blank, so the reader refuses the line.
// Behind those numbers, after a blank (10.16 µs, 10.16 # 5°), it belongs to
// a note and the reader drops it, as the header's line reader drops every
// such byte.
#pragma once

#include "textrules/point_numbers.h"

namespace textrules {

// A byte outside printable ASCII that is no blank of a line of numbers.
inline bool IsOutsideAscii(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return (byte < 32 || byte > 126) && !IsLineBlank(c);
}

// The first byte of [begin, end) outside printable ASCII, blanks excepted,
// when it stands before the end of the line's first `numbers` numbers or
// glued to one of them; null when there is none, or when it stands behind
// them after a blank (and with it every later one). The line's numbers are
// its blank-separated tokens that count as numbers (IsNumberToken), up to
// the first that is none; the byte must stand behind them both where it is
// read as a blank and where it is dropped (1e°5 would read 1e5). A line
// that holds no number either way (µs, a no-break space alone, n/a °C)
// has the byte where its number should be, before the number's end: the
// first such byte is returned.
const char *ByteAmongNumbers(const char *begin, const char *end, int numbers);

}  // namespace textrules
