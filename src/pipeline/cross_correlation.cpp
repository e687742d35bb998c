/*
 * For each signal, tries integer shifts k of the reference window against the simulation window
 * that starts at t_min. Each shift's correlation is rho = S / sqrt(Q · R), and the highest rho is
 * kept, with near-ties going to the smaller |k|. There are three paths: an estimate-based fast
 * search, blocks of eight shifts, and single shifts. All of them end in Consider, so the chosen
 * shift follows the same rule on every path. From K, the energy ratio and the shift, the signal
 * gets V, G and P and their weighted sum C2. Load cases with fewer than two datafiles are not
 * rated.
 */
#include "pipeline/cross_correlation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/message_format.h"
#include "base/messages.h"
#include "pipeline/double_pairs.h"
#include "pipeline/rating_helpers.h"
#include "pipeline/shift_search.h"

namespace {

// Shifts rated together: each lane keeps its own sums, added in the same
// order as for a single shift, so the results do not depend on the blocking.
constexpr int kLanes = 8;

struct ShiftSums {
    double q = 0;  // reference energy
    double r = 0;  // simulation energy
    double s = 0;  // cross term
    int n = 0;     // pairs counted
};

struct ShiftSearch {
    const double *ref;   // reference ordinates
    int refCount;
    const double *sim;   // simulation ordinates
    int p;               // reference index at t_min
    int c;               // simulation index at t_min
    int pairs;           // pairs per shift before the reference bounds: min(N, simulation points from c)
};

// The sums of one shift, pair by pair; a pair counts only when its reference
// index lies inside the reference curve.
ShiftSums SumsOfShift(const ShiftSearch &search, int k) {
    // A shift near the reference's ends loses pairs. Example: p 10, k −12 skips i 0 and 1
    // (reference indices −2 and −1), so n is smaller than pairs.
    ShiftSums sums;
    for (int i = 0; i < search.pairs; ++i) {
        const long long r = static_cast<long long>(search.p) + k + i;
        if (r < 0 || r >= search.refCount) continue;
        const double a = search.ref[r];
        const double b = search.sim[search.c + i];
        sums.q += a * a;
        sums.r += b * b;
        sums.s += a * b;
        ++sums.n;
    }
    return sums;
}

// The sums of kLanes neighbouring shifts from k0 on, all of whose pairs lie
// inside the reference curve; simulationEnergy is their common R. Lane l
// (pair l / 2, element l % 2) holds shift k0 + l.
void SumsOfShiftBlock(const ShiftSearch &search, int k0, double simulationEnergy, ShiftSums *out) {
    constexpr int kPairs = kLanes / 2;
    DoublePair q[kPairs] = {};
    DoublePair s[kPairs] = {};
    // The caller guarantees that p + k0 ≥ 0 and p + k0 + 7 + pairs ≤ refCount. Every two-value
    // load at a + i + 2v therefore stays inside the reference.
    const double *a = search.ref + search.p + k0;
    const double *b = search.sim + search.c;
    for (int i = 0; i < search.pairs; ++i) {
        const DoublePair bi = PairOf(b[i]);
#pragma GCC unroll 4
        for (int v = 0; v < kPairs; ++v) {
            const DoublePair ai = LoadPair(a + i + 2 * v);
            q[v] += ai * ai;
            s[v] += ai * bi;
        }
    }
    for (int l = 0; l < kLanes; ++l) {
        out[l].q = q[l / 2][l % 2];
        // The simulation window is the same for every shift, so R is computed once by the caller.
        // Every pair lies inside the reference, so n is the full pair count.
        out[l].r = simulationEnergy;
        out[l].s = s[l / 2][l % 2];
        out[l].n = search.pairs;
    }
}

void ShiftWarning(const char *where, double from, double to, const Signal *signal, const Loadcase *loadcase) {
    std::string text = VelkFormat("Warning: Number of supporting points %s reduces time shift from ", where);
    text += VelkFormat("%8.2g to %8.2g for signal: ", from, to);
    text += Shown(signal->name);
    text += "loadcase: ";
    text += Shown(loadcase->NAM_LC);
    text += " !\n";
    VelkPrintMessage(text.c_str());
}

std::vector<double> Ordinates(const Curve *curve) {
    std::vector<double> y;
    if (curve == nullptr || curve->points == nullptr) return y;
    const int count = std::max(curve->pointCount, 0);
    y.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) y.push_back(curve->points[i].y);
    return y;
}

void PhaseLimits(Signal *signal, const Loadcase *loadcase, const GlobalParams *params) {
    const double length = signal->t_max - signal->t_min;
    if (IsUnsetLow(signal->D_min)) {
        signal->D_min = length * params->D_MIN;
        if (signal->D_min > signal->D_max)
            VelkFatal("Error: Calculated D_min= %f > D_max= %f, signal %s, loadcase %s", signal->D_min,
                                      signal->D_max, Shown(signal->name), Shown(loadcase->NAM_LC));
    }
    if (IsUnsetHigh(signal->D_max)) {
        signal->D_max = length * params->D_MAX;
        if (signal->D_min > signal->D_max)
            VelkFatal("Error: Calculated D_max= %f < D_min= %f, signal %s, loadcase %s", signal->D_max,
                                      signal->D_min, Shown(signal->name), Shown(loadcase->NAM_LC));
    }
}

// Takes the shift k when it beats the best so far.
bool Consider(Signal *signal, int k, const ShiftSums &sums, int minPairs) {
    const double v0 = std::sqrt(sums.q * sums.r);
    // Shifts with zero energy, or with fewer than minPairs pairs, are never taken.
    if (!(v0 > 1e-20) || sums.n < minPairs) return false;
    const double rho = sums.s / v0;
    const bool better = rho > signal->K;
    // A rho within 1e-6 of the best is taken only for a smaller |k|. The comparison uses the
    // signal's m0 as it stands, including its value before any shift was taken.
    const bool equalButSmaller = std::fabs(rho - signal->K) < 1e-6 && std::abs(k) < std::fabs(signal->m0);
    if (!better && !equalButSmaller) return false;
    signal->K = rho;
    // The smaller energy over the larger, so the ratio is at most 1.
    signal->energyRatio = sums.r > sums.q ? sums.q / sums.r : sums.r / sums.q;
    signal->m0 = k;
    signal->shiftPoints = sums.n;
    return true;
}

// The best shift from the estimates of all shifts kmin .. kmax, with the rule
// of Consider. Returns false when the caller must search directly.
bool SearchShiftsFast(Signal *signal, const ShiftSearch &search, int kmin, int kmax, int minPairs, bool *taken) {
    // The estimate buffer is kept per thread and reused between signals.
    static thread_local std::vector<ShiftEstimate> estimates;
    if (!CosineShiftEstimates(search.ref, search.refCount, search.sim + search.c, search.pairs, search.p, kmin, kmax,
                              minPairs, estimates))
        return false;
    auto exact = [&](int s, double *rho) {
        const ShiftSums sums = SumsOfShift(search, kmin + s);
        const double v0 = std::sqrt(sums.q * sums.r);
        if (!(v0 > 1e-20) || sums.n < minPairs) return false;
        *rho = sums.s / v0;
        return true;
    };
    // Ties before any shift has been taken compare against the starting m0, as Consider does.
    const double initialM0 = signal->m0;
    auto tieAllowed = [&](int s, int best) {
        return std::abs(kmin + s) < std::fabs(best < 0 ? initialM0 : static_cast<double>(kmin + best));
    };
    double rho = 0;
    const int best = ReplayShiftSearch(estimates, signal->K, exact, tieAllowed, &rho);
    // −2 asks for the direct search. Any other negative result means no shift beat K, which still
    // counts as searched.
    if (best == -2) return false;
    if (best >= 0) *taken = Consider(signal, kmin + best, SumsOfShift(search, kmin + best), minPairs);
    return true;
}

void RateSignal(Signal *signal, const Loadcase *loadcase, const GlobalParams *params) {
    const double dt = signal->t_inter;
    PhaseLimits(signal, loadcase, params);
    // Cauchy–Schwarz keeps rho within [−1, 1], so starting K at −2 lets the first usable shift
    // win.
    signal->K = -2.0;

    const Curve *reference = signal->meanCurve;
    const Curve *simulation = signal->caeCurve;
    const std::vector<double> ref = Ordinates(reference);
    const std::vector<double> sim = Ordinates(simulation);
    const int refCount = static_cast<int>(ref.size());
    const int simCount = static_cast<int>(sim.size());
    const int p = FindPointAtTime(reference, signal->t_min, 0.01 * dt);
    const int c = FindPointAtTime(simulation, signal->t_min, 0.01 * dt);

    // Steps is the integer part of the window length in steps. Example: t_min 0, t_max 1, dt 0.1
    // gives 10; with INT_MIN_ 0.8, maxShift is the integer part of 2.
    const int steps = IntegerPart((signal->t_max + 0.1 * dt - signal->t_min) / dt);
    const int maxShift = IntegerPart((1.0 - params->INT_MIN_) * steps);
    int kmin = -maxShift;
    int kmax = maxShift;
    // Shifts reaching before the reference's first point are cut to −p, with a warning.
    if (p < maxShift) {
        kmin = -p;
        ShiftWarning("before t_min", maxShift * dt, p * dt, signal, loadcase);
    }
    // after is the number of reference points beyond the shifted window's end. It is computed in
    // long long and clamped into int before it becomes kmax.
    const long long after = static_cast<long long>(refCount - 1) - steps - p;
    if (after < maxShift) {
        kmax = static_cast<int>(std::max<long long>(after, -2147483647));
        ShiftWarning("after t_max", maxShift * dt, static_cast<double>(after) * dt, signal, loadcase);
    }

    // The pair count is steps, cut to the simulation points from c on and never below 0.
    ShiftSearch search{ref.data(), refCount, sim.data(), p, c, std::max(0, std::min(steps, simCount - c))};
    double simulationEnergy = 0;
    for (int i = 0; i < search.pairs; ++i) simulationEnergy += sim[c + i] * sim[c + i];

    bool taken = false;
    ShiftSums block[kLanes];
    int k = kmin;
    // When the fast search has decided the result, k moves past kmax so the loop below does not
    // run.
    if (kmax >= kmin && UseFastShiftSearch(static_cast<long long>(kmax) - kmin + 1, search.pairs) &&
        SearchShiftsFast(signal, search, kmin, kmax, maxShift, &taken))
        k = kmax + 1;  // searched
    while (k <= kmax) {
        // A block is used only when all eight shifts are in range and every pair of them lies
        // inside the reference. Otherwise single shifts with bounds checks are rated.
        const bool wholeBlock = k + kLanes - 1 <= kmax && static_cast<long long>(p) + k >= 0 &&
                                static_cast<long long>(p) + k + kLanes - 1 + search.pairs <= refCount;
        if (wholeBlock) {
            SumsOfShiftBlock(search, k, simulationEnergy, block);
            // Lanes are considered in increasing k, the same order as single shifts, so ties
            // resolve the same way.
            for (int l = 0; l < kLanes; ++l) taken |= Consider(signal, k + l, block[l], maxShift);
            k += kLanes;
        } else {
            taken |= Consider(signal, k, SumsOfShift(search, k), maxShift);
            ++k;
        }
    }

    if (!taken) {
        // No shift gives a usable correlation: the signal scores nothing here.
        signal->K = -2.0;
        signal->m0 = 0;
        signal->energyRatio = 0;
        signal->shiftPoints = 0;
        signal->V = signal->G = signal->P = signal->C2 = 0;
        WarnNoValidShift(signal, loadcase);
        return;
    }

    // Example: K 0.8 with K_V 1 gives V = 0.9.
    signal->V = std::pow((1.0 + signal->K) * 0.5, params->K_V);
    signal->G = std::pow(signal->energyRatio, params->K_G);
    // Example: D_min 2, D_max 10, shift 6 time units, K_P 1 gives P = (10 − 6) / 8 = 0.5.
    const double delta = std::fabs(signal->m0 * dt);
    if (delta >= signal->D_max)
        signal->P = 0;
    else if (delta <= signal->D_min)
        signal->P = 1;
    else
        signal->P = std::pow(std::fabs(signal->D_max - delta) / (signal->D_max - signal->D_min), params->K_P);
    signal->C2 = signal->g_V * signal->V + signal->g_G * signal->G + signal->g_P * signal->P;
}

}  // namespace

int LoadcaseCrossCorrelation(Loadcase *loadcase) {
    // Without two datafiles no signal is rated. Unset phase limits (beyond ±9e40) become 0, and
    // the weights are set to g_1 1 and g_2 0.
    if (loadcase->datafileCount < 2) {
        for (int i = 0; i < loadcase->signalCount; ++i) {
            Signal *signal = &loadcase->signals[i];
            if (signal->D_min < -9e40) signal->D_min = 0;
            if (signal->D_max > 9e40) signal->D_max = 0;
            signal->g_1 = 1.0;
            signal->g_2 = 0;
        }
        return 0;
    }
    for (int i = 0; i < loadcase->signalCount; ++i) {
        Signal *signal = &loadcase->signals[i];
        LogSignalProgress(signal);
        RateSignal(signal, loadcase, WS->params);
    }
    return 0;
}
