#include "pipeline/shift_search.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

ShiftSearchPath chosenPath = ShiftSearchPath::kAuto;

// Rounding units, taken twice as large as they are, so every bound below errs
// on the safe side.
constexpr double kU = DBL_EPSILON;
constexpr long double kUL = LDBL_EPSILON;
constexpr double kPi = 3.141592653589793;

struct Complex {
    double re, im;
};

// Work buffers kept from search to search: fresh pages cost more than the
// transforms themselves.
struct Scratch {
    std::vector<Complex> twiddle, z, w;
    std::vector<double> corr, xc, yc, ys;
    std::vector<long double> sums[4];
};

Scratch &Buffers() {
    static thread_local Scratch scratch;
    return scratch;
}

// In-place radix-2 transform of n = 2^b values, e^(-2 pi i jk / n) forward,
// e^(+...) backward (unscaled). Every twiddle factor is computed on its own
// from its angle, so its error stays at one rounding.
void Transform(std::vector<Complex> &a, const std::vector<Complex> &twiddle, bool backward) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    const double sign = backward ? -1.0 : 1.0;
    for (size_t len = 2; len <= n; len <<= 1) {
        const size_t half = len / 2, step = n / len;
        for (size_t start = 0; start < n; start += len) {
            Complex *lo = &a[start], *hi = &a[start + half];
            for (size_t j = 0; j < half; ++j) {
                const Complex w = {twiddle[j * step].re, sign * twiddle[j * step].im};
                const Complex v = {hi[j].re * w.re - hi[j].im * w.im, hi[j].re * w.im + hi[j].im * w.re};
                hi[j] = {lo[j].re - v.re, lo[j].im - v.im};
                lo[j] = {lo[j].re + v.re, lo[j].im + v.im};
            }
        }
    }
}

// Circular cross-correlation r[L] = sum over j of x[(j + L) mod n] y[j] of
// the two sequences padded with zeros to n (a power of two), both real, in
// one forward and one backward transform.
const std::vector<double> &CircularCorrelation(const std::vector<double> &x, const std::vector<double> &y, size_t n,
                                               Scratch &scratch) {
    std::vector<Complex> &twiddle = scratch.twiddle;  // e^(-2 pi i k / n)
    if (twiddle.size() != n / 2 || n < 2) {
        twiddle.resize(n / 2);
        // Angles up to pi/4 are computed, the others follow by symmetry, so
        // every factor stays within about one rounding.
        const size_t eighth = n / 8, quarter = n / 4;
        std::vector<double> c(eighth + 1), sn(eighth + 1);
        for (size_t j = 0; j <= eighth; ++j) {
            const double angle = 2.0 * kPi * static_cast<double>(j) / static_cast<double>(n);
            c[j] = std::cos(angle);
            sn[j] = std::sin(angle);
        }
        for (size_t k = 0; k < n / 2; ++k) {
            double cosine, sine;
            if (k <= eighth) {
                cosine = c[k];
                sine = sn[k];
            } else if (k <= quarter) {
                cosine = sn[quarter - k];
                sine = c[quarter - k];
            } else if (k - quarter <= eighth) {
                cosine = -sn[k - quarter];
                sine = c[k - quarter];
            } else {
                cosine = -c[n / 2 - k];
                sine = sn[n / 2 - k];
            }
            twiddle[k] = {cosine, -sine};
        }
    }
    std::vector<Complex> &z = scratch.z;
    z.assign(n, Complex{0, 0});
    for (size_t j = 0; j < x.size(); ++j) z[j].re = x[j];
    for (size_t j = 0; j < y.size(); ++j) z[j].im = y[j];
    Transform(z, twiddle, false);
    std::vector<Complex> &w = scratch.w;
    w.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const Complex a = z[k], b = z[(n - k) & (n - 1)];
        // X = (a + conj b) / 2, Y = (a - conj b) / 2i; w = X conj(Y).
        const Complex X = {0.5 * (a.re + b.re), 0.5 * (a.im - b.im)};
        const Complex Y = {0.5 * (a.im + b.im), -0.5 * (a.re - b.re)};
        w[k] = {X.re * Y.re + X.im * Y.im, X.im * Y.re - X.re * Y.im};
    }
    Transform(w, twiddle, true);
    std::vector<double> &r = scratch.corr;
    r.resize(n);
    for (size_t k = 0; k < n; ++k) r[k] = w[k].re / static_cast<double>(n);
    return r;
}

size_t PowerOfTwoAtLeast(size_t n) {
    size_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// Bound on the error of one correlation value from the transforms, relative
// to the product of the two sequences' norms: the transforms' own error grows
// with log2 n times a few roundings; this is some hundred times more.
double TransformErrorFactor(size_t n) {
    double bits = 1;
    for (size_t p = n; p > 1; p >>= 1) bits += 1;
    return 256.0 * kU * bits;
}

// Multiplies y by a power of two (exactly) so that its norm comes close to
// x's, which keeps the error of the packed transform in proportion to both.
// Returns the exponent, or false when the norms are too extreme for it.
bool Balance(double normX, double normY, std::vector<double> &y, int *exponent) {
    *exponent = 0;
    if (normX == 0 || normY == 0) return true;
    if (!(normX > 1e-140 && normX < 1e140 && normY > 1e-140 && normY < 1e140)) return false;
    *exponent = std::ilogb(normX) - std::ilogb(normY);
    for (double &v : y) v = std::ldexp(v, *exponent);
    return true;
}

bool AllFinite(const std::vector<double> &v) {
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

// The estimate of o / sqrt(m t) as the direct summation computes it (valid
// when sqrt(m t) > 1e-20), given o, m and t with error bounds that already
// include the direct summation's own.
ShiftEstimate FromBounds(long double o, long double dO, long double m, long double dM, long double t,
                         long double dT) {
    ShiftEstimate e;
    const long double mLo = m - dM, mHi = std::max(m + dM, 0.0L);
    const long double tLo = t - dT, tHi = std::max(t + dT, 0.0L);
    if (mHi * tHi < 0.99e-40L) {
        e.state = ShiftEstimate::kInvalid;
        return e;
    }
    if (!(mLo > 0 && tLo > 0 && mLo * tLo > 1.01e-40L)) return e;  // unsure
    const long double dLo = std::sqrt(mLo * tLo), dHi = std::sqrt(mHi * tHi);
    const long double oLo = o - dO, oHi = o + dO;
    long double lo = oLo >= 0 ? oLo / dHi : oLo / dLo;
    long double hi = oHi >= 0 ? oHi / dLo : oHi / dHi;
    // The direct quotient and square root round too.
    const long double slack = 8 * kU * std::max(std::fabs(lo), std::fabs(hi)) + 1e-300L;
    lo -= slack;
    hi += slack;
    if (!std::isfinite(static_cast<double>(lo)) || !std::isfinite(static_cast<double>(hi))) return e;
    e.state = ShiftEstimate::kValid;
    e.lo = static_cast<double>(lo);
    e.hi = static_cast<double>(hi);
    // The narrowing to double rounds; step outwards.
    e.lo = std::nextafter(e.lo, -HUGE_VAL);
    e.hi = std::nextafter(e.hi, HUGE_VAL);
    return e;
}

const std::vector<long double> &PrefixSums(const std::vector<double> &v, bool squares, std::vector<long double> &sums) {
    sums.resize(v.size() + 1);
    sums[0] = 0;
    for (size_t j = 0; j < v.size(); ++j) {
        const long double x = v[j];
        sums[j + 1] = sums[j] + (squares ? x * x : x);
    }
    return sums;
}

long double SumOf(const double *v, size_t n, bool absolute) {
    long double s = 0;
    for (size_t j = 0; j < n; ++j) s += absolute ? std::fabs(v[j]) : v[j] * static_cast<long double>(v[j]);
    return s;
}

long double SumOf(const std::vector<double> &v, bool absolute) { return SumOf(v.data(), v.size(), absolute); }

}  // namespace

void SetShiftSearchPath(ShiftSearchPath path) { chosenPath = path; }

bool UseFastShiftSearch(long long shifts, long long points) {
    if (chosenPath != ShiftSearchPath::kAuto) return chosenPath == ShiftSearchPath::kFast;
    // Below this the direct sums cost less than the transforms.
    return shifts >= 64 && points >= 2048;
}

bool PearsonShiftEstimates(const double *x, const double *y, int count, int maxShift, std::vector<ShiftEstimate> &out) {
    out.clear();
    if (count <= 0 || maxShift < 0 || maxShift >= count) return false;
    Scratch &scratch = Buffers();
    const size_t r = static_cast<size_t>(count);
    double sumX = 0, sumY = 0;
    for (size_t j = 0; j < r; ++j) {
        sumX += x[j];
        sumY += y[j];
    }
    // Centred copies: the coefficient does not change, and the sums of
    // squares keep their precision when the mean is large.
    const double cx = sumX / count, cy = sumY / count;
    std::vector<double> &xc = scratch.xc, &yc = scratch.yc;
    xc.resize(r);
    yc.resize(r);
    for (size_t j = 0; j < r; ++j) {
        xc[j] = x[j] - cx;
        yc[j] = y[j] - cy;
    }
    if (!std::isfinite(cx) || !std::isfinite(cy) || !AllFinite(xc) || !AllFinite(yc)) return false;
    const long double tx2 = SumOf(xc, false), ty2 = SumOf(yc, false);
    const long double ax = SumOf(x, r, true), ay = SumOf(y, r, true);
    const double normX = std::sqrt(static_cast<double>(tx2)), normY = std::sqrt(static_cast<double>(ty2));
    if (!std::isfinite(normX) || !std::isfinite(normY) || !std::isfinite(static_cast<double>(ax)) ||
        !std::isfinite(static_cast<double>(ay)))
        return false;
    std::vector<double> &ys = scratch.ys;
    ys = yc;
    int exponent = 0;
    if (!Balance(normX, normY, ys, &exponent)) return false;
    const size_t n = PowerOfTwoAtLeast(r + static_cast<size_t>(maxShift));
    const std::vector<double> &corr = CircularCorrelation(xc, ys, n, scratch);
    const double unscale = std::ldexp(1.0, -exponent);  // exact: a power of two
    const long double fft = TransformErrorFactor(n) * static_cast<long double>(normX) * normY;

    const std::vector<long double> &px1 = PrefixSums(xc, false, scratch.sums[0]);
    const std::vector<long double> &px2 = PrefixSums(xc, true, scratch.sums[1]);
    const std::vector<long double> &py1 = PrefixSums(yc, false, scratch.sums[2]);
    const std::vector<long double> &py2 = PrefixSums(yc, true, scratch.sums[3]);
    const long double prefixX1 = 2 * count * kUL * SumOf(xc, true), prefixX2 = 2 * count * kUL * tx2;
    const long double prefixY1 = 2 * count * kUL * SumOf(yc, true), prefixY2 = 2 * count * kUL * ty2;

    out.resize(2 * static_cast<size_t>(maxShift + 1));
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0: p = x from the shift, q = y from 0; pass 1 the other way round.
        const std::vector<long double> &p1 = pass == 0 ? px1 : py1, &p2 = pass == 0 ? px2 : py2;
        const std::vector<long double> &q1 = pass == 0 ? py1 : px1, &q2 = pass == 0 ? py2 : px2;
        const long double dP1 = pass == 0 ? prefixX1 : prefixY1, dP2 = pass == 0 ? prefixX2 : prefixY2;
        const long double dQ1 = pass == 0 ? prefixY1 : prefixX1, dQ2 = pass == 0 ? prefixY2 : prefixX2;
        const long double tp2 = pass == 0 ? tx2 : ty2, tq2 = pass == 0 ? ty2 : tx2;
        const long double ap = pass == 0 ? ax : ay, aq = pass == 0 ? ay : ax;
        for (int shift = 0; shift <= maxShift; ++shift) {
            const int pairs = count - shift;
            const long double len = pairs;
            const long double sp = p1[r] - p1[static_cast<size_t>(shift)];
            const long double spp = p2[r] - p2[static_cast<size_t>(shift)];
            const long double sq = q1[static_cast<size_t>(pairs)];
            const long double sqq = q2[static_cast<size_t>(pairs)];
            const long double spq =
                unscale * corr[pass == 0 ? static_cast<size_t>(shift) : (n - static_cast<size_t>(shift)) & (n - 1)];
            const long double m = spp - sp * sp / len, t = sqq - sq * sq / len, o = spq - sp * sq / len;
            // The estimate's error: prefix sums, transform, centring.
            const long double dM = dP2 + (2 * std::fabs(sp) * dP1 + dP1 * dP1) / len + 4 * kUL * (spp + sp * sp / len) +
                                   4 * kU * tp2;
            const long double dT = dQ2 + (2 * std::fabs(sq) * dQ1 + dQ1 * dQ1) / len + 4 * kUL * (sqq + sq * sq / len) +
                                   4 * kU * tq2;
            const long double dO = fft + 4 * kU * std::fabs(spq) +
                                   (std::fabs(sp) * dQ1 + std::fabs(sq) * dP1 + dP1 * dQ1) / len +
                                   4 * kUL * (std::fabs(spq) + std::fabs(sp * sq) / len) + 4 * kU * std::sqrt(tp2 * tq2);
            // The direct summation's error: its means are off by up to ep and
            // eq, and each of its sums rounds up to gamma relative.
            const long double gamma = (len + 4) * kU;
            const long double ep = (len + 2) * kU * ap / len, eq = (len + 2) * kU * aq / len;
            const long double mUp = std::max(m + dM, 0.0L) + len * ep * ep;
            const long double tUp = std::max(t + dT, 0.0L) + len * eq * eq;
            const long double eM = gamma * mUp + len * ep * ep;
            const long double eT = gamma * tUp + len * eq * eq;
            const long double eO = len * ep * eq + gamma * std::sqrt(mUp * tUp);
            out[static_cast<size_t>(pass * (maxShift + 1) + shift)] =
                FromBounds(o, 2 * (dO + eO), m, 2 * (dM + eM), t, 2 * (dT + eT));
        }
    }
    return true;
}

bool CosineShiftEstimates(const double *ref, int refCount, const double *b, int pairs, int p, int kmin, int kmax,
                          int minPairs, std::vector<ShiftEstimate> &out) {
    out.clear();
    if (kmax < kmin || pairs < 0) return false;
    Scratch &scratch = Buffers();
    const long long span = static_cast<long long>(kmax) - kmin;
    const long long base = static_cast<long long>(p) + kmin;
    const size_t la = static_cast<size_t>(span + pairs);
    std::vector<double> &a = scratch.xc, &bb = scratch.yc;
    a.assign(la, 0.0);
    bb.assign(b, b + pairs);
    for (size_t j = 0; j < la; ++j) {
        const long long index = base + static_cast<long long>(j);
        if (index >= 0 && index < refCount) a[j] = ref[index];
    }
    if (!AllFinite(a) || !AllFinite(bb)) return false;
    const long double ta2 = SumOf(a, false), tb2 = SumOf(bb, false);
    const double normA = std::sqrt(static_cast<double>(ta2)), normB = std::sqrt(static_cast<double>(tb2));
    if (!std::isfinite(normA) || !std::isfinite(normB)) return false;
    std::vector<double> &bs = scratch.ys;
    bs = bb;
    int exponent = 0;
    if (!Balance(normA, normB, bs, &exponent)) return false;
    const size_t n = PowerOfTwoAtLeast(std::max<size_t>(la, 1));
    const std::vector<double> &corr = CircularCorrelation(a, bs, n, scratch);
    const double unscale = std::ldexp(1.0, -exponent);  // exact: a power of two
    const long double fft = TransformErrorFactor(n) * static_cast<long double>(normA) * normB;
    const std::vector<long double> &pa2 = PrefixSums(a, true, scratch.sums[0]);
    const std::vector<long double> &pb2 = PrefixSums(bb, true, scratch.sums[1]);
    const long double prefixA = 2 * static_cast<long double>(la) * kUL * ta2;
    const long double prefixB = 2 * static_cast<long double>(pairs) * kUL * tb2;

    out.resize(static_cast<size_t>(span + 1));
    for (long long l = 0; l <= span; ++l) {
        // Pairs whose reference index lies inside the curve.
        const long long first = base + l;  // reference index of pair 0
        const long long lo = std::max(0LL, -first);
        const long long hi = std::min<long long>(pairs, refCount - first);
        if (hi <= lo || hi - lo < minPairs) {
            out[static_cast<size_t>(l)].state = ShiftEstimate::kInvalid;  // too few pairs to count
            continue;
        }
        const long double len = static_cast<long double>(hi - lo);
        const long double q = pa2[static_cast<size_t>(l + hi)] - pa2[static_cast<size_t>(l + lo)];
        const long double rr = pb2[static_cast<size_t>(hi)] - pb2[static_cast<size_t>(lo)];
        const long double s = unscale * corr[static_cast<size_t>(l)];
        const long double dQ = prefixA + 4 * kUL * q;
        const long double dR = prefixB + 4 * kUL * rr;
        const long double dS = fft + 4 * kU * std::fabs(s);
        // The direct sums round up to gamma relative (the cross term relative
        // to sqrt(Q R), by Cauchy-Schwarz).
        const long double gamma = (len + 4) * kU;
        const long double qUp = std::max(q + dQ, 0.0L), rUp = std::max(rr + dR, 0.0L);
        out[static_cast<size_t>(l)] = FromBounds(s, 2 * (dS + gamma * std::sqrt(qUp * rUp)), q,
                                                 2 * (dQ + gamma * qUp), rr, 2 * (dR + gamma * rUp));
    }
    return true;
}
