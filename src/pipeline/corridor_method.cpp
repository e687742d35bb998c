/*
 * For each signal, builds four limit curves (inner low, inner upper, outer low, outer upper) at
 * the reference curve's times, then scores the simulation against them and averages the scores
 * into C1. The limits are interpolated from the signal's corridor file curves when it has any.
 * Otherwise they are offset from the reference by a_0 or b_0 times Y_norm and by a_sigma or
 * b_sigma times the sigma curve, and the outer pair may be stretched over the test curves. Each
 * call replaces the signal's corridorCurves, widens its yMin/yMax by the outer limits only, and
 * consumes its sigma curve.
 */
#include "pipeline/corridor_method.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "pipeline/rating_helpers.h"
#include "pipeline/resampling.h"

namespace {

// The index order matches kLimitLabels and the order of the four curves in corridorCurves.
enum Limit { kInnerLow = 0, kInnerUpp = 1, kOuterLow = 2, kOuterUpp = 3 };
const char *const kLimitLabels[4] = {"limit_inn_low", "limit_inn_upp", "limit_out_low", "limit_out_upp"};

int PointCount(const Curve *curve) {
    return curve != nullptr && curve->points != nullptr ? std::max(curve->pointCount, 0) : 0;
}

// The values of a curve by linear interpolation at the reference curve's
// increasing times; found is false where the curve does not reach x.
class Lookup {
public:
    // A curve with fewer than two points is replaced by the empty static curve, so the cursor
    // always has an object and every lookup reports not found.
    explicit Lookup(const Curve *curve) : usable_(PointCount(curve) >= 2), cursor_(usable_ ? curve : &kEmpty) {}
    double ValueAt(double x, bool *found) {
        double y = 0;
        *found = usable_ && cursor_.ValueAt(x, &y) != 0;
        // A value that is not found is 0, so a limit the file lacks, or does not cover at x,
        // becomes 0 there.
        return *found ? y : 0;
    }

private:
    static constexpr Curve kEmpty{};
    bool usable_;
    CurveCursor cursor_;
};

// Only outer limit values are passed here, so the signal's y range always contains the outer
// corridor.
void WidenLow(Signal *signal, double value) { signal->yMin = std::min(signal->yMin, value); }
void WidenHigh(Signal *signal, double value) { signal->yMax = std::max(signal->yMax, value); }

// Four limit curves at the reference curve's times, with the axis texts of
// the simulation curve.
Curve *NewLimitCurves(Signal *signal) {
    // Earlier corridor curves of the signal are released before new ones are made, so a repeated
    // rating replaces them instead of adding to them.
    if (signal->corridorCurves != nullptr) {
        for (int k = 0; k < 4; ++k) ClearCurve(&signal->corridorCurves[k]);
        FreeMemo(signal->corridorCurves);
    }
    Curve *limits = GetMemoOf<Curve>(4);
    const Curve *reference = signal->meanCurve;
    const Curve *simulation = signal->caeCurve;
    const int count = PointCount(reference);
    for (int k = 0; k < 4; ++k) {
        Curve &limit = limits[k];
        if (simulation != nullptr) {
            limit.xName = StrDup(simulation->xName);
            limit.xUnit = StrDup(simulation->xUnit);
            limit.xPamviewUnit = StrDup(simulation->xPamviewUnit);
            limit.yName = StrDup(simulation->yName);
            limit.yUnit = StrDup(simulation->yUnit);
            limit.yPamviewUnit = StrDup(simulation->yPamviewUnit);
        }
        limit.label = StrDup(kLimitLabels[k]);
        limit.pointCount = count;
        limit.points = GetMemoForOverwriteOf<CurvePoint>(count);
        // Every ordinate starts at 0; a part of the corridor that is not applied later, such as
        // the inner pair when a_0 is negative, stays 0.
        for (int i = 0; i < count; ++i) limit.points[i] = {reference->points[i].x, 0};
    }
    signal->corridorCurves = limits;
    return limits;
}

// Fills the four limits from the file curves at each reference time, with the same 0-if-missing
// rule for all four.
void CorridorFromFile(Signal *signal, Curve *limits) {
    const int count = PointCount(signal->meanCurve);
    std::vector<Lookup> fileCurves;
    for (int k = 0; k < 4; ++k)  // a curve the file does not have gives 0
        fileCurves.emplace_back(k < signal->corridorFileCurveCount ? &signal->corridorFileCurves[k] : nullptr);
    for (int i = 0; i < count; ++i) {
        const double x = signal->meanCurve->points[i].x;
        for (int k = 0; k < 4; ++k) {
            bool found;
            limits[k].points[i].y = fileCurves[k].ValueAt(x, &found);
        }
        WidenLow(signal, limits[kOuterLow].points[i].y);
        WidenHigh(signal, limits[kOuterUpp].points[i].y);
    }
}

void GeneratedCorridor(Signal *signal, int index, const Loadcase *loadcase, Curve *limits) {
    const Curve *reference = signal->meanCurve;
    const int count = PointCount(reference);
    // A negative a_0 or b_0 skips that offset. Example: reference y 10, a_0 0.05, Y_norm 100 gives
    // d = 5 and an inner corridor of 5 to 15.
    if (signal->a_0 >= 0) {
        const double d = signal->a_0 * signal->Y_norm;
        for (int i = 0; i < count; ++i) {
            limits[kInnerLow].points[i].y = reference->points[i].y - d;
            limits[kInnerUpp].points[i].y = reference->points[i].y + d;
        }
    }
    if (signal->b_0 >= 0) {
        const double d = signal->b_0 * signal->Y_norm;
        for (int i = 0; i < count; ++i) {
            limits[kOuterLow].points[i].y = reference->points[i].y - d;
            limits[kOuterUpp].points[i].y = reference->points[i].y + d;
            WidenLow(signal, limits[kOuterLow].points[i].y);
            WidenHigh(signal, limits[kOuterUpp].points[i].y);
        }
    }
    // The sigma terms apply only when either factor exceeds 1e-5 and there are more than two
    // datafiles; sigma points beyond the sigma curve's length count as 0.
    const bool widen = std::fabs(signal->a_sigma) > 0.00001 || std::fabs(signal->b_sigma) > 0.00001;
    if (widen && loadcase->datafileCount > 2) {
        const Curve *sigma = signal->sigmaCurve;
        const int sigmaCount = PointCount(sigma);
        for (int i = 0; i < count; ++i) {
            const double s = i < sigmaCount ? sigma->points[i].y : 0;
            limits[kInnerLow].points[i].y -= signal->a_sigma * s;
            limits[kInnerUpp].points[i].y += signal->a_sigma * s;
            limits[kOuterLow].points[i].y -= signal->b_sigma * s;
            limits[kOuterUpp].points[i].y += signal->b_sigma * s;
            WidenLow(signal, limits[kOuterLow].points[i].y);
            WidenHigh(signal, limits[kOuterUpp].points[i].y);
        }
    }
    // The outer corridor takes in every experiment.
    if (loadcase->METHOD != kMethodIso18571 && loadcase->datafileCount > 2 && WS->params->envelopeTests &&
        signal->b_0 > 0) {
        // One lookup is made for each of the first datafileCount − 1 datafiles. A file without a
        // curve at this signal's index gets a lookup that never finds a value.
        std::vector<Lookup> tests;
        for (int f = 0; f < loadcase->datafileCount - 1; ++f) {
            const Datafile &file = loadcase->datafiles[f];
            tests.emplace_back(index >= file.curveCount || file.curves == nullptr ? nullptr : &file.curves[index]);
        }
        for (int i = 0; i < count; ++i) {
            const double x = reference->points[i].x;
            for (int f = 0; f < loadcase->datafileCount - 1; ++f) {
                const Datafile &file = loadcase->datafiles[f];
                if (index >= file.curveCount || file.curves == nullptr) continue;
                bool found;
                const double v = tests[static_cast<size_t>(f)].ValueAt(x, &found);
                if (!found) continue;
                // A test value below the outer low lowers it; otherwise a value above the outer
                // upper raises it. Either change widens the signal's y range.
                if (v < limits[kOuterLow].points[i].y) {
                    limits[kOuterLow].points[i].y = v;
                    WidenLow(signal, v);
                } else if (v > limits[kOuterUpp].points[i].y) {
                    limits[kOuterUpp].points[i].y = v;
                    WidenHigh(signal, v);
                }
            }
        }
    }
    // The sigma curve is only needed for the widening above, so it is released once the limits are
    // built.
    if (signal->sigmaCurve != nullptr) {
        ClearCurve(signal->sigmaCurve);
        FreeMemo(signal->sigmaCurve);
    }
}

// Gives 1 inside the inner band and 0 on or beyond an outer bound. Between the two it falls as a
// power of the distance. Example: inner 5 to 15, outer 0 to 20, y 17.5, exponent 2 gives ((20 −
// 17.5) / 5)^2 = 0.25. A band of zero width gives 0.
double CorridorScore(double y, double innerLow, double innerUpp, double outerLow, double outerUpp, int exponent) {
    if (innerLow <= y && y <= innerUpp) return 1;
    if (innerUpp < y && y < outerUpp)
        return outerUpp - innerUpp > 0 ? std::pow((outerUpp - y) / (outerUpp - innerUpp), exponent) : 0;
    if (outerLow < y && y < innerLow)
        return innerLow - outerLow > 0 ? std::pow((y - outerLow) / (innerLow - outerLow), exponent) : 0;
    return 0;
}

// The first point within the tolerance of t, or -1.
int PointNear(const Curve *curve, double t, double tolerance) {
    const int count = PointCount(curve);
    for (int i = 0; i < count; ++i)
        if (std::fabs(curve->points[i].x - t) <= tolerance) return i;
    return -1;
}

void Rate(Signal *signal, const Loadcase *loadcase, const Curve *limits, int exponent) {
    const Curve *reference = signal->meanCurve;
    const Curve *simulation = signal->caeCurve;
    const double dt = signal->t_inter;
    const double tolerance = 0.1 * dt;
    // Both curves must have a point within a tenth of a step of t_min; otherwise C1 is 0 and a
    // warning is printed.
    int r = PointNear(reference, signal->t_min, tolerance);
    int s = PointNear(simulation, signal->t_min, tolerance);
    if (r < 0 || s < 0) {
        signal->C1 = 0;
        VelkPrintMessage(VelkFormat("Warning: no curve point at t_min for signal %s, loadcase %s\n",
                                    Shown(signal->name), Shown(loadcase->NAM_LC))
                             .c_str());
        return;
    }
    const int referenceCount = PointCount(reference);
    const int simulationCount = PointCount(simulation);
    const double end = signal->t_max + 0.1 * dt;
    double t = signal->t_min;
    double sum = 0;
    int rated = 0;
    // Reference, limit and simulation indices advance together, one t_inter step each. Rating
    // stops at the end of either curve or past t_max. Example: t_min 0, t_max 1, dt 0.5 gives end
    // 1.05, so points at 0, 0.5 and 1 are rated.
    do {
        sum += CorridorScore(simulation->points[s].y, limits[kInnerLow].points[r].y, limits[kInnerUpp].points[r].y,
                             limits[kOuterLow].points[r].y, limits[kOuterUpp].points[r].y, exponent);
        ++rated;
        t += dt;
        ++r;
        ++s;
    } while (s < simulationCount && r < referenceCount && t < end);
    // The do-while rates at least one point, so rated is never 0 here.
    signal->C1 = sum / rated;
}

}  // namespace

int LoadcaseCorridorCorrelation(Loadcase *loadcase) {
    // ISO18571 always uses exponent 2; other methods use the global K.
    const int exponent = loadcase->METHOD == kMethodIso18571 ? 2 : WS->params->K;
    for (int i = 0; i < loadcase->signalCount; ++i) {
        Signal *signal = &loadcase->signals[i];
        LogSignalProgress(signal);
        Curve *limits = NewLimitCurves(signal);
        // Corridor file curves take precedence over a generated corridor.
        if (signal->corridorFileCurves != nullptr)
            CorridorFromFile(signal, limits);
        else
            GeneratedCorridor(signal, i, loadcase, limits);
        Rate(signal, loadcase, limits, exponent);
    }
    return 0;
}
