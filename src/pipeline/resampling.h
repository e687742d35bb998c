// Curve numerics shared by the preparation and the rating passes: cubic-spline
// resampling onto a uniform grid, linear interpolation at one abscissa, the
// mean and deviation of experiment curves, a signal's common time step and
// reference curves, and small curve record helpers.
#pragma once

#include "control/records.h"

// Neighbouring times at most this fraction of a curve's mean step
// ((last - first) / (n - 1)) apart are one time. A clean curve never comes
// near it: sampled at any rate and written with any number of digits, its
// neighbours lie about one step apart (or at exactly the same time, where a
// file repeats a time). A time written with more digits than the step (a
// sample 1e-12 s after one of a 0.1 ms curve: 1e-8 of the step) lies far
// below it. Relative, so that the unit of the times does not matter.
inline constexpr double kOneTimeFraction = 1e-6;

// kOneTimeFraction of the points' mean step (0 for fewer than two points).
double OneTimeBound(const CurvePoint *points, int count);

// `later` is the time `earlier` is: equal, or at most `bound` after it (a
// time that goes back is not).
inline bool IsOneTime(double earlier, double later, double bound) {
    const double gap = later - earlier;
    return gap >= 0 && gap <= bound;
}

// True when some neighbouring times of the points are one time.
bool HasRepeatedTimes(const CurvePoint *points, int count);

// Merges each run of points at one time (measured from the run's first
// point, so that a run cannot creep) into one point at the run's first time
// with the mean of their values, in place; returns the new count. A curve
// without repeated times is left as it is.
int MergeRepeatedTimes(CurvePoint *points, int count);

// Resamples `source` (increasing abscissas) with a natural cubic spline onto
// the lattice b + k*c over the source's span. Returns 0 when the source has 3
// times or fewer (the target is left untouched), else 1 with the fresh
// `target` filled. For the ISO18571 method a source already sampled at about
// step c with a point on the lattice is copied unchanged. The spline needs
// strictly increasing abscissas: a source with repeated times is resampled
// (or copied) as if merged by MergeRepeatedTimes, and is itself left as read.
int CreateSplineCurve(Curve *source, Curve *target, int method, double b, double c);

// Linear interpolation of a sorted curve at x. Returns 0 (and *y = 0) when x
// lies outside [first x, last x], else the index of the right end of the
// interval that holds x (at least 1) with *y the interpolated value.
int GetVelkYValue(const Curve *curve, double x, double *y);

// GetVelkYValue at a run of increasing abscissas: the same results, bit for
// bit, found by walking forward through a curve with strictly increasing
// abscissas instead of searching anew (other curves are searched as before;
// abscissas that go back walk again from the start).
class CurveCursor {
public:
    explicit CurveCursor(const Curve *curve);
    int ValueAt(double x, double *y);

private:
    // On the abscissa of point j of n the search's path picks the interval
    // on one side of the point, and the interpolation there may differ from
    // the point's value in the last bit: the interval the search would take.
    static int SearchedIntervalOfPoint(int j, int n);

    const Curve *curve_;
    int interval_ = 0;     // the interval of the last look-up
    bool increasing_;      // strictly increasing finite abscissas, at least 2 points
};

// Mean and population standard deviation of the resampled curves of signal
// `signalIndex` over the first (datafileCount - leaveOut) data files, into
// new Signal.meanCurve and Signal.sigmaCurve records.
void MeanExperimentCurve(Loadcase *loadcase, int signalIndex, int leaveOut);

// Copies the descriptive texts (owned copies, only those the source has) and
// the type, signal index and ordinate range; neither the name nor the points.
void CopyCurveValues(Curve *target, const Curve *source);

// C library sort order of curves by the signal that uses them (unused last).
int CurveSort(const void *a, const void *b);

// Frees a curve's nine texts and its points and leaves it empty (0 points).
void EmptyCurveRecord(Curve *curve);

// A new curve record holding a copy of the source's descriptive fields and
// points, labelled with `label`.
Curve *DuplicateCurve(const Curve *source, const char *label);

// The common step of a signal's curves over an interval of the given length:
// the smallest step not below `step` that divides the interval into whole
// steps. A step of 0 or below, or more than 10^8 steps, ends the run. The
// caller has checked that the step is not longer than the interval.
double CommonTimeStep(double length, double step, const Signal *signal, const Loadcase *loadcase);

// Sets the signal's reference curve (the mean and deviation of the
// experiments, or a copy of the first data file's curve) and points its
// simulation curve at the last data file's curve, resampled where there are
// resampled curves.
void SetReferenceCurves(Loadcase *loadcase, int signalIndex);
