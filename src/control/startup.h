// Start-up of the rating program, up to the control file.
#pragma once

#include <cstdio>

// Empties (or creates) the log, then opens it for appending: the
// post-processor scripts append their output to it while the run holds it
// open, and the run's later lines must land behind theirs. Null when the file
// cannot be created.
FILE *OpenLogFile(const char *path);

// The workspace, "VELKrate.log" and "VELKrate.msg", INST_PATH, the banner and
// the command line.
void StartUp(int argc, char *argv[]);

// VELKrate.cfg, the internal and output unit tables and the two mapping files.
void ReadConfiguration();
