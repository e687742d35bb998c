// Diagram images: the tick labels of an axis, the four PNG files of one VELK
// signal, and the whole image pass over a generated 100-signal study.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/diagram/image_test_support.h"
#include "diagram/axis_range.h"
#include "diagram/image_pass.h"
#include "diagram/image_state.h"
#include "diagram/png_encoder.h"

namespace {

using diagram_test::Study;

// A crash-like pulse of n points over 0 … 0.15 s.
std::vector<CurvePoint> Pulse(int n, double amplitude, double shift) {
    std::vector<CurvePoint> points;
    for (int i = 0; i < n; ++i) {
        const double t = 0.15 * i / (n - 1);
        const double u = (t - 0.05 - shift) / 0.02;
        points.push_back({t, amplitude * std::exp(-u * u) + 0.05 * std::sin(900 * t)});
    }
    return points;
}

// `signals` VELK signals in one load case of two tests and a simulation.
void FillStudy(Study &study, int signals, int n) {
    Loadcase *lc = study.AddLoadcase(kMethodVelk);
    study.Datafiles(lc, 3);
    study.Signals(lc, signals);
    for (int d = 0; d < 3; ++d) {
        lc->datafiles[d].curves = study.CurveArray(signals);
        lc->datafiles[d].curveCount = signals;
    }
    for (int s = 0; s < signals; ++s) {
        Signal &signal = lc->signals[s];
        signal.t_min = 0.02;
        signal.t_max = 0.12;
        for (int d = 0; d < 3; ++d) lc->datafiles[d].curves[s] = *study.NewCurve(Pulse(n, 40 + d + s % 7, 0.002 * d), "test");
        signal.meanCurve = study.NewCurve(Pulse(n, 41 + s % 7, 0.001), "mean");
        signal.caeCurve = &lc->datafiles[2].curves[s];
        signal.m0 = 3;
        signal.t_inter = 1e-4;
        signal.yMin = -1;
        signal.yMax = 48;
        Curve *corridors = study.CurveArray(4);
        const double widths[4] = {-2, 2, -5, 5};
        for (int i = 0; i < 4; ++i) {
            std::vector<CurvePoint> p = Pulse(n, 41 + s % 7, 0.001);
            for (auto &point : p) point.y += widths[i];
            corridors[i] = *study.NewCurve(p, "corridor");
        }
        signal.corridorCurves = corridors;
    }
    study.Publish();
}

void BM_CreateAxisNumbers(benchmark::State &state) {
    DiagramAxis axis{};
    axis.intervals = 10;
    axis.min = 0.018;
    axis.max = 0.022;
    for (auto _ : state) {
        CreateAxisNumbers(&axis);
        benchmark::DoNotOptimize(axis.labels);
    }
    FreeAxisNumbers(&axis);
}
BENCHMARK(BM_CreateAxisNumbers);

std::string TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velk_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::filesystem::create_directory(pattern + "/images");
    return pattern;
}

// One VELK signal: its "exp" and "res" pictures, big and small (four PNGs).
// Arguments: points per curve and PNG encoder threads. With 0 everything runs
// in this thread; with workers the CPU column is the drawing thread's share
// (drawing and read-back), the compression runs beside it.
void BM_VelkSignalImages(benchmark::State &state) {
    Study study;
    FillStudy(study, 1, static_cast<int>(state.range(0)));
    const std::string dir = TempDirectory();
    {
        diagram_test::ScopedCwd cwd(dir);
        SetPngEncoderThreads(static_cast<int>(state.range(1)));
        OpenImageContext(&study.ws());
        if (PngEncoderThreads() > 0) StartPngEncoders();
        for (auto _ : state) CreateLoadcaseMesaImages(&study.ws(), &study.ws().loadcases[0], 0, -1, 0);
        FinishPngEncoders();
        CloseImageContext();
        SetPngEncoderThreads(-1);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_VelkSignalImages)->Args({1500, 0})->Args({1500, 7})->Unit(benchmark::kMillisecond);

// The whole pass over 100 signals (400 PNGs), once; the argument is the
// number of PNG encoder threads (0: all in the drawing thread).
void BM_ImagePass100Signals(benchmark::State &state) {
    SetPngEncoderThreads(static_cast<int>(state.range(0)));
    Study study;
    FillStudy(study, 100, 1500);
    const std::string dir = TempDirectory();
    {
        diagram_test::ScopedCwd cwd(dir);
        std::FILE *quiet = std::freopen("/dev/null", "w", stderr);
        for (auto _ : state) VelkMesaImages();
        (void)quiet;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ImagePass100Signals)->Arg(0)->Arg(4)->Arg(7)->Arg(8)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
