// The LOADCASE block of the control file and its SUBLOADCASE blocks.
#pragma once

#include <cstdio>

#include "control/records.h"

// Reads the block after its BEGIN line into loadcase (appended by the driver,
// not yet counted in Workspace.loadcaseCount), with its SIGNALS, DATAFILES and
// SUBLOADCASE blocks, and asks for a missing weight, name or description at
// its end (a weight question that meets the end of standard input, or an
// answer that is no number, ends the run naming WF_LC or WF_SLC). Every error
// ends the run. Returns 0.
int ParseLoadcase(FILE *controlFile, Loadcase *loadcase, int *lineCounter);

// Judges the load-case weights once the whole control file is read: a
// negative WF_LC ends the run where it enters the overall rating (two or more
// load cases, or a first load case rated by ISO9790), naming its line or the
// weight question that asked for it.
void CheckLoadcaseWeights();
