#include "pipeline/corridor_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/message_format.h"
#include "control/signal_types.h"
#include "pipeline/abscissa.h"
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
struct UnitFactors {
    double x = 1;
    double y = 1;
    double yShift = 0;  // temperatures: offsets to kelvin, not factors
    bool temperature = false;
};

// The abscissa as messages name it: "at time 0.011", "the times of curve 4";
// over another dimension by its name, "at displacement 12", "the
// displacement values of curve 2".
struct AbscissaWords {
    std::string name;
    std::string values;
};

AbscissaWords AbscissaOf(const Signal *signal) {
    const std::string name = AbscissaName(signal);
    if (name == "time") return {name, "times"};
    return {name, name + " values"};
}

UnitFactors CorridorUnitFactors(const Signal *signal) {
    const UnitTable *in = WS->internalUnits;
    const UnitTable *out = WS->outputUnits;
    const int xType = AbscissaType(signal);
    UnitFactors f;
    f.x = in->scale[xType] / out->scale[xType];
    const int type = signal->meanCurve != nullptr ? signal->meanCurve->signalType : 0;
    f.temperature = type == kTypeTemperature;
    f.y = f.temperature ? 1.0 : in->scale[type] / out->scale[type];
    f.yShift = f.temperature ? in->scale[type] - out->scale[type] : 0.0;
    return f;
}

void ConvertToOutputUnits(Signal *signal, const UnitFactors &f) {
    for (int c = 0; c < signal->corridorFileCurveCount; ++c) {
        Curve *curve = &signal->corridorFileCurves[c];
        for (int k = 0; k < curve->pointCount; ++k) {
            curve->points[k].x *= f.x;
            curve->points[k].y = f.temperature ? curve->points[k].y + f.yShift : curve->points[k].y * f.y;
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

// Exactly two points: cut after the second, or a single point followed by
// (0, 0) (the curve holds at least one).
void MakeTwoPoints(Curve *curve) {
    CurvePoint two[2] = {curve->points[0], curve->pointCount > 1 ? curve->points[1] : CurvePoint{0, 0}};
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

    // A one-sided limit is a level: its first ordinate is all that it reads,
    // so one point is enough. The limits of a window and of a corridor pair
    // are lines between at least two points: a single point would be filled
    // up with (0, 0) into a limit at 0, a time window or a sloping limit that
    // the file never held. An empty limit holds no level either.
    const int needed = oneSided ? 1 : 2;
    for (int c = 0; c < n; ++c) {
        const Curve &limit = signal->corridorFileCurves[c];
        if (limit.pointCount < needed)
            VelkFatal("Error: Corridor curve %d (%s) in file %s holds %d points; its limit needs at least %d", c + 1,
                      Shown(limit.name), Shown(signal->corridorFile), limit.pointCount, needed);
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

// The step of the last decimal that the given values (the ordinates or the
// abscissas of `count` points) were written with: the fewest decimals with
// which every value that is not 0 reads back as itself (0.036 and -0.002
// give 0.001, 12.5 gives 0.1, 80 gives 1). Values that need more than 17
// decimals, and zeros only, tell nothing (0 then).
double WrittenResolution(const CurvePoint *points, int count, double CurvePoint::*axis) {
    constexpr int kMostDecimals = 17;
    int decimals = -1;
    char text[400];
    for (int k = 0; k < count; ++k) {
        const double v = points[k].*axis;
        if (v == 0 || !std::isfinite(v) || std::fabs(v) > 1e300) continue;
        for (int d = decimals < 0 ? 0 : decimals; d <= kMostDecimals; ++d) {
            std::snprintf(text, sizeof text, "%.*f", d, v);
            if (std::strtod(text, nullptr) == v) {
                decimals = d;
                break;
            }
        }
    }
    return decimals < 0 ? 0 : std::pow(10.0, -decimals);
}

// The place of the first point of each limit whose time goes back, as
// messages name it; empty for a limit that runs forward.
using StepsBack = std::array<std::string, 4>;

// One rule between two limits: `first` must not lie above (or below)
// `second`.
struct LimitRule {
    int first;
    int second;
    bool firstBelow;  // the rule: first <= second; else first >= second
};

// The limits that a corridor file gives, in their order, and the rules
// between them.
struct LimitOrder {
    std::vector<LimitRule> rules;
    std::vector<const char *> roles;
    const char *order;  // what the file's curves must be, for the message
    bool alongAbscissa = false;  // the rules compare abscissas (after, before), not values (above, below)
};

// Four limits: inner lower, inner upper, outer lower, outer upper.
const LimitOrder kFourLimits = {
    {
        {0, 1, true},   // inner lower below inner upper
        {2, 3, true},   // outer lower below outer upper
        {0, 2, false},  // inner lower not below outer lower
        {1, 3, true},   // inner upper not above outer upper
    },
    {"inner lower limit", "inner upper limit", "outer lower limit", "outer upper limit"},
    "its four curves must be the inner lower, inner upper, outer lower and outer upper limit, in this order",
};

// A lower and an upper limit, from which the outer pair is made by moving
// them apart (so that pair keeps its order by itself).
const LimitOrder kLimitPair = {
    {{0, 1, true}},
    {"lower limit", "upper limit"},
    "its two curves must be the lower and the upper limit, in this order",
};

// An ISO 9790 window is rated as the span from its first curve to its
// second: a value window from the first curve's level up to the second's,
// a time window from the first line's time on to the second's. Written the
// other way round it holds no value and rates every peak as missing it, so
// a window over negative values is written the same way, lower level first.
const LimitOrder kLevelWindow = {
    {{0, 1, true}},
    {"lower level", "upper level"},
    "its two curves must be the lower and the upper level, in this order",
};

const LimitOrder kTimeWindow = {
    {{0, 1, true}},
    {"start of the window", "end of the window"},
    "its two curves must be the start and the end of the window, in this order",
    true,
};

// Whether `first` lies beyond `second` against the rule: touching is
// allowed, and so is a crossing within the digits written (a value rounded
// onto the other) or within a millionth of the values (numbers written with
// seven digits).
bool Crosses(double first, double second, bool firstBelow, double digits) {
    const double tolerance = digits + 1e-6 * std::fmax(std::fabs(first), std::fabs(second));
    const double crossing = firstBelow ? first - second : second - first;
    return crossing > tolerance;
}

// The message of two curves out of their order; `place` (empty, or " at
// time 0.011") says where.
std::string OutOfOrderMessage(const Signal *signal, const LimitOrder &limits, const LimitRule &rule,
                              const std::string &place) {
    const char *relation = limits.alongAbscissa ? (rule.firstBelow ? "after" : "before")
                                                : (rule.firstBelow ? "above" : "below");
    return VelkFormat("Error: Corridor file %s: the %s (curve %d, %s) lies %s the %s (curve %d, %s)%s; %s",
                      Shown(signal->corridorFile), limits.roles[static_cast<size_t>(rule.first)], rule.first + 1,
                      Shown(signal->corridorFileCurves[rule.first].name), relation,
                      limits.roles[static_cast<size_t>(rule.second)], rule.second + 1,
                      Shown(signal->corridorFileCurves[rule.second].name), place.c_str(), limits.order);
}

// The curves are taken in their order; a file that gives them in another
// (the upper before the lower, the outer pair before the inner) would be
// rated against a corridor turned inside out, without a word. So over the
// rated interval [t0, t1] a lower limit must not lie above its upper one,
// nor an inner limit outside its outer one, by the rule of `Crosses`. The
// limits are lines between their points, so the largest crossing lies at a
// point of one of the two curves or at an end of the interval; only places
// where both curves are defined count, and the first crossing in time is
// named, together with a step back in the times of either limit, which is
// the likelier cause then.
void CheckLimitOrder(const Signal *signal, const LimitOrder &limits, double t0, double t1,
                     const double (&resolution)[4], const UnitFactors &factors, const StepsBack &stepsBack) {
    if (!(t0 <= t1)) return;
    const double yScale = std::fabs(factors.y);
    const AbscissaWords abscissa = AbscissaOf(signal);
    std::vector<double> places;
    for (const LimitRule &rule : limits.rules) {
        const Curve &a = signal->corridorFileCurves[rule.first];
        const Curve &b = signal->corridorFileCurves[rule.second];
        places.assign({t0, t1});
        for (const Curve *c : {&a, &b})
            for (int k = 0; k < c->pointCount; ++k)
                if (c->points[k].x >= t0 && c->points[k].x <= t1) places.push_back(c->points[k].x);
        std::sort(places.begin(), places.end());  // the message names the first crossing
        const double digits = std::fmax(resolution[rule.first], resolution[rule.second]) * yScale;
        for (const double x : places) {
            double ya = 0, yb = 0;
            if (GetVelkYValue(&a, x, &ya) == 0 || GetVelkYValue(&b, x, &yb) == 0) continue;
            if (!Crosses(ya, yb, rule.firstBelow, digits)) continue;
            std::string message =
                OutOfOrderMessage(signal, limits, rule, VelkFormat(" at %s %g", abscissa.name.c_str(), x / factors.x));
            for (const int k : {rule.first, rule.second})
                if (!stepsBack[static_cast<size_t>(k)].empty())
                    message += VelkFormat("; the %s of curve %d go back at %s", abscissa.values.c_str(), k + 1,
                                          stepsBack[static_cast<size_t>(k)].c_str());
            Fatal(message);
        }
    }
}

// The place of a point in the file, as messages name it.
std::string PlaceOfPoint(const CurvePointLines &lines, int curve, int point) {
    const size_t c = static_cast<size_t>(curve), p = static_cast<size_t>(point);
    if (c < lines.size() && p < lines[c].size()) return VelkFormat("line %d", lines[c][p]);
    return VelkFormat("point %d", point + 1);
}

// A hand-digitised limit often holds a point a little behind its
// neighbour. Such a limit is read as it stands (the coverage check takes its
// first and last time, the rating interpolates in it as it is), and each
// step back is named in a warning with the file, the curve and the line, so
// that a mistyped time does not pass unseen. Equal times (a step) are no
// step back. Times are those of the file, before any unit conversion.
// Returns the first step back of each limit, for the order check.
StepsBack WarnOfLimitTimesGoingBack(const Signal *signal, const CurvePointLines &lines) {
    StepsBack first;
    const char *path = Shown(signal->corridorFile);
    const AbscissaWords abscissa = AbscissaOf(signal);
    const int count = std::min(signal->corridorFileCurveCount, static_cast<int32_t>(first.size()));
    for (int k = 0; k < count; ++k) {
        const Curve &limit = signal->corridorFileCurves[k];
        for (int i = 1; i < limit.pointCount; ++i) {
            const double before = limit.points[i - 1].x, time = limit.points[i].x;
            if (time >= before) continue;
            const std::string place = PlaceOfPoint(lines, k, i);
            if (first[static_cast<size_t>(k)].empty()) first[static_cast<size_t>(k)] = place;
            prep::Warn(VelkFormat("Warning: Corridor file %s: the %s of curve %d (%s) go back at %s, from %g to "
                                  "%g; the limit is read as it stands\n",
                                  path, abscissa.values.c_str(), k + 1, Shown(limit.name), place.c_str(), before,
                                  time));
        }
    }
    return first;
}

// Limit curves, as the file wrote them: the warnings of their steps back are
// given, and what the order check needs from the values as written is kept
// before the conversion into output units blurs it.
struct LimitsAsWritten {
    StepsBack stepsBack;
    double resolution[4] = {0, 0, 0, 0};           // of the values compared
    double abscissaResolution[4] = {0, 0, 0, 0};  // of the abscissas compared (a window's lines)
    UnitFactors factors;
};

LimitsAsWritten ConvertLimits(Signal *signal, const CurvePointLines &lines) {
    LimitsAsWritten written;
    written.stepsBack = WarnOfLimitTimesGoingBack(signal, lines);
    for (int k = 0; k < std::min(signal->corridorFileCurveCount, 4); ++k) {
        const Curve &limit = signal->corridorFileCurves[k];
        written.resolution[k] = WrittenResolution(limit.points, limit.pointCount, &CurvePoint::y);
    }
    written.factors = CorridorUnitFactors(signal);
    ConvertToOutputUnits(signal, written.factors);
    return written;
}

// A window compares only the first point of each of its two curves: their
// values (a value window) or their abscissas (a time window).
LimitsAsWritten ConvertWindow(Signal *signal) {
    LimitsAsWritten written;
    for (int k = 0; k < std::min(signal->corridorFileCurveCount, 2); ++k) {
        const Curve &line = signal->corridorFileCurves[k];
        const int first = std::min(line.pointCount, 1);
        written.resolution[k] = WrittenResolution(line.points, first, &CurvePoint::y);
        written.abscissaResolution[k] = WrittenResolution(line.points, first, &CurvePoint::x);
    }
    written.factors = CorridorUnitFactors(signal);
    ConvertToOutputUnits(signal, written.factors);
    return written;
}

// A shaped window in its order: the first curve's level not above the
// second's, or the first line not after the second, by the rule of the
// limits' order.
void CheckWindowOrder(const Signal *signal, const LimitsAsWritten &written) {
    const bool timeWindow = signal->timeWindow == 1;
    const LimitOrder &window = timeWindow ? kTimeWindow : kLevelWindow;
    double CurvePoint::*const axis = timeWindow ? &CurvePoint::x : &CurvePoint::y;
    const double(&resolution)[4] = timeWindow ? written.abscissaResolution : written.resolution;
    const double digits =
        std::fmax(resolution[0], resolution[1]) * std::fabs(timeWindow ? written.factors.x : written.factors.y);
    const LimitRule &rule = window.rules[0];
    const CurvePoint &first = signal->corridorFileCurves[rule.first].points[0];
    const CurvePoint &second = signal->corridorFileCurves[rule.second].points[0];
    if (Crosses(first.*axis, second.*axis, rule.firstBelow, digits))
        Fatal(OutOfOrderMessage(signal, window, rule, ""));
}

}  // namespace

int ReadLoadcaseCorridorfiles(Loadcase *loadcase) {
    for (int s = 0; s < loadcase->signalCount; ++s) {
        Signal *signal = &loadcase->signals[s];
        if (signal->corridorFile == nullptr) continue;
        CurvePointLines lines;
        const int rc = ReadCurvesWithLines(signal->corridorFile, &signal->corridorFileCurves,
                                           &signal->corridorFileCurveCount, &lines);
        if (rc != 0) return rc;
        // Every curve of a corridor file is a limit.
        for (int c = 0; c < signal->corridorFileCurveCount; ++c)
            if (signal->corridorFileCurves[c].readFault != nullptr)
                VelkFatal("%s", signal->corridorFileCurves[c].readFault);

        if (loadcase->METHOD == kMethodIso9790) {
            // Shaped from values in output units, like the interval and the
            // ordinate range that the shapes take in. A corridor pair is two
            // limits, read and ordered as the limits of the other methods
            // are, wherever both are defined (the pair is rated over their
            // whole span); level lines and windows read only their first
            // points, and a window's two are held to their order once it
            // is known whether they are levels or times.
            const bool pair = signal->corridorFileCurveCount == 2 && signal->ratingType == kRatingCorridor;
            const bool window = signal->corridorFileCurveCount == 2 && signal->ratingType == kRatingPeak;
            LimitsAsWritten limits;
            if (pair) {
                limits = ConvertLimits(signal, lines);
                CheckLimitOrder(signal, kLimitPair, -HUGE_VAL, HUGE_VAL, limits.resolution, limits.factors,
                                limits.stepsBack);
            } else if (window) {
                limits = ConvertWindow(signal);
            } else {
                ConvertToOutputUnits(signal, CorridorUnitFactors(signal));
            }
            if (ShapeIso9790(signal)) NameLimits(signal);
            if (window) CheckWindowOrder(signal, limits);
            continue;
        }
        // VELK and ISO/TS 18571 both read four limits in one order.
        if (signal->corridorFileCurveCount != 4)
            VelkFatal("Error: Corridor file %s contains %d != 4 curves", Shown(signal->corridorFile),
                         signal->corridorFileCurveCount);
        NameLimits(signal);
        const LimitsAsWritten limits = ConvertLimits(signal, lines);
        if (loadcase->METHOD == kMethodVelk) FitIntervalIntoCorridor(signal);
        CheckLimitOrder(signal, kFourLimits, signal->t_min, signal->t_max, limits.resolution, limits.factors,
                        limits.stepsBack);
    }
    return 0;
}
