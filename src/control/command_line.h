// The rating program's command line: VELKrate [options] control-file.
#pragma once

// Reads the options and the control file into the workspace, sets the
// default result and HTML names and refuses a result file that is the
// control file. Every error ends the run.
void ParseCommandLine(int argc, char *argv[]);
