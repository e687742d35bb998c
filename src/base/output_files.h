// Every file the programs write is created and closed here: the run's result
// file and its enciphered copy, the HTML pages, curve files, scripts and
// sessions, the A4 session, the PNG images, the log and the message file, and
// the encryption tool's output.
//
// Creating never writes through a symbolic link: a link standing where the
// file goes is removed (the link, never its target) and the file is opened
// with O_NOFOLLOW, so a link planted in the working directory can neither
// overwrite its target nor create a file elsewhere. A link that cannot be
// removed makes the creation fail.
//
// Closing checks the stream: a write that failed at any time (a full disk, a
// file-size limit) or a failed fclose is a lost file, never a silent one.
#pragma once

#include <cstdio>
#include <string>

// Creates (or empties) path for writing, mode 0666 less the umask as fopen
// gives it. Null, with errno set, when it cannot be created; the caller gives
// its own message.
FILE *CreateOutputFile(const char *path);
inline FILE *CreateOutputFile(const std::string &path) { return CreateOutputFile(path.c_str()); }

// As CreateOutputFile, for a program that reads one file while it writes
// another: null, with errno EINVAL, also when path names the file that input
// reads (by the same name, another path or a hard link). The file is emptied
// only after that check, so the input is never cut before it is read.
FILE *CreateOutputFileApartFrom(const char *path, FILE *input);

// As CreateOutputFile, but every write goes to the end of the file
// (O_APPEND): for the log, which the post-processor scripts append to while
// the run holds it open.
FILE *CreateAppendingOutputFile(const char *path);

// Closes an open file; true when every write to it and the close succeeded.
bool FinishOutputFile(FILE *file);

// Closes an open file; when a write or the close failed, the run ends with
// "Error: Can't write file %s" (exit code 1) naming path.
void CloseOutputFile(FILE *file, const char *path);
inline void CloseOutputFile(FILE *file, const std::string &path) { CloseOutputFile(file, path.c_str()); }
