// Curve export files: for every rated signal an "exp" file (test curves, their
// mean, the shifted cross-correlation reference, the corridor limits and the
// two interval marks) and, except for ISO 9790, a "res" file (the simulation
// against the same references), in the directory curves, in the format that
// OUTPUT_FORMAT names: XYDATA (2), Curveplot (4), PAM-View (5), empty files
// otherwise. While writing, the curves that the Animator4 session addresses get
// their numbers (Curve.a4Number, counted by Workspace.nextA4CurveNumber).
//
// The post-processor sessions load these files and name their curves; they
// take the list of a file's curves from ExportedCurves below, so that a session
// names exactly the curves of the file it loads.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "control/output_names.h"
#include "control/records.h"

// True when something reads the curve files: EXPORT_CURVES, a post-processor
// session (post-processor mode with OUTPUT_FORMAT 2, 4 or 5) or the Animator4
// session (-a), whatever EXPORT_CURVES says.
bool CurveFilesWanted();

// Writes the curve files of every load case with signals, else of each of its
// subloadcases, into the existing directory curves, named by CurveFileName
// (control/output_names.h). A file that cannot be created ends the run.
void WriteCurveFiles();

// Writes one curve in the format of the OUTPUT_FORMAT code (2, 4, 5; nothing
// for any other); x values are moved by timeShift. headerFlag 1 writes the
// Curveplot file head first. A number above 0 is stored in Curve.a4Number
// and advances Workspace.nextA4CurveNumber.
void WriteCurves(FILE *file, Curve *curve, int formatCode, int headerFlag, int a4Number, double timeShift);

// The PAM-View form of one curve under its own label, with its own head.
void Write_Pamview_Curve(FILE *file, const Curve *curve, double timeShift);

// The two interval marks "t_min" and "t_max" of the signal, numbered from
// Workspace.nextA4CurveNumber when numbered is 1 (else with number 0).
void CreateIntervallCurves(FILE *file, Signal *signal, int numbered);

// The curve files of the signals of one (sub)load case: L the load case's
// number from 1, k the subloadcase's number from 1 or 0 for a load case.
void WriteLoadcaseCurveFiles(Loadcase *loadcase, int L, int k);

// ---------------------------------------------------------------------------
// What a signal's curve files hold, for the writer and the sessions alike.

enum class ExportRole {
    kTest,           // the curve of one experiment data file, as read
    kMean,           // Signal.meanCurve
    kSimulation,     // Signal.caeCurve
    kReference,      // the mean curve shifted by the best cross-correlation shift, "cc_reference"
    kCorridor,       // a corridor-file curve, else a generated corridor limit
    kIntervalStart,  // "t_min"
    kIntervalEnd,    // "t_max"
};

struct ExportedCurve {
    ExportRole role;
    Curve *curve;        // null for the interval marks, which are made while writing
    int index;           // kTest: the data file; kCorridor: its place among the corridor curves
};

// Label of the cross-correlation reference in the curve files.
inline constexpr char kReferenceLabel[] = "cc_reference";

// The curves of the signal's exp or res file in file order. An ISO 9790
// signal's exp file holds its mean, its corridor-file curves and the marks; it
// has no res file, and its res list is what such a file would
// hold (the sessions name one all the same). Any other signal's corridor
// curves are its corridor-file curves when it has any, else the four
// generated limits.
std::vector<ExportedCurve> ExportedCurves(const Loadcase &loadcase, const Signal &signal, int signalIndex,
                                          Picture kind);

// The label under which the curve stands in the file (SessionName applied).
std::string ExportedLabel(const ExportedCurve &entry);
