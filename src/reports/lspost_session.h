// LS-PrePost command files (.cfile): the start scripts, then master.cfile
// (the whole report), loadcase_%d.cfile (one load case) and one file per
// signal, which load the signal's Curveplot files, style their curves and
// print each diagram as a big and a small PNG image. Subloadcases are drawn
// too.
#pragma once

// The start scripts and every command file; the caller runs lspost/master.sh.
void WriteLSPostSessions();
