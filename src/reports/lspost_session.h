// LS-PrePost command files (.cfile): the start scripts, then master.cfile
// (the whole report), loadcase_%d.cfile (one load case) and one file per
// signal, which load the signal's Curveplot files, style their curves and
// print each diagram as a big and a small PNG image. Subloadcases are drawn
// too.
#pragma once

#include <cstdio>

#include "control/records.h"

// The start scripts and every command file; the caller runs lspost/master.sh.
void WriteLSPostSessions();

// The commands of one signal into the master file, the load-case file and the
// signal's own file (created and closed here). subloadcaseIndex -1 for a
// signal of a load case; indices from 0.
void WriteLSPostSignal(const Loadcase *loadcase, int loadcaseIndex, int subloadcaseIndex, int signalIndex,
                       FILE *master, FILE *loadcaseFile);
