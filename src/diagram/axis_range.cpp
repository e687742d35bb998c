#include "diagram/axis_range.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/memory.h"
#include "base/text_helpers.h"

namespace {

// PreT_LC / PostT_LC special values, recognised within this distance.
constexpr double kSpecialTolerance = 0.00001;

bool HasPoints(const Curve *curve) {
    return curve != nullptr && curve->pointCount > 0 && curve->points != nullptr;
}

// Widens a range narrower than 1e-10 outward: a tenth of each end's
// magnitude, ±0.5 for an end at 0. Scaling by 0.9 and 1.1 instead would turn a
// negative range inside out.
double WidenedLow(double v) { return std::fabs(v) < 1e-10 ? -0.5 : v - 0.1 * std::fabs(v); }
double WidenedHigh(double v) { return std::fabs(v) < 1e-10 ? 0.5 : v + 0.1 * std::fabs(v); }

// Nice-range bands: b above the previous row's bound up to `upTo` gives the
// span factor U and the interval count g. b exactly 1 is its own row; any
// other value (above 9, below 1, negative) takes 10 and 10.
struct Band {
    double upTo;
    double spanFactor;
    int32_t intervals;
};
constexpr Band kBands[] = {
    {1.2, 1.2, 6}, {1.5, 1.5, 5}, {1.8, 1.8, 6}, {2.0, 2.0, 10}, {2.1, 2.1, 7}, {2.4, 2.4, 8},
    {2.5, 2.5, 5}, {3.0, 3.0, 6}, {3.5, 3.5, 7}, {4.0, 4.0, 8},  {4.5, 4.5, 9}, {5.0, 5.0, 10},
    {6.0, 6.0, 6}, {7.0, 7.0, 7}, {8.0, 8.0, 8}, {9.0, 9.0, 9},
};

void LookUpBand(double b, double *spanFactor, int32_t *intervals) {
    *spanFactor = 10.0;
    *intervals = 10;
    if (b == 1.0) {
        *spanFactor = 1.0;
        return;
    }
    if (!(b > 1.0)) return;
    for (const Band &band : kBands) {
        if (b <= band.upTo) {
            *spanFactor = band.spanFactor;
            *intervals = band.intervals;
            return;
        }
    }
}

// The nice range of an ordered, finite, non-degenerate [lo, hi]; false when
// the arithmetic leaves the finite numbers.
bool NiceRange(double *lo, double *hi, int32_t *intervals) {
    const double r = *hi - *lo;
    int k = static_cast<int>(std::log10(std::fabs(r)));
    if (std::fabs(r) < 1.0) k -= 1;
    const double decade = std::pow(10.0, k);
    double spanFactor = 10.0;
    int32_t g = 10;
    LookUpBand(r / decade, &spanFactor, &g);
    const double step = decade * spanFactor / g;
    // The quotients stay in double: far from 0 they exceed any int.
    const double qLow = std::floor(*lo / step);
    const double qHigh = std::ceil(*hi / step);
    const double low = qLow * step;
    double high = qHigh * step;
    double count = qHigh - qLow;
    if (!(count >= 1.0)) {
        count = 1.0;
        high = low + step;
    }
    if (!std::isfinite(step) || !(step > 0) || !std::isfinite(low) || !std::isfinite(high) || count > 1e6) {
        return false;
    }
    *lo = low;
    *hi = high;
    *intervals = static_cast<int32_t>(count);
    return true;
}

// A tick that lands next to 0 through the summed steps is 0, so that it
// prints as "0.0" and not as "-0.0" or "-1.8e-16". The ends are stored in
// single precision, each off by up to 2^-24 of itself; with the zero tick k
// of n intervals that leaves it up to k (n - k) / n × 2^-23 steps from 0, at
// most 3.6e-7 steps for n ≤ 12. Every other tick is a whole step away.
constexpr double kZeroTickShare = 1e-6;
double Snapped(double v, double step) { return std::fabs(v) <= kZeroTickShare * std::fabs(step) ? 0.0 : v; }

constexpr int kMaxPrecision = 5;
constexpr size_t kLabelBuffer = 512;  // "%9.5f" of any double fits

// One precision pass: true when every tick reads back within 3 % and no two
// neighbours print alike.
bool PrecisionPassHolds(const char *format, bool exponent, double min, double step, int32_t n) {
    char text[kLabelBuffer];
    char previous[kLabelBuffer] = "";
    double v = min;
    for (int32_t k = 0; k <= n; ++k, v += step) {
        const double value = Snapped(v, step);
        std::snprintf(text, sizeof text, format, value);
        const bool skipped = std::fabs(value) <= (exponent ? 1e-15 : 1e-7);
        if (!skipped) {
            const double readBack = std::strtod(text, nullptr);
            if (std::fabs(1.0 - std::fabs(readBack / value)) > 0.03) return false;
        }
        if (k > 0 && std::strcmp(text, previous) == 0) return false;
        std::memcpy(previous, text, sizeof text);
    }
    return true;
}

// The smallest and largest of the values added; NaN values are passed over.
struct Extent {
    bool any = false;
    double low = 0.0;
    double high = 0.0;
    void Add(double y) {
        if (std::isnan(y)) return;
        if (!any || y < low) low = y;
        if (!any || y > high) high = y;
        any = true;
    }
};

// v rounded to single precision. Through a volatile float: GCC 12's SLP
// vectoriser drops a pair of adjacent double-to-float-to-double conversions
// at -O2 (checked with 12.2), which would leave the ends unrounded.
double RoundedToFloat(double v) {
    volatile float rounded = static_cast<float>(v);
    return rounded;
}

}  // namespace

void StoreAxisRange(DiagramAxis *axis, double min, double max, int32_t intervals) {
    axis->intervals = intervals;
    axis->min = RoundedToFloat(min);
    axis->max = RoundedToFloat(max);
    CreateAxisNumbers(axis);
}

void CalculateDrawRangeX(const Loadcase *lc, const Signal *signal, const Curve *curve, double *xMin,
                         double *xMax) {
    if (lc == nullptr || signal == nullptr || !HasPoints(curve)) {
        *xMin = 0.0;
        *xMax = 1.0;
        return;
    }
    const double d = signal->t_max - signal->t_min;
    const double first = curve->points[0].x;
    const double last = curve->points[curve->pointCount - 1].x;
    double lo;
    if (std::fabs(lc->PreT_LC + 1.0) < kSpecialTolerance) {
        lo = first;
    } else if (std::fabs(lc->PreT_LC + 2.0) < kSpecialTolerance) {
        lo = 0.0;
    } else {
        lo = signal->t_min - lc->PreT_LC * d;
        if (lo < first) lo = first;
    }
    double hi;
    if (std::fabs(lc->PostT_LC + 1.0) < kSpecialTolerance) {
        hi = last;
    } else {
        hi = signal->t_max + lc->PostT_LC * d;
        if (hi > last) hi = last;
    }
    if (signal->ratingType == kRatingCorridor && signal->corridorFileCurves != nullptr) {
        for (int32_t i = 0; i < signal->corridorFileCurveCount; ++i) {
            const Curve &c = signal->corridorFileCurves[i];
            if (!HasPoints(&c)) continue;
            if (c.points[0].x < lo) lo = c.points[0].x;
            if (c.points[c.pointCount - 1].x > hi) hi = c.points[c.pointCount - 1].x;
        }
    }
    if (hi - lo < 1e-10) {
        lo = WidenedLow(lo);
        hi = WidenedHigh(hi);
    }
    *xMin = lo;
    *xMax = hi;
}

int CalculateAutoRange(double *min, double *max, int32_t *intervals) {
    double lo = *min;
    double hi = *max;
    if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(hi - lo)) {
        lo = -0.5;
        hi = 0.5;
    }
    if (lo > hi) std::swap(lo, hi);
    if (hi - lo <= 1e-20) {
        if (std::fabs(lo) < 1e-10) {
            lo = -0.5;
            hi = 0.5;
        } else if (lo > 0) {
            lo *= 0.9;
            hi *= 1.1;
        } else {
            lo *= 1.1;
            hi *= 0.9;
        }
    }
    if (!std::isfinite(hi - lo) || !NiceRange(&lo, &hi, intervals)) {
        lo = -0.5;
        hi = 0.5;
        NiceRange(&lo, &hi, intervals);
    }
    *min = lo;
    *max = hi;
    return 1;
}

void FreeAxisNumbers(DiagramAxis *axis) {
    if (axis->labels != nullptr) {
        for (int32_t k = 0; k < axis->labelCount; ++k) FreeMemo(axis->labels[k].text);
        FreeMemo(axis->labels);
    }
    axis->labelCount = 0;
}

void CreateAxisNumbers(DiagramAxis *axis) {
    FreeAxisNumbers(axis);
    const int32_t n = axis->intervals > 0 ? axis->intervals : 0;
    axis->labels = GetMemoOf<AxisNumber>(n + 1);
    axis->labelCount = n + 1;

    const double min = axis->min;
    const double max = axis->max;
    const float absMax = static_cast<float>(std::fabs(max));
    const float absMin = static_cast<float>(std::fabs(min));
    const bool exponent =
        absMax > 1e7f || absMin > 1e7f || (absMax < 0.00001f && absMin < 0.00001f);
    const double step = n > 0 ? (max - min) / n : 0.0;

    char format[32];
    int precision = 0;
    for (;;) {
        std::snprintf(format, sizeof format, exponent ? "%%%d.%de" : "%%%d.%df", 4 + precision, precision);
        if (PrecisionPassHolds(format, exponent, min, step, n) || precision >= kMaxPrecision) break;
        ++precision;
    }

    char text[kLabelBuffer];
    double v = min;
    for (int32_t k = 0; k <= n; ++k, v += step) {
        std::snprintf(text, sizeof text, format, Snapped(v, step));
        axis->labels[k].text = StrDup(CleanString(text));
    }
}

void SetDiagramAxisRange(Diagram *diagram, const Loadcase *lc, Signal *signal, const Curve *curve) {
    if (diagram == nullptr || lc == nullptr || signal == nullptr || !HasPoints(curve)) return;
    if (diagram->xAxisCount < 1 || diagram->yAxisCount < 1) return;

    double lo = 0.0;
    double hi = 1.0;
    int32_t intervals = 1;
    CalculateDrawRangeX(lc, signal, curve, &lo, &hi);
    CalculateAutoRange(&lo, &hi, &intervals);
    StoreAxisRange(&diagram->xAxes[0], lo, hi, intervals);

    // The y extent of the points inside [t_min, t_max]; the marker lines
    // ("t min", "t max") span the previous extent and never widen it.
    Extent inside;
    Extent all;
    for (int32_t i = 0; i < diagram->curveCount; ++i) {
        const DiagramCurve &entry = diagram->curves[i];
        if ((entry.flags & kDiagramCurveOwned) != 0 || !HasPoints(entry.curve)) continue;
        for (int32_t p = 0; p < entry.curve->pointCount; ++p) {
            const CurvePoint &point = entry.curve->points[p];
            all.Add(point.y);
            if (point.x >= signal->t_min && point.x <= signal->t_max) inside.Add(point.y);
        }
    }
    // No point inside the interval: the extent of all points (-0.5 to 0.5
    // without any), so that neither the axis nor the stored extent is turned
    // inside out.
    const Extent &used = inside.any ? inside : all;
    const double yLow = used.any ? used.low : -0.5;
    const double yHigh = used.any ? used.high : 0.5;
    signal->yMin = yLow;
    signal->yMax = yHigh;

    lo = lc->MinOrd_LC > -kUnsetLimit ? lc->MinOrd_LC * yLow : yLow - 0.01 * (yHigh - yLow);
    hi = lc->MaxOrd_LC < kUnsetLimit ? lc->MaxOrd_LC * yHigh : yHigh + 0.01 * (yHigh - yLow);
    CalculateAutoRange(&lo, &hi, &intervals);
    StoreAxisRange(&diagram->yAxes[0], lo, hi, intervals);
}
