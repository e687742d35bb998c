// Files that the programs read: curve, channel and data files, parameter and
// enciphered files. Only a regular file (or a link to one) is opened: a FIFO,
// a device or a directory named where a file is read would block the run
// forever or read as an empty or endless file, and is refused before it is
// read. The caller gives its own open-failure message, as for a missing file.
// The exceptions are the inputs read once from front to back, the control
// file and the encryption tool's plain input: a pipe serves them as well as
// a file does.
#pragma once

#include <cstdio>

// Opens path for reading with fopen's mode ("r" or "rb"). Null, with errno
// set, when it cannot be opened or is not a regular file (errno EISDIR for a
// directory, EINVAL for anything else that is not a regular file). Opening
// never waits for a writer of a FIFO.
FILE *OpenInputFile(const char *path, const char *mode = "r");

// As OpenInputFile, and a pipe or FIFO (a shell's <(...), /dev/stdin on a
// pipe) is opened too, for a reader that reads its input once from front to
// back and needs neither its size nor a second pass. A named FIFO is opened
// as any reader opens one: the open waits for its writer. A directory, a
// device or a socket is still refused (errno EISDIR or EINVAL).
FILE *OpenInputFileOrPipe(const char *path, const char *mode = "r");

// OpenInputFile for a file that may be absent, such as a working-directory
// copy that replaces an installation file: null only when path does not
// exist. A file of that name that is there but cannot be read (a directory, a
// FIFO, no read permission) ends the run, with failMessage when given, else
// with "Error: Can't read %s: it is there, but it is no regular file that can
// be read": passing over it would read another file than the one the user put
// there, or none, without a word.
FILE *OpenInputFileIfPresent(const char *path, const char *mode = "r", const char *failMessage = nullptr);
