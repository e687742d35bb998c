// The rating phases of a run, in the order main calls them. Each walks the
// rated cases (rated_cases.h) with its log lines and calls the pipeline's
// routine for each; a routine's non-zero result ends its phase.
#pragma once

// Reads the data files of every rated case.
void ReadCurveFiles();
// Checks the weights of every load case, then the sum of the load-case weights.
void CheckWeights();
// Reads the corridor files, as the curve files are read.
void ReadCorridorFiles();
// ISO 9790 rating for METHOD ISO9790, the corridor method otherwise.
void CorridorPass();
// ISO/TS 18571 rating for METHOD ISO18571, nothing for ISO9790, the cross-correlation method otherwise.
void CrossCorrelationPass();

// The end of a complete run: the last log line, the browser, the log and
// message files closed (a failed write to either ends the run with exit code
// 1), the records freed. Returns the exit code 0.
int FinishRun();
