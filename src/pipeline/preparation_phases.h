// The driver's signal-preparation phases over every load case: reading and
// preparing the curve files, and reading the corridor files. A load case with
// signals of its own is worked on as a whole, else each of its subloadcases.
#pragma once

// Logs "Reading curve files:" and prepares every (sub)load case. Returns 0,
// or the first non-zero result, which ends the phase.
int ReadAllLoadcaseCurves();

// Logs "Reading corridor files" and reads the corridor files of every
// (sub)load case. Returns 0, or the first non-zero result, which ends the phase.
int ReadAllCorridorFiles();
