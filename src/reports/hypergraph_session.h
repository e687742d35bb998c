// HyperGraph sessions (.mvw): the start scripts, then master.mvw (the whole
// report), loadcase_%d.mvw (one load case) and lc%d_sig%d.mvw (one signal),
// each with four plot pages per signal on the signal's XYDATA curve files.
// Only load cases with signals of their own are drawn.
#pragma once

#include <cstdio>

// The start scripts and the session files named above; the caller runs
// hypergraph/master.sh.
void WriteHyperGraphSessions();

// One plot page: page 1 to 4, kind 0 the exp curves or 1 the res curves,
// legend 0 or 1, on the plot file *plotFile.
void WriteHyperGraphPage(FILE *file, int page, int loadcaseIndex, int signalIndex, int kind, int legend,
                         const int *plotFile);
