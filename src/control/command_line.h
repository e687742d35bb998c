// The rating program's command line: VELKrate [options] control-file.
#pragma once

// Reads the options and the control file into the workspace, sets the
// default result and HTML names and refuses a result file that is the
// control file. Every error ends the run.
void ParseCommandLine(int argc, char *argv[]);

// The argument that ParseCommandLine takes as the control file (the first
// one that is no option and no option's argument), or null; looks at nothing
// else and reports nothing, so that start-up can check it before the log and
// the message file are opened.
const char *ControlFileArgument(int argc, char *argv[]);
