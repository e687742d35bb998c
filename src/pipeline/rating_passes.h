// The rating phases of a run, each over all load cases in control-file order:
// a load case with signals of its own is rated itself, one made of
// subloadcases is rated subloadcase by subloadcase, each by its own METHOD.
#pragma once

// The weight check of every load case (signal and subloadcase weights).
void RunSignalWeightChecks();

// "Corridor correlation": ISO 9790 points for METHOD ISO9790, the corridor
// method for every other method. Stops at the first non-zero result and
// returns it.
int RunCorridorPass();

// "Cross correlation": the ISO/TS 18571 rating for METHOD ISO18571, the
// cross-correlation method for VELK, nothing for ISO9790. Stops at the first
// non-zero result and returns it.
int RunCrossCorrelationPass();
