#include "pipeline/time_warping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/memory.h"
#include "pipeline/double_pairs.h"
#include "pipeline/rating_helpers.h"

namespace {

constexpr double kOutsideCost = 1e30;   // cost of a cell outside the band
constexpr double kOutsidePath = 1e90;   // a neighbour outside the band, walking back
constexpr unsigned char kUp = 1, kLeft = 2, kDiagonal = 3;

// Direction buffer of the warping of one signal; freed before the next.
unsigned char *wdirec = nullptr;

inline double Minimum(double a, double b) { return b < a ? b : a; }

// The step back from a cell whose neighbours hold these totals: the smallest,
// ties going left, then up, then diagonal.
inline unsigned char Choose(double left, double up, double diagonal) {
    unsigned char best = kLeft;
    double value = left;
    if (up < value) {
        best = kUp;
        value = up;
    }
    if (diagonal < value) best = kDiagonal;
    return best;
}

std::vector<WarpCell> WalkBack(int n, unsigned char (*direction)(int, int, const void *), const void *context) {
    std::vector<WarpCell> path;
    path.reserve(static_cast<size_t>(2 * n));
    int i = n - 1, j = n - 1;
    path.push_back({i, j});
    while (i > 0 || j > 0) {
        const unsigned char d = direction(i, j, context);
        if (d == kUp || d == kDiagonal) --i;
        if (d == kLeft || d == kDiagonal) --j;
        path.push_back({i, j});
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// The cells of the band on the anti-diagonal s = i + j are the rows Lo(s) .. Hi(s).
struct Band {
    int n, w;
    Band(int n_, int w_) : n(n_), w(w_) {}
    int Lo(int s) const { return std::max({0, s - (n - 1), (s - w + 1) >> 1}); }
    int Hi(int s) const { return std::min({n - 1, s, (s + w) >> 1}); }
};

// Vectors of 4 and 8 doubles for the processors that have them, with their
// comparison masks and the direction bytes they narrow to. Every operation
// works lane by lane with the rounding of single doubles, so the totals are
// the same at every width.
using Double4 = double __attribute__((vector_size(32)));
using Mask4 = long long __attribute__((vector_size(32)));
using Bytes4 = unsigned char __attribute__((vector_size(4)));
using Double8 = double __attribute__((vector_size(64)));
using Mask8 = long long __attribute__((vector_size(64)));
using Bytes8 = unsigned char __attribute__((vector_size(8)));
using Bytes2 = unsigned char __attribute__((vector_size(2)));

// Totals of the anti-diagonal s from those of s - 1 and s - 2 (rows indexed
// from -1, kOutsidePath beside their band cells); with `directions` also the
// step back from each cell, at (i - j + w) / 2 rounded down. The cells of one
// anti-diagonal do not depend on each other, and a cell's total does not
// depend on the order in which cells are computed. Returns whether every
// total stays below the outside cost, so that no cell outside the band could
// have taken part. V holds the cells done together, M its masks, B its bytes.
template <class V, class M, class B>
inline __attribute__((always_inline)) bool AdvanceWith(const Band &band, int s, const double *__restrict a,
                                                       const double *__restrict reversedB,
                                                       const double *__restrict previous,
                                                       const double *__restrict beforePrevious,
                                                       double *__restrict current,
                                                       unsigned char *__restrict directions) {
    constexpr int kWidth = static_cast<int>(sizeof(V) / sizeof(double));
    const int lo = band.Lo(s), hi = band.Hi(s);
    const int bOffset = band.n - 1 - s;  // simulation point s - i is reversedB[bOffset + i]
    int i = lo;
    bool inside = true;
    const V zero = {};
    if (directions == nullptr) {
        M insideAll = zero == zero;
        const V outside = zero + kOutsideCost;
        for (; i + kWidth - 1 <= hi; i += kWidth) {
            V b, x, left, up, diagonal;
            std::memcpy(&b, reversedB + bOffset + i, sizeof b);
            std::memcpy(&x, a + i, sizeof x);
            std::memcpy(&left, previous + i, sizeof left);
            std::memcpy(&up, previous + i - 1, sizeof up);
            std::memcpy(&diagonal, beforePrevious + i - 1, sizeof diagonal);
            const V d = b - x;
            V low = up < left ? up : left;
            low = diagonal < low ? diagonal : low;
            const V sum = d * d + low;
            std::memcpy(current + i, &sum, sizeof sum);
            insideAll &= sum < outside;
        }
        for (int l = 0; l < kWidth; ++l) inside = inside && insideAll[l] != 0;
        for (; i <= hi; ++i) {
            const double d = reversedB[bOffset + i] - a[i];
            const double sum = d * d + Minimum(Minimum(previous[i], previous[i - 1]), beforePrevious[i - 1]);
            current[i] = sum;
            inside = inside && sum < kOutsideCost;
        }
    } else {
        const int offset = (band.w - s) >> 1;
        const M stepLeft = (zero == zero) & kLeft, stepUp = (zero == zero) & kUp,
                stepDiagonal = (zero == zero) & kDiagonal;
        for (; i + kWidth - 1 <= hi; i += kWidth) {
            V b, x, left, up, diagonal;
            std::memcpy(&b, reversedB + bOffset + i, sizeof b);
            std::memcpy(&x, a + i, sizeof x);
            std::memcpy(&left, previous + i, sizeof left);
            std::memcpy(&up, previous + i - 1, sizeof up);
            std::memcpy(&diagonal, beforePrevious + i - 1, sizeof diagonal);
            const V d = b - x;
            M step = stepLeft;
            V best = left;
            const M upSmaller = up < best;
            step = upSmaller ? stepUp : step;
            best = upSmaller ? up : best;
            const M diagonalSmaller = diagonal < best;
            step = diagonalSmaller ? stepDiagonal : step;
            best = diagonalSmaller ? diagonal : best;
            const V sum = d * d + best;
            std::memcpy(current + i, &sum, sizeof sum);
            const B bytes = __builtin_convertvector(step, B);
            std::memcpy(directions + offset + i, &bytes, sizeof bytes);
        }
        for (; i <= hi; ++i) {
            const double d = reversedB[bOffset + i] - a[i];
            const double left = previous[i], up = previous[i - 1], diagonal = beforePrevious[i - 1];
            current[i] = d * d + Minimum(Minimum(left, up), diagonal);
            directions[offset + i] = Choose(left, up, diagonal);
        }
    }
    current[lo - 1] = kOutsidePath;
    current[hi + 1] = kOutsidePath;
    return inside;
}

using AdvanceFunction = bool (*)(const Band &, int, const double *, const double *, const double *, const double *,
                                 double *, unsigned char *);

bool Advance2(const Band &band, int s, const double *a, const double *reversedB, const double *previous,
              const double *beforePrevious, double *current, unsigned char *directions) {
    return AdvanceWith<DoublePair, MaskPair, Bytes2>(band, s, a, reversedB, previous, beforePrevious, current,
                                                     directions);
}

__attribute__((target("avx2"))) bool Advance4(const Band &band, int s, const double *a, const double *reversedB,
                                              const double *previous, const double *beforePrevious, double *current,
                                              unsigned char *directions) {
    return AdvanceWith<Double4, Mask4, Bytes4>(band, s, a, reversedB, previous, beforePrevious, current, directions);
}

__attribute__((target("avx512f"))) bool Advance8(const Band &band, int s, const double *a, const double *reversedB,
                                                 const double *previous, const double *beforePrevious, double *current,
                                                 unsigned char *directions) {
    return AdvanceWith<Double8, Mask8, Bytes8>(band, s, a, reversedB, previous, beforePrevious, current, directions);
}

int forcedLanes = 0;  // 0: the widest the processor has

AdvanceFunction ChooseAdvance() {
    int lanes = forcedLanes;
    if (lanes == 0) {
        __builtin_cpu_init();
        lanes = __builtin_cpu_supports("avx512f") ? 8 : __builtin_cpu_supports("avx2") ? 4 : 2;
    }
    return lanes == 8 ? Advance8 : lanes == 4 ? Advance4 : Advance2;
}

struct Full {
    int n;
};

unsigned char FullDirection(int i, int j, const void *context) {
    const Full *full = static_cast<const Full *>(context);
    return wdirec[static_cast<size_t>(i) * static_cast<size_t>(full->n) + static_cast<size_t>(j)];
}

}  // namespace

void SetTimeWarpLanes(int lanes) { forcedLanes = lanes; }

int WarpBandWidth(int n) { return IntegerPart(std::ceil(0.1 * n)) - 1; }

std::vector<WarpCell> TimeWarpPath(const CurvePoint *test, const CurvePoint *simulation, int n) {
    if (n <= 0) return {};
    const AdvanceFunction Advance = ChooseAdvance();
    const Band band(n, WarpBandWidth(n));
    const int diagonals = 2 * n - 1;
    const size_t stride = static_cast<size_t>(band.w) + 1;

    std::vector<double> a(static_cast<size_t>(n)), reversedB(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        a[k] = test[k].y;
        reversedB[k] = simulation[n - 1 - k].y;
    }
    const double d00 = simulation[0].y - test[0].y;
    const double firstTotal = d00 * d00;

    // Rolling totals of the anti-diagonals s, s - 1 and s - 2, indexed by row
    // from -1; the slots beside an anti-diagonal's band cells hold kOutsidePath.
    std::vector<double> buffers[3];
    for (auto &buffer : buffers) buffer.assign(static_cast<size_t>(n) + 2, kOutsidePath);
    double *rows[3] = {buffers[0].data() + 1, buffers[1].data() + 1, buffers[2].data() + 1};
    auto start = [&]() {  // previous = anti-diagonal 0, beforePrevious = nothing
        std::fill(rows[1] - 1, rows[1] + n + 1, kOutsidePath);
        std::fill(rows[2] - 1, rows[2] + n + 1, kOutsidePath);
        rows[1][0] = firstTotal;
    };
    auto rotate = [&]() {
        double *recycled = rows[2];
        rows[2] = rows[1];
        rows[1] = rows[0];
        rows[0] = recycled;
    };

    // Forward: the totals only, with a checkpoint of the two anti-diagonals
    // before every block of `block` anti-diagonals.
    const int block = std::max(16, IntegerPart(std::sqrt(32.0 * n)));
    const int blocks = (diagonals + block - 1) / block;
    const size_t slice = stride + 2;
    std::vector<double> checkpoints(static_cast<size_t>(blocks) * 2 * slice);
    auto saveOrRestore = [&](int b, bool save) {
        for (int k = 0; k < 2; ++k) {
            const int s = b * block - 1 - k;
            double *row = rows[1 + k] + (band.Lo(s) - 1);
            double *kept = checkpoints.data() + (static_cast<size_t>(b) * 2 + k) * slice;
            const size_t count = static_cast<size_t>(band.Hi(s) - band.Lo(s) + 3);
            if (save)
                std::copy(row, row + count, kept);
            else
                std::copy(kept, kept + count, row);
        }
    };
    start();
    bool bandDecides = firstTotal < kOutsideCost;
    for (int s = 1; s < diagonals; ++s) {
        if (s % block == 0) saveOrRestore(s / block, true);
        bandDecides = Advance(band, s, a.data(), reversedB.data(), rows[1], rows[2], rows[0], nullptr) && bandDecides;
        rotate();
    }
    if (!bandDecides) return TimeWarpPathFullMatrix(test, simulation, n);

    // Backward: the directions of one block at a time, recomputed from its
    // checkpoint, as the path walks back through it.
    wdirec = static_cast<unsigned char *>(GetMemo(static_cast<int>(stride), block));
    std::vector<WarpCell> path;
    path.reserve(static_cast<size_t>(2 * n));
    int i = n - 1, j = n - 1, loaded = -1;
    path.push_back({i, j});
    while (i > 0 || j > 0) {
        const int s = i + j;
        const int b = s / block;
        if (b != loaded) {
            if (b == 0)
                start();
            else
                saveOrRestore(b, false);
            const int last = std::min(diagonals - 1, b * block + block - 1);
            for (int t = std::max(1, b * block); t <= last; ++t) {
                unsigned char *row = wdirec + (static_cast<size_t>(t - b * block) * stride);
                Advance(band, t, a.data(), reversedB.data(), rows[1], rows[2], rows[0], row);
                rotate();
            }
            loaded = b;
        }
        const unsigned char d =
            wdirec[static_cast<size_t>(s - b * block) * stride + static_cast<size_t>((i - j + band.w) >> 1)];
        if (d == kUp || d == kDiagonal) --i;
        if (d == kLeft || d == kDiagonal) --j;
        path.push_back({i, j});
    }
    FreeMemo(wdirec);
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<WarpCell> TimeWarpPathFullMatrix(const CurvePoint *test, const CurvePoint *simulation, int n) {
    if (n <= 0) return {};
    const int w = WarpBandWidth(n);
    const size_t size = static_cast<size_t>(n);
    double *D = static_cast<double *>(GetMemo(static_cast<int>(sizeof(double)) * n, n));
    auto at = [&](int i, int j) -> double & { return D[static_cast<size_t>(i) * size + static_cast<size_t>(j)]; };
    auto inside = [&](int i, int j) { return std::abs(i - j) <= w; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double d = simulation[j].y - test[i].y;
            at(i, j) = inside(i, j) ? d * d : kOutsideCost;
        }
    for (int j = 1; j < n; ++j) at(0, j) += at(0, j - 1);
    for (int i = 1; i < n; ++i) at(i, 0) += at(i - 1, 0);
    for (int j = 1; j < n; ++j)
        for (int i = 1; i < n; ++i) at(i, j) += Minimum(Minimum(at(i - 1, j), at(i, j - 1)), at(i - 1, j - 1));

    wdirec = static_cast<unsigned char *>(GetMemo(n, n));
    int i = n - 1, j = n - 1;
    while (i > 0 || j > 0) {
        unsigned char d;
        if (i == 0)
            d = kLeft;
        else if (j == 0)
            d = kUp;
        else
            d = Choose(inside(i, j - 1) ? at(i, j - 1) : kOutsidePath, inside(i - 1, j) ? at(i - 1, j) : kOutsidePath,
                       inside(i - 1, j - 1) ? at(i - 1, j - 1) : kOutsidePath);
        wdirec[static_cast<size_t>(i) * size + static_cast<size_t>(j)] = d;
        if (d == kUp || d == kDiagonal) --i;
        if (d == kLeft || d == kDiagonal) --j;
    }
    const Full full{n};
    std::vector<WarpCell> path = WalkBack(n, FullDirection, &full);
    FreeMemo(wdirec);
    FreeMemo(D);
    return path;
}
