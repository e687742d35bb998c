// Start-up of the rating program, up to the control file.
#pragma once

#include <cstdio>

inline constexpr const char *kLogFileName = "VELKrate.log";
inline constexpr const char *kMessageFileName = "VELKrate.msg";

// Empties (or creates) the log and opens it for appending: the
// post-processor scripts append their output to it while the run holds it
// open, and the run's later lines must land behind theirs. Null when the file
// cannot be created.
FILE *OpenLogFile(const char *path);

// Closes the message file and the log (when open). When a write to either
// failed, the run ends with "Error: Can't write file %s" naming it (the
// message file first), after both are closed.
void CloseLogAndMessageFiles();

// The workspace, the hold on the working directory (HoldWorkingDirectory),
// "VELKrate.log" and "VELKrate.msg", INST_PATH, the banner and
// the command line.
void StartUp(int argc, char *argv[]);

// VELKrate.cfg, the internal and output unit tables and the two mapping files.
void ReadConfiguration();
