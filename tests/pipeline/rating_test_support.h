// Hand-built run records for the rating tests: a workspace with default
// global parameters, and a (sub)load case whose signals carry curves as the
// preparation leaves them (reference, simulation, curves as read).
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/memory.h"
#include "control/records.h"
#include "pipeline/rating_helpers.h"

namespace rating_test {

// A workspace with zeroed global parameters, WF_NORM not given, every DIM_WEIGHTS
// weight unset and the envelope of the tests switched on; WS points at it.
struct TestWorkspace {
    Workspace workspace{};
    GlobalParams params{};
    UnitTable outputUnits{};
    TestWorkspace() {
        params.WF_NORM = -1;
        params.envelopeTests = 1;
        for (double &weight : outputUnits.dimWF) weight = -1;
        workspace.params = &params;
        workspace.outputUnits = &outputUnits;
        WS = &workspace;
    }
    ~TestWorkspace() { WS = nullptr; }
};

inline void FillCurve(Curve *curve, const std::vector<CurvePoint> &points, const char *label = nullptr) {
    ClearCurve(curve);
    curve->pointCount = static_cast<int32_t>(points.size());
    curve->points = GetMemoOf<CurvePoint>(static_cast<int>(points.size()));
    if (!points.empty()) std::memcpy(curve->points, points.data(), points.size() * sizeof(CurvePoint));
    curve->label = StrDup(label);
}

// Points on the grid t0, t0 + dt, ... with the given ordinates.
inline std::vector<CurvePoint> Grid(double t0, double dt, const std::vector<double> &y) {
    std::vector<CurvePoint> points(y.size());
    for (size_t i = 0; i < y.size(); ++i) points[i] = {t0 + static_cast<double>(i) * dt, y[i]};
    return points;
}

// count ordinates f(0), f(1), ...
inline std::vector<double> Values(int count, const std::function<double(int)> &f) {
    std::vector<double> y(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) y[static_cast<size_t>(i)] = f(i);
    return y;
}

// Fills a (sub)load case with data files and signals the way the preparation
// leaves them: every data file has a curve as read and a resampled curve per
// signal, and each signal's simulation curve is the last file's resampled one.
inline void Prepare(Loadcase *loadcase, const char *name, int method, int datafiles, int signals) {
    loadcase->NAM_LC = StrDup(name);
    loadcase->METHOD = method;
    loadcase->WF_LC = 1;
    loadcase->datafileCount = datafiles;
    loadcase->datafiles = GetMemoOf<Datafile>(datafiles);
    for (int f = 0; f < datafiles; ++f) {
        loadcase->datafiles[f].curveCount = signals;
        loadcase->datafiles[f].curves = GetMemoOf<Curve>(signals);
        loadcase->datafiles[f].resampledCurves = GetMemoOf<Curve>(signals);
    }
    loadcase->signalCount = signals;
    loadcase->signals = GetMemoOf<Signal>(signals);
    for (int i = 0; i < signals; ++i) {
        Signal &signal = loadcase->signals[i];
        signal.name = StrDup(("SIGNAL" + std::to_string(i + 1)).c_str());
        signal.WF = 1.0 / signals;
        signal.g_V = signal.g_G = signal.g_P = 1.0 / 3.0;
        signal.g_1 = signal.g_2 = 0.5;
        signal.D_min = -kUnset;
        signal.D_max = kUnset;
        signal.yMin = kUnset;
        signal.yMax = -kUnset;
        signal.meanCurve = GetMemoOf<Curve>();
        signal.caeCurve = datafiles > 0 ? &loadcase->datafiles[datafiles - 1].resampledCurves[i] : nullptr;
    }
}

struct TestLoadcase {
    Loadcase loadcase{};
    TestLoadcase(const char *name, int method, int datafiles, int signals) {
        Prepare(&loadcase, name, method, datafiles, signals);
    }
    ~TestLoadcase() { FreeLoadcase(&loadcase); }
    Signal &signal(int i = 0) { return loadcase.signals[i]; }
    Curve &reference(int i = 0) { return *loadcase.signals[i].meanCurve; }
    Curve &simulation(int i = 0) { return *loadcase.signals[i].caeCurve; }
    // The curve of signal i as read from data file f.
    Curve &asRead(int f, int i = 0) { return loadcase.datafiles[f].curves[i]; }
};

}  // namespace rating_test
