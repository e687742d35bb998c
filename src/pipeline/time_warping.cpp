#include "time_warping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "memory.h"
#include "rating_helpers.h"

namespace {

constexpr double kOutsideCost = 1e30;   // cost of a cell outside the band
constexpr double kOutsidePath = 1e90;   // a neighbour outside the band, walking back
constexpr unsigned char kUp = 1, kLeft = 2, kDiagonal = 3;

// Direction buffer of the warping of one signal; freed before the next.
unsigned char *wdirec = nullptr;

inline double Minimum(double a, double b) { return b < a ? b : a; }

// The step back from a cell whose neighbours hold these totals.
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

struct Band {
    int w;
    size_t width;
};

unsigned char BandDirection(int i, int j, const void *context) {
    const Band *band = static_cast<const Band *>(context);
    return wdirec[static_cast<size_t>(j) * band->width + static_cast<size_t>(i - j + band->w)];
}

struct Full {
    int n;
};

unsigned char FullDirection(int i, int j, const void *context) {
    const Full *full = static_cast<const Full *>(context);
    return wdirec[static_cast<size_t>(i) * static_cast<size_t>(full->n) + static_cast<size_t>(j)];
}

}  // namespace

int WarpBandWidth(int n) { return IntegerPart(std::ceil(0.1 * n)) - 1; }

std::vector<WarpCell> TimeWarpPath(const CurvePoint *test, const CurvePoint *simulation, int n) {
    if (n <= 0) return {};
    const int w = WarpBandWidth(n);
    const Band band{w, static_cast<size_t>(2 * w + 1)};
    std::vector<double> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        a[k] = test[k].y;
        b[k] = simulation[k].y;
    }
    // Totals of two neighbouring columns, indexed by row; only band rows are used.
    std::vector<double> previous(static_cast<size_t>(n)), current(static_cast<size_t>(n));
    wdirec = static_cast<unsigned char *>(GetMemo(static_cast<int>(band.width), n));
    auto dir = [&](int i, int j) -> unsigned char & {
        return wdirec[static_cast<size_t>(j) * band.width + static_cast<size_t>(i - j + w)];
    };
    bool bandDecides = true;  // every total inside the band stays below the outside cost

    // Column 0: a running sum (the path moves up there).
    const int firstRows = std::min(n - 1, w);
    for (int i = 0; i <= firstRows; ++i) {
        const double d = b[0] - a[i];
        current[i] = (i == 0 ? 0.0 : current[i - 1]) + d * d;
        if (i > 0) dir(i, 0) = kUp;
        bandDecides = bandDecides && current[i] < kOutsideCost;
    }
    for (int j = 1; j < n; ++j) {
        std::swap(previous, current);
        const int lo = std::max(0, j - w);
        const int hi = std::min(n - 1, j + w);
        const double bj = b[j];
        int i = lo;
        if (i == 0) {  // row 0: a running sum (the path moves left there)
            const double d = bj - a[0];
            current[0] = previous[0] + d * d;
            dir(0, j) = kLeft;
            bandDecides = bandDecides && current[0] < kOutsideCost;
            ++i;
        }
        for (; i <= hi; ++i) {
            const double d = bj - a[i];
            const double cost = d * d;
            const double diagonal = previous[i - 1];
            const bool leftInside = i - (j - 1) <= w;
            const bool upInside = i - 1 >= j - w;
            double low = diagonal;
            if (leftInside) low = Minimum(previous[i], low);
            if (upInside) low = Minimum(current[i - 1], low);
            const double total = cost + low;
            current[i] = total;
            dir(i, j) = Choose(leftInside ? previous[i] : kOutsidePath, upInside ? current[i - 1] : kOutsidePath,
                               diagonal);
            bandDecides = bandDecides && total < kOutsideCost;
        }
    }
    std::vector<WarpCell> path;
    if (bandDecides) path = WalkBack(n, BandDirection, &band);
    FreeMemo(&wdirec);
    if (!bandDecides) return TimeWarpPathFullMatrix(test, simulation, n);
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
    FreeMemo(&wdirec);
    FreeMemo(&D);
    return path;
}
