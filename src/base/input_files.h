// Files that the programs read: curve, channel and data files, parameter and
// enciphered files. Only a regular file (or a link to one) is opened: a FIFO,
// a device or a directory named where a file is read would block the run
// forever or read as an empty or endless file, and is refused before it is
// read. The caller gives its own open-failure message, as for a missing file.
#pragma once

#include <cstdio>

// Opens path for reading with fopen's mode ("r" or "rb"). Null, with errno
// set, when it cannot be opened or is not a regular file (errno EISDIR for a
// directory, EINVAL for anything else that is not a regular file). Opening
// never waits for a writer of a FIFO.
FILE *OpenInputFile(const char *path, const char *mode = "r");
