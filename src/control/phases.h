// The run's phases after the control file, in the driver's order. Each takes
// the routines of the signal pipeline or the reports that do the work; a
// routine that is still null ends a run that reaches it with
// "Error: <phase> is not built yet" (exit code 1).
#pragma once

#include "records.h"

// A per-(sub)load-case step; a non-zero result ends its phase.
using LoadcasePhase = int (*)(Loadcase *loadcase);

// Reads the data files of every load case with signals, else of each of its subloadcases.
void ReadCurveFiles(LoadcasePhase readLoadcaseDatafiles);
// Checks the weights of every load case, then the sum of the load-case weights.
void CheckWeights(LoadcasePhase checkLoadcaseData);
// Reads the corridor files, as the curve files are read.
void ReadCorridorFiles(LoadcasePhase readLoadcaseCorridorfiles);
// ISO 9790 rating for METHOD ISO9790, the corridor method otherwise.
void CorridorPass(LoadcasePhase loadcaseIsoCorrelation, LoadcasePhase loadcaseCorridorCorrelation);
// ISO/TS 18571 rating for METHOD ISO18571, nothing for ISO9790, the cross-correlation method otherwise.
void CrossCorrelationPass(LoadcasePhase loadcaseIso18571Correlation, LoadcasePhase loadcaseCrossCorrelation);

// The result text file, then the HTML report unless HTML output is off.
void WriteResults(int (*outputFile)(), void (*outputHtml)());

// The page writers of the Animator4 report session.
struct A4SessionWriters {
    void (*readLoadcaseCurveFiles)(int method, int signalCount, int loadcaseNumber, int subloadcaseNumber);
    void (*writeMainPage)();
    void (*writeLoadcasePage)(Loadcase *loadcase, int loadcaseIndex, int subloadcaseIndex);
    void (*writeBiofidelityPage)(Loadcase *loadcase, int loadcaseIndex, int subloadcaseIndex, int signalIndex);
    void (*writeSignalPage)(Loadcase *loadcase, int loadcaseIndex, int subloadcaseIndex, int signalIndex);
};
// Only with option -a: "VELKrate_a4.ses"; without the HTML pass the curve export
// files it reads are written first.
void WriteA4Session(void (*writeCurveFiles)(), const A4SessionWriters &writers);

// The end of a complete run: the last log line, the browser, the log and
// message files closed, the records freed. Returns the exit code 0.
int FinishRun();
