// Phaseless CFC low-pass filter of crash-test channels: a two-pole
// Butterworth section run forward and then backward over the samples, with
// mirrored padding at both ends (SAE J211-1 / ISO 6487).
#pragma once

#include "control/records.h"

struct CfcCoefficients {
    double a0, a1, a2, b1, b2;
};

// The section's coefficients for filter class `cfc` at a sampling step of
// `dt` seconds. Returns 0 (and leaves *out alone) when tan(wd*dt/2) is not
// positive and finite: the sampling is then too coarse for the class and the
// filter's poles leave the unit circle.
int ComputeCfcCoefficients(int cfc, double dt, CfcCoefficients *out);

// Number of mirrored samples fed ahead of the data: the samples in the longer
// of 0.01 s and one period of the design frequency, at least 1 and at most
// n - 2 for a curve of n >= 3 points.
int CfcPaddingLength(int cfc, double dt, int n);

// Filters the ordinates of n >= 3 evenly spaced points in place with padding
// length m (1 <= m <= n - 2). Allocates nothing.
void CfcFilterOrdinates(CurvePoint *points, int n, int m, const CfcCoefficients &c);

// Filters one curve of a data file with the signal's class, in place, in the
// file's units. Warns about an irregular step, too coarse sampling and curves
// that can't be filtered (then left unfiltered). Returns 1.
int VelkCFCFilter(Datafile *datafile, Signal *signal, Curve *curve);
