// Line ends, and the rule every reader of text lines applies to each line it
// reads: the rule itself (a run of carriage returns before a line feed is a
// line end; a null byte, or a carriage return that ends no line, ends the
// run) lives in textrules/line_ends.h, which the key file reads by too; this
// header ends the run with its message, naming the file and the line.
#pragma once

#include <cstddef>

#include "textrules/line_ends.h"

using textrules::DropCarriageReturn;
using textrules::FindLineFault;
using textrules::LineFault;

// Ends the run with the message of fault (not kNone) for line lineNumber of
// file fileName:
// "Error: line %d of file %s holds a null byte" or
// "Error: line %d of file %s holds a carriage return that ends no line: save
// it with LF or CR LF line ends".
[[noreturn]] void FailLineFault(LineFault fault, int lineNumber, const char *fileName);

// FindLineFault, and FailLineFault when the line has a fault.
inline void CheckLineBytes(const char *line, size_t length, int lineNumber, const char *fileName,
                           bool lastCrEndsLine = true) {
    const LineFault fault = FindLineFault(line, length, lastCrEndsLine);
    if (fault != LineFault::kNone) FailLineFault(fault, lineNumber, fileName);
}
