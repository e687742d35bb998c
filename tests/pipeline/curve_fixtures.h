// Small curve records for the pipeline tests.
#pragma once

#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "base/memory.h"
#include "control/records.h"
#include "pipeline/resampling.h"

namespace fixtures {

// A curve record on the stack that frees its texts and points when it goes.
struct OwnedCurve : Curve {
    OwnedCurve() : Curve{} {}
    ~OwnedCurve() { EmptyCurveRecord(this); }
    OwnedCurve(const OwnedCurve &) = delete;
    OwnedCurve &operator=(const OwnedCurve &) = delete;
};

// Fills a zeroed curve record with the given points.
inline void SetPoints(Curve *curve, const std::vector<CurvePoint> &points) {
    curve->pointCount = static_cast<int32_t>(points.size());
    curve->points = points.empty() ? nullptr : GetMemoOf<CurvePoint>(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) curve->points[i] = points[i];
}

// n points x = x0 + i * dt, y = f(x).
inline std::vector<CurvePoint> Sampled(int n, double x0, double dt, const std::function<double(double)> &f) {
    std::vector<CurvePoint> points(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = x0 + i * dt;
        points[static_cast<size_t>(i)] = {x, f(x)};
    }
    return points;
}

inline std::vector<double> Ordinates(const Curve &curve) {
    std::vector<double> y;
    for (int i = 0; i < curve.pointCount; ++i) y.push_back(curve.points[i].y);
    return y;
}

inline std::vector<double> Abscissas(const Curve &curve) {
    std::vector<double> x;
    for (int i = 0; i < curve.pointCount; ++i) x.push_back(curve.points[i].x);
    return x;
}

}  // namespace fixtures
