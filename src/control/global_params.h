// The GLOBAL_PARAMETERS block of the control file, given directly or through
// an encrypted parameter file (PARAM_FILE).
#pragma once

#include <cstdio>

// Reads the block after its BEGIN line into a new Workspace.params, asks on
// the terminal for what it left out (not for an encrypted parameter file: a
// question of the prompt table, K to OUTPUT_FORMAT, that meets the end of
// standard input or an answer that is no number ends the run naming the
// keyword to give; the later questions keep the default then), checks every
// value and fills the DIM_WEIGHTS columns of the output unit table.
// lineCounter is the run's one line counter; deciphered lines count too. An
// encrypted parameter file is left open in Workspace.paramFile for the driver
// to close. Every error ends the run. Returns 0.
int ReadGlobalParams(FILE *controlFile, int *lineCounter);
