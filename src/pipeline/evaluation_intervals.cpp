#include "pipeline/evaluation_intervals.h"

#include <cmath>
#include <string>

#include "base/memory.h"
#include "base/message_format.h"
#include "base/messages.h"
#include "control/signal_types.h"
#include "pipeline/prep_text.h"
#include "pipeline/resampling.h"

namespace {


const char *NameOf(const Loadcase *loadcase) { return Shown(loadcase->NAM_LC); }

// Channels of one measurement differ only in their second-to-last character
// (the direction): that character is replaced by '_'. A shorter name is its
// own key.
std::string GroupKey(const char *name) {
    std::string key = name;
    if (key.size() >= 2) key[key.size() - 2] = '_';
    return key;
}

void FreeCurve(Curve *&curve) {
    if (curve == nullptr) return;
    EmptyCurveRecord(curve);
    FreeMemo(curve);
}

bool HasPoints(const Curve *curve) { return curve != nullptr && curve->pointCount > 0; }

[[noreturn]] void ThresholdNeverReached(const char *which, const Loadcase *loadcase, const Signal *signal) {
    VelkFatal("Error: A value of %s * ynorm is never reached for loadcase %s, signal %s -> Can't determine "
                 "evaluation interval",
                 which, NameOf(loadcase), Shown(signal->name));
}

// What, if anything, reads a signal's own Y_norm as a size: a generated
// corridor, the thresholds of an automatic bound, or the tail cut of an end
// taken from the first signal. A signal with a corridor file and bounds that
// need none of these never reads it (a small signal takes its sibling's
// width instead and never comes here). Null when nothing reads it.
const char *NormalisationUse(const Signal *signal) {
    if (signal->tMinMode == 1 || signal->tMaxMode == 1)
        return "Y_norm sets the thresholds that find this signal's automatic evaluation interval";
    if (signal->tMaxMode == -1 && std::fabs(WS->params->B_DELTA_END) > 0.00001) {
        double value = 0;
        if (GetVelkYValue(signal->meanCurve, signal->t_max, &value) != 0)
            return "Y_norm sets the band in which B_DELTA_END cuts this signal's evaluation interval";
    }
    if (signal->corridorFile == nullptr)
        return "Y_norm sizes the corridor that is generated for this signal (it has no corridor file)";
    return nullptr;
}

// A Y_norm of 0 or below, or a rating-type word (which leaves it at 0), where
// the rating reads it: the corridor would shrink to the reference curve and
// the thresholds would take the first point. Where nothing reads it, it
// does no harm.
void CheckNormalisationValue(const Loadcase *loadcase, const Signal *signal) {
    const bool word = signal->ratingWord != nullptr;
    if (!word && (IsUnsetHigh(signal->Y_norm) || signal->Y_norm > 0.0)) return;
    const char *use = NormalisationUse(signal);
    if (use == nullptr) return;
    const std::string at = VelkFormat(", signal %s, loadcase %s, line %d\n%s", Shown(signal->name),
                                      NameOf(loadcase), signal->controlLine, use);
    if (word)
        VelkPrintError(("Error: Y_norm " + std::string(signal->ratingWord) + " is a rating type of METHOD ISO9790" + at)
                           .c_str());
    VelkPrintError((VelkFormat("Error: Y_norm = %f <= 0.0", signal->Y_norm) + at).c_str());
}

// Y_norm in output units: the extremum of the reference curve inside the
// interval, or the given value converted from internal units.
void SetNormalisationValue(Signal *signal) {
    const Curve *reference = signal->meanCurve;
    const CurvePoint *p = reference->points;
    const int n = reference->pointCount;
    if (IsUnsetHigh(signal->Y_norm)) {
        double peak = 0;
        for (int k = 0; k < n && p[k].x <= signal->t_max; ++k)
            if (p[k].x >= signal->t_min) peak = std::fmax(peak, std::fabs(p[k].y));
        signal->Y_norm = peak;
    } else if (reference->signalType != kTypeTemperature) {
        // A width of temperatures is the same in kelvin and degrees Celsius;
        // the temperature rows hold offsets, not factors.
        const int type = reference->signalType;
        signal->Y_norm = signal->Y_norm * WS->internalUnits->scale[type] / WS->outputUnits->scale[type];
    }
}

// Where the reference curve first reaches A_THRES * Y_norm (ta) and last
// reaches B_THRES * Y_norm (tb); found only for a signal with an automatic bound.
struct Crossings {
    bool found = false;
    double ta = 0;
    double tb = 0;
};

Crossings FindThresholdCrossings(const Loadcase *loadcase, const Signal *signal) {
    Crossings crossings;
    if (signal->tMinMode != 1 && signal->tMaxMode != 1) return crossings;
    const GlobalParams *params = WS->params;
    const char *lcName = NameOf(loadcase);
    const char *name = Shown(signal->name);
    const CurvePoint *p = signal->meanCurve->points;
    const int n = signal->meanCurve->pointCount;

    if (n <= 0) ThresholdNeverReached("a_thres", loadcase, signal);
    const double startLevel = params->A_THRES * signal->Y_norm;
    int k = 0;
    while (k < n && !(std::fabs(p[k].y) >= startLevel)) ++k;
    if (k == n) ThresholdNeverReached("a_thres", loadcase, signal);
    crossings.ta = p[k].x;
    if (k == 0)
        prep::Warn(VelkFormat("Warning: t_min calculated by A_THRES is first curve value; loadcase %s, signal %s.\n",
                              lcName, name));
    if (IsUnsetHigh(crossings.ta)) ThresholdNeverReached("a_thres", loadcase, signal);

    if (n < 2) ThresholdNeverReached("b_thres", loadcase, signal);
    const double endLevel = params->B_THRES * signal->Y_norm;
    if (std::fabs(p[n - 1].y) >= endLevel) {
        crossings.tb = p[n - 1].x;
        prep::Warn(VelkFormat("Warning: t_max calculated by B_THRES is last curve value; loadcase %s, signal %s.\n",
                              lcName, name));
    } else {
        // Backwards from the second-to-last point; the first point is never taken.
        k = n - 2;
        while (k >= 1 && !(std::fabs(p[k].y) >= endLevel)) --k;
        if (k < 1) ThresholdNeverReached("b_thres", loadcase, signal);
        crossings.tb = p[k].x;
    }
    if (IsUnsetHigh(crossings.tb)) ThresholdNeverReached("b_thres", loadcase, signal);
    crossings.found = true;
    return crossings;
}

// The start: the first signal's, or before ta by A_EVAL of the crossing span;
// never before the first time of the reference or the simulation curve.
void PlaceStart(const Loadcase *loadcase, Signal *signal, const Signal &first, const Crossings &crossings) {
    const Curve *reference = signal->meanCurve;
    const Curve *simulation = signal->caeCurve;
    double start = signal->tMinMode == -1
                       ? first.t_min
                       : crossings.ta - (crossings.tb - crossings.ta) * WS->params->A_EVAL;
    if (HasPoints(reference)) start = std::fmax(start, reference->points[0].x);
    if (HasPoints(simulation)) start = std::fmax(start, simulation->points[0].x);
    signal->t_min = start;
    if (signal->t_min > signal->t_max)
        VelkFatal("Error: Calculated t_min= %f > t_max= %f, loadcase %s, signal %s", signal->t_min, signal->t_max,
                  NameOf(loadcase), Shown(signal->name));
}

[[noreturn]] void CalculatedMaxBelowMin(const Loadcase *loadcase, const Signal *signal) {
    VelkFatal("Error: Calculated t_max= %f < t_min= %f, loadcase %s, signal %s", signal->t_max, signal->t_min,
              NameOf(loadcase), Shown(signal->name));
}

// Back over the flat tail of the reference curve to where it last changed by
// more than B_DELTA_END * Y_norm.
void CutFlatTail(const Loadcase *loadcase, Signal *signal) {
    const Curve *reference = signal->meanCurve;
    const CurvePoint *p = reference->points;
    double value = 0;
    const int right = GetVelkYValue(reference, signal->t_max, &value);
    if (right == 0) return;
    const double band = WS->params->B_DELTA_END * signal->Y_norm;
    double lo = value, hi = value;
    for (int k = right - 1; k > 0; --k) {
        lo = std::fmin(lo, p[k].y);
        hi = std::fmax(hi, p[k].y);
        if (hi - lo > band) {
            signal->t_max = p[k].x;
            return;
        }
    }
    VelkFatal("Error: B_DELTA_END reduces time interval to 0, loadcase %s, signal %s", NameOf(loadcase),
              Shown(signal->name));
}

// The end: the first signal's or tb, moved back over a flat tail, extended by
// A_EVAL of the crossing span while the reference curve reaches that far, and
// never after the simulation curve's last time.
void PlaceEnd(const Loadcase *loadcase, Signal *signal, const Signal &first, const Crossings &crossings) {
    const Curve *reference = signal->meanCurve;
    const Curve *simulation = signal->caeCurve;
    signal->t_max = signal->tMaxMode == -1 ? first.t_max : crossings.tb;
    if (signal->t_min > signal->t_max) CalculatedMaxBelowMin(loadcase, signal);
    if (std::fabs(WS->params->B_DELTA_END) > 0.00001) CutFlatTail(loadcase, signal);
    if (crossings.found) {
        const double extended = signal->t_max + (crossings.tb - crossings.ta) * WS->params->A_EVAL;
        if (HasPoints(reference) && reference->points[reference->pointCount - 1].x > extended)
            signal->t_max = extended;
    }
    if (HasPoints(simulation) && signal->t_max > simulation->points[simulation->pointCount - 1].x)
        signal->t_max = simulation->points[simulation->pointCount - 1].x;
    if (signal->t_min > signal->t_max) CalculatedMaxBelowMin(loadcase, signal);
}

// The step of the final interval: the interval in whole steps, none shorter
// than t_inter.
void SetTimeStep(Loadcase *loadcase, Signal *signal) {
    const double length = signal->t_max - signal->t_min;
    if (signal->t_inter > 0 && signal->t_inter > length)
        VelkFatal("Error: Calculated evaluation interval (%f) < time step (%f), loadcase %s, signal %s", length,
                  signal->t_inter, NameOf(loadcase), Shown(signal->name));
    signal->t_inter = CommonTimeStep(length, signal->t_inter, signal, loadcase);
}

// Resamples the signal's curves of every data file onto its final grid and
// makes its reference and simulation curves again.
void ResampleSignalOntoInterval(Loadcase *loadcase, int s) {
    Signal *signal = &loadcase->signals[s];
    FreeCurve(signal->meanCurve);
    FreeCurve(signal->sigmaCurve);
    for (int d = 0; d < loadcase->datafileCount; ++d) {
        Datafile *datafile = &loadcase->datafiles[d];
        // Methods that kept a single file's curves as read get their grid here.
        if (datafile->resampledCurves == nullptr) datafile->resampledCurves = GetMemoOf<Curve>(loadcase->signalCount);
        Curve *target = &datafile->resampledCurves[s];
        EmptyCurveRecord(target);
        *target = Curve{};
        CreateSplineCurve(&datafile->curves[s], target, loadcase->METHOD, signal->t_min, signal->t_inter);
    }
    SetReferenceCurves(loadcase, s);
}

}  // namespace

void FindSmallSignals(Loadcase *loadcase) {
    WriteToLogFile("  Looking for 'small' signals\n");
    const double minNorm = WS->params->MIN_NORM;
    if (minNorm == 0) return;

    for (int s = 0; s < loadcase->signalCount; ++s) {
        Curve *reference = loadcase->signals[s].meanCurve;
        if (reference == nullptr) continue;
        double peak = 0;
        for (int k = 0; k < reference->pointCount; ++k) peak = std::fmax(peak, std::fabs(reference->points[k].y));
        reference->peakAbs = peak;
    }

    for (int g = 0; g < loadcase->signalCount; ++g) {
        Signal *signal = &loadcase->signals[g];
        const Curve *reference = signal->meanCurve;
        if (reference == nullptr || reference->matchName == nullptr) continue;
        const std::string key = GroupKey(reference->matchName);
        for (int j = 0; j < loadcase->signalCount; ++j) {
            if (j == g) continue;
            const Curve *other = loadcase->signals[j].meanCurve;
            if (other == nullptr || other->matchName == nullptr || GroupKey(other->matchName) != key) continue;
            const double P = minNorm * other->peakAbs;
            if (P > reference->peakAbs && P > signal->auxWidth) {
                signal->auxWidth = P;
                signal->g_1 = 1.0;
                signal->g_2 = 0;
                signal->smallSignalOf = j + 1;
            }
        }
    }
}

void CalculateEvaluationIntervals(Loadcase *loadcase) {
    WriteToLogFile("  Calculating the evaluation intervals\n");
    const Signal &first = loadcase->signals[0];
    for (int s = 0; s < loadcase->signalCount; ++s) {
        Signal *signal = &loadcase->signals[s];
        if (signal->smallSignalOf != 0) continue;
        if (signal->tMinMode == -1) signal->t_min = first.t_min;
        if (signal->tMaxMode == -1) signal->t_max = first.t_max;
        CheckNormalisationValue(loadcase, signal);
        SetNormalisationValue(signal);
        const Crossings crossings = FindThresholdCrossings(loadcase, signal);
        if (signal->tMinMode != 0) PlaceStart(loadcase, signal, first, crossings);
        if (signal->tMaxMode != 0) PlaceEnd(loadcase, signal, first, crossings);
        SetTimeStep(loadcase, signal);
        ResampleSignalOntoInterval(loadcase, s);
    }
}

void AssignSmallSignals(Loadcase *loadcase) {
    WriteToLogFile("  Assign values for 'small' signals\n");
    const char *lcName = NameOf(loadcase);
    for (int s = 0; s < loadcase->signalCount; ++s) {
        Signal *signal = &loadcase->signals[s];
        const char *name = Shown(signal->name);
        if (signal->smallSignalOf != 0) {
            const Signal &dominating = loadcase->signals[signal->smallSignalOf - 1];
            signal->Y_norm = signal->auxWidth;
            bool copied = false;
            if (signal->tMinMode != 0) {
                signal->t_min = dominating.t_min;
                copied = true;
            }
            if (signal->tMaxMode != 0) {
                signal->t_max = dominating.t_max;
                copied = true;
            }
            if (copied) {
                const double length = signal->t_max - signal->t_min;
                if (signal->t_inter > 0 && signal->t_inter > length)
                    VelkFatal("Error: Calculated evaluation interval  (%f) < time step (%f), loadcase %s, signal %s",
                                 length, signal->t_inter, lcName, name);
                signal->t_inter = CommonTimeStep(length, signal->t_inter, signal, loadcase);
                ResampleSignalOntoInterval(loadcase, s);
            }
        }

        for (int d = 0; d < loadcase->datafileCount; ++d) {
            const Datafile &datafile = loadcase->datafiles[d];
            const Curve &curve = datafile.curves[s];
            if (curve.pointCount <= 0) continue;
            const double start = curve.points[0].x;
            const double end = curve.points[curve.pointCount - 1].x;
            if (start > signal->t_min)
                prep::Warn(VelkFormat("%s from file %s has start time %f > t_min = %f\n", name, Shown(datafile.path), start,
                                  signal->t_min));
            if (end < signal->t_max)
                prep::Warn(VelkFormat("%s from file %s has end time %f < t_max = %f\n", name, Shown(datafile.path), end,
                                  signal->t_max));
        }
    }
}
