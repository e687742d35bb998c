// The fast path of the shift searches (cross-correlation method and ISO/TS
// 18571 phase): the sums of every shift come from one FFT cross-correlation
// and prefix sums, each with a bound on how far the coefficient that the
// direct summation would give can lie from the estimate. The searches walk
// their shifts in their own order with their own rule, and compute a shift
// directly, in the direct summation order, only when the bounds cannot decide
// (a near tie, or a spread too small to call valid or not). So the chosen
// shift and every number taken from it are those of the direct search.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// What the estimate says of one shift's coefficient.
struct ShiftEstimate {
    enum State : uint8_t { kInvalid, kValid, kUnsure };
    State state = kUnsure;
    double lo = 0;  // with kValid: the directly summed coefficient lies in [lo, hi]
    double hi = 0;
};

// Which path the searches take: kAuto chooses by the size of the search;
// the others exist so that tests can rate the same curves both ways.
enum class ShiftSearchPath { kAuto, kDirect, kFast };
void SetShiftSearchPath(ShiftSearchPath path);
// Whether a search of `shifts` shifts over about `points` pairs each goes the fast way.
bool UseFastShiftSearch(long long shifts, long long points);

// Pearson coefficients of two windows x and y of `count` ordinates each, for
// the shifts of the ISO/TS 18571 search: first x shifted forward by
// 0 .. maxShift against y, then y shifted forward by 0 .. maxShift against x
// (count - shift points each; maxShift < count). Fills `out` with
// 2 (maxShift + 1) entries in that order and returns true, or returns false
// when the ordinates are not fit for the estimate (not finite, or of extreme
// size); then the caller searches directly.
bool PearsonShiftEstimates(const double *x, const double *y, int count, int maxShift, std::vector<ShiftEstimate> &out);

// Coefficients S / sqrt(Q R) of the cross-correlation method for the shifts
// kmin .. kmax: pair i (0 .. pairs - 1) is b[i] with ref[p + k + i], counted
// only when that index lies inside ref (refCount values); a shift with fewer
// than minPairs pairs is invalid. Entries in shift order, or false as above.
bool CosineShiftEstimates(const double *ref, int refCount, const double *b, int pairs, int p, int kmin, int kmax,
                          int minPairs, std::vector<ShiftEstimate> &out);

// Walks the shifts 0 .. estimates.size() - 1 in order and returns the index
// of the shift the direct search would end with (-1: none taken) and its
// coefficient in *bestRho. `exact(s, &rho)` sums shift s directly and says
// whether it is valid; `tieAllowed(s, best)` says whether shift s may replace
// the best one so far (best -1: none yet) by lying within 1e-6 of it. A shift
// is taken when valid and rho > K, or tie allowed and |rho - K| < 1e-6; K
// starts at k0. Returns -2 when a direct sum contradicts its estimate (then
// the caller searches directly).
template <class Exact, class TieAllowed>
int ReplayShiftSearch(const std::vector<ShiftEstimate> &estimates, double k0, Exact exact, TieAllowed tieAllowed,
                      double *bestRho) {
    constexpr double kTie = 1e-6;
    constexpr double kSlack = 1e-12;  // beyond the rounding of |rho - K|
    int best = -1;
    bool bestResolved = true;
    double bestValue = k0;  // exact when resolved
    double bestLo = k0, bestHi = k0;
    auto resolve = [&](int s, double *rho) -> int {  // 1 valid, 0 invalid, -2 contradiction
        const bool valid = exact(s, rho);
        const ShiftEstimate &e = estimates[static_cast<size_t>(s)];
        if (e.state == ShiftEstimate::kValid && (!valid || !(*rho >= e.lo && *rho <= e.hi))) return -2;
        if (e.state == ShiftEstimate::kInvalid && valid) return -2;
        return valid ? 1 : 0;
    };
    const int count = static_cast<int>(estimates.size());
    for (int s = 0; s < count; ++s) {
        const ShiftEstimate &e = estimates[static_cast<size_t>(s)];
        if (e.state == ShiftEstimate::kInvalid) continue;
        const bool tie = tieAllowed(s, best);
        if (e.state == ShiftEstimate::kValid) {
            if (e.lo > bestHi) {  // certainly greater
                best = s;
                bestResolved = false;
                bestLo = e.lo;
                bestHi = e.hi;
                continue;
            }
            if (e.hi <= bestLo && (!tie || e.hi < bestLo - kTie - kSlack)) continue;  // certainly not taken
        }
        if (!bestResolved) {
            const int r = resolve(best, &bestValue);
            if (r != 1) return -2;
            bestResolved = true;
            bestLo = bestHi = bestValue;
        }
        double rho = 0;
        const int r = resolve(s, &rho);
        if (r == -2) return -2;
        if (r == 0) continue;
        if (rho > bestValue || (tie && std::fabs(rho - bestValue) < kTie)) {
            best = s;
            bestValue = bestLo = bestHi = rho;
        }
    }
    if (best >= 0 && !bestResolved) {
        if (resolve(best, &bestValue) != 1) return -2;
    }
    *bestRho = bestValue;
    return best;
}
