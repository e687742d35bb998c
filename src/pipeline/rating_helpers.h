// Small pieces shared by the rating methods: message texts, the per-signal
// progress lines and the search for a curve's point at the interval start.
#pragma once

#include "base/message_format.h"
#include "control/records.h"
#include "pipeline/curve_file_helpers.h"

// Three progress dots and the log line "  signal <name>".
void LogSignalProgress(const Signal *signal);

// The integer part of a count computed in doubles; NaN gives 0 and values
// beyond ±2147483647 are clamped, so a degenerate interval cannot overflow.
int IntegerPart(double value);

// Index of the curve's point at time t: the first point within the tolerance;
// when the search first meets a point after t, the nearer of that point and
// the one before it (the later one on a tie); 0 when the curve is empty,
// starts after t or ends before it.
int FindPointAtTime(const Curve *curve, double t, double tolerance);

// Warning for a signal whose curves give no usable time shift.
void WarnNoValidShift(const Signal *signal, const Loadcase *loadcase);
