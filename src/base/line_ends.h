// Files written on Windows end their lines with a carriage return before the
// line feed. The carriage return is no part of the line: left in, it would
// end up in keywords, names and paths ("Unknown keyword \r").
#pragma once

#include <cstddef>

// Drops a carriage return that stands right before the line feed at the end
// of line; returns the new length.
inline size_t DropCarriageReturn(char *line, size_t length) {
    if (length >= 2 && line[length - 1] == '\n' && line[length - 2] == '\r') {
        line[length - 2] = '\n';
        line[length - 1] = '\0';
        return length - 1;
    }
    return length;
}
