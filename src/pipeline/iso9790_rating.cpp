/*
 * Scores each signal of an ISO 9790 load case with 10, 5 or 0 points, stored in C1. The points
 * come from its reference (mean) curve and its corridor file curves. LoadcaseIsoCorrelation first
 * checks that a signal has the corridor curves its rating type reads, then picks one of three
 * scorers. The time-history scorer checks every reference point inside the corridor's time span
 * against the two limit curves, widened by auxWidth. The peak scorers compare an extremum of the
 * reference curve within [t_min, t_max] with limit values or with vertical window lines.
 */
#include "pipeline/iso9790_rating.h"

#include <algorithm>
#include <cmath>

#include "base/message_format.h"
#include "base/messages.h"
#include "pipeline/rating_helpers.h"
#include "pipeline/resampling.h"

namespace {

// A null curve, null points or a negative count all count as an empty curve.
int PointCount(const Curve *curve) {
    return curve != nullptr && curve->points != nullptr ? std::max(curve->pointCount, 0) : 0;
}

// The value of a limit curve at x, or `outside` where the curve does not reach x.
double LimitAt(const Curve *curve, double x, double outside) {
    const int count = PointCount(curve);
    // A one-point limit only bounds its own x; elsewhere, as beyond an interpolating curve's
    // reach, the caller's `outside` value makes that side no bound at all.
    if (count == 1) return x == curve->points[0].x ? curve->points[0].y : outside;
    double y = 0;
    if (count < 2 || GetVelkYValue(curve, x, &y) == 0) return outside;
    return y;
}

// Number of corridor curves a rating type reads.
int CurvesNeeded(const Signal *signal) {
    // The peak types read only the first y value, the last y value, or the first x value of each
    // limit curve.
    switch (signal->ratingType) {
        case kRatingCorridor:
            return 2;
        case kRatingPeak:
            return signal->timeWindow ? 4 : 2;
        case kRatingPeakLow5:
        case kRatingPeakLow:
        case kRatingPeakHigh5:
        case kRatingPeakHigh:
            return 1;
        default:
            return 0;
    }
}

// Only the needed curves must hold points, because the scorers index their first and last points
// without checks.
bool HasCorridor(const Signal *signal) {
    if (signal->corridorFileCurves == nullptr || signal->corridorFileCurveCount <= 0) return false;
    const int needed = CurvesNeeded(signal);
    if (signal->corridorFileCurveCount < needed) return false;
    for (int k = 0; k < needed; ++k)
        if (PointCount(&signal->corridorFileCurves[k]) == 0) return false;
    return true;
}

double First(const Curve &curve) { return curve.points[0].y; }
double Last(const Curve &curve) { return curve.points[curve.pointCount - 1].y; }
double Start(const Curve &curve) { return curve.points[0].x; }
double End(const Curve &curve) { return curve.points[curve.pointCount - 1].x; }

// The largest and the smallest value of the reference curve inside
// [t_min, t_max], each with the time of its last occurrence.
struct Extremes {
    bool found = false;
    // The sentinels lose to any real value, so the first point inside the interval sets both
    // extremes.
    double max = -1e30, maxTime = 0;
    double min = 1e30, minTime = 0;
};

Extremes ExtremesInInterval(const Signal *signal) {
    Extremes e;
    const Curve *reference = signal->meanCurve;
    const int count = PointCount(reference);
    for (int i = 0; i < count; ++i) {
        const CurvePoint &point = reference->points[i];
        if (point.x < signal->t_min || point.x > signal->t_max) continue;
        e.found = true;
        // With >= and <=, a repeated extreme keeps its latest time.
        if (point.y >= e.max) {
            e.max = point.y;
            e.maxTime = point.x;
        }
        if (point.y <= e.min) {
            e.min = point.y;
            e.minTime = point.x;
        }
    }
    return e;
}

double TimeHistoryPoints(Signal *signal) {
    const Curve &lower = signal->corridorFileCurves[0];
    const Curve &upper = signal->corridorFileCurves[1];
    // The interval is overwritten with the span of the two limit curves, so the control file's
    // bounds do not apply to this type.
    signal->t_min = std::min(Start(lower), Start(upper));
    signal->t_max = std::max(End(lower), End(upper));
    const double width = signal->auxWidth;
    double points = 10;
    const Curve *reference = signal->meanCurve;
    const int count = PointCount(reference);
    for (int i = 0; i < count; ++i) {
        const double x = reference->points[i].x;
        const double y = reference->points[i].y;
        if (x < signal->t_min || x > signal->t_max) continue;
        const double lo = LimitAt(&lower, x, -1e41);
        const double hi = LimitAt(&upper, x, 1e41);
        // Example with lo = 2, hi = 5 and width = 1: y = 5.5 gives 5 points, while y = 6.5 ends
        // the scan with 0. A later point cannot restore 10.
        if (y < lo - width || y > hi + width) return 0;
        if (y < lo || y > hi) points = 5;
    }
    return points;
}

// A peak in a time window: the window's limits are two vertical lines whose
// values carry no sign (the other peak types take theirs from the first
// limit value), so the peak is the extremum of larger magnitude inside the
// interval: the largest value, or the smallest where that lies further from 0.
// An interval without points scores nothing.
double TimeWindowPoints(const Signal *signal) {
    const Extremes e = ExtremesInInterval(signal);
    if (!e.found) return 0;
    // On equal magnitudes the maximum is taken.
    const bool positive = std::fabs(e.max) >= std::fabs(e.min);
    const double peak = positive ? e.max : e.min;
    const double peakTime = positive ? e.maxTime : e.minTime;
    const Curve *c = signal->corridorFileCurves;
    // Curves 0 and 1 are the inner window lines and curves 2 and 3 the outer ones; only their
    // first x counts.
    const double windowStart = Start(c[0]), windowEnd = Start(c[1]);
    if (windowStart <= peakTime && peakTime <= windowEnd) return 10;
    double atStart = 0;
    const Curve *reference = signal->meanCurve;
    // The peak also scores 10 when the reference curve, interpolated at the window's start,
    // already reaches it.
    if (PointCount(reference) >= 2 && GetVelkYValue(reference, windowStart, &atStart) != 0 &&
        (positive ? atStart >= peak : atStart <= peak))
        return 10;
    if ((Start(c[2]) <= peakTime && peakTime <= windowStart) || (windowEnd <= peakTime && peakTime <= Start(c[3])))
        return 5;
    return 0;
}

double PeakPoints(const Signal *signal) {
    // Types outside the peak range, whose enum order is relied on here, score 10.
    if (signal->ratingType < kRatingPeak || signal->ratingType > kRatingPeakHigh) return 10;
    const Curve *c = signal->corridorFileCurves;
    // The sign of the first limit's first value decides whether the maximum or the minimum is the
    // peak.
    const bool positive = First(c[0]) > 0;
    const Extremes e = ExtremesInInterval(signal);
    const double w = positive ? e.max : e.min;
    switch (signal->ratingType) {
        case kRatingPeak: {
            const double low = First(c[0]), high = First(c[1]);
            const double width = high - low;
            if (w >= low && w <= high) return 10;
            // Example with low = 2 and high = 4, so width = 2: w = 5 gives 5 points and w = 7
            // gives 0.
            if (w > high) return w > high + width ? 0 : 5;
            return w < low - width ? 0 : 5;
        }
        case kRatingPeakLow5: {
            const double limit = First(c[0]);
            // Example with limit 10: w = 4 gives 0 points, w = 7 gives 5, and w = 12 gives 10.
            if (w < limit * 0.5) return 0;
            return w < limit ? 5 : 10;
        }
        case kRatingPeakLow:
            return w < First(c[0]) ? 0 : 10;
        case kRatingPeakHigh5: {
            const double limit = Last(c[0]);
            // Here the limit is the last value of the curve, and anything beyond twice that limit
            // scores 0.
            if (w > 2 * limit) return 0;
            return w > limit ? 5 : 10;
        }
        default:  // peak_high
            return w > Last(c[0]) ? 0 : 10;
    }
}

}  // namespace

int LoadcaseIsoCorrelation(Loadcase *loadcase) {
    for (int i = 0; i < loadcase->signalCount; ++i) {
        Signal *signal = &loadcase->signals[i];
        LogSignalProgress(signal);
        // This check must run first, because every scorer reads corridor curves without checking
        // them.
        if (!HasCorridor(signal))
            VelkFatal("Error: No corridor defined for signal %s, loadcase %s", Shown(signal->name),
                                      Shown(loadcase->NAM_LC));
        if (signal->ratingType == kRatingCorridor)
            signal->C1 = TimeHistoryPoints(signal);
        else if (signal->ratingType == kRatingPeak && signal->timeWindow)
            signal->C1 = TimeWindowPoints(signal);
        else
            signal->C1 = PeakPoints(signal);
    }
    return 0;
}
