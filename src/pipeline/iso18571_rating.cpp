/*
 * Rates each signal of a load case by the ISO 18571 method, comparing the reference curve
 * (meanCurve, the test) with the simulation curve (caeCurve) over the window from t_min.
 * RateSignal first finds the time shift with the highest Pearson coefficient, shifting the test
 * forward and then the simulation forward. It uses the estimate-and-replay search when
 * UseFastShiftSearch allows it, and otherwise the direct search, which correlates eight shifts at
 * once. From that shift it derives the phase score, a magnitude score on time-warped overlapping
 * parts and a slope score on smoothed derivatives. It stores all three, their mean C2 and the
 * intermediate curves on the Signal.
 */
#include "pipeline/iso18571_rating.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/memory.h"
#include "pipeline/double_pairs.h"
#include "pipeline/rating_helpers.h"
#include "pipeline/resampling.h"
#include "pipeline/shift_search.h"
#include "pipeline/time_warping.h"

namespace {

// Shifts correlated together; each lane adds its sums in the order of a
// single correlation, so the coefficients are those of CurveIsoCrossCorrelation.
constexpr int kLanes = 8;
// The weight of each of the three scores in C2.
constexpr double kThird = 0.3333333333333333;

// Invalid when either series has (almost) no spread, so no coefficient exists.
struct Correlation {
    bool valid = false;
    double rho = 0;
};

// m and t are the summed squared deviations and o the summed cross products; for example m=4, t=9,
// o=6 give rho=1. A NaN product also fails the test.
Correlation FromSums(double m, double t, double o) {
    const double spread = std::sqrt(m * t);
    if (!(spread > 1e-20)) return {};
    return {true, o / spread};
}

// The Pearson coefficient of the n values a(j) and b(j), summed as
// CurveIsoCrossCorrelation sums them (every path of the search uses this order).
template <class A, class B>
Correlation Pearson(int n, A a, B b) {
    // Two passes, means first and deviations second, each summing j in ascending order.
    if (n <= 0) return {};
    double sp = 0, sq = 0;
    for (int j = 0; j < n; ++j) {
        sp += a(j);
        sq += b(j);
    }
    const double pm = sp / n;
    const double qm = sq / n;
    double m = 0, t = 0, o = 0;
    for (int j = 0; j < n; ++j) {
        const double dp = a(j) - pm;
        const double dq = b(j) - qm;
        m += dp * dp;
        t += dq * dq;
        o += dp * dq;
    }
    return FromSums(m, t, o);
}

// Coefficients of the shifts o0 .. o0 + kLanes - 1 of `shifted` against
// `fixed`, with count - o points for shift o (all counts at least 1). Lane l
// (pair l / 2, element l % 2) holds shift o0 + l; the points all lanes share
// are summed in pairs, the few more of the smaller shifts lane by lane after.
void CorrelateBlock(const double *shifted, const double *fixed, int o0, int count, Correlation *out) {
    constexpr int kPairs = kLanes / 2;
    // Lane l has count - o0 - l points, so the last lane has the fewest; for example count=20 and
    // o0=0 give 13 common points, and lane 0 adds 7 more alone.
    const int common = count - o0 - (kLanes - 1);
    const double *p = shifted + o0;
    DoublePair spPairs[kPairs] = {};
    double sqCommon = 0;
    for (int j = 0; j < common; ++j) {
        // The fixed side is not shifted, so every lane shares this one sum.
        sqCommon += fixed[j];
#pragma GCC unroll 4
        // Pair v loads p[2v + j] and p[2v + 1 + j], which is point j of lanes 2v and 2v + 1.
        for (int v = 0; v < kPairs; ++v) spPairs[v] += LoadPair(p + 2 * v + j);
    }
    double pm[kLanes], qm[kLanes];
    for (int l = 0; l < kLanes; ++l) {
        const int n = count - o0 - l;
        double sp = spPairs[l / 2][l % 2];
        double sq = sqCommon;
        // The remaining points follow the common ones in order, so each lane keeps the summing
        // order of Pearson.
        for (int j = common; j < n; ++j) {
            sp += p[l + j];
            sq += fixed[j];
        }
        pm[l] = sp / n;
        qm[l] = sq / n;
    }
    DoublePair pmPairs[kPairs], qmPairs[kPairs];
    DoublePair mPairs[kPairs] = {}, tPairs[kPairs] = {}, oPairs[kPairs] = {};
    for (int v = 0; v < kPairs; ++v) {
        pmPairs[v] = LoadPair(pm + 2 * v);
        qmPairs[v] = LoadPair(qm + 2 * v);
    }
    for (int j = 0; j < common; ++j) {
        const DoublePair q = PairOf(fixed[j]);
#pragma GCC unroll 4
        for (int v = 0; v < kPairs; ++v) {
            const DoublePair dp = LoadPair(p + 2 * v + j) - pmPairs[v];
            const DoublePair dq = q - qmPairs[v];
            mPairs[v] += dp * dp;
            tPairs[v] += dq * dq;
            oPairs[v] += dp * dq;
        }
    }
    for (int l = 0; l < kLanes; ++l) {
        const int n = count - o0 - l;
        double m = mPairs[l / 2][l % 2], t = tPairs[l / 2][l % 2], o = oPairs[l / 2][l % 2];
        for (int j = common; j < n; ++j) {
            const double dp = p[l + j] - pm[l];
            const double dq = fixed[j] - qm[l];
            m += dp * dp;
            t += dq * dq;
            o += dp * dq;
        }
        out[l] = FromSums(m, t, o);
    }
}

// Correlates `shifted` from pStart + o with `fixed` from qStart over
// count - o points for o = 0 .. maxShift, handing each result in order to take.
template <typename Take>
void SearchShifts(const CurvePoint *shifted, const std::vector<double> &shiftedY, int pStart, const CurvePoint *fixed,
                  const std::vector<double> &fixedY, int qStart, int count, int maxShift, Take take) {
    Correlation block[kLanes];
    int o = 0;
    while (o <= maxShift) {
        // A block is used only when all eight shifts are within maxShift and the last lane still
        // has a point, as CorrelateBlock needs. Otherwise shifts go one at a time, and a shift
        // with no points is dropped by CurveIsoCrossCorrelation.
        if (o + kLanes - 1 <= maxShift && count - o - (kLanes - 1) >= 1) {
            CorrelateBlock(shiftedY.data() + pStart, fixedY.data() + qStart, o, count, block);
            for (int l = 0; l < kLanes; ++l)
                if (block[l].valid) take(o + l, block[l].rho);
            o += kLanes;
        } else {
            double rho = 0;
            if (CurveIsoCrossCorrelation(shifted, fixed, pStart, qStart, o, count - o, &rho)) take(o, rho);
            ++o;
        }
    }
}

// The best shift from the estimates of all shifts, with the rule of the two
// direct passes (the second pass may replace a forward test shift by a
// smaller one within 1e-6). Returns false when the caller must search directly.
bool SearchShiftsFast(Signal *signal, const std::vector<double> &testY, int e, const std::vector<double> &simY, int c,
                      int count, int maxShift, bool *taken) {
    const int shifts = std::min(maxShift, count - 1);  // a larger shift has no points
    static thread_local std::vector<ShiftEstimate> estimates;
    if (!PearsonShiftEstimates(testY.data() + e, simY.data() + c, count, shifts, estimates)) return false;
    const double *test = testY.data() + e;
    const double *sim = simY.data() + c;
    auto exact = [&](int s, double *rho) {
        // Index s numbers the forward shifts 0..shifts and then the backward shifts 0..shifts. For
        // example, with shifts=3, s=5 is the simulation shifted by 1, and shiftOf gives -1.
        const bool forward = s <= shifts;  // the test shifted forward
        const int o = forward ? s : s - shifts - 1;
        const double *a = forward ? test + o : sim + o;
        const double *b = forward ? sim : test;
        const Correlation r = Pearson(count - o, [a](int j) { return a[j]; }, [b](int j) { return b[j]; });
        *rho = r.rho;
        return r.valid;
    };
    const double initialM0 = signal->m0;
    auto shiftOf = [&](int s) { return s <= shifts ? s : -(s - shifts - 1); };
    // This mirrors the second direct pass: only a backward shift smaller in magnitude than the
    // current best may win a tie. Before any best exists, it compares with m0 as it was on entry.
    auto tieAllowed = [&](int s, int best) {
        if (s <= shifts) return false;
        return s - shifts - 1 < std::fabs(best < 0 ? initialM0 : shiftOf(best));
    };
    double rho = 0;
    // A result of -2 sends the caller to the direct search. Any other negative result leaves K, m0
    // and taken as they were.
    const int best = ReplayShiftSearch(estimates, signal->K, exact, tieAllowed, &rho);
    if (best == -2) return false;
    if (best >= 0) {
        signal->K = rho;
        signal->m0 = shiftOf(best);
        signal->shiftPoints = count - std::abs(shiftOf(best));
        *taken = true;
    }
    return true;
}

// Zero for a missing curve or point array; a negative count also counts as 0.
int PointCount(const Curve *curve) {
    return curve != nullptr && curve->points != nullptr ? std::max(curve->pointCount, 0) : 0;
}

std::vector<double> Ordinates(const Curve *curve) {
    std::vector<double> y(static_cast<size_t>(PointCount(curve)));
    for (size_t i = 0; i < y.size(); ++i) y[i] = curve->points[i].y;
    return y;
}

// A new curve with the texts of `source` (when given), a label and room for n points.
Curve *NewCurve(Curve *&field, const Curve *source, const char *label, int n) {
    if (field != nullptr) {
        ClearCurve(field);
        FreeMemo(field);
    }
    field = GetMemoOf<Curve>();
    if (source != nullptr) CopyCurveValues(field, source);
    if (label != nullptr) {
        FreeMemo(field->label);
        field->label = StrDup(label);
    }
    field->pointCount = n;
    field->points = GetMemoOf<CurvePoint>(std::max(n, 0));
    return field;
}

void FreeCurveField(Curve *&field) {
    ClearCurve(field);
    FreeMemo(field);
}

// Central differences (one-sided at the ends), smoothed over up to 9 values.
void SmoothedSlope(const Curve *curve, Curve *slope) {
    const int n = curve->pointCount;
    const CurvePoint *pts = curve->points;
    std::vector<double> d(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int lo = i == 0 ? 0 : (i == n - 1 ? n - 2 : i - 1);
        const int hi = i == 0 ? 1 : (i == n - 1 ? n - 1 : i + 1);
        d[i] = (pts[hi].y - pts[lo].y) / (pts[hi].x - pts[lo].x);
    }
    for (int i = 0; i < n; ++i) {
        const int h = std::min(4, std::min(i, n - 1 - i));
        double sum = 0;
        for (int k = i - h; k <= i + h; ++k) sum += d[k];
        slope->points[i] = {pts[i].x, sum / (2 * h + 1)};
    }
}

void SetWeights(Signal *signal) {
    signal->g_V = signal->g_G = signal->g_P = 0.2;
    signal->g_1 = 0.4;
    signal->g_2 = 0.6;
}

void RateSignal(Signal *signal, const Loadcase *loadcase, const GlobalParams *params) {
    const double dt = signal->t_inter;
    signal->D_min = 0;
    // A fifth of the interval less one step.
    signal->D_max = 0.2 * (signal->t_max - dt - signal->t_min);
    // Below any Pearson coefficient, so the first valid shift is always taken.
    signal->K = -2;

    const Curve *test = signal->meanCurve;
    const Curve *simulation = signal->caeCurve;
    // Indices of the points at t_min, matched within 1% of a step.
    const int e = FindPointAtTime(test, signal->t_min, 0.01 * dt);
    const int c = FindPointAtTime(simulation, signal->t_min, 0.01 * dt);
    // Whole steps in the interval; the 0.1*dt absorbs rounding. For example, t_min=0, t_max=0.1
    // and dt=0.001 give 100.1, so v=100 and count=101.
    int v = IntegerPart((signal->t_max + 0.1 * dt - signal->t_min) / dt);
    // The window never reads beyond either curve.
    v = std::min(v, PointCount(test) - 1 - e);
    v = std::min(v, PointCount(simulation) - 1 - c);
    const int count = v + 1;
    // INT_MIN_ is the share of the window that must stay overlapped. For example, 0.8 with v=100
    // gives 20.001, so maxShift=20; the 0.001 keeps a result of 19.9999 from dropping to 19.
    const int maxShift = IntegerPart((1.0 - params->INT_MIN_) * v + 0.001);

    const std::vector<double> testY = Ordinates(test);
    const std::vector<double> simY = Ordinates(simulation);
    bool taken = false;
    const bool fast = count >= 1 && maxShift >= 0 &&
                      UseFastShiftSearch(2LL * (std::min(maxShift, count - 1) + 1), count) &&
                      SearchShiftsFast(signal, testY, e, simY, c, count, maxShift, &taken);
    if (!fast) {
        // First pass: the test is shifted forward by i points, which gives a positive m0.
        SearchShifts(test->points, testY, e, simulation->points, simY, c, count, maxShift, [&](int i, double rho) {
            if (rho > signal->K) {
                signal->K = rho;
                signal->shiftPoints = count - i;
                signal->m0 = i;
                taken = true;
            }
        });
        // Second pass: the simulation is shifted forward, which gives a negative m0. A coefficient
        // within 1e-6 of the best wins only with a smaller shift, so a backward shift of 0 never
        // replaces a forward one.
        SearchShifts(simulation->points, simY, c, test->points, testY, e, count, maxShift, [&](int k, double rho) {
            if (rho > signal->K || (std::fabs(rho - signal->K) < 1e-6 && k < std::fabs(signal->m0))) {
                signal->K = rho;
                signal->shiftPoints = count - k;
                signal->m0 = -k;
                taken = true;
            }
        });
    }

    if (!taken) {
        // Neither curve varies over the window: nothing to compare, the
        // signal scores 0 apart from its corridor score.
        signal->m0 = 0;
        signal->shiftPoints = 0;
        signal->P = signal->G = signal->V = signal->C2 = 0;
        NewCurve(signal->testCut, test, "test cut", 0);
        NewCurve(signal->caeShifted, simulation, "CAE shifted", 0);
        NewCurve(signal->warpedTest, test, "experiment", 0);
        NewCurve(signal->warpedCae, simulation, nullptr, 0);
        SetWeights(signal);
        WarnNoValidShift(signal, loadcase);
        return;
    }

    // Phase score.
    const double s = std::fabs(signal->m0);
    const double a = (1.0 - params->INT_MIN_) * v;
    const double b = (1.0 - params->INT_MIN_) * (v + 1);
    double ep;
    if (signal->m0 == 0)
        ep = 1;
    else if (s >= a)
        ep = 0;
    else
        ep = (b - s) / b;

    // The overlapping parts of both curves after the shift, on the test's times.
    const int n = signal->shiftPoints;
    // A positive m0 skips test points and a negative one skips simulation points. The n = count -
    // |m0| points fit because v was limited by both curves.
    const int testFrom = e + std::max(static_cast<int>(signal->m0), 0);
    const int simFrom = c + std::max(-static_cast<int>(signal->m0), 0);
    Curve *testCut = NewCurve(signal->testCut, test, "test cut", n);
    Curve *caeShifted = NewCurve(signal->caeShifted, simulation, "CAE shifted", n);
    for (int j = 0; j < n; ++j) {
        testCut->points[j] = test->points[testFrom + j];
        caeShifted->points[j] = {testCut->points[j].x, simulation->points[simFrom + j].y};
    }

    // Magnitude score on the warped curves.
    const std::vector<WarpCell> path = TimeWarpPath(testCut->points, caeShifted->points, n);
    const int m = static_cast<int>(path.size());
    Curve *warpedTest = NewCurve(signal->warpedTest, test, "experiment", m);
    Curve *warpedCae = NewCurve(signal->warpedCae, simulation, nullptr, m);
    double difference = 0, reference = 0;
    for (int k = 0; k < m; ++k) {
        const double yt = testCut->points[path[k].row].y;
        const double yc = caeShifted->points[path[k].column].y;
        warpedTest->points[k] = {static_cast<double>(k + 1), yt};
        warpedCae->points[k] = {static_cast<double>(k + 1), yc};
        difference += std::fabs(yc - yt);
        reference += std::fabs(yt);
    }
    // With limit 0.5, a difference of 10 against a reference of 50 gives e=0.2 and a score of 0.6.
    const double em = m == 0 ? 0 : Iso18571ErrorScore(difference, reference, 0.5);

    // Slope score on the smoothed derivatives.
    double es = 0;
    if (n > 1) {
        Curve *testSlope = NewCurve(signal->testSlope, nullptr, nullptr, n);
        Curve *caeSlope = NewCurve(signal->caeSlope, nullptr, nullptr, n);
        SmoothedSlope(testCut, testSlope);
        SmoothedSlope(caeShifted, caeSlope);
        double slopeDifference = 0, slopeReference = 0;
        for (int k = 0; k < n; ++k) {
            slopeDifference += std::fabs(caeSlope->points[k].y - testSlope->points[k].y);
            slopeReference += std::fabs(testSlope->points[k].y);
        }
        es = Iso18571ErrorScore(slopeDifference, slopeReference, 2);
        // Only the scores are kept; the slope curves are freed.
        FreeCurveField(signal->testSlope);
        FreeCurveField(signal->caeSlope);
    }

    signal->P = ep;
    signal->G = em;
    signal->V = es;
    signal->C2 = es * kThird + em * kThird + ep * kThird;
    SetWeights(signal);
}

}  // namespace

// The relative error e is mapped linearly from 1 at e=0 down to 0 at e=limit. Equal zero sums
// score 1, a nonzero difference against a zero reference scores 0, and an e above the limit or a
// NaN e scores 0.
double Iso18571ErrorScore(double difference, double reference, double limit) {
    double e;
    if (reference == 0) {
        if (difference != 0) return 0;
        e = 0;
    } else {
        e = difference / reference;
    }
    if (e <= 0) return 1;
    if (!(e <= limit)) return 0;
    return (limit - e) / limit;
}

// The shift offset applies to p only. Returns 0 and leaves *rho untouched when there are no points
// or no spread.
int CurveIsoCrossCorrelation(const CurvePoint *p, const CurvePoint *q, int pStart, int qStart, int offset, int n,
                             double *rho) {
    if (n <= 0) return 0;
    const CurvePoint *a = p + pStart + offset;
    const CurvePoint *b = q + qStart;
    const Correlation result = Pearson(n, [a](int j) { return a[j].y; }, [b](int j) { return b[j].y; });
    if (!result.valid) return 0;
    *rho = result.rho;
    return 1;
}

int LoadcaseIso18571Correlation(Loadcase *loadcase) {
    // With fewer than two data files no signal is rated; the result is 0 in every case.
    if (loadcase->datafileCount <= 1) return 0;
    for (int i = 0; i < loadcase->signalCount; ++i) {
        Signal *signal = &loadcase->signals[i];
        LogSignalProgress(signal);
        RateSignal(signal, loadcase, WS->params);
    }
    return 0;
}
