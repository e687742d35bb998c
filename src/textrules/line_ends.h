// Line ends, and the rule every reader of text lines applies to each line it
// reads. Files written on Windows end their lines with a carriage return
// before the line feed; a file that went through such a conversion twice has
// two (CR CR LF). The carriage returns are no part of the line: left in, they
// would end up in keywords, names and paths ("Unknown keyword \r"). So a run
// of carriage returns right before a line feed is the line's end, however
// long the run.
//
// Two bytes cannot stand in a line at all. A null byte ends every C string
// read from the line: at its start the line looks empty and is skipped, in a
// value it cuts the value ("39\0.39" would be 39). A carriage return that
// ends no line (a file saved with lone carriage returns as line ends) would
// make the whole file one line, every row after the first a comment or a part
// of one value. Both end the reading, naming the line; the only carriage
// returns a line may hold are the run before its line feed and, on the last
// line of a file without a last line feed, a single carriage return as the
// file's very last byte, which is that line's line end.
#pragma once

#include <cstddef>

namespace textrules {

// Drops the run of carriage returns that stands right before the line feed
// at the end of line (zero-terminated); returns the new length.
inline size_t DropCarriageReturn(char *line, size_t length) {
    if (length < 2 || line[length - 1] != '\n' || line[length - 2] != '\r') return length;
    size_t end = length - 1;  // the line feed
    while (end > 0 && line[end - 1] == '\r') --end;
    line[end] = '\n';
    line[end + 1] = '\0';
    return end + 1;
}

enum class LineFault { kNone, kNullByte, kStrayCarriageReturn };

// The fault of one line as read: its bytes line[0, length), its line end
// included (none on a last line without one). A run of carriage returns
// before a line feed is a line end. A single carriage return as the last
// byte ends the line when lastCrEndsLine says so: the reader knows that a
// line feed or the end of the file follows it (a reader that hands out lines
// whole knows it always; one that hands out pieces of a long line looks at
// the next byte); a run of two or more there ends no line.
LineFault FindLineFault(const char *line, size_t length, bool lastCrEndsLine = true);

// What a line with fault (not kNone) holds, for the readers' messages, which
// name the line (and the file) before it: "holds a null byte" or "holds a
// carriage return that ends no line: save it with LF or CR LF line ends".
const char *LineFaultText(LineFault fault);

}  // namespace textrules
