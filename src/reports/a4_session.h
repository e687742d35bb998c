// The Animator4 report session "VELKrate_a4.ses" (option -a): the reader
// lines of every rated case, then the main page, and for each load case its
// page followed by the pages of its rated cases and their signals.
#pragma once

#include "control/records.h"

// The page writers the frame calls; a table so that a test can show the
// frame's order with writers of its own.
struct A4SessionWriters {
    void (*readLoadcaseCurveFiles)(int method, int signalCount, int loadcaseNumber, int subloadcaseNumber);
    void (*writeMainPage)();
    void (*writeLoadcasePage)(const Loadcase *loadcase, int loadcaseIndex, int subloadcaseIndex);
    void (*writeBiofidelityPage)(const Loadcase *loadcase, int loadcaseIndex, int subloadcaseIndex, int signalIndex);
    void (*writeSignalPage)(const Loadcase *loadcase, int loadcaseIndex, int subloadcaseIndex, int signalIndex);
};

// Only with option -a: writes "VELKrate_a4.ses" with the given writers;
// without the HTML pass the curve export files it reads are written first.
void WriteA4SessionFrame(void (*writeCurveFiles)(), const A4SessionWriters &writers);

// Only with option -a: the session with the report's own page writers.
void WriteA4Session();
