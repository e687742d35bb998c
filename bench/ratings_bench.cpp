// Time and heap peak of rating one signal of n points by each method.
//
//   cmake --preset bench
//   cmake --build --preset bench -j4 && build/bench/bench/ratings_bench
//
// The counter peak_MB is the highest heap use during one rating, above what
// the prepared load case itself holds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "allocation_counter.h"
#include "base/memory.h"
#include "base/messages.h"
#include "control/records.h"
#include "pipeline/corridor_method.h"
#include "pipeline/cross_correlation.h"
#include "pipeline/iso18571_rating.h"
#include "pipeline/iso9790_rating.h"
#include "pipeline/rating_helpers.h"
#include "pipeline/resampling.h"
#include "pipeline/time_warping.h"

namespace {

// The rating routines leave progress dots on stderr; keep the table readable.
const bool kQuietProgress = std::freopen("/dev/null", "w", stderr) != nullptr;

// A crash-pulse-like test curve and a simulation that is a little late,
// larger and noisier.
double TestValue(double t) { return std::sin(9.0 * t) * std::exp(-4.0 * (t - 0.4) * (t - 0.4)) + 0.2 * t; }
double SimulationValue(double t) {
    return 1.05 * TestValue(t - 0.003) + 0.01 * std::sin(400.0 * t);
}

void Fill(Curve *curve, int n, double (*f)(double)) {
    curve->pointCount = n;
    curve->points = GetMemoOf<CurvePoint>(n);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        curve->points[i] = {t, f(t)};
    }
}

// One load case with two data files and one signal whose curves have n
// points on the step 1/n.
struct Bench {
    Workspace workspace{};
    GlobalParams params{};
    UnitTable units{};
    Loadcase loadcase{};
    Datafile datafiles[2]{};
    Curve resampled[2]{};
    Curve mean{};
    Signal signal{};

    Bench(int n, int method, double tMin, double tMax) {
        params.INT_MIN_ = 0.8;
        params.K = 2;
        params.K_V = params.K_G = params.K_P = 1;
        params.D_MIN = 0.01;
        params.D_MAX = 0.1;
        params.envelopeTests = 1;
        workspace.params = &params;
        workspace.outputUnits = &units;
        WS = &workspace;
        Fill(&mean, n, TestValue);
        Fill(&resampled[0], n, TestValue);
        Fill(&resampled[1], n, SimulationValue);
        for (int f = 0; f < 2; ++f) {
            datafiles[f].curveCount = 1;
            datafiles[f].curves = &resampled[f];
            datafiles[f].resampledCurves = &resampled[f];
        }
        loadcase.NAM_LC = StrDup("LC");
        loadcase.METHOD = method;
        loadcase.datafileCount = 2;
        loadcase.datafiles = datafiles;
        loadcase.signalCount = 1;
        loadcase.signals = &signal;
        Reset(tMin, tMax);
        (void)n;
    }
    void Reset(double tMin, double tMax) {
        signal.name = const_cast<char *>("11HEAD0000H3ACXP");
        signal.t_inter = 1.0 / mean.pointCount;
        signal.t_min = tMin;
        signal.t_max = tMax;
        signal.D_min = -kUnset;
        signal.D_max = kUnset;
        signal.g_V = signal.g_G = signal.g_P = 1.0 / 3;
        signal.a_0 = 0.05;
        signal.b_0 = 0.5;
        signal.Y_norm = 1;
        signal.meanCurve = &mean;
        signal.caeCurve = &resampled[1];
    }
};

void Report(benchmark::State &state, size_t baseline) {
    state.counters["peak_MB"] = static_cast<double>(allocation_counter::PeakBytes() - baseline) / 1e6;
}

// The interval leaves a tenth of the curve on either side for the shifts.
void BM_CrossCorrelation(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    Bench bench(n, kMethodVelk, 0.1, 0.9);
    const size_t baseline = allocation_counter::BytesInUse();
    allocation_counter::ResetPeak();
    for (auto _ : state) {
        bench.Reset(0.1, 0.9);
        LoadcaseCrossCorrelation(&bench.loadcase);
        benchmark::DoNotOptimize(bench.signal.C2);
    }
    Report(state, baseline);
}

// The whole curves are the interval: shifts of up to a fifth of them, and the
// warping of about n points.
void BM_Iso18571(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const double end = static_cast<double>(n - 1) / n;
    Bench bench(n, kMethodIso18571, 0, end);
    const size_t baseline = allocation_counter::BytesInUse();
    allocation_counter::ResetPeak();
    for (auto _ : state) {
        bench.Reset(0, end);
        LoadcaseIso18571Correlation(&bench.loadcase);
        benchmark::DoNotOptimize(bench.signal.C2);
        state.PauseTiming();
        for (Curve **curve : {&bench.signal.testCut, &bench.signal.caeShifted, &bench.signal.warpedTest,
                              &bench.signal.warpedCae}) {
            ClearCurve(*curve);
            FreeMemo(*curve);
        }
        state.ResumeTiming();
    }
    state.counters["shiftPoints"] = bench.signal.shiftPoints;
    Report(state, baseline);
}

// Corridor generated from the reference curve, every point rated.
void BM_CorridorMethod(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const double end = static_cast<double>(n - 1) / n;
    Bench bench(n, kMethodVelk, 0, end);
    const size_t baseline = allocation_counter::BytesInUse();
    allocation_counter::ResetPeak();
    for (auto _ : state) {
        bench.Reset(0, end);
        LoadcaseCorridorCorrelation(&bench.loadcase);
        benchmark::DoNotOptimize(bench.signal.C1);
        state.PauseTiming();
        for (int k = 0; k < 4; ++k) ClearCurve(&bench.signal.corridorCurves[k]);
        FreeMemo(bench.signal.corridorCurves);
        state.ResumeTiming();
    }
    Report(state, baseline);
}

// ISO 9790 time history against two limit curves of n points each.
void BM_Iso9790(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    Bench bench(n, kMethodIso9790, 0, 1);
    Curve limits[2]{};
    for (int k = 0; k < 2; ++k) {
        Fill(&limits[k], n, TestValue);
        for (int i = 0; i < n; ++i) limits[k].points[i].y += k == 0 ? -0.1 : 0.1;
    }
    bench.signal.corridorFileCurves = limits;
    bench.signal.corridorFileCurveCount = 2;
    bench.signal.auxWidth = 0.2;
    const size_t baseline = allocation_counter::BytesInUse();
    allocation_counter::ResetPeak();
    for (auto _ : state) {
        LoadcaseIsoCorrelation(&bench.loadcase);
        benchmark::DoNotOptimize(bench.signal.C1);
    }
    Report(state, baseline);
}

// The warping alone, on the whole curves.
void BM_TimeWarping(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    Bench bench(n, kMethodIso18571, 0, 1);
    const size_t baseline = allocation_counter::BytesInUse();
    allocation_counter::ResetPeak();
    for (auto _ : state) {
        auto path = TimeWarpPath(bench.mean.points, bench.resampled[1].points, n);
        benchmark::DoNotOptimize(path.data());
    }
    Report(state, baseline);
}

void Sizes(benchmark::internal::Benchmark *b) {
    b->Arg(2000)->Arg(4096)->Arg(10000)->Arg(32768)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_CrossCorrelation)->Apply(Sizes);
BENCHMARK(BM_TimeWarping)->Apply(Sizes);
BENCHMARK(BM_Iso18571)->Apply(Sizes);
BENCHMARK(BM_CorridorMethod)->Apply(Sizes);
BENCHMARK(BM_Iso9790)->Apply(Sizes);

}  // namespace
