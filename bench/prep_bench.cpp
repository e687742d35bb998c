// Signal preparation on long curves: CFC filter, spline resampling, the mean
// of experiment curves and interpolation look-ups.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "cfc_filter.h"
#include "memory.h"
#include "records.h"
#include "resampling.h"

namespace {

Curve MakeCurve(int n, double dt, double phase) {
    Curve c{};
    c.pointCount = n;
    c.points = GetMemoOf<CurvePoint>(n);
    for (int i = 0; i < n; ++i) {
        const double t = i * dt;
        c.points[i] = {t, std::sin(400 * t + phase) + 0.2 * std::sin(9000 * t)};
    }
    c.largestReadStep = dt;
    c.resampleStep = dt;
    return c;
}

void BM_CfcFilter(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    Curve c = MakeCurve(n, 1e-5, 0);
    CfcCoefficients k{};
    ComputeCfcCoefficients(180, 1e-5, &k);
    const int m = CfcPaddingLength(180, 1e-5, n);
    for (auto _ : state) {
        CfcFilterOrdinates(c.points, n, m, k);
        benchmark::DoNotOptimize(c.points[n / 2].y);
    }
    state.SetItemsProcessed(state.iterations() * n);
    FreeMemo(&c.points);
}
BENCHMARK(BM_CfcFilter)->Arg(10000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_CreateSplineCurve(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    Curve source = MakeCurve(n, 1e-5, 0);
    for (auto _ : state) {
        Curve target{};
        CreateSplineCurve(&source, &target, kMethodVelk, 3.3e-6, 2.5e-5);
        benchmark::DoNotOptimize(target.points);
        state.PauseTiming();
        EmptyCurveRecord(&target);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    FreeMemo(&source.points);
}
BENCHMARK(BM_CreateSplineCurve)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_MeanExperimentCurve(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    Loadcase lc{};
    lc.signalCount = 1;
    lc.signals = GetMemoOf<Signal>();
    lc.signals[0].name = StrDup("11HEAD0000ACXA");
    lc.signals[0].t_inter = 1e-5;
    lc.datafileCount = 4;
    lc.datafiles = GetMemoOf<Datafile>(4);
    for (int j = 0; j < 4; ++j) {
        lc.datafiles[j].resampledCurves = GetMemoOf<Curve>();
        lc.datafiles[j].resampledCurves[0] = MakeCurve(n, 1e-5, 0.1 * j);
    }
    for (auto _ : state) {
        MeanExperimentCurve(&lc, 0, 1);
        benchmark::DoNotOptimize(lc.signals[0].meanCurve->points);
        state.PauseTiming();
        EmptyCurveRecord(lc.signals[0].meanCurve);
        EmptyCurveRecord(lc.signals[0].sigmaCurve);
        FreeMemo(&lc.signals[0].meanCurve);
        FreeMemo(&lc.signals[0].sigmaCurve);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MeanExperimentCurve)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GetVelkYValue(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    Curve c = MakeCurve(n, 1e-5, 0);
    const double span = (n - 1) * 1e-5;
    double x = 0;
    for (auto _ : state) {
        double y;
        x += 0.618033988749895 * span;
        if (x > span) x -= span;
        benchmark::DoNotOptimize(GetVelkYValue(&c, x, &y));
        benchmark::DoNotOptimize(y);
    }
    FreeMemo(&c.points);
}
BENCHMARK(BM_GetVelkYValue)->Arg(1000000);

}  // namespace
