// Every file the programs write is created and closed here: the run's result
// file and its enciphered copy, the HTML pages, curve files, scripts and
// sessions, the A4 session, the PNG images, the log and the message file, and
// the encryption tool's output.
//
// A name the program chooses itself is never written through a symbolic link
// (CreateOutputFile and its kin): a link standing where the file goes is
// removed (the link, never its target) and the file is opened with
// O_NOFOLLOW, so a link planted in the working directory can neither
// overwrite its target nor create a file elsewhere. A link that cannot be
// removed makes the creation fail.
//
// A name the user typed (option -o, the encryption tool's output argument) is
// written where it leads, as a shell's redirection writes it
// (OpenNamedOutputFile): the user's own link is followed, and a FIFO, a pipe
// or a device such as /dev/stdout is written into, never removed.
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

// Opens the output the user named for writing, as fopen's "w" does: through
// a link, into a FIFO (the open waits for its reader, as a shell's does), a
// pipe or a device; only a regular file is emptied, and a new one gets mode
// 0666 less the umask. With input, null and errno EINVAL when path leads to
// the file that input reads (by any name, link or hard link), found before
// anything is emptied. Otherwise null, with errno set, when it cannot be
// opened; the caller gives its own message.
FILE *OpenNamedOutputFile(const char *path, FILE *input = nullptr);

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
