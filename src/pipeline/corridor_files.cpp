#include "pipeline/corridor_files.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/memory.h"
#include "base/message_format.h"
#include "control/signal_types.h"
#include "pipeline/curve_reader.h"
#include "pipeline/prep_text.h"
#include "pipeline/resampling.h"

namespace {

using prep::Fatal;

const char *const kLimitNames[4] = {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"};

void NameLimits(Signal *signal) {
    for (int k = 0; k < 4; ++k) {
        Curve *curve = &signal->corridorFileCurves[k];
        FreeMemo(curve->label);
        curve->label = StrDup(kLimitNames[k]);
    }
}

// Corridor files are written in the internal unit system.
void ConvertToOutputUnits(Signal *signal) {
    const UnitTable *in = WS->internalUnits;
    const UnitTable *out = WS->outputUnits;
    // The abscissa is time unless the signal names another dimension for it.
    int xType = kTypeTime;
    if (signal->abscissaCode != nullptr) xType = std::strlen(signal->abscissaCode) < 2 ? 0 : GetSignalType(signal->abscissaCode);
    const double xFactor = in->scale[xType] / out->scale[xType];
    const int type = signal->meanCurve != nullptr ? signal->meanCurve->signalType : 0;
    const bool temperature = type == kTypeTemperature;
    // Temperature rows hold offsets to kelvin, not factors.
    const double yFactor = temperature ? 1.0 : in->scale[type] / out->scale[type];
    const double yShift = temperature ? in->scale[type] - out->scale[type] : 0.0;
    for (int c = 0; c < signal->corridorFileCurveCount; ++c) {
        Curve *curve = &signal->corridorFileCurves[c];
        for (int k = 0; k < curve->pointCount; ++k) {
            curve->points[k].x *= xFactor;
            curve->points[k].y = temperature ? curve->points[k].y + yShift : curve->points[k].y * yFactor;
        }
    }
}

// Widening the diagram's ordinate range by one value.
void Widen(Signal *signal, double v) {
    if (v < signal->yMin)
        signal->yMin = v;
    else if (v > signal->yMax)
        signal->yMax = v;
}

// Exactly two points: cut after the second (the curve holds at least two).
void MakeTwoPoints(Curve *curve) {
    CurvePoint two[2] = {curve->points[0], curve->points[1]};
    FreeMemo(curve->points);
    curve->points = GetMemoOf<CurvePoint>(2);
    curve->points[0] = two[0];
    curve->points[1] = two[1];
    curve->pointCount = 2;
}

void SetTwoPoints(Curve *curve, CurvePoint a, CurvePoint b) {
    if (curve->pointCount != 2) {
        FreeMemo(curve->points);
        curve->points = GetMemoOf<CurvePoint>(2);
        curve->pointCount = 2;
    }
    curve->points[0] = a;
    curve->points[1] = b;
}

// A copy of the source's points moved by dy.
void SetShifted(Curve *target, const Curve *source, double dy) {
    FreeMemo(target->points);
    target->pointCount = source->pointCount;
    target->points = source->pointCount > 0 ? GetMemoOf<CurvePoint>(source->pointCount) : nullptr;
    for (int k = 0; k < source->pointCount; ++k) target->points[k] = {source->points[k].x, source->points[k].y + dy};
}

// The largest vertical distance of the points of `from` to `to`, where they overlap.
double LargestDistance(const Curve *from, const Curve *to) {
    double w = 0;
    for (int k = 0; k < from->pointCount; ++k) {
        double y = 0;
        if (GetVelkYValue(to, from->points[k].x, &y) != 0) w = std::fmax(w, std::fabs(from->points[k].y - y));
    }
    return w;
}

// ISO 9790 limits by the number of curves and the signal's rating type.
// Returns true when four limits (inner and outer pair) were formed.
bool ShapeIso9790(Signal *signal) {
    const int n = signal->corridorFileCurveCount;
    const int r = signal->ratingType;
    const bool oneSided = n == 1 && (r == kRatingPeakLow5 || r == kRatingPeakLow || r == kRatingPeakHigh5 ||
                                     r == kRatingPeakHigh);
    const bool window = n == 2 && r == kRatingPeak;
    const bool pair = n == 2 && r == kRatingCorridor;
    if (!oneSided && !window && !pair) {
        const char *typeName = r >= 0 && r < kRatingTypeCount ? WS->params->ratingTypeNames[r] : "";
        VelkFatal("Error: Number of corridor curves (%d) in file %s doesn't match signal (%s) rating method (%s)", n,
                     Shown(signal->corridorFile), Shown(signal->name), typeName);
    }

    // Every limit of these shapes is a line between at least two points. A
    // shorter one (an empty block, a single point) would be filled up with
    // (0, 0) into a limit at 0 or a sloping one that the file never held.
    for (int c = 0; c < n; ++c) {
        const Curve &limit = signal->corridorFileCurves[c];
        if (limit.pointCount < 2)
            VelkFatal("Error: Corridor curve %d (%s) in file %s holds %d points; its limit needs at least 2", c + 1,
                      Shown(limit.name), Shown(signal->corridorFile), limit.pointCount);
    }

    if (oneSided) {
        Curve *level = &signal->corridorFileCurves[0];
        MakeTwoPoints(level);
        CurvePoint *p = level->points;
        if (signal->t_min < p[0].x) p[0].x = signal->t_min;
        if (signal->t_max > p[1].x) p[1].x = signal->t_max;
        p[1].y = p[0].y;
        Widen(signal, p[0].y);
        return false;
    }

    if (window) {
        MakeTwoPoints(&signal->corridorFileCurves[0]);
        MakeTwoPoints(&signal->corridorFileCurves[1]);
    }
    signal->corridorFileCurves =
        static_cast<Curve *>(RealloMemo(signal->corridorFileCurves, sizeof(Curve), 4, signal->corridorFileCurveCount));
    signal->corridorFileCurveCount = 4;
    Curve *c1 = &signal->corridorFileCurves[0];
    Curve *c2 = &signal->corridorFileCurves[1];
    Curve *c3 = &signal->corridorFileCurves[2];
    Curve *c4 = &signal->corridorFileCurves[3];

    if (pair) {
        const double w = std::fmax(LargestDistance(c1, c2), LargestDistance(c2, c1));
        signal->auxWidth = w;
        SetShifted(c3, c1, -w);
        SetShifted(c4, c2, w);
        for (const Curve *outer : {c3, c4})
            for (int k = 0; k < outer->pointCount; ++k) Widen(signal, outer->points[k].y);
        return true;
    }

    const CurvePoint *p1 = c1->points;
    const CurvePoint *p2 = c2->points;
    const bool vertical = std::fabs(p1[1].y - p1[0].y) > 1e-5 && std::fabs(p1[1].x - p1[0].x) < 1e-5;
    if (vertical) {
        // A time window: two vertical lines over the diagram's height.
        double lo = signal->yMin, hi = signal->yMax;
        if (std::fabs(hi - lo) < 1e-10) {
            if (std::fabs(signal->yMax) < 1e-10) {
                lo = -0.5;
                hi = 0.5;
            } else {
                lo = 0.9 * signal->yMin;
                hi = 1.1 * signal->yMax;
            }
        }
        const double x1 = p1[0].x, x2 = p2[0].x;
        const double w = std::fabs(x2 - x1);
        signal->auxWidth = w;
        SetTwoPoints(c1, {x1, lo}, {x1, hi});
        SetTwoPoints(c2, {x2, lo}, {x2, hi});
        SetTwoPoints(c3, {x1 - w, lo}, {x1 - w, hi});
        SetTwoPoints(c4, {x2 + w, lo}, {x2 + w, hi});
        signal->timeWindow = 1;
        return true;
    }

    // A level window: two horizontal lines over the evaluation interval.
    for (Curve *c : {c1, c2}) {
        if (signal->t_min < c->points[0].x) c->points[0].x = signal->t_min;
        if (signal->t_max > c->points[1].x) c->points[1].x = signal->t_max;
    }
    const double y1 = c1->points[0].y, y2 = c2->points[0].y;
    const double w = std::fabs(y2 - y1);
    signal->auxWidth = w;
    SetTwoPoints(c3, {c1->points[0].x, y1 - w}, {c1->points[1].x, y1 - w});
    SetTwoPoints(c4, {c2->points[0].x, y2 + w}, {c2->points[1].x, y2 + w});
    c1->points[1].y = y1;
    c2->points[1].y = y2;
    if (y1 - w < signal->yMin) signal->yMin = y1 - w;
    if (y2 + w > signal->yMax) signal->yMax = y2 + w;
    return true;
}

// The VELK method rates only where the corridor is defined: the interval is
// narrowed onto the reference curve's grid inside the corridor.
void FitIntervalIntoCorridor(Signal *signal) {
    const Curve *mean = signal->meanCurve;
    const int m = mean != nullptr ? mean->pointCount : 0;
    const char *path = Shown(signal->corridorFile);
    for (int k = 0; k < 4; ++k) {
        const Curve &limit = signal->corridorFileCurves[k];
        if (limit.pointCount <= 0) VelkFatal("Error: Corridor %d in file %s has no values", k + 1, path);

        const double start = limit.points[0].x;
        if (start > signal->t_min) {
            const std::string message = VelkFormat("Error: Start time of corridor %d in file %s t_start = %f > t_min = %f\n",
                                               k + 1, path, start, signal->t_min);
            int j = 0;
            while (j < m && !(mean->points[j].x >= start)) ++j;
            if (j >= m) Fatal(message);
            signal->t_min = mean->points[j].x;
            prep::Warn(message);
        }

        const double end = limit.points[limit.pointCount - 1].x;
        if (signal->t_max > end) {
            const std::string message = VelkFormat("Error: End time of corridor %d in file %s t_end = %f < t_max = %f\n",
                                               k + 1, path, end, signal->t_max);
            if (m < 2) Fatal(message);
            int j = 1;
            while (j < m && !(mean->points[j].x > end)) ++j;
            if (j >= m) Fatal(message);
            signal->t_max = mean->points[j - 1].x;
            prep::Warn(message);
        }
    }
}

}  // namespace

int ReadLoadcaseCorridorfiles(Loadcase *loadcase) {
    for (int s = 0; s < loadcase->signalCount; ++s) {
        Signal *signal = &loadcase->signals[s];
        if (signal->corridorFile == nullptr) continue;
        const int rc = ReadCurves(signal->corridorFile, &signal->corridorFileCurves, &signal->corridorFileCurveCount);
        if (rc != 0) return rc;

        if (loadcase->METHOD == kMethodIso9790) {
            // Shaped from values in output units, like the interval and the
            // ordinate range that the shapes take in.
            ConvertToOutputUnits(signal);
            if (ShapeIso9790(signal)) NameLimits(signal);
            continue;
        }
        if (signal->corridorFileCurveCount != 4)
            VelkFatal("Error: Corridor file %s contains %d != 4 curves", Shown(signal->corridorFile),
                         signal->corridorFileCurveCount);
        NameLimits(signal);
        ConvertToOutputUnits(signal);
        if (loadcase->METHOD != kMethodIso18571) FitIntervalIntoCorridor(signal);
    }
    return 0;
}
