// Pages of the Animator4 report session "VELKrate_a4.ses": the reader lines
// for the exported curve files, the summary page, the load-case and
// subloadcase pages, and the pieces the signal pages (a4_signal_pages.h)
// share with them: page heads, axis titles, interval curves. The pages only
// write; they read the records as the rating path and (when it ran) the image
// pass left them, and address the curves by the numbers that the curve export
// gave them (Curve.a4Number). Indices of records are counted from 0, numbers
// from 1.
#pragma once

#include "control/records.h"

// Reader lines of the signals of one load case with signals (subloadcase
// number 0) or one subloadcase: the "_exp" file of every signal and, unless
// the method is ISO 9790, its "_res" file.
void ReadLoadcaseCurveFiles(int method, int signalCount, int loadcaseNumber, int subloadcaseNumber);

// A page head: "<kind> Report", the date field and, when text is given,
// "Rating of: <text>".
void WriteA4PresHeader(const char *kind, const char *text);

// The summary page: the load cases with their ratings and weights and the
// overall rating.
void WriteVelkA4MainPage();

// The page of a load case (subloadcaseIndex -1) or of subloadcase
// subloadcaseIndex of load case loadcaseIndex: its signals, or its
// subloadcases, with ratings and weights, and its total.
void WriteVelkA4LoadcasePage(const Loadcase *record, int loadcaseIndex, int subloadcaseIndex);

// Axis titles and units of the current plot from the curve's texts; each
// group only when its text is set.
void SetPlotAxisTitlesA4(const Curve *curve);

// Adds the interval curves t_min and t_max of the signal to the current plot;
// with create they are first made as vertical lines from Signal.yMin to
// Signal.yMax at the interval ends.
void AddVelkA4IntervallCurves(const Signal *signal, int loadcaseIndex, int subloadcaseIndex, int signalIndex,
                              bool create);
