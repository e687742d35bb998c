// PAM-View sessions: pamview/master.sh, which runs loadcase_%d.sh for every
// load case, the load-case scripts, which run PAM-View once per diagram, and
// one command file (.cmdf) per diagram, which loads a PAM-View curve file,
// sets units, axes and curve attributes and writes the big and small image.
// Only load cases with signals of their own get command files.
#pragma once

#include <cstdio>
#include <string>

#include "control/records.h"

void WritePamviewSessions();

// The common head of a command file: open the curve file, the unit system,
// window, colours and both axes.
void WritePamviewShared(FILE *file, const Loadcase *loadcase, const Signal *signal, const std::string &curveFile,
                        const std::string &xName, const std::string &yName, double xMin, double xMax);
