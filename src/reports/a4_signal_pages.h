// The signal pages of the Animator4 report session: the signal page of the
// VELK and ISO/TS 18571 methods and the biofidelity page of ISO 9790. They
// write into the open session file (Workspace.a4SessionFile) and address the
// curves by the numbers that the curve export gave them (Curve.a4Number);
// indices are counted from 0, subloadcaseIndex -1 for a load case with
// signals of its own.
#pragma once

#include "control/records.h"

// The page of signal signalIndex of a VELK or ISO/TS 18571 (sub)load case:
// two plots and the method, cross-correlation and parameter tables.
void WriteVelkA4SignalPage(const Loadcase *record, int loadcaseIndex, int subloadcaseIndex, int signalIndex);

// The page of signal signalIndex of an ISO 9790 (sub)load case: one plot with
// the mean curve and the corridor-file limits, and the points.
void WriteVelkA4BiofidelityPage(const Loadcase *record, int loadcaseIndex, int subloadcaseIndex, int signalIndex);
