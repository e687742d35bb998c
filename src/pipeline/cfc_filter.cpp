#include "pipeline/cfc_filter.h"

#include <cmath>

#include "base/message_format.h"
#include "control/unit_expressions.h"
#include "pipeline/prep_text.h"

namespace {

// Constants of the J211 filter equations, written as that standard gives them.
constexpr double kDesignFactor = 1.66666667;  // F = CFC * 1.66666667 (not 5/3)
constexpr double kCornerFactor = 2.0775;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPaddingTime = 0.01;  // seconds
constexpr double kStepTolerance = 0.05;
constexpr double kSamplingLimit = 0.775;
constexpr double kTimeFactorThreshold = 1e-10;

struct FilterState {
    double x1, x2, y1, y2;
};

inline double FilterStep(const CfcCoefficients &c, FilterState &s, double x) {
    const double y = c.a0 * x + c.a1 * s.x1 + c.a2 * s.x2 + c.b1 * s.y1 + c.b2 * s.y2;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

}  // namespace

int ComputeCfcCoefficients(int cfc, double dt, CfcCoefficients *out) {
    const double wd = kTwoPi * cfc * kCornerFactor;
    const double wa = std::sin(wd * dt / 2) / std::cos(wd * dt / 2);
    if (!(wa > 0) || !std::isfinite(wa)) return 0;
    const double den = 1 + kSqrt2 * wa + wa * wa;
    out->a0 = wa * wa / den;
    out->a1 = 2 * out->a0;
    out->a2 = out->a0;
    out->b1 = -2 * (wa * wa - 1) / den;
    out->b2 = (-1 + kSqrt2 * wa - wa * wa) / den;
    return 1;
}

int CfcPaddingLength(int cfc, double dt, int n) {
    const double F = cfc * kDesignFactor;
    const double g = std::fmin(1.0, kPaddingTime * F);
    const double m1 = std::floor(kPaddingTime / (g * dt) + 0.5);
    const double m2 = std::floor(kPaddingTime / dt + 0.5);
    double m = std::fmax(m1, m2);
    // Compared as doubles: a tiny step must not overflow an int.
    if (!(m >= 1)) m = 1;
    if (m >= n - 1) m = n - 2;
    return static_cast<int>(m);
}

void CfcFilterOrdinates(CurvePoint *p, int n, int m, const CfcCoefficients &c) {
    const int h = m / 2;

    // Forward pass, mirrored about the first point: pad(j) = 2*y[0] - y[j].
    {
        const double y0 = p[0].y;
        double sum = 0;
        for (int j = h + 1; j <= m; ++j) sum += p[j].y;
        const double start = 2 * y0 - sum / (m - h);
        FilterState s{2 * y0 - p[m - 1].y, 2 * y0 - p[m].y, start, start};
        for (int j = m - 2; j >= 1; --j) FilterStep(c, s, 2 * y0 - p[j].y);
        for (int i = 0; i < n; ++i) p[i].y = FilterStep(c, s, p[i].y);
    }

    // Backward pass on the forward result, mirrored about the last point.
    {
        const int N = n - 1;
        const double yN = p[N].y;
        double sum = 0;
        for (int j = N - m; j <= N - h - 1; ++j) sum += p[j].y;
        const double start = 2 * yN - sum / (m - h);
        FilterState s{2 * yN - p[N - m + 1].y, 2 * yN - p[N - m].y, start, start};
        for (int j = m - 2; j >= 1; --j) FilterStep(c, s, 2 * yN - p[N - j].y);
        for (int i = N; i >= 0; --i) p[i].y = FilterStep(c, s, p[i].y);
    }
}

int VelkCFCFilter(Datafile *datafile, Signal *signal, Curve *curve) {
    const int n = curve->pointCount;
    CurvePoint *p = curve->points;
    const char *path = Shown(datafile->path);
    const char *name = Shown(signal->name);
    const int cfc = signal->cfcClass;

    double dt = n >= 2 ? (p[n - 1].x - p[0].x) / (n - 1) : 0.0;

    if (n > 2) {
        for (int i = 1; i <= n - 2; ++i) {
            if (std::fabs((p[i + 1].x - p[i].x) - dt) > kStepTolerance * dt) {
                prep::Warn(VelkFormat("Warning: signal %s from file %s doesn't have constant time step !\n", name,
                                        path));
                break;
            }
        }
    }

    // The coefficients need the step in seconds, taken from the unit by
    // which the times are converted: the curve's own where it has one (an
    // ISO-MME file on a millisecond line is still sampled in seconds). An
    // abscissa that is no time has no unit of time of its own; the line's
    // is the only clock there is.
    const double timeScale = signal->abscissaCode == nullptr ? CurveTimeScale(datafile, curve) : datafile->timeFactor;
    if (std::fabs(timeScale) > kTimeFactorThreshold) {
        dt *= timeScale;
    } else {
        prep::Warn(VelkFormat("Warning: signal %s from file %s has no time unit, seconds assumed for CFC %d\n",
                                name, path, cfc));
    }

    auto cantFilter = [&]() {
        prep::Warn(VelkFormat("Warning: signal %s from file %s can't be filtered with CFC %d (time step %g s)\n",
                                name, path, cfc, dt));
        return 1;
    };
    // Too short to be padded: left as it is.
    if (n < 3) return cantFilter();

    const double F = cfc * kDesignFactor;
    if (F > kSamplingLimit * (0.5 / dt))
        prep::Warn(VelkFormat("Warning: signal %s sampling rate < CFC filter cutoff frequency in file %s\n", name,
                                path));

    CfcCoefficients c;
    if (!ComputeCfcCoefficients(cfc, dt, &c)) return cantFilter();
    CfcFilterOrdinates(p, n, CfcPaddingLength(cfc, dt, n), c);
    return 1;
}
