#include "pipeline/resampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/memory.h"
#include "base/message_format.h"
#include "pipeline/prep_text.h"

namespace {

// A grid point this little beyond the last source abscissa is still produced;
// it only lies there through the rounding of b + k*c.
constexpr double kGridEndTolerance = 1e-9;

void ReplaceText(char *&field, const char *text) { field = StrDup(text); }

// Grid points are stored in an int-counted array.
constexpr double kMaxGridPoints = 2147483646.0;

constexpr double kCeilingTolerance = 1.1920929e-7;  // 2^-23
constexpr double kMaxSteps = 1e8;

// Work space of the spline, kept from call to call: resampling runs for every
// curve of every signal, and fresh pages for each call cost more than the
// arithmetic on long curves. The program is single-threaded.
void SplineWork(int n, double **cp, double **M) {
    static std::vector<double> work;
    const size_t needed = 2 * static_cast<size_t>(n);
    if (work.size() < needed) work.resize(needed);
    *cp = work.data();
    *M = work.data() + n;
}

}  // namespace

double OneTimeBound(const CurvePoint *points, int count) {
    return count < 2 ? 0.0 : std::fabs(points[count - 1].x - points[0].x) / (count - 1) * kOneTimeFraction;
}

bool HasRepeatedTimes(const CurvePoint *points, int count) {
    const double bound = OneTimeBound(points, count);
    for (int i = 1; i < count; ++i)
        if (IsOneTime(points[i - 1].x, points[i].x, bound)) return true;
    return false;
}

int MergeRepeatedTimes(CurvePoint *points, int count) {
    if (!HasRepeatedTimes(points, count)) return count;
    const double bound = OneTimeBound(points, count);
    int kept = 0;
    double sum = points[0].y;
    int group = 1;
    for (int r = 1; r < count; ++r) {
        if (IsOneTime(points[kept].x, points[r].x, bound)) {
            sum += points[r].y;
            ++group;
            continue;
        }
        points[kept].y = sum / group;
        points[++kept] = points[r];
        sum = points[r].y;
        group = 1;
    }
    points[kept].y = sum / group;
    return kept + 1;
}

void CopyCurveValues(Curve *target, const Curve *source) {
    if (source->xName != nullptr) ReplaceText(target->xName, source->xName);
    if (source->xUnit != nullptr) ReplaceText(target->xUnit, source->xUnit);
    if (source->xPamviewUnit != nullptr) ReplaceText(target->xPamviewUnit, source->xPamviewUnit);
    if (source->yName != nullptr) ReplaceText(target->yName, source->yName);
    if (source->yUnit != nullptr) ReplaceText(target->yUnit, source->yUnit);
    if (source->yPamviewUnit != nullptr) ReplaceText(target->yPamviewUnit, source->yPamviewUnit);
    if (source->matchName != nullptr) ReplaceText(target->matchName, source->matchName);
    if (source->label != nullptr) ReplaceText(target->label, source->label);
    target->signalType = source->signalType;
    target->signalIndex = source->signalIndex;
    target->yMin = source->yMin;
    target->yMax = source->yMax;
}

int CurveSort(const void *a, const void *b) {
    const int32_t ia = static_cast<const Curve *>(a)->signalIndex;
    const int32_t ib = static_cast<const Curve *>(b)->signalIndex;
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

void EmptyCurveRecord(Curve *curve) {
    FreeMemo(curve->xName);
    FreeMemo(curve->xUnit);
    FreeMemo(curve->xPamviewUnit);
    FreeMemo(curve->yName);
    FreeMemo(curve->yUnit);
    FreeMemo(curve->yPamviewUnit);
    FreeMemo(curve->name);
    FreeMemo(curve->matchName);
    FreeMemo(curve->label);
    FreeMemo(curve->valueFile);
    FreeMemo(curve->points);
    curve->pointCount = 0;
}

Curve *DuplicateCurve(const Curve *source, const char *label) {
    Curve *copy = GetMemoOf<Curve>();
    CopyCurveValues(copy, source);
    copy->pointCount = source->pointCount;
    if (source->pointCount > 0) {
        copy->points = GetMemoForOverwriteOf<CurvePoint>(source->pointCount);
        for (int i = 0; i < source->pointCount; ++i) copy->points[i] = source->points[i];
    }
    FreeMemo(copy->label);
    copy->label = StrDup(label);
    return copy;
}

namespace {

// The value at x on the segment from point mid to point mid + 1.
double InterpolateInInterval(const CurvePoint *p, int mid, double x) {
    const double w = p[mid + 1].x - p[mid].x;
    if (std::fabs(w) > 1e-10) return p[mid].y + (x - p[mid].x) * (p[mid + 1].y - p[mid].y) / w;
    return (p[mid].y + p[mid + 1].y) / 2;
}

}  // namespace

CurveCursor::CurveCursor(const Curve *curve) : curve_(curve), increasing_(curve->pointCount >= 2) {
    const CurvePoint *p = curve->points;
    for (int i = 0; increasing_ && i + 1 < curve->pointCount; ++i)
        increasing_ = std::isfinite(p[i].x) && std::isfinite(p[i + 1].x) && p[i].x < p[i + 1].x;
}

int CurveCursor::ValueAt(double x, double *y) {
    if (!increasing_) return GetVelkYValue(curve_, x, y);
    const CurvePoint *p = curve_->points;
    const int n = curve_->pointCount;
    if (!(x >= p[0].x && x <= p[n - 1].x)) {
        *y = 0;
        return 0;
    }
    if (x < p[interval_].x) interval_ = 0;  // gone back: walk again from the start
    while (p[interval_ + 1].x < x) ++interval_;
    // Strictly inside, only this interval holds x, and the search finds it.
    int mid = interval_;
    if (!(x < p[interval_ + 1].x)) {
        mid = SearchedIntervalOfPoint(interval_ + 1, n);
    } else if (!(x > p[interval_].x)) {
        mid = SearchedIntervalOfPoint(interval_, n);
    }
    *y = InterpolateInInterval(p, mid, x);
    return mid + 1;
}

int CurveCursor::SearchedIntervalOfPoint(int j, int n) {
    // GetVelkYValue's steps for x equal to the abscissa of point j: with
    // strictly increasing abscissas each comparison of x with a point's
    // abscissa is the comparison of j with that point's index.
    int lo = 0;
    int hi = n - 1;
    for (;;) {
        const int mid = (lo + hi) / 2;
        if (j < mid) {
            hi = mid;
        } else if (j <= mid + 1) {
            return mid;
        } else {
            lo = mid;
        }
    }
}

int GetVelkYValue(const Curve *curve, double x, double *y) {
    *y = 0;
    const int n = curve->pointCount;
    if (n < 2) return 0;
    const CurvePoint *p = curve->points;
    // Written so that a NaN abscissa counts as outside.
    if (!(x >= p[0].x && x <= p[n - 1].x)) return 0;
    int lo = 0;
    int hi = n - 1;
    for (;;) {
        const int mid = (lo + hi) / 2;
        if (x < p[mid].x) {
            if (lo == mid) return 0;
            hi = mid;
        } else if (x <= p[mid + 1].x) {
            *y = InterpolateInInterval(p, mid, x);
            return mid + 1;
        } else {
            if (hi == mid) return 0;
            lo = mid;
        }
    }
}

namespace {

// SplineOnto's answer when the points hold repeated times: nothing is written
// yet, and the caller merges them and calls again.
constexpr int kRepeatedTimes = -1;

// CreateSplineCurve on the points p[0..N), which stand for the source's. The
// test for repeated times rides on the steps that the elimination forms
// anyway, so that a clean curve is not read once more for it.
int SplineOnto(Curve *source, const CurvePoint *p, int N, Curve *target, int method, double b, double c) {
    if (N <= 3) return 0;
    if (!(c > 0)) return 0;  // no grid to resample onto

    // ISO18571 keeps a curve that already lies on the grid: same step as read
    // (the resampling step of an earlier pass does not count) and a point at b.
    if (method == kMethodIso18571 && std::fabs(c - source->largestReadStep) / c < 0.001) {
        for (int i = 0; i < N; ++i) {
            if (std::fabs(p[i].x - b) <= 0.01 * c) {
                if (HasRepeatedTimes(p, N)) return kRepeatedTimes;
                CopyCurveValues(target, source);
                target->points = GetMemoForOverwriteOf<CurvePoint>(N);
                for (int k = 0; k < N; ++k) target->points[k] = p[k];
                target->pointCount = N;
                return 1;
            }
        }
    }

    // A step no longer than the one-time bound (or one that goes back) may be
    // a repeated time: the whole curve is looked at once, on the first such step.
    const double oneTime = OneTimeBound(p, N);
    bool looked = false;
    auto repeatedAt = [&](double step) {
        if (step > oneTime || looked) return false;
        looked = true;
        return HasRepeatedTimes(p, N);
    };

    // Natural cubic spline: second derivatives M from the tridiagonal system,
    // solved by forward elimination and back substitution without pivoting.
    // The eliminated right-hand sides are overwritten by M in place; the steps
    // h and differences d are formed from the points where needed.
    double *cp = nullptr;
    double *M = nullptr;
    SplineWork(N, &cp, &M);
    auto h = [p](int i) { return p[i + 1].x - p[i].x; };
    auto d = [p](int i) { return p[i + 1].y - p[i].y; };
    cp[0] = 0;
    M[0] = 0;
    double hPrev = h(0), dPrev = d(0);
    if (repeatedAt(hPrev)) return kRepeatedTimes;
    for (int i = 1; i <= N - 2; ++i) {
        const double hi = h(i), di = d(i);
        if (repeatedAt(hi)) return kRepeatedTimes;
        const double span = hPrev + hi;
        const double lambda = hPrev / span;
        const double mu = hi / span;
        const double r = 6 / span * (di / hi - dPrev / hPrev);
        const double den = 2 - lambda * cp[i - 1];
        cp[i] = mu / den;
        M[i] = (r - lambda * M[i - 1]) / den;
        hPrev = hi;
        dPrev = di;
    }
    M[N - 1] = 0;
    for (int i = N - 2; i >= 0; --i) M[i] = M[i] - cp[i] * M[i + 1];
    source->resampleStep = c;
    CopyCurveValues(target, source);

    // The lattice point at or just after the first abscissa.
    const double x0 = p[0].x;
    const double xEnd = p[N - 1].x;
    double G0;
    if (b >= x0)
        G0 = b - c * std::trunc((b - x0) / c);
    else
        G0 = b + c * std::trunc((x0 - b) / c + 1);
    const double tolerance = kGridEndTolerance * c;
    const double steps = std::floor((xEnd + tolerance - G0) / c);
    if (!(steps >= 0)) {
        target->pointCount = 0;
        return 1;
    }
    if (steps + 2 > kMaxGridPoints)
        VelkFatal("Error: Curve %s can't be resampled with time step %g: too many points",
                                 Shown(source->name), c);
    const int capacity = static_cast<int>(steps) + 2;
    target->points = GetMemoForOverwriteOf<CurvePoint>(capacity);

    int count = 0;
    int i = 0;
    double B = 0, C = 0, D = 0;
    int coefficientsOf = -1;
    for (int k = 0; k < capacity; ++k) {
        // Each abscissa from k, so that rounding does not pile up over the grid.
        const double X = G0 + k * c;
        while (i < N - 2 && X > p[i + 1].x) ++i;
        if (X > xEnd + tolerance) break;
        if (coefficientsOf != i) {
            const double hi = h(i);
            B = d(i) / hi - hi * (2 * M[i] + M[i + 1]) / 6;
            C = M[i] / 2;
            D = (M[i + 1] - M[i]) / (6 * hi);
            coefficientsOf = i;
        }
        const double t = X - p[i].x;
        target->points[count].x = X;
        target->points[count].y = p[i].y + B * t + C * t * t + D * t * t * t;
        ++count;
    }
    // The grid may end a point or two before the room made for it.
    std::fill(target->points + count, target->points + capacity, CurvePoint{});
    target->pointCount = count;
    return 1;
}

}  // namespace

int CreateSplineCurve(Curve *source, Curve *target, int method, double b, double c) {
    int result = SplineOnto(source, source->points, source->pointCount, target, method, b, c);
    // A private merged copy: the curve as read keeps its points for whatever
    // rates or shows it as read. Each merge leaves fewer points, so this ends.
    std::vector<CurvePoint> merged;
    int count = source->pointCount;
    while (result == kRepeatedTimes) {
        if (merged.empty()) merged.assign(source->points, source->points + count);
        count = MergeRepeatedTimes(merged.data(), count);
        result = SplineOnto(source, merged.data(), count, target, method, b, c);
    }
    return result;
}

void MeanExperimentCurve(Loadcase *loadcase, int signalIndex, int leaveOut) {
    Signal *signal = &loadcase->signals[signalIndex];
    const int k = loadcase->datafileCount - leaveOut;
    std::vector<const Curve *> curves;
    for (int j = 0; j < k; ++j) {
        const Datafile &df = loadcase->datafiles[j];
        curves.push_back(df.resampledCurves != nullptr ? &df.resampledCurves[signalIndex] : &df.curves[signalIndex]);
    }

    Curve *mean = GetMemoOf<Curve>();
    Curve *sigma = GetMemoOf<Curve>();
    if (!curves.empty()) {
        CopyCurveValues(mean, curves[0]);
        FreeMemo(mean->label);
        mean->label = StrDup(signal->name);
    }
    signal->meanCurve = mean;
    signal->sigmaCurve = sigma;

    bool any = false;
    double e = 0, f = 0;
    for (const Curve *r : curves) {
        if (r->pointCount <= 0) continue;
        const double first = r->points[0].x;
        const double last = r->points[r->pointCount - 1].x;
        if (!any || first < e) e = first;
        if (!any || last > f) f = last;
        any = true;
    }
    const double T = signal->t_inter;
    if (!any || !(T > 0)) return;
    const double count = std::floor((f - e) / T + 1.5);
    if (!(count >= 1)) return;
    if (count > kMaxGridPoints)
        VelkFatal("Error: Mean curve of signal %s can't be formed with time step %g: too many points",
                                 Shown(signal->name), T);
    const int P = static_cast<int>(count);
    mean->points = GetMemoForOverwriteOf<CurvePoint>(P);
    sigma->points = GetMemoForOverwriteOf<CurvePoint>(P);
    mean->pointCount = P;
    sigma->pointCount = P;

    std::vector<int> position(curves.size(), 0);
    std::vector<double> values(curves.size());
    double previousMean = 0;
    for (int i = 0; i < P; ++i) {
        const double X = e + i * T;
        const double threshold = e + (i + 0.1) * T;
        size_t m = 0;
        for (size_t j = 0; j < curves.size(); ++j) {
            const Curve *r = curves[j];
            if (position[j] < r->pointCount && r->points[position[j]].x < threshold) {
                values[m++] = r->points[position[j]].y;
                ++position[j];
            }
        }
        if (m == 0) {
            // No curve has a point here (the curves do not share one grid):
            // the values of the curves that span the point stand in.
            for (const Curve *r : curves) {
                double y;
                if (GetVelkYValue(r, X, &y) != 0) values[m++] = y;
            }
        }
        double mu = previousMean;
        double deviation = 0;
        if (m > 0) {
            double sum = 0;
            for (size_t j = 0; j < m; ++j) sum += values[j];
            mu = sum / static_cast<double>(m);
            double squares = 0;
            for (size_t j = 0; j < m; ++j) squares += (values[j] - mu) * (values[j] - mu);
            deviation = std::sqrt(squares / static_cast<double>(m));
        }
        mean->points[i] = {X, mu};
        sigma->points[i] = {X, deviation};
        previousMean = mu;
    }
}

double CommonTimeStep(double length, double step, const Signal *signal, const Loadcase *loadcase) {
    auto fail = [&]() {
        VelkFatal("Error: Can't determine a time step for signal %s, loadcase %s", Shown(signal->name),
                     Shown(loadcase->NAM_LC));
    };
    if (!(step > 0)) fail();
    const double ratio = length / step;
    const double ceiling = std::ceil(ratio);
    const double count = ceiling - ratio < kCeilingTolerance ? ceiling : std::floor(ratio);
    if (!(count >= 1) || count > kMaxSteps) fail();
    return length / count;
}

void SetReferenceCurves(Loadcase *loadcase, int s) {
    Signal *signal = &loadcase->signals[s];
    const int files = loadcase->datafileCount;
    const bool iso9790 = loadcase->METHOD == kMethodIso9790;
    if (files > 2 || (iso9790 && files == 2)) {
        MeanExperimentCurve(loadcase, s, iso9790 ? 0 : 1);
    } else {
        const Datafile &first = loadcase->datafiles[0];
        signal->meanCurve = DuplicateCurve(first.resampledCurves != nullptr ? &first.resampledCurves[s] : &first.curves[s],
                                           signal->name);
        signal->sigmaCurve = nullptr;
    }
    Datafile &last = loadcase->datafiles[files - 1];
    signal->caeCurve = last.resampledCurves != nullptr ? &last.resampledCurves[s] : &last.curves[s];
}
