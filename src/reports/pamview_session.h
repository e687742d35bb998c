// PAM-View sessions: pamview/master.sh, which runs loadcase_%d.sh for every
// load case, the load-case scripts, which run PAM-View once per diagram, and
// one command file (.cmdf) per diagram, which loads a PAM-View curve file,
// sets units, axes and curve attributes and writes the big and small image.
// Only load cases with signals of their own get command files.
#pragma once

// The start scripts, pamview/master.sh and every command file; the caller
// runs pamview/master.sh. A missing program path ends the run with "Error:
// Environement variable PAMVIEW not set!".
void WritePamviewSessions();
