// The ISO/TS 18571 rating: phase, magnitude and slope scores of the
// simulation against the test curve; with the corridor score of the corridor
// method they make the signal's rating.
#pragma once

#include "control/records.h"

// Rates every signal of an ISO18571 (sub)load case; with at most one data
// file nothing changes. Returns 0.
int LoadcaseIso18571Correlation(Loadcase *loadcase);

// The magnitude and slope scores from their error sums: e = difference /
// reference gives 1 at e <= 0, 0 beyond `limit` (0.5 for the magnitude, 2
// for the slope) and falls linearly between. A reference sum of 0 scores 1
// only when the difference is 0 as well; an error that is no number scores 0.
double Iso18571ErrorScore(double difference, double reference, double limit);

// Pearson correlation of the n ordinates of p from pStart + offset with those
// of q from qStart. Returns 0 when n <= 0 or when the spread of either series
// is too small (sqrt(m t) not above 1e-20); else stores it in *rho and returns 1.
// The caller guarantees n points in both arrays.
int CurveIsoCrossCorrelation(const CurvePoint *p, const CurvePoint *q, int pStart, int qStart, int offset, int n,
                             double *rho);
